#pragma once

#include "Virelo/data/KeyCombo.h"
#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/foundation/Published.h"
#include "Virelo/foundation/Uuid.h"
#include "Virelo/platform/KeyPositions.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace virelo {

class Badge;
class CurrentProfileViewModel;
class ProfileListViewModel;
class ProfileProviding;
class ShortcutManager;
class ShortcutRecorderView;

// The Shortcuts pane: a summary of the assigned shortcuts, the auto-detect recorder and one card
// per display setup with saved layouts, a recorder for each layout. It keeps nothing of its own:
// it redraws whenever the manager, the profile list or the current setup publishes, and when it is
// shown, and reads the layouts from the store on every draw and every validation (the store
// publishes nothing). Recorders write straight through the manager.
class ShortcutSettingsView : public QWidget {
    Q_OBJECT
public:
    struct ProfileWithLayouts {
        MonitorProfile profile;
        std::vector<SavedLayout> layouts;
    };

    // The models must outlive the view. Without a store no setup cards are shown and only the
    // auto-detect shortcut takes part in conflict tests; without a current-setup model no card is
    // titled as the current setup.
    ShortcutSettingsView(ShortcutManager& shortcutManager, ProfileListViewModel& profileListViewModel,
                         const ProfileProviding* profileStore,
                         CurrentProfileViewModel* currentProfileViewModel, bool showsHeader,
                         QWidget* parent = nullptr, KeyPositions* keyPositions = nullptr);
    ~ShortcutSettingsView() override;

    // Why the combination cannot be assigned, or none. A layout recorder leaves out its own layout.
    std::optional<std::string> conflictMessage(const KeyCombo& combo, bool validatingAutoDetect,
                                               const std::optional<Uuid>& excludedLayoutID) const;
    // The given profiles that have layouts, each with its layouts in stored order; a failing read
    // counts as no layouts.
    std::vector<ProfileWithLayouts> profilesWithLayouts(const std::vector<MonitorProfile>& profiles) const;

    // Rebuilds what is shown from the models and the store.
    void redraw();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<SavedLayout> layoutsOf(const MonitorProfile& profile) const;
    std::optional<Uuid> currentProfileID() const;
    // Setup cards in display order: the current setup first, then by name, stable.
    std::vector<ProfileWithLayouts> orderedSetups() const;
    ShortcutRecorderView* layoutRecorder(const Uuid& layoutID);
    QWidget* makeSetupCard(const ProfileWithLayouts& setup, const std::optional<Uuid>& currentID);

    ShortcutManager& shortcutManager_;
    ProfileListViewModel& profileListViewModel_;
    const ProfileProviding* profileStore_;
    CurrentProfileViewModel* currentProfileViewModel_;
    KeyPositions* keyPositions_;

    Badge* autoDetectBadge_;
    Badge* layoutCountBadge_;
    ShortcutRecorderView* autoDetectRecorder_;
    QVBoxLayout* setupCards_;
    // Kept across redraws, so a recorder that is recording, and its message, survive one.
    std::map<Uuid, QPointer<ShortcutRecorderView>> layoutRecorders_;
    std::vector<Subscription> subscriptions_;
};

} // namespace virelo
