#include "Virelo/settings/LayoutManagementSectionModel.h"

#include "Virelo/data/ProfileStore.h"
#include "Virelo/foundation/Text.h"
#include "Virelo/shortcuts/ShortcutManager.h"

#include <algorithm>
#include <map>

namespace virelo {

std::string_view LayoutManagementSectionModel::Row::kindLabel() const {
    return kind == SavedLayoutKind::appSpecific ? "App-Specific" : "Generic";
}

LayoutManagementSectionModel::LayoutManagementSectionModel(const std::vector<MonitorProfile>& profiles,
                                                           std::optional<Uuid> currentProfileID,
                                                           ProfileStore* profileStore,
                                                           ShortcutManager* shortcutManager,
                                                           std::function<void()> reloadProfiles,
                                                           std::function<void()> refreshCurrentProfile)
    : currentProfileID_(currentProfileID), profileStore_(profileStore), shortcutManager_(shortcutManager),
      reloadProfiles_(std::move(reloadProfiles)), refreshCurrentProfile_(std::move(refreshCurrentProfile)) {
    if (!profileStore_)
        return;

    const text::LocalizedOrder byName;
    std::vector<const MonitorProfile*> ordered;
    ordered.reserve(profiles.size());
    for (const auto& profile : profiles)
        ordered.push_back(&profile);
    std::stable_sort(ordered.begin(), ordered.end(), [&](const MonitorProfile* a, const MonitorProfile* b) {
        bool aCurrent = isCurrent(*a), bCurrent = isCurrent(*b);
        if (aCurrent != bCurrent)
            return aCurrent;
        return byName(a->name, b->name);
    });

    std::set<Uuid> shortcutIDs;
    if (shortcutManager_)
        for (const auto& [layoutID, combo] : *shortcutManager_->layoutShortcuts())
            shortcutIDs.insert(layoutID);

    // One read for all profiles: at hundreds of layouts a read per profile costs more than the rest.
    std::map<Uuid, std::vector<const SavedLayout*>> byProfile;
    try {
        byProfile = profileStore_->layoutsByProfile();
    } catch (...) {
        return;
    }
    for (const MonitorProfile* profile : ordered)
        if (auto section = makeSection(*profile, byProfile[profile->id], shortcutIDs, byName))
            sections_.push_back(std::move(*section));
}

std::optional<LayoutManagementSectionModel::Section> LayoutManagementSectionModel::makeSection(
    const MonitorProfile& profile, std::vector<const SavedLayout*> layouts, const std::set<Uuid>& shortcutIDs,
    const text::LocalizedOrder& byName) const {
    if (layouts.empty())
        return std::nullopt;

    std::optional<Uuid> defaultID = profileStore_->resolvedDefaultLayoutID(profile);
    std::stable_sort(layouts.begin(), layouts.end(),
                     [&](const SavedLayout* a, const SavedLayout* b) { return byName(a->name, b->name); });

    Section section;
    section.id = profile.id;
    section.isCurrentProfile = isCurrent(profile);
    section.title = section.isCurrentProfile ? currentTitle : profile.name;
    section.subtitle = section.isCurrentProfile ? currentSubtitle : otherSubtitle;
    section.rows.reserve(layouts.size());
    for (const SavedLayout* layout : layouts)
        section.rows.push_back({.id = layout->id,
                                .profileID = profile.id,
                                .profileName = profile.name,
                                .name = layout->name,
                                .kind = layout->kind,
                                .windowCount = static_cast<std::int64_t>(layout->entries.size()),
                                .isDefaultAuto = defaultID && *defaultID == layout->id,
                                .hasShortcut = shortcutIDs.contains(layout->id)});
    return section;
}

const LayoutManagementSectionModel::Section* LayoutManagementSectionModel::section(const Uuid& id) const {
    auto found =
        std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return s.id == id; });
    return found == sections_.end() ? nullptr : &*found;
}

bool LayoutManagementSectionModel::renameLayout(const Uuid& id, std::string_view name) const {
    if (!profileStore_)
        return false;
    try {
        profileStore_->renameLayout(id, name);
    } catch (...) {
        finish(false);
        return false;
    }
    finish(true);
    return true;
}

bool LayoutManagementSectionModel::deleteLayout(const Uuid& id) const {
    if (!profileStore_)
        return false;
    try {
        profileStore_->deleteLayout(id);
    } catch (...) {
        finish(false);
        return false;
    }
    if (shortcutManager_)
        shortcutManager_->removeLayoutShortcut(id);
    finish(true);
    return true;
}

void LayoutManagementSectionModel::finish(bool succeeded) const {
    if (reloadProfiles_)
        reloadProfiles_();
    if (succeeded && refreshCurrentProfile_)
        refreshCurrentProfile_();
}

} // namespace virelo
