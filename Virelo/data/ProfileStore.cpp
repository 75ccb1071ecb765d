#include "Virelo/data/ProfileStore.h"

#include "Virelo/foundation/Text.h"

#include <algorithm>

namespace virelo {

namespace {

template <typename Record> auto findByID(std::vector<Record>& records, const Uuid& id) {
    return std::find_if(records.begin(), records.end(),
                        [&](const Record& record) { return record.id == id; });
}

std::string profileName(std::string_view name) {
    std::string trimmed = text::trimmed(name);
    if (trimmed.empty())
        throw ProfileStoreError::emptyProfileName();
    return trimmed;
}

std::vector<MonitorProfile>::iterator findProfile(std::vector<MonitorProfile>& profiles, const Uuid& id) {
    auto found = findByID(profiles, id);
    if (found == profiles.end())
        throw ProfileStoreError::profileNotFound(id);
    return found;
}

std::vector<SavedLayout>::iterator findLayout(std::vector<SavedLayout>& layouts, const Uuid& id) {
    auto found = findByID(layouts, id);
    if (found == layouts.end())
        throw ProfileStoreError::layoutNotFound(id);
    return found;
}

std::string layoutName(std::string_view name) {
    std::string trimmed = text::trimmed(name);
    if (trimmed.empty())
        throw ProfileStoreError::emptyLayoutName();
    return trimmed;
}

} // namespace

ProfileStore::ProfileStore(AppSupportPaths paths, Clock clock, StoreMigration migration)
    : paths_(std::move(paths)), clock_(std::move(clock)), migration_(migration),
      profiles_(paths_.profilesFileURL(), migration_, {}), layouts_(paths_.layoutsFileURL(), migration_, {}) {
}

std::vector<MonitorProfile> ProfileStore::loadProfiles() const {
    return profiles_.read();
}

std::vector<SavedLayout> ProfileStore::loadLayouts() const {
    return layouts_.read();
}

std::vector<SavedLayout> ProfileStore::layouts(const Uuid& forProfileID) const {
    std::vector<SavedLayout> found;
    for (const SavedLayout& layout : layouts_.read())
        if (layout.profileID == forProfileID)
            found.push_back(layout);
    return found;
}

std::map<Uuid, std::vector<const SavedLayout*>> ProfileStore::layoutsByProfile() const {
    std::map<Uuid, std::vector<const SavedLayout*>> byProfile;
    for (const SavedLayout& layout : layouts_.read())
        byProfile[layout.profileID].push_back(&layout);
    return byProfile;
}

const std::vector<MonitorProfile>& ProfileStore::writeProfiles(std::vector<MonitorProfile> profiles) const {
    return profiles_.write(paths_, std::move(profiles), clock_());
}

const std::vector<SavedLayout>& ProfileStore::writeLayouts(std::vector<SavedLayout> layouts) const {
    return layouts_.write(paths_, std::move(layouts), clock_());
}

std::vector<MonitorProfile> ProfileStore::createProfile(std::string_view name,
                                                        const DisplayFingerprint& fingerprint) {
    std::string trimmed = profileName(name);
    std::vector<MonitorProfile> profiles = loadProfiles();
    const Date now = clock_();
    profiles.push_back(MonitorProfile{
        .id = Uuid::random(),
        .name = std::move(trimmed),
        .displayFingerprint = fingerprint,
        .learnedAssociations = {},
        .layoutIDs = {},
        .defaultLayoutID = std::nullopt,
        .createdAt = now,
        .updatedAt = now,
    });
    return writeProfiles(std::move(profiles));
}

std::vector<MonitorProfile> ProfileStore::renameProfile(const Uuid& profileID, std::string_view name) {
    std::string trimmed = profileName(name);
    return changeProfile(profileID,
                         [&](MonitorProfile& profile, Date) { profile.name = std::move(trimmed); });
}

std::vector<MonitorProfile> ProfileStore::deleteProfile(const Uuid& profileID) {
    std::vector<MonitorProfile> profiles = loadProfiles();
    profiles.erase(findProfile(profiles, profileID));
    std::vector<SavedLayout> layouts = loadLayouts();
    std::erase_if(layouts, [&](const SavedLayout& layout) { return layout.profileID == profileID; });
    // Layouts first: a failure between the two writes leaves a profile without layouts, never
    // layouts without their profile.
    writeLayouts(std::move(layouts));
    return writeProfiles(std::move(profiles));
}

std::vector<MonitorProfile> ProfileStore::confirmAssociation(std::string_view signature,
                                                             const Uuid& profileID,
                                                             std::string_view explanation) {
    return changeProfile(profileID, [&](MonitorProfile& profile, Date now) {
        std::erase_if(profile.learnedAssociations, [&](const FuzzyProfileAssociation& association) {
            return association.confirmedDisplaySignature == signature;
        });
        profile.learnedAssociations.push_back(FuzzyProfileAssociation{
            .id = Uuid::random(),
            .confirmedDisplaySignature = std::string(signature),
            .profileID = profileID,
            .explanation = std::string(explanation),
            .confirmedAt = now,
        });
    });
}

const std::vector<SavedLayout>& ProfileStore::addLayout(const SavedLayout& layout) {
    const std::vector<SavedLayout>& written = layouts_.change(
        paths_, [&](std::vector<SavedLayout>& layouts) { layouts.push_back(layout); }, clock_);

    std::vector<MonitorProfile> profiles = loadProfiles();
    auto profile = findByID(profiles, layout.profileID);
    if (profile != profiles.end() && std::find(profile->layoutIDs.begin(), profile->layoutIDs.end(),
                                               layout.id) == profile->layoutIDs.end()) {
        profile->layoutIDs.push_back(layout.id);
        profile->updatedAt = clock_();
        writeProfiles(std::move(profiles));
    }
    return written;
}

const std::vector<SavedLayout>&
ProfileStore::updateLayout(const Uuid& layoutID, SavedLayoutKind kind, std::vector<SavedLayoutEntry> entries,
                           std::optional<std::vector<SavedDisplay>> savedDisplays) {
    return changeLayout(layoutID, [&](SavedLayout& layout, Date) {
        layout.kind = kind;
        layout.entries = std::move(entries);
        layout.savedDisplays = std::move(savedDisplays);
    });
}

const std::vector<SavedLayout>& ProfileStore::renameLayout(const Uuid& layoutID, std::string_view name) {
    std::string trimmed = layoutName(name);
    return changeLayout(layoutID, [&](SavedLayout& layout, Date) { layout.name = std::move(trimmed); });
}

const std::vector<SavedLayout>& ProfileStore::deleteLayout(const Uuid& layoutID) {
    std::vector<MonitorProfile> profiles;
    const std::vector<SavedLayout>& written = layouts_.change(
        paths_,
        [&](std::vector<SavedLayout>& layouts) {
            auto layout = findLayout(layouts, layoutID);
            profiles = loadProfiles();
            MonitorProfile& owner = *findProfile(profiles, layout->profileID);
            std::erase(owner.layoutIDs, layoutID);
            if (owner.defaultLayoutID == layoutID)
                owner.defaultLayoutID.reset();
            owner.updatedAt = clock_();
            layouts.erase(layout);
        },
        clock_);
    writeProfiles(std::move(profiles));
    return written;
}

std::vector<MonitorProfile> ProfileStore::setDefaultLayout(const Uuid& profileID,
                                                           std::optional<Uuid> layoutID) {
    return changeProfile(profileID,
                         [&](MonitorProfile& profile, Date) { profile.defaultLayoutID = layoutID; });
}

std::vector<MonitorProfile> ProfileStore::changeProfile(const Uuid& profileID,
                                                        const Change<MonitorProfile>& change) {
    std::vector<MonitorProfile> profiles = loadProfiles();
    MonitorProfile& profile = *findProfile(profiles, profileID);
    const Date now = clock_();
    change(profile, now);
    profile.updatedAt = now;
    return writeProfiles(std::move(profiles));
}

const std::vector<SavedLayout>& ProfileStore::changeLayout(const Uuid& layoutID,
                                                           const Change<SavedLayout>& change) {
    return layouts_.change(
        paths_,
        [&](std::vector<SavedLayout>& layouts) {
            SavedLayout& layout = *findLayout(layouts, layoutID);
            const Date now = clock_();
            change(layout, now);
            layout.updatedAt = now;
        },
        clock_);
}

std::optional<Uuid> ProfileStore::resolvedDefaultLayoutID(const MonitorProfile& profile) const {
    if (profile.defaultLayoutID)
        return profile.defaultLayoutID;
    if (profile.layoutIDs.size() == 1)
        return profile.layoutIDs.front();
    return std::nullopt;
}

} // namespace virelo
