#include "Virelo/data/CurrentProfileViewModel.h"

#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

const std::string suggestionText = "same display count and nearly identical arrangement";
const std::string learnedText = "Reused a previously confirmed fuzzy association.";

// What the model shows after a refresh.
struct Shown {
    std::optional<std::string> current;
    std::optional<std::string> suggested;
    std::optional<std::string> explanation;
    bool requiresConfirmation = false;

    bool operator==(const Shown&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
        return out << "{" << s.current.value_or("-") << ", " << s.suggested.value_or("-") << ", "
                   << s.explanation.value_or("-") << ", " << s.requiresConfirmation << "}";
    }
};

// A desk with an external display and a built-in one, both with hardware identity.
class CurrentProfileViewModelTest : public ::testing::Test {
protected:
    CurrentProfileViewModelTest() {
        desktop.setScreens(
            {{{.frame = {0, 0, 2560, 1440}, .visibleFrame = {0, 25, 2560, 1415}, .displayNumber = 1},
              {4268, 16642, 808530252, 2560, 1440, false}},
             {{.frame = {2560, 0, 1512, 982},
               .visibleFrame = {2560, 25, 1512, 957},
               .backingScaleFactor = 2.0,
               .displayNumber = 2},
              {1552, 41277, 0, 3024, 1964, true}}});
    }

    static Shown shown(const CurrentProfileViewModel& m) {
        return {*m.currentProfileName(), *m.suggestedProfileName(), *m.matchExplanation(),
                *m.requiresConfirmation()};
    }
    Shown shown() const { return shown(model); }

    DisplayFingerprint desk() const {
        return MonitorProfileMatcher().fingerprint(provider.currentSnapshot());
    }
    // The desk's arrangement with other hardware: suggested, scoring 0.8 plus the shared part of
    // the stable identifiers.
    DisplayFingerprint deskArrangement(std::vector<std::string> stableIDs) const {
        auto fingerprint = desk();
        fingerprint.stableDisplayIDs = std::move(stableIDs);
        return fingerprint;
    }
    MonitorProfile create(const std::string& name, const DisplayFingerprint& fingerprint) {
        return store.createProfile(name, fingerprint).back();
    }
    std::string profilesBytes() const { return TemporaryFolder::read(paths.profilesFileURL()); }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ProfileStore store{paths};
    SimulatedDesktop desktop;
    DisplaySnapshotProvider provider{desktop};
    CurrentProfileViewModel model{provider, store, DebugInstrumentation{}};
};

} // namespace

TEST_F(CurrentProfileViewModelTest, EachOutcomeSetsEveryField) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Shown expected;
    };
    const std::vector<Case> cases = {
        {"no profiles",
         [] {},
         {std::nullopt, std::nullopt, "No saved layout has been matched to the current display setup yet.",
          false}},
        {"exact",
         [this] { create("Desk", desk()); },
         {"Desk", std::nullopt, "Exact display identity and arrangement match.", false}},
        {"suggested",
         [this] { create("Desk", deskArrangement({})); },
         {std::nullopt, "Desk", suggestionText, true}},
        // Home shares one of its five identifiers (0.84), Office none (0.80): too close to call.
        {"ambiguous names, best first",
         [this] {
             create("Office", deskArrangement({}));
             create("Home", deskArrangement({"1552-41277-0", "9-9-9", "8-8-8", "7-7-7", "6-6-6"}));
         },
         {std::nullopt, "Home, Office",
          "Multiple saved profiles look similar, so Virelo will not auto-select one.", true}},
        {"unreadable profiles",
         [this] { TemporaryFolder::write(paths.profilesFileURL(), "[1,"); },
         {std::nullopt, std::nullopt, "Virelo could not load saved display setup metadata.", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(paths.profilesFileURL());
        c.arrange();
        CurrentProfileViewModel fresh(provider, store);
        EXPECT_EQ(shown(fresh), Shown{}) << "construction does not refresh";
        fresh.refresh();
        EXPECT_EQ(shown(fresh), c.expected);
    }
}

TEST_F(CurrentProfileViewModelTest, EveryRefreshAssignsEveryFieldAlsoWhenUnchanged) {
    create("Desk", desk());
    std::vector<int> heard(4, 0);
    auto a = model.currentProfileName().subscribe([&](const auto&) { ++heard[0]; });
    auto b = model.suggestedProfileName().subscribe([&](const auto&) { ++heard[1]; });
    auto c = model.matchExplanation().subscribe([&](const auto&) { ++heard[2]; });
    auto d = model.requiresConfirmation().subscribe([&](const auto&) { ++heard[3]; });
    model.refresh();
    model.refresh();
    TemporaryFolder::write(paths.profilesFileURL(), "not json");
    model.refresh();
    EXPECT_EQ(heard, (std::vector<int>{3, 3, 3, 3}));
}

TEST_F(CurrentProfileViewModelTest, DetectingASingleSuggestionLearnsItAndEndsInAnExactMatch) {
    auto desk = create("Desk", deskArrangement({}));
    model.detectSetup();
    EXPECT_EQ(shown(), (Shown{"Desk", std::nullopt, learnedText, false}));

    auto stored = store.loadProfiles();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].learnedAssociations.size(), 1u);
    const auto& learned = stored[0].learnedAssociations[0];
    EXPECT_EQ(learned.confirmedDisplaySignature, provider.currentSnapshot().arrangementSignature());
    EXPECT_EQ(learned.profileID, desk.id);
    EXPECT_EQ(learned.explanation, suggestionText);

    // Confirming again has no suggestion to learn.
    auto before = profilesBytes();
    model.confirmSuggestedProfile();
    EXPECT_EQ(profilesBytes(), before);
}

TEST_F(CurrentProfileViewModelTest, NothingIsLearnedWithoutASingleSuggestion) {
    create("Office", deskArrangement({}));
    create("Home", deskArrangement({}));
    auto before = profilesBytes();

    model.detectSetup();
    EXPECT_TRUE(*model.requiresConfirmation()) << "ambiguous";
    model.confirmSuggestedProfile();
    EXPECT_EQ(profilesBytes(), before);
}

TEST_F(CurrentProfileViewModelTest, AfterALoadFailureConfirmingDoesNothing) {
    create("Desk", deskArrangement({}));
    model.refresh();
    ASSERT_TRUE(*model.requiresConfirmation());
    auto good = profilesBytes();
    TemporaryFolder::write(paths.profilesFileURL(), "{");
    model.refresh();
    TemporaryFolder::write(paths.profilesFileURL(), good);

    // The signature of the earlier refresh is still held, but the suggestion is gone.
    int refreshes = 0;
    auto heard = model.matchExplanation().subscribe([&](const auto&) { ++refreshes; });
    model.confirmSuggestedProfile();
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(profilesBytes(), good);
}

TEST_F(CurrentProfileViewModelTest, AFailingStoreWriteStillRefreshesAndTheSuggestionStays) {
    create("Desk", deskArrangement({}));
    model.refresh();
    auto before = profilesBytes();
    // Readable by anyone, in a folder nobody but root may write to.
    std::filesystem::permissions(paths.profilesFileURL(), std::filesystem::perms(0644));
    std::filesystem::permissions(paths.rootURL(), std::filesystem::perms(0555));

    auto code = virelo::testing::runWithoutRoot([&] {
        int refreshes = 0;
        auto heard = model.matchExplanation().subscribe([&](const auto&) { ++refreshes; });
        model.confirmSuggestedProfile();
        if (refreshes != 1)
            return 1;
        return shown() == Shown{std::nullopt, "Desk", suggestionText, true} ? 0 : 2;
    });
    std::filesystem::permissions(paths.rootURL(), std::filesystem::perms(0755));
    if (!code)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(profilesBytes(), before);
}
