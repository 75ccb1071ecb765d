#include "Virelo/data/MonitorProfileMatcher.h"

#include "Virelo/data/RecordCoding.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {

// A display whose fallback identifier ends in `tag`, so tests can steer the arrangement signature.
DisplaySnapshot display(std::string tag, std::optional<std::string> stableID = std::nullopt) {
    return DisplaySnapshot{.stableID = std::move(stableID),
                           .normalizedFrame = {0, 0, 1, 1},
                           .scaleBucket = 1,
                           .pixelSizeBucket = std::move(tag),
                           .isInternal = false,
                           .visibleFrame = {0, 0, 1920, 1080}};
}

std::string part(const std::string& tag) {
    return display(tag).fallbackID();
}

std::string signature(const std::vector<std::string>& tags) {
    std::string out;
    for (const auto& tag : tags)
        out += (out.empty() ? "" : "|") + part(tag);
    return out;
}

MonitorProfile profile(std::string name, DisplayFingerprint fingerprint,
                       std::vector<FuzzyProfileAssociation> associations = {}) {
    return MonitorProfile{.id = Uuid::random(),
                          .name = std::move(name),
                          .displayFingerprint = std::move(fingerprint),
                          .learnedAssociations = std::move(associations),
                          .layoutIDs = {},
                          .defaultLayoutID = std::nullopt,
                          .createdAt = dateFromUnixSeconds(1740816900),
                          .updatedAt = dateFromUnixSeconds(1740816900)};
}

FuzzyProfileAssociation association(std::string signature) {
    return FuzzyProfileAssociation{Uuid::random(), std::move(signature), Uuid::random(), "confirmed",
                                   dateFromUnixSeconds(1740816900)};
}

// Two displays with stable identifiers, and profiles built against it.
class MonitorProfileMatcherTest : public ::testing::Test {
protected:
    DisplaySnapshotCollection snapshot{{display("A", "1-1-1"), display("B", "2-2-2")}};
    MonitorProfileMatcher matcher;
    DisplayFingerprint same = matcher.fingerprint(snapshot);

    DisplayFingerprint sameArrangement(std::vector<std::string> stableIDs) const {
        return {std::move(stableIDs), same.arrangementSignature, 2};
    }
    DisplayFingerprint otherArrangement() const { return {{}, signature({"A", "C"}), 2}; }
};

} // namespace

TEST_F(MonitorProfileMatcherTest, FingerprintCarriesTheSnapshotsDerivedValues) {
    EXPECT_EQ(same, (DisplayFingerprint{{"1-1-1", "2-2-2"}, signature({"A", "B"}), 2}));
}

TEST_F(MonitorProfileMatcherTest, EmptyProfileListIsNoMatchWhateverTheSnapshot) {
    EXPECT_EQ(matcher.match(snapshot, {}), MatchResult::noMatch());
    EXPECT_EQ(matcher.match(DisplaySnapshotCollection{}, {}), MatchResult::noMatch());
}

TEST_F(MonitorProfileMatcherTest, ExactIdentityWinsOverEveryAssociation) {
    auto learned = profile("Learned", otherArrangement(), {association(same.arrangementSignature)});
    auto identical = profile("Identical", same);
    auto result = matcher.match(snapshot, {learned, identical});
    EXPECT_EQ(result, MatchResult::exact(identical, "Exact display identity and arrangement match."));
}

TEST_F(MonitorProfileMatcherTest, LearnedAssociationWinsOverABetterFuzzyScore) {
    auto close = profile("Close", sameArrangement({"1-1-1"})); // 0.9, and not exact
    auto learned = profile("Learned", otherArrangement(),
                           {association("something else"), association(same.arrangementSignature)});
    auto result = matcher.match(snapshot, {close, learned});
    EXPECT_EQ(result, MatchResult::exact(learned, "Reused a previously confirmed fuzzy association."));
}

TEST_F(MonitorProfileMatcherTest, ExactMatchNeedsStableIdentifiersOnBothSides) {
    auto anonymous = profile("Anonymous", sameArrangement({}));
    EXPECT_EQ(matcher.match(snapshot, {anonymous}),
              MatchResult::suggested(anonymous, "same display count and nearly identical arrangement"));

    DisplaySnapshotCollection withoutNumbers{{display("A"), display("B")}};
    auto saved = profile("Saved", same);
    EXPECT_EQ(matcher.match(withoutNumbers, {saved}).kind(), MatchResult::Kind::suggested);
    EXPECT_DOUBLE_EQ(matcher.similarityScore(withoutNumbers, saved), 0.8);
    // Neither side has stable identifiers, so their (empty) lists are equal: still no exact match.
    EXPECT_EQ(matcher.match(withoutNumbers, {anonymous}),
              MatchResult::suggested(anonymous, "same display count and nearly identical arrangement"));
}

TEST_F(MonitorProfileMatcherTest, SimilarityScores) {
    struct Case {
        const char* what;
        DisplayFingerprint fingerprint;
        double score;
    };
    std::vector<Case> cases{
        {"identical", same, 1.0},
        {"same arrangement, no identifiers", sameArrangement({}), 0.8},
        {"same arrangement, half the identifiers", sameArrangement({"1-1-1", "9-9-9"}), 0.9},
        {"same arrangement, duplicates collapse", sameArrangement({"1-1-1", "1-1-1", "2-2-2"}), 1.0},
        {"one of two parts in place", {{}, signature({"A", "C"}), 2}, 0.5},
        {"parts shifted out of place", {{}, signature({"0", "A"}), 2}, 0.2},
        {"other display count", {{"1-1-1", "2-2-2"}, same.arrangementSignature, 3}, 0.0},
        {"empty parts are dropped", {{}, "|" + part("A") + "||" + part("B") + "|", 2}, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(matcher.similarityScore(snapshot, profile("P", c.fingerprint)), c.score, 1e-12);
    }
    // No displays against a profile of no displays: two empty part lists are equal.
    EXPECT_DOUBLE_EQ(matcher.similarityScore({}, profile("Empty", {{}, "", 0})), 0.8);
}

TEST_F(MonitorProfileMatcherTest, AnEmptySnapshotIsSuggestedTheProfileOfNoDisplays) {
    auto empty = profile("Empty", {{}, "", 0});
    EXPECT_EQ(matcher.match({}, {profile("Desk", same), empty}).profile()->name, "Empty");
}

TEST(MonitorProfileMatcher, KeepThresholdIsInclusive) {
    // Five displays: four of five parts in place (0.48) plus one of five identifiers (0.04) is 0.72.
    MonitorProfileMatcher matcher;
    DisplaySnapshotCollection snapshot{
        {display("A", "1"), display("B", "2"), display("C", "3"), display("D", "4"), display("E", "5")}};
    std::string fourOfFive = signature({"A", "B", "C", "D", "Z"});
    auto atThreshold = profile("At", {{"1", "6", "7", "8", "9"}, fourOfFive, 5});
    auto below = profile("Below", {{"6", "7", "8", "9", "0"}, fourOfFive, 5}); // 0.68

    ASSERT_EQ(matcher.similarityScore(snapshot, atThreshold), 0.72);
    EXPECT_EQ(matcher.match(snapshot, {below, atThreshold}).kind(), MatchResult::Kind::suggested);
    EXPECT_EQ(matcher.match(snapshot, {below, atThreshold}).profile()->name, "At");
    EXPECT_EQ(matcher.match(snapshot, {below}), MatchResult::noMatch());
}

TEST(MonitorProfileMatcher, AmbiguityGapIsStrict) {
    // Five displays, same arrangement: one shared identifier of five scores 0.84, none 0.80.
    MonitorProfileMatcher matcher;
    DisplaySnapshotCollection snapshot{
        {display("A", "1"), display("B", "2"), display("C", "3"), display("D", "4"), display("E", "5")}};
    std::string sig = snapshot.arrangementSignature();
    auto p084 = profile("Zeta", {{"1", "6", "7", "8", "9"}, sig, 5});
    auto p080 = profile("Alpha", {{}, sig, 5});
    auto p088 = profile("Beta", {{"1", "2", "7", "8", "9"}, sig, 5});
    auto p092 = profile("Gamma", {{"1", "2", "3", "8", "9"}, sig, 5});

    EXPECT_EQ(matcher.match(snapshot, {p080, p084}),
              MatchResult::ambiguous(
                  {p084, p080}, "Multiple saved profiles look similar, so Virelo will not auto-select one."));
    // 0.92 against 0.84 is a clear lead; the rest do not matter.
    EXPECT_EQ(matcher.match(snapshot, {p080, p084, p092}),
              MatchResult::suggested(p092, "same display count and nearly identical arrangement"));
    // Ambiguity lists every kept profile, best first.
    EXPECT_EQ(matcher.match(snapshot, {p080, p084, p088}).profiles(), (std::vector{p088, p084, p080}));
}

TEST_F(MonitorProfileMatcherTest, EqualTopScoresAreAmbiguousInNameOrder) {
    auto work = profile("Work", sameArrangement({}));
    auto home = profile("Home", sameArrangement({}));
    auto secondHome = profile("Home", sameArrangement({}));
    auto result = matcher.match(snapshot, {work, home, secondHome});
    EXPECT_EQ(result.kind(), MatchResult::Kind::ambiguous);
    // Names in plain byte order ("Home" < "Work"); equal names keep the profile-list order.
    EXPECT_EQ(result.profiles(), (std::vector{home, secondHome, work}));
    EXPECT_EQ(result.profile(), nullptr);
}

TEST_F(MonitorProfileMatcherTest, NameOrderIsCaseSensitiveByteOrder) {
    auto lower = profile("alpha", sameArrangement({}));
    auto upper = profile("Zulu", sameArrangement({}));
    EXPECT_EQ(matcher.match(snapshot, {lower, upper}).profiles(), (std::vector{upper, lower}));
}

TEST_F(MonitorProfileMatcherTest, ProfilesOfAnotherDisplayCountAreNeverSuggested) {
    auto bigger = profile("Bigger", {same.stableDisplayIDs, same.arrangementSignature, 3});
    EXPECT_EQ(matcher.match(snapshot, {bigger}), MatchResult::noMatch());
}

TEST(ProfileMatchExplanation, FuzzySuggestionTextsAndRequiredKeys) {
    EXPECT_EQ(ProfileMatchExplanation::fuzzySuggestion.title, "Suggested display setup");
    EXPECT_EQ(ProfileMatchExplanation::fuzzySuggestion.message,
              "same display count and nearly identical arrangement");
    json::Json encoded = toJson(ProfileMatchExplanation::fuzzySuggestion);
    EXPECT_EQ(json::decode<ProfileMatchExplanation>(encoded), ProfileMatchExplanation::fuzzySuggestion);
    encoded.erase("message");
    EXPECT_THROW(json::decode<ProfileMatchExplanation>(encoded), json::DecodingError);
}
