#include "Virelo/platform/SingleInstanceGuard.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {
const std::string ours = "com.zarnel.virelo";

SingleInstanceGuard guardOver(std::vector<std::vector<InstanceProbe>> snapshots,
                              std::vector<std::int32_t>& activated, int& reads) {
    return {100, ours,
            [snapshots = std::move(snapshots), &reads]() mutable {
                auto index = std::min<std::size_t>(static_cast<std::size_t>(reads++), snapshots.size() - 1);
                return snapshots[index];
            },
            [&activated](std::int32_t pid) { activated.push_back(pid); }};
}
} // namespace

TEST(SingleInstanceGuard, FindsTheFirstOtherCopyWithExactlyOurIdentifier) {
    struct Case {
        const char* what;
        std::vector<InstanceProbe> running;
        std::optional<std::int32_t> found;
    };
    const Case cases[]{
        {"nothing runs", {}, std::nullopt},
        {"only ourselves", {{100, ours}}, std::nullopt},
        {"letter case differs", {{7, "com.zarnel.Virelo"}}, std::nullopt},
        {"no identifier", {{7, std::nullopt}, {8, "org.other.app"}}, std::nullopt},
        {"another copy after ourselves", {{100, ours}, {7, std::nullopt}, {42, ours}}, 42},
        {"two other copies: the first listed", {{55, ours}, {42, ours}}, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int32_t> activated;
        int reads = 0;
        auto guard = guardOver({c.running}, activated, reads);
        auto probe = guard.existingInstance();
        EXPECT_EQ(probe ? std::optional(probe->pid) : std::nullopt, c.found);
        EXPECT_EQ(reads, 1);
        guard.activateExistingInstance();
        EXPECT_EQ(activated, c.found ? std::vector<std::int32_t>{*c.found} : std::vector<std::int32_t>{});
    }
}

TEST(SingleInstanceGuard, ActivatingSearchesAgainAndSkipsACopyThatEndedMeanwhile) {
    std::vector<std::int32_t> activated;
    int reads = 0;
    auto guard = guardOver({{{42, ours}}, {}}, activated, reads);
    ASSERT_TRUE(guard.existingInstance());
    guard.activateExistingInstance();
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(activated.empty());
}

TEST(SingleInstanceGuard, ProbesAreEqualByPidAndIdentifierAndAProgramWithoutOneUsesOurs) {
    EXPECT_EQ((InstanceProbe{1, std::nullopt}), (InstanceProbe{1, std::nullopt}));
    EXPECT_NE((InstanceProbe{1, std::nullopt}), (InstanceProbe{1, ""}));
    EXPECT_NE((InstanceProbe{1, "a"}), (InstanceProbe{2, "a"}));

    SimulatedDesktop process;
    process.setBundleIdentifier(std::nullopt);
    EXPECT_EQ(singleInstanceBundleIdentifier(process), "com.zarnel.virelo");
    process.setBundleIdentifier("org.example.fork");
    EXPECT_EQ(singleInstanceBundleIdentifier(process), "org.example.fork");
}
