#pragma once

#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/foundation/Text.h"
#include "Virelo/foundation/Uuid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

class ProfileStore;
class ShortcutManager;

// What the saved-layouts block of the layouts pane shows: one section per profile that has
// layouts, the current setup's first, each with its layouts in display order, plus rename and
// delete through the store. Built anew on every redraw of the pane and never changed afterwards:
// after an edit the pane rebuilds it from the reloaded profile list.
class LayoutManagementSectionModel {
public:
    struct Row {
        Uuid id;
        Uuid profileID;
        std::string profileName;
        std::string name;
        SavedLayoutKind kind = SavedLayoutKind::generic;
        std::int64_t windowCount = 0;
        bool isDefaultAuto = false; // the profile's resolved default layout
        bool hasShortcut = false;

        // "App-Specific" or "Generic".
        std::string_view kindLabel() const;

        bool operator==(const Row&) const = default;
    };

    struct Section {
        Uuid id; // the profile's
        std::string title;
        std::optional<std::string> subtitle;
        bool isCurrentProfile = false;
        std::vector<Row> rows; // never empty

        bool operator==(const Section&) const = default;
    };

    static inline const std::string currentTitle = "Current Display Setup";
    static inline const std::string currentSubtitle =
        "Layouts matched to the display setup Virelo sees right now.";
    static inline const std::string otherSubtitle = "Other saved display setup";

    // `profiles` in the profile list's order; `currentProfileID` is the profile matched for the
    // displays now (names can repeat: two desks give two "2-Display Setup"). Reads the store (once
    // per profile) and the shortcut manager only when a store is given. Store and manager must
    // outlive the model.
    LayoutManagementSectionModel(const std::vector<MonitorProfile>& profiles,
                                 std::optional<Uuid> currentProfileID, ProfileStore* profileStore,
                                 ShortcutManager* shortcutManager, std::function<void()> reloadProfiles,
                                 std::function<void()> refreshCurrentProfile);

    const std::vector<Section>& sections() const { return sections_; }
    // The first section of that profile.
    const Section* section(const Uuid& id) const;

    // The name goes to the store as typed. Whenever the store was asked, the profile list is
    // reloaded; the current setup is refreshed only after a success. True when the store accepted.
    bool renameLayout(const Uuid& id, std::string_view name) const;
    // Like renameLayout; a deleted layout's shortcut is removed before the reload, a refused
    // delete leaves it assigned.
    bool deleteLayout(const Uuid& id) const;

private:
    bool isCurrent(const MonitorProfile& profile) const {
        return currentProfileID_ && profile.id == *currentProfileID_;
    }
    // From the profile's layouts in file order.
    std::optional<Section> makeSection(const MonitorProfile& profile, std::vector<const SavedLayout*> layouts,
                                       const std::set<Uuid>& shortcutIDs,
                                       const text::LocalizedOrder& byName) const;
    void finish(bool succeeded) const;

    std::vector<Section> sections_;
    std::optional<Uuid> currentProfileID_;
    ProfileStore* profileStore_;
    ShortcutManager* shortcutManager_;
    std::function<void()> reloadProfiles_;
    std::function<void()> refreshCurrentProfile_;
};

} // namespace virelo
