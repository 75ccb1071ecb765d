#include "Virelo/data/ProfileStore.h"

#include "Virelo/platform/posix/Files.h"
#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

const Date kStart = dateFromUnixSeconds(1740816900); // 2025-03-01T08:15:00Z

DisplayFingerprint deskFingerprint() {
    return DisplayFingerprint{{"1-2-3"}, "external:0.000:0.000:1.000:1.000:1:2560x1440", 1};
}

SavedLayoutEntry entry(double x) {
    SavedLayoutEntry e;
    e.id = Uuid::random();
    e.bundleIdentifier = "org.example.editor";
    e.frame = {x, 0, 800, 600};
    return e;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    Date now = kStart;
    ProfileStore store{paths, [this] { return now; }};

    void advance(int seconds) { now += std::chrono::seconds(seconds); }

    std::string profilesBytes() const { return TemporaryFolder::read(paths.profilesFileURL()); }
    std::string layoutsBytes() const { return TemporaryFolder::read(paths.layoutsFileURL()); }

    MonitorProfile createProfile(const std::string& name) {
        return store.createProfile(name, deskFingerprint()).back();
    }

    SavedLayout newLayout(const Uuid& profileID, const std::string& name) {
        return SavedLayout{
            .id = Uuid::random(),
            .profileID = profileID,
            .name = name,
            .kind = SavedLayoutKind::generic,
            .entries = {entry(0), entry(100)},
            .savedDisplays = std::nullopt,
            .createdAt = kStart - std::chrono::hours(1),
            .updatedAt = kStart - std::chrono::hours(1),
        };
    }

    SavedLayout addLayout(const Uuid& profileID, const std::string& name) {
        SavedLayout layout = newLayout(profileID, name);
        store.addLayout(layout);
        return layout;
    }

    MonitorProfile profile(const Uuid& id) const {
        for (const auto& p : store.loadProfiles())
            if (p.id == id)
                return p;
        ADD_FAILURE() << "no profile " << id.text();
        return {};
    }
};

std::string golden(const char* name) {
    return TemporaryFolder::read(std::filesystem::path(VIRELO_TEST_DATA_DIR) / "golden" / name);
}

// The names of the files renamed into place in one folder, in the order the renames happened.
class ReplacementLog {
public:
    explicit ReplacementLog(const std::filesystem::path& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0)
            ADD_FAILURE() << "cannot watch " << folder;
    }
    ReplacementLog(const ReplacementLog&) = delete;
    ReplacementLog& operator=(const ReplacementLog&) = delete;
    ~ReplacementLog() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                out.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return out;
    }

private:
    int fd_;
};

template <typename Fn> ProfileStoreError storeError(Fn fn) {
    try {
        fn();
    } catch (const ProfileStoreError& error) {
        return error;
    }
    ADD_FAILURE() << "no ProfileStoreError";
    return ProfileStoreError::emptyLayoutName();
}

} // namespace

TEST_F(ProfileStoreTest, ReadsOfMissingFilesAreEmptyAndCreateNothing) {
    EXPECT_TRUE(store.loadProfiles().empty());
    EXPECT_TRUE(store.loadLayouts().empty());
    EXPECT_TRUE(store.layouts(Uuid::random()).empty());
    EXPECT_FALSE(std::filesystem::exists(paths.rootURL()));
}

TEST_F(ProfileStoreTest, LinksAreFollowedAndSpecialFilesRefused) {
    MonitorProfile desk = createProfile("Desk");
    // A link to nothing reads as no file, and the first save puts a file in its place.
    std::filesystem::create_symlink(folder / "nowhere.json", paths.layoutsFileURL());
    EXPECT_TRUE(store.loadLayouts().empty());
    SavedLayout work = addLayout(desk.id, "Work");
    EXPECT_FALSE(std::filesystem::is_symlink(paths.layoutsFileURL()));
    EXPECT_EQ(store.loadLayouts(), std::vector<SavedLayout>{work});

    // A live link is read through, and a save replaces the file it names, keeping the link.
    const auto dotfile = folder / "dotfiles" / "layouts.json";
    std::filesystem::create_directories(dotfile.parent_path());
    std::filesystem::rename(paths.layoutsFileURL(), dotfile);
    std::filesystem::create_symlink(dotfile, paths.layoutsFileURL());
    EXPECT_EQ(store.loadLayouts(), std::vector<SavedLayout>{work});
    SavedLayout home = addLayout(desk.id, "Home");
    EXPECT_TRUE(std::filesystem::is_symlink(paths.layoutsFileURL()));
    EXPECT_EQ(ProfileStore(paths, [this] { return now; }).loadLayouts(),
              (std::vector<SavedLayout>{work, home}));
    EXPECT_NE(TemporaryFolder::read(dotfile).find("\"Home\""), std::string::npos);

    // A FIFO is refused at once, whether it stands there or a link names it.
    std::filesystem::remove(paths.profilesFileURL());
    ASSERT_EQ(::mkfifo(paths.profilesFileURL().c_str(), 0600), 0);
    std::filesystem::remove(paths.layoutsFileURL());
    std::filesystem::create_symlink(paths.profilesFileURL(), paths.layoutsFileURL());
    for (const std::function<void()>& operation :
         std::vector<std::function<void()>>{[&] { store.loadProfiles(); }, [&] { store.loadLayouts(); },
                                            [&] { store.createProfile("Other", {}); }}) {
        try {
            operation();
            ADD_FAILURE() << "read a FIFO";
        } catch (const std::filesystem::filesystem_error& error) {
            EXPECT_EQ(error.code(), files::notRegularFileError());
        }
    }
    EXPECT_EQ(std::filesystem::status(paths.profilesFileURL()).type(), std::filesystem::file_type::fifo);
}

TEST_F(ProfileStoreTest, GoldenFilesLoadAndAreRewrittenByteForByte) {
    TemporaryFolder::write(paths.profilesFileURL(), golden("profiles.json"));
    TemporaryFolder::write(paths.layoutsFileURL(), golden("layouts.json"));
    const auto profiles = store.loadProfiles();
    const auto layouts = store.loadLayouts();
    ASSERT_EQ(profiles.size(), 2u);
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(profiles[0].defaultLayoutID, layouts[0].id);
    EXPECT_EQ(profiles[0].learnedAssociations[0].confirmedAt, dateFromUnixSeconds(1740744059));
    EXPECT_FALSE(profiles[1].defaultLayoutID);
    EXPECT_TRUE(profiles[1].displayFingerprint.stableDisplayIDs.empty());
    const SavedLayoutEntry& bare = layouts[0].entries[1];
    EXPECT_FALSE(bare.bundleIdentifier || bare.windowTitle || bare.normalizedFrame || bare.slotIndex);
    EXPECT_EQ(bare.frame.y, 1.0 / 3.0);
    EXPECT_EQ(layouts[0].entries[0].windowTitle, "notes \u2014 \"draft\" \\ 2.txt");
    EXPECT_EQ(layouts[0].savedDisplays->size(), 2u);
    EXPECT_FALSE(layouts[1].savedDisplays);
    EXPECT_EQ(layouts[1].name, "  Evening ");

    // The envelope date of both files and the stamps of the changed records are this instant.
    now = kStart;
    StoreMigration{1}.writeFile(paths, paths.layoutsFileURL(), std::vector<SavedLayout>{layouts[0]}, kStart);
    store.addLayout(layouts[1]); // already listed in its profile: profiles.json stays
    EXPECT_EQ(layoutsBytes(), golden("layouts.json"));
    EXPECT_EQ(profilesBytes(), golden("profiles.json"));
    store.setDefaultLayout(profiles[0].id, profiles[0].defaultLayoutID);
    EXPECT_EQ(profilesBytes(), golden("profiles.json"));
    store.setDefaultLayout(profiles[0].id, std::nullopt);
    EXPECT_NE(profilesBytes(), golden("profiles.json"));
}

TEST_F(ProfileStoreTest, ReadsGiveWhatTheFilesHoldNowWhoeverWroteThem) {
    const MonitorProfile desk = createProfile("Desk");
    addLayout(desk.id, "Work");
    ASSERT_EQ(store.layouts(desk.id).at(0).name, "Work");
    ASSERT_EQ(store.loadProfiles().at(0).name, "Desk");

    auto edited = [](std::string bytes, const std::string& from, const std::string& to) {
        return bytes.replace(bytes.find(from), from.size(), to);
    };
    // Rewritten in place with the same size and time stamps, right after this store wrote and read.
    TemporaryFolder::rewriteInPlaceKeepingTimes(paths.layoutsFileURL(),
                                                edited(layoutsBytes(), "\"Work\"", "\"Home\""));
    TemporaryFolder::rewriteInPlaceKeepingTimes(paths.profilesFileURL(),
                                                edited(profilesBytes(), "\"Desk\"", "\"Sofa\""));
    EXPECT_EQ(store.layouts(desk.id).at(0).name, "Home");
    EXPECT_EQ(store.loadLayouts().at(0).name, "Home");
    EXPECT_EQ(store.loadProfiles().at(0).name, "Sofa");

    // Replaced by another file, then by one that does not decode, then put back.
    const std::string home = layoutsBytes();
    files::replaceAtomically(paths.layoutsFileURL(), edited(home, "\"Home\"", "\"Mail\""));
    EXPECT_EQ(store.loadLayouts().at(0).name, "Mail");
    files::replaceAtomically(paths.layoutsFileURL(), edited(home, "\"Home\"", "\"Home\"\"\""));
    EXPECT_THROW(store.loadLayouts(), StoreMigrationError);
    files::replaceAtomically(paths.layoutsFileURL(), home);
    EXPECT_EQ(store.loadLayouts().at(0).name, "Home");
    std::filesystem::remove(paths.layoutsFileURL());
    EXPECT_TRUE(store.loadLayouts().empty());

    // A second store over the same folder sees this one's writes, and the other way round.
    ProfileStore other{paths, [this] { return now; }};
    other.renameProfile(desk.id, "Desk");
    EXPECT_EQ(store.loadProfiles().at(0).name, "Desk");
    store.renameProfile(desk.id, "Sofa");
    EXPECT_EQ(other.loadProfiles().at(0).name, "Sofa");
}

TEST_F(ProfileStoreTest, WhatAWriteHandsOutIsWhatTheFileGivesEveryReader) {
    // A fraction of a second that the file does not keep, and text that is not UTF-8, which the
    // file holds with replacement characters.
    now = kStart + std::chrono::milliseconds(750);
    const std::vector<MonitorProfile> profiles = store.createProfile("Caf\xE9 desk", deskFingerprint());
    SavedLayout layout = newLayout(profiles.at(0).id, "Work \xC3");
    layout.createdAt = kStart + std::chrono::milliseconds(250);
    layout.entries.at(0).windowTitle = "notes \xFF\xFE.txt";
    const std::vector<SavedLayout> added = store.addLayout(layout);
    const std::vector<SavedLayout> renamed = store.renameLayout(layout.id, "Home \xE2\x82");

    ProfileStore second{paths};
    EXPECT_EQ(profiles.at(0).createdAt, kStart);
    EXPECT_EQ(added.at(0).createdAt, kStart);
    EXPECT_EQ(added.at(0).entries.at(0).windowTitle, "notes \uFFFD\uFFFD.txt");
    EXPECT_EQ(renamed.at(0).name, "Home \uFFFD");
    EXPECT_EQ(renamed.at(0).updatedAt, kStart);
    for (const ProfileStore* reader : {&store, &second}) {
        SCOPED_TRACE(reader == &store ? "the writing store" : "a second store");
        EXPECT_EQ(reader->loadLayouts(), renamed);
        EXPECT_EQ(reader->layouts(profiles.at(0).id), renamed);
        EXPECT_EQ(reader->loadProfiles(), store.loadProfiles());
        EXPECT_EQ(reader->loadProfiles().at(0).name, "Caf\uFFFD desk");
        EXPECT_EQ(reader->loadProfiles().at(0).updatedAt, kStart);
    }
}

TEST_F(ProfileStoreTest, AFileReadAfterItSettledIsStillReadAnewOnceAnythingTouchesIt) {
    const MonitorProfile desk = createProfile("Desk");
    addLayout(desk.id, "Work");
    auto edited = [](std::string bytes, const std::string& from, const std::string& to) {
        return bytes.replace(bytes.find(from), from.size(), to);
    };
    // Past the settling time, the next read keeps the file's stamp and the one after trusts it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    ASSERT_EQ(store.layouts(desk.id).at(0).name, "Work");
    ASSERT_EQ(store.layouts(desk.id).at(0).name, "Work");

    TemporaryFolder::rewriteInPlaceKeepingTimes(paths.layoutsFileURL(),
                                                edited(layoutsBytes(), "\"Work\"", "\"Home\""));
    EXPECT_EQ(store.layouts(desk.id).at(0).name, "Home");
    files::replaceAtomically(paths.layoutsFileURL(), edited(layoutsBytes(), "\"Home\"", "\"Mail\""));
    EXPECT_EQ(store.loadLayouts().at(0).name, "Mail");
}

TEST_F(ProfileStoreTest, CreateProfileTrimsTheNameAndAppendsAFreshProfile) {
    MonitorProfile first = createProfile("  Desk\n");
    EXPECT_EQ(first.name, "Desk");
    EXPECT_EQ(first.displayFingerprint, deskFingerprint());
    EXPECT_TRUE(first.learnedAssociations.empty());
    EXPECT_TRUE(first.layoutIDs.empty());
    EXPECT_FALSE(first.defaultLayoutID);
    EXPECT_EQ(first.createdAt, kStart);
    EXPECT_EQ(first.updatedAt, kStart);

    advance(60);
    auto profiles = store.createProfile("Desk", deskFingerprint()); // names and fingerprints may repeat
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0], first);
    EXPECT_NE(profiles[1].id, first.id);
    EXPECT_EQ(profiles[1].createdAt, kStart + std::chrono::seconds(60));
    EXPECT_EQ(store.loadProfiles(), profiles);
}

TEST_F(ProfileStoreTest, BlankNamesFailBeforeAnyFileIsRead) {
    MonitorProfile desk = createProfile("Desk");
    SavedLayout layout = addLayout(desk.id, "Work");
    // Unreadable files would fail any operation that touched them.
    TemporaryFolder::write(paths.profilesFileURL(), "garbage");
    TemporaryFolder::write(paths.layoutsFileURL(), "garbage");

    for (const char* blank : {"", "   ", " \n\t\u3000\u00A0\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(blank));
        EXPECT_EQ(storeError([&] { store.createProfile(blank, deskFingerprint()); }),
                  ProfileStoreError::emptyProfileName());
        EXPECT_EQ(storeError([&] { store.renameProfile(desk.id, blank); }),
                  ProfileStoreError::emptyProfileName());
        EXPECT_EQ(storeError([&] { store.renameLayout(layout.id, blank); }),
                  ProfileStoreError::emptyLayoutName());
    }
    EXPECT_EQ(profilesBytes(), "garbage");
    EXPECT_EQ(layoutsBytes(), "garbage");
    EXPECT_THROW(store.renameProfile(desk.id, "Home"), StoreMigrationError);
}

TEST_F(ProfileStoreTest, UnknownIdentifiersFailWithTheIdentifierLookedFor) {
    MonitorProfile desk = createProfile("Desk");
    addLayout(desk.id, "Work");
    const std::string profilesBefore = profilesBytes();
    const std::string layoutsBefore = layoutsBytes();
    const Uuid unknown = Uuid::random();

    EXPECT_EQ(storeError([&] { store.renameProfile(unknown, "x"); }),
              ProfileStoreError::profileNotFound(unknown));
    EXPECT_EQ(storeError([&] { store.deleteProfile(unknown); }), ProfileStoreError::profileNotFound(unknown));
    EXPECT_EQ(storeError([&] { store.confirmAssociation("sig", unknown, "why"); }),
              ProfileStoreError::profileNotFound(unknown));
    EXPECT_EQ(storeError([&] { store.setDefaultLayout(unknown, std::nullopt); }),
              ProfileStoreError::profileNotFound(unknown));
    EXPECT_EQ(storeError([&] { store.updateLayout(unknown, SavedLayoutKind::generic, {}, std::nullopt); }),
              ProfileStoreError::layoutNotFound(unknown));
    EXPECT_EQ(storeError([&] { store.renameLayout(unknown, "x"); }),
              ProfileStoreError::layoutNotFound(unknown));
    EXPECT_EQ(storeError([&] { store.deleteLayout(unknown); }), ProfileStoreError::layoutNotFound(unknown));

    EXPECT_EQ(profilesBytes(), profilesBefore);
    EXPECT_EQ(layoutsBytes(), layoutsBefore);
    // The store's own records too: a failed change leaves them as the file gives them.
    EXPECT_EQ(store.loadLayouts(), ProfileStore(paths).loadLayouts());
}

TEST_F(ProfileStoreTest, RenameProfileStampsOnlyThatProfile) {
    MonitorProfile desk = createProfile("Desk");
    MonitorProfile home = createProfile("Home");
    advance(30);
    auto profiles = store.renameProfile(home.id, "\tLiving room ");
    EXPECT_EQ(profiles[0], desk);
    EXPECT_EQ(profiles[1].name, "Living room");
    EXPECT_EQ(profiles[1].createdAt, kStart);
    EXPECT_EQ(profiles[1].updatedAt, kStart + std::chrono::seconds(30));
}

TEST_F(ProfileStoreTest, AddLayoutStoresItUnchangedAndListsItOnceInItsProfile) {
    MonitorProfile desk = createProfile("Desk");
    advance(10);
    SavedLayout layout = newLayout(desk.id, "  Work  ");
    auto layouts = store.addLayout(layout);
    EXPECT_EQ(layouts, std::vector<SavedLayout>{layout}); // name untrimmed, dates kept
    EXPECT_EQ(profile(desk.id).layoutIDs, std::vector<Uuid>{layout.id});
    EXPECT_EQ(profile(desk.id).updatedAt, kStart + std::chrono::seconds(10));

    advance(10);
    const std::string profilesBefore = profilesBytes();
    layouts = store.addLayout(layout);
    EXPECT_EQ(layouts, (std::vector<SavedLayout>{layout, layout}));
    EXPECT_EQ(profilesBytes(), profilesBefore); // already listed: not rewritten
}

TEST_F(ProfileStoreTest, AddLayoutForAnUnknownProfileStoresItAndLeavesProfilesAlone) {
    MonitorProfile desk = createProfile("Desk");
    const std::string profilesBefore = profilesBytes();
    advance(10);
    SavedLayout orphan = newLayout(Uuid::random(), "Orphan");
    EXPECT_EQ(store.addLayout(orphan), std::vector<SavedLayout>{orphan});
    EXPECT_EQ(profilesBytes(), profilesBefore);

    // Without any profiles.json the second half finds nothing and creates nothing.
    std::filesystem::remove(paths.profilesFileURL());
    store.addLayout(newLayout(desk.id, "Work"));
    EXPECT_FALSE(std::filesystem::exists(paths.profilesFileURL()));
}

TEST_F(ProfileStoreTest, AddLayoutWithUnreadableProfilesHasAlreadyWrittenTheLayout) {
    MonitorProfile desk = createProfile("Desk");
    TemporaryFolder::write(paths.profilesFileURL(), R"({"payload": [], "schemaVersion": 2,
                                                       "updatedAt": "2025-03-01T08:15:00Z"})");
    SavedLayout layout = newLayout(desk.id, "Work");
    try {
        store.addLayout(layout);
        FAIL() << "succeeded";
    } catch (const StoreMigrationError& error) {
        EXPECT_EQ(error, StoreMigrationError::unsupportedVersion(2));
    }
    EXPECT_EQ(store.loadLayouts(), std::vector<SavedLayout>{layout});
}

TEST_F(ProfileStoreTest, UpdateLayoutReplacesContentButKeepsIdentityAndOwner) {
    MonitorProfile desk = createProfile("Desk");
    SavedLayout work = addLayout(desk.id, "Work");
    SavedLayout other = addLayout(desk.id, "Other");
    const std::string profilesBefore = profilesBytes();
    advance(5);

    std::vector<SavedLayoutEntry> entries{entry(42)};
    std::vector<SavedDisplay> displays{{"1-2-3", {0, 25, 2560, 1415}, false}};
    auto layouts = store.updateLayout(work.id, SavedLayoutKind::appSpecific, entries, displays);
    ASSERT_EQ(layouts.size(), 2u);
    SavedLayout expected = work;
    expected.kind = SavedLayoutKind::appSpecific;
    expected.entries = entries;
    expected.savedDisplays = displays;
    expected.updatedAt = kStart + std::chrono::seconds(5);
    EXPECT_EQ(layouts[0], expected);
    EXPECT_EQ(layouts[1], other);
    EXPECT_EQ(profilesBytes(), profilesBefore);

    layouts = store.updateLayout(work.id, SavedLayoutKind::generic, {}, std::nullopt);
    EXPECT_FALSE(layouts[0].savedDisplays);
    EXPECT_TRUE(layouts[0].entries.empty());
}

TEST_F(ProfileStoreTest, NonFiniteFrameFailsTheUpdateAndKeepsTheFile) {
    MonitorProfile desk = createProfile("Desk");
    SavedLayout work = addLayout(desk.id, "Work");
    const std::string before = layoutsBytes();
    std::vector<SavedLayoutEntry> entries{entry(std::nan(""))};
    EXPECT_THROW(store.updateLayout(work.id, SavedLayoutKind::generic, entries, std::nullopt),
                 json::EncodingError);
    EXPECT_EQ(layoutsBytes(), before);
    EXPECT_EQ(store.loadLayouts(), ProfileStore(paths).loadLayouts());
    EXPECT_EQ(TemporaryFolder::listing(paths.rootURL()),
              (std::vector<std::string>{"layouts.json", "profiles.json"}));
}

TEST_F(ProfileStoreTest, RenameLayoutTrimsAndStamps) {
    MonitorProfile desk = createProfile("Desk");
    SavedLayout work = addLayout(desk.id, "Work");
    advance(7);
    auto layouts = store.renameLayout(work.id, " Focus\n");
    EXPECT_EQ(layouts[0].name, "Focus");
    EXPECT_EQ(layouts[0].createdAt, work.createdAt);
    EXPECT_EQ(layouts[0].updatedAt, kStart + std::chrono::seconds(7));
}

TEST_F(ProfileStoreTest, LayoutsForAProfileKeepFileOrder) {
    MonitorProfile desk = createProfile("Desk");
    MonitorProfile home = createProfile("Home");
    SavedLayout a = addLayout(desk.id, "A");
    SavedLayout b = addLayout(home.id, "B");
    SavedLayout c = addLayout(desk.id, "C");
    EXPECT_EQ(store.layouts(desk.id), (std::vector<SavedLayout>{a, c}));
    EXPECT_EQ(store.layouts(home.id), std::vector<SavedLayout>{b});
    EXPECT_EQ(profile(desk.id).layoutIDs, (std::vector<Uuid>{a.id, c.id}));
    std::map<Uuid, std::vector<SavedLayout>> byProfile;
    for (const auto& [profileID, layouts] : store.layoutsByProfile())
        for (const SavedLayout* layout : layouts)
            byProfile[profileID].push_back(*layout);
    EXPECT_EQ(byProfile, (std::map<Uuid, std::vector<SavedLayout>>{{desk.id, {a, c}}, {home.id, {b}}}));
}

TEST_F(ProfileStoreTest, DeleteLayoutUnlinksItFromItsProfile) {
    MonitorProfile desk = createProfile("Desk");
    SavedLayout work = addLayout(desk.id, "Work");
    SavedLayout focus = addLayout(desk.id, "Focus");
    store.setDefaultLayout(desk.id, work.id);

    advance(20);
    EXPECT_EQ(store.deleteLayout(focus.id), std::vector<SavedLayout>{work});
    MonitorProfile after = profile(desk.id);
    EXPECT_EQ(after.layoutIDs, std::vector<Uuid>{work.id});
    EXPECT_EQ(after.defaultLayoutID, work.id); // another layout: the default stays
    EXPECT_EQ(after.updatedAt, kStart + std::chrono::seconds(20));

    advance(20);
    EXPECT_TRUE(store.deleteLayout(work.id).empty());
    after = profile(desk.id);
    EXPECT_TRUE(after.layoutIDs.empty());
    EXPECT_FALSE(after.defaultLayoutID);
    EXPECT_EQ(after.updatedAt, kStart + std::chrono::seconds(40));
}

TEST_F(ProfileStoreTest, DeleteLayoutOfAMissingOwnerFailsAndWritesNothing) {
    MonitorProfile desk = createProfile("Desk");
    SavedLayout orphan = newLayout(Uuid::random(), "Orphan");
    store.addLayout(orphan);
    const std::string layoutsBefore = layoutsBytes();
    const std::string profilesBefore = profilesBytes();
    EXPECT_EQ(storeError([&] { store.deleteLayout(orphan.id); }),
              ProfileStoreError::profileNotFound(orphan.profileID));
    EXPECT_EQ(layoutsBytes(), layoutsBefore);
    EXPECT_EQ(profilesBytes(), profilesBefore);
    EXPECT_EQ(store.loadLayouts(), ProfileStore(paths).loadLayouts());
    (void)desk;
}

TEST_F(ProfileStoreTest, DeleteProfileTakesItsLayoutsWithIt) {
    MonitorProfile desk = createProfile("Desk");
    MonitorProfile home = createProfile("Home");
    addLayout(desk.id, "Work");
    SavedLayout evening = addLayout(home.id, "Evening");
    addLayout(desk.id, "Focus");
    home = profile(home.id);

    EXPECT_EQ(store.deleteProfile(desk.id), std::vector<MonitorProfile>{home});
    EXPECT_EQ(store.loadProfiles(), std::vector<MonitorProfile>{home});
    EXPECT_EQ(store.loadLayouts(), std::vector<SavedLayout>{evening});
}

TEST_F(ProfileStoreTest, DeletionsReplaceLayoutsBeforeProfiles) {
    MonitorProfile desk = createProfile("Desk");
    addLayout(desk.id, "Work");
    SavedLayout focus = addLayout(desk.id, "Focus");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"deleteLayout", [&] { store.deleteLayout(focus.id); }},
        {"deleteProfile", [&] { store.deleteProfile(desk.id); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        ReplacementLog log(paths.rootURL());
        change();
        EXPECT_EQ(log.names(), (std::vector<std::string>{"layouts.json", "profiles.json"}));
    }
}

TEST_F(ProfileStoreTest, DeleteProfileWithUnreadableLayoutsLeavesProfilesUnchanged) {
    MonitorProfile desk = createProfile("Desk");
    const std::string profilesBefore = profilesBytes();
    TemporaryFolder::write(paths.layoutsFileURL(), "{\"payload\": [");
    try {
        store.deleteProfile(desk.id);
        FAIL() << "succeeded";
    } catch (const StoreMigrationError& error) {
        EXPECT_EQ(error.kind(), StoreMigrationError::Kind::decodeFailed);
    }
    EXPECT_EQ(profilesBytes(), profilesBefore);
}

TEST_F(ProfileStoreTest, ConfirmingASignatureAgainKeepsOnlyTheNewestAtTheEnd) {
    MonitorProfile desk = createProfile("Desk");
    MonitorProfile home = createProfile("Home");
    store.confirmAssociation("sig-a", home.id, "home saw a");
    store.confirmAssociation("sig-a", desk.id, "first");
    store.confirmAssociation("sig-b", desk.id, "other");
    advance(90);
    auto profiles = store.confirmAssociation("sig-a", desk.id, "second");

    const auto& associations = profiles[0].learnedAssociations;
    ASSERT_EQ(associations.size(), 2u);
    EXPECT_EQ(associations[0].confirmedDisplaySignature, "sig-b");
    EXPECT_EQ(associations[1].confirmedDisplaySignature, "sig-a");
    EXPECT_EQ(associations[1].explanation, "second");
    EXPECT_EQ(associations[1].profileID, desk.id);
    EXPECT_EQ(associations[1].confirmedAt, kStart + std::chrono::seconds(90));
    EXPECT_EQ(profiles[0].updatedAt, kStart + std::chrono::seconds(90));
    // Another profile's association with the same signature stays.
    ASSERT_EQ(profiles[1].learnedAssociations.size(), 1u);
    EXPECT_EQ(profiles[1].learnedAssociations[0].explanation, "home saw a");
}

TEST_F(ProfileStoreTest, SetDefaultLayoutTakesAnyIdentifierAndAbsentClears) {
    MonitorProfile desk = createProfile("Desk");
    const Uuid unlisted = Uuid::random();
    advance(3);
    EXPECT_EQ(store.setDefaultLayout(desk.id, unlisted)[0].defaultLayoutID, unlisted);
    EXPECT_EQ(profile(desk.id).updatedAt, kStart + std::chrono::seconds(3));
    EXPECT_FALSE(store.setDefaultLayout(desk.id, std::nullopt)[0].defaultLayoutID);
}

TEST_F(ProfileStoreTest, ResolvedDefaultIsTheDefaultElseTheOnlyLayout) {
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    struct Case {
        const char* what;
        std::vector<Uuid> layoutIDs;
        std::optional<Uuid> defaultLayoutID;
        std::optional<Uuid> expected;
    };
    const Case cases[] = {
        {"default set", {a, b}, c, c},
        {"one layout", {a}, std::nullopt, a},
        {"two layouts", {a, b}, std::nullopt, std::nullopt},
        {"no layouts", {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonitorProfile p;
        p.layoutIDs = c.layoutIDs;
        p.defaultLayoutID = c.defaultLayoutID;
        EXPECT_EQ(store.resolvedDefaultLayoutID(p), c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists(paths.rootURL()));
}
