#pragma once

#include "Virelo/data/DataFile.h"
#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/ProfileProviding.h"
#include "Virelo/data/ProfileStoreError.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/Clock.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace virelo {

// profiles.json and layouts.json, and the links between them: a layout's profileID names its
// profile, the profile's layoutIDs lists its layouts in the order they were added, and its
// defaultLayoutID names the default. Every operation rereads the files it needs, applies one
// change, rewrites each changed file whole and returns the new list of the file it changed; what
// it reads is what the file holds at that moment (the records decoded from the same bytes before
// are reused, see DataFile).
//
// Every operation throws, besides the ProfileStoreError cases it names, the errors of reading and
// writing a data file (see StoreMigration) unchanged. Names are trimmed of white space and line
// breaks at both ends; one that is then empty fails before any file is touched. Records are found
// as the first in file order with the identifier. Every change stamps the record's updatedAt.
//
// The operations that write both files (deleteProfile, addLayout, deleteLayout) replace each file
// atomically but not both together: when the second step fails, the first file keeps its new content.
class ProfileStore final : public ProfileProviding {
public:
    static constexpr StoreMigration defaultMigration{1};
    // The data folder of this user.
    static AppSupportPaths defaultPaths() { return AppSupportPaths::standard(); }

    explicit ProfileStore(AppSupportPaths paths, Clock clock = systemClock(),
                          StoreMigration migration = defaultMigration);

    std::vector<MonitorProfile> loadProfiles() const override;
    std::vector<SavedLayout> loadLayouts() const;
    // That profile's layouts in file order.
    std::vector<SavedLayout> layouts(const Uuid& forProfileID) const override;
    // What layouts(forProfileID:) gives for every profile that has layouts, from one read of
    // layouts.json and without copies: the pointers stay valid until the store next reads or
    // writes layouts.json.
    // For callers that list many profiles at once, such as the menu and the layouts pane, which
    // would otherwise read the file once per profile and copy every layout.
    std::map<Uuid, std::vector<const SavedLayout*>> layoutsByProfile() const;

    // Appends a new profile with a new identifier and no layouts or associations.
    std::vector<MonitorProfile> createProfile(std::string_view name, const DisplayFingerprint& fingerprint);
    std::vector<MonitorProfile> renameProfile(const Uuid& profileID, std::string_view name);
    // Removes the profile and, first, its layouts from layouts.json. Layout shortcuts in the
    // settings that name those layouts are left alone.
    std::vector<MonitorProfile> deleteProfile(const Uuid& profileID);
    // Replaces the profile's associations with `signature` by a new one at the end of its list.
    std::vector<MonitorProfile> confirmAssociation(std::string_view signature, const Uuid& profileID,
                                                   std::string_view explanation);

    // The layout changes below give layouts.json's records as written, in place: the reference stays
    // valid until the store next reads or writes layouts.json.

    // Appends the layout as given (its name untrimmed, its dates kept, its identifier not checked),
    // then lists it in its profile when a profile has its profileID and does not list it yet;
    // profiles.json is written only then.
    const std::vector<SavedLayout>& addLayout(const SavedLayout& layout);
    // Replaces kind, entries and saved displays; identifier, profile, name and creation date stay.
    const std::vector<SavedLayout>& updateLayout(const Uuid& layoutID, SavedLayoutKind kind,
                                                 std::vector<SavedLayoutEntry> entries,
                                                 std::optional<std::vector<SavedDisplay>> savedDisplays);
    const std::vector<SavedLayout>& renameLayout(const Uuid& layoutID, std::string_view name);
    // Fails with profileNotFound (the owner's id), writing nothing, when the owner profile is gone.
    // Otherwise drops the id from the owner's layoutIDs and default, then writes layouts.json first.
    const std::vector<SavedLayout>& deleteLayout(const Uuid& layoutID);
    // The layout id is not looked up; absent clears the default.
    std::vector<MonitorProfile> setDefaultLayout(const Uuid& profileID, std::optional<Uuid> layoutID);

    // The default layout, else the only layout, else none. Reads no file and does not check that
    // the layout still exists.
    std::optional<Uuid> resolvedDefaultLayoutID(const MonitorProfile& profile) const override;

    const AppSupportPaths& paths() const { return paths_; }
    const StoreMigration& migration() const { return migration_; }

private:
    // One change to one record: reads its file, finds the record (else profileNotFound or
    // layoutNotFound), applies `change` with the current time, stamps updatedAt, writes the file.
    template <typename Record> using Change = std::function<void(Record&, Date now)>;
    std::vector<MonitorProfile> changeProfile(const Uuid& profileID, const Change<MonitorProfile>& change);
    const std::vector<SavedLayout>& changeLayout(const Uuid& layoutID, const Change<SavedLayout>& change);

    // The records as the file now holds them (see DataFile::write).
    const std::vector<MonitorProfile>& writeProfiles(std::vector<MonitorProfile> profiles) const;
    const std::vector<SavedLayout>& writeLayouts(std::vector<SavedLayout> layouts) const;

    AppSupportPaths paths_;
    Clock clock_;
    StoreMigration migration_;
    DataFile<std::vector<MonitorProfile>> profiles_;
    DataFile<std::vector<SavedLayout>> layouts_;
};

} // namespace virelo
