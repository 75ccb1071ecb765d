#include "Virelo/engine/MatchedDefaultLayoutResolver.h"

#include "Virelo/data/ProfileStore.h"
#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

DisplaySnapshot display(std::string pixelSize, std::optional<std::string> stableID) {
    return DisplaySnapshot{.stableID = std::move(stableID),
                           .normalizedFrame = {0, 0, 1, 1},
                           .scaleBucket = 1,
                           .pixelSizeBucket = std::move(pixelSize),
                           .isInternal = false,
                           .visibleFrame = {0, 0, 1920, 1080}};
}

// A real store over a temporary folder, and one connected display with a stable identifier.
class MatchedDefaultLayoutResolverTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ProfileStore store{paths, [] { return dateFromUnixSeconds(1740816900); }};
    MonitorProfileMatcher matcher;
    DisplaySnapshotCollection snapshot{{display("1920x1080", "1-2-3")}};
    MatchedDefaultLayoutResolver resolver{store, matcher};

    // The same arrangement without the stable identifier: only a suggested match.
    DisplayFingerprint sameArrangementWithoutIdentity() const {
        DisplayFingerprint fingerprint = matcher.fingerprint(snapshot);
        fingerprint.stableDisplayIDs.clear();
        return fingerprint;
    }

    Uuid createProfile(const std::string& name, const DisplayFingerprint& fingerprint) {
        return store.createProfile(name, fingerprint).back().id;
    }

    SavedLayout addLayout(const Uuid& profileID, const std::string& name) {
        SavedLayout layout{.id = Uuid::random(),
                           .profileID = profileID,
                           .name = name,
                           .kind = SavedLayoutKind::appSpecific,
                           .entries = {},
                           .savedDisplays = std::nullopt,
                           .createdAt = dateFromUnixSeconds(1740816900),
                           .updatedAt = dateFromUnixSeconds(1740816900)};
        store.addLayout(layout);
        return layout;
    }
};

} // namespace

TEST_F(MatchedDefaultLayoutResolverTest, ExactMatchGivesTheProfilesDefaultLayout) {
    const Uuid desk = createProfile("Desk", matcher.fingerprint(snapshot));
    addLayout(desk, "Work");
    const SavedLayout evening = addLayout(desk, "Evening");
    store.setDefaultLayout(desk, evening.id);

    EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), evening);
}

TEST_F(MatchedDefaultLayoutResolverTest, SuggestedMatchFallsBackToTheOnlyLayout) {
    const Uuid desk = createProfile("Desk", sameArrangementWithoutIdentity());
    const SavedLayout only = addLayout(desk, "Work");
    ASSERT_EQ(matcher.match(snapshot, store.loadProfiles()).kind(), MatchResult::Kind::suggested);

    EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), only);
}

TEST_F(MatchedDefaultLayoutResolverTest, NoSetupOrNoDefaultGivesNone) {
    {
        SCOPED_TRACE("no profiles at all");
        EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), std::nullopt);
    }
    {
        SCOPED_TRACE("another display count matches nothing");
        const Uuid other = createProfile("Other", {{"9-9-9"}, "elsewhere|else", 2});
        addLayout(other, "Work");
        EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), std::nullopt);
    }
    {
        SCOPED_TRACE("two layouts and no default");
        const Uuid desk = createProfile("Desk", matcher.fingerprint(snapshot));
        addLayout(desk, "Work");
        addLayout(desk, "Evening");
        EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), std::nullopt);

        SCOPED_TRACE("a default that names a layout that is gone");
        store.setDefaultLayout(desk, Uuid::random());
        EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), std::nullopt);
    }
}

TEST_F(MatchedDefaultLayoutResolverTest, AmbiguousMatchGivesNone) {
    for (const char* name : {"Left", "Right"}) {
        const Uuid id = createProfile(name, sameArrangementWithoutIdentity());
        addLayout(id, "Work");
    }
    ASSERT_EQ(matcher.match(snapshot, store.loadProfiles()).kind(), MatchResult::Kind::ambiguous);

    EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), std::nullopt);
}

TEST_F(MatchedDefaultLayoutResolverTest, UnreadableStoreGivesNoneInsteadOfThrowing) {
    const Uuid desk = createProfile("Desk", matcher.fingerprint(snapshot));
    addLayout(desk, "Work");
    ASSERT_TRUE(resolver.resolveDefaultLayout(snapshot).has_value());

    TemporaryFolder::write(paths.layoutsFileURL(), "not json");
    EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), std::nullopt);

    TemporaryFolder::write(paths.profilesFileURL(), "{");
    EXPECT_EQ(resolver.resolveDefaultLayout(snapshot), std::nullopt);
}
