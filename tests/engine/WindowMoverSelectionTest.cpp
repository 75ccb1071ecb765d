#include "Virelo/engine/WindowMover.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace virelo;

namespace {

const Rect live{100, 80, 900, 700};

Rect shifted(double dx, double dy = 0, double dw = 0, double dh = 0) {
    return {live.x + dx, live.y + dy, live.width + dw, live.height + dh};
}

AXWindowCandidate candidate(std::optional<Rect> frame, std::string title = "",
                            std::optional<std::string> role = "AXWindow",
                            std::optional<std::string> subrole = "AXStandardWindow") {
    static std::int64_t nextWindow = 1;
    return {{AXElement::Kind::window, 812, nextWindow++},
            frame,
            std::move(title),
            std::move(role),
            std::move(subrole)};
}

SavedLayoutEntry entry(std::optional<std::string> title = std::nullopt,
                       std::optional<std::string> role = std::nullopt,
                       std::optional<std::string> subrole = std::nullopt,
                       std::optional<std::int64_t> slot = std::nullopt) {
    SavedLayoutEntry e;
    e.windowTitle = std::move(title);
    e.windowRole = std::move(role);
    e.windowSubrole = std::move(subrole);
    e.slotIndex = slot;
    return e;
}

WindowInfo liveWindow(std::string title = "") {
    WindowInfo w;
    w.id = 4001;
    w.appName = "Editor";
    w.ownerPID = 812;
    w.title = std::move(title);
    w.frame = live;
    w.isOnScreen = true;
    return w;
}

struct SelectionCase {
    const char* what;
    std::vector<AXWindowCandidate> candidates;
    SavedLayoutEntry entry;
    WindowInfo window;
    std::optional<std::size_t> expected;
};

} // namespace

TEST(WindowMoverSelection, CascadeRuleByRule) {
    // Three frame-matching clones and one window elsewhere, so the slot is taken among the clones.
    const std::vector<AXWindowCandidate> clones = {candidate(live, "Terminal"), candidate(live, "Terminal"),
                                                   candidate(live, "Terminal"),
                                                   candidate(shifted(300), "Other")};
    const SelectionCase cases[] = {
        {"a single frame match wins over a title mismatch",
         {candidate(live, "Other"), candidate(shifted(300), "Notes")},
         entry("Notes"),
         liveWindow(),
         0},
        {"a difference of exactly 2.0 in x is no frame match",
         {candidate(shifted(2.0), "Notes"), candidate(shifted(1.9), "Draft")},
         entry("Notes"),
         liveWindow(),
         1},
        {"a difference of exactly 2.0 in height is no frame match",
         {candidate(shifted(0, 0, 0, -2.0), "Notes"), candidate(shifted(0, 0, 0, 1.9), "Draft")},
         entry("Notes"),
         liveWindow(),
         1},
        {"the saved title breaks a tie of frame matches",
         {candidate(live, "Draft"), candidate(live, "Notes")},
         entry("Notes"),
         liveWindow(),
         1},
        {"titles compare without case",
         {candidate(live, "Draft"), candidate(live, "Notes")},
         entry("NOTES"),
         liveWindow(),
         1},
        {"titles compare without accents",
         {candidate(live, "Draft"), candidate(live, "Nótes")},
         entry("Notes"),
         liveWindow(),
         1},
        {"titles compare without white space at the ends",
         {candidate(live, "Draft"), candidate(live, " Notes\n")},
         entry("\tNotes "),
         liveWindow(),
         1},
        {"a blank saved title falls back to the live title",
         {candidate(live, "Draft"), candidate(live, "Notes")},
         entry("  \n"),
         liveWindow("Notes"),
         1},
        {"a missing saved title falls back to the live title",
         {candidate(live, "Notes"), candidate(live, "Draft")},
         entry(),
         liveWindow("notes"),
         0},
        {"the role filter narrows title matches among frame matches",
         {candidate(live, "Notes"), candidate(live, "Notes", "AXWindow", "AXDialog"),
          candidate(live, "Other", "AXWindow", "AXDialog")},
         entry("Notes", "AXWindow", "AXDialog"),
         liveWindow(),
         1},
        {"without a frame match the title decides among all candidates",
         {candidate(shifted(50), "Draft"), candidate(shifted(500), "Notes")},
         entry("Notes"),
         liveWindow(),
         1},
        {"the role filter narrows title matches among all candidates",
         {candidate(shifted(50), "Notes"), candidate(shifted(500), "Notes", "AXWindow", "AXDialog"),
          candidate(shifted(600), "Other", "AXWindow", "AXDialog")},
         entry("Notes", std::nullopt, "AXDialog"),
         liveWindow(),
         1},
        {"the role filter decides among untitled frame matches",
         {candidate(live), candidate(live, "", "AXWindow", "AXDialog")},
         entry(std::nullopt, std::nullopt, "AXDialog"),
         liveWindow(),
         1},
        {"frame-matching clones take the slot", clones, entry(std::nullopt, std::nullopt, std::nullopt, 1),
         liveWindow("Terminal"), 1},
        {"a slot past the end takes the last clone", clones,
         entry(std::nullopt, std::nullopt, std::nullopt, 7), liveWindow("Terminal"), 2},
        {"a negative slot takes the first clone", clones, entry(std::nullopt, std::nullopt, std::nullopt, -3),
         liveWindow("Terminal"), 0},
        {"a missing slot takes the first clone", clones, entry(), liveWindow("Terminal"), 0},
        {"clones that fail the saved role still take the slot", clones,
         entry(std::nullopt, "AXSheet", std::nullopt, 1), liveWindow(), 1},
        {"untitled frame matches sharing one description take the slot",
         {candidate(shifted(-1.5)), candidate(shifted(1.5))},
         entry(std::nullopt, std::nullopt, std::nullopt, 1),
         liveWindow(),
         1},
        {"untitled frame matches with two descriptions decide nothing",
         {candidate(shifted(-1.5)), candidate(shifted(1.5), "", "AXWindow", "AXDialog")},
         entry(std::nullopt, std::nullopt, std::nullopt, 1),
         liveWindow(),
         std::nullopt},
        {"a live title ends the shared-description test",
         {candidate(shifted(-1.5)), candidate(shifted(1.5))},
         entry(std::nullopt, std::nullopt, std::nullopt, 1),
         liveWindow("Shell"),
         std::nullopt},
        {"the role filter decides when nothing else did",
         {candidate(shifted(10)), candidate(shifted(300), "", "AXWindow", "AXDialog")},
         entry(std::nullopt, "AXWindow", "AXDialog"),
         liveWindow(),
         1},
        {"a candidate without subrole does not pass a saved subrole",
         {candidate(shifted(10), "", "AXWindow", std::nullopt),
          candidate(shifted(300), "", "AXWindow", "AXDialog")},
         entry(std::nullopt, "axwindow", "AXDialog"),
         liveWindow(),
         1},
        {"the nearest frame wins by a lead of 24",
         {candidate(shifted(100)), candidate(shifted(124))},
         entry(),
         liveWindow(),
         0},
        {"the nearest frame needs the full lead",
         {candidate(shifted(100)), candidate(shifted(123.9))},
         entry(),
         liveWindow(),
         std::nullopt},
        {"the nearest frame is found in any order",
         {candidate(shifted(0, 124)), candidate(shifted(0, 0, -100))},
         entry(),
         liveWindow(),
         1},
        {"a lone scored frame at 160 is near enough",
         {candidate(shifted(100, 60)), candidate(std::nullopt)},
         entry(),
         liveWindow(),
         0},
        {"a best score of 160.5 is too far",
         {candidate(shifted(100, 60.5)), candidate(std::nullopt)},
         entry(),
         liveWindow(),
         std::nullopt},
        {"distant clones take the slot",
         {candidate(shifted(300), "Log"), candidate(shifted(300), "Log")},
         entry(std::nullopt, std::nullopt, std::nullopt, 1),
         liveWindow(),
         1},
        {"distant windows of one title but two subroles are no clones",
         {candidate(shifted(300), "Log"), candidate(shifted(300), "Log", "AXWindow", "AXDialog")},
         entry(std::nullopt, std::nullopt, std::nullopt, 1),
         liveWindow(),
         std::nullopt},
        {"frameless clones take the clamped slot",
         {candidate(std::nullopt, "Log"), candidate(std::nullopt, "Log")},
         entry(std::nullopt, std::nullopt, std::nullopt, 5),
         liveWindow(),
         1},
        {"a lone window is taken without frame or title",
         {candidate(std::nullopt, "", std::nullopt, std::nullopt)},
         entry("Notes", "AXWindow", "AXDialog"),
         liveWindow(),
         0},
        {"two unlike distant windows decide nothing",
         {candidate(shifted(400), "A"), candidate(shifted(600), "B")},
         entry(),
         liveWindow(),
         std::nullopt},
        {"no candidates decide nothing", {}, entry(), liveWindow(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowMover::selectTarget(c.candidates, c.entry, c.window, 2.0), c.expected);
    }
}

TEST(WindowMoverSelection, FailureTextOfTwoUntitledDistantWindows) {
    std::vector<AXWindowCandidate> candidates = {candidate(shifted(412)), candidate(shifted(0, 500))};
    ASSERT_EQ(WindowMover::selectTarget(candidates, entry(), liveWindow(), 2.0), std::nullopt);
    EXPECT_EQ(
        WindowMover::selectionFailureMessage(candidates, entry(), liveWindow(), 2.0),
        "AX target selection failed | candidates=2 | candidatesWithFrames=2 | frameMatches=0 | "
        "titleMatches=0 | roleMatches=2 | savedTitle=<empty> | savedRole=<empty> | savedSubrole=<empty> | "
        "liveTitle=<empty> | liveFrame=100,80 900x700 | nearestScore=412.0");
}

TEST(WindowMoverSelection, FailureTextCountsQuotesAndScores) {
    struct Case {
        const char* what;
        std::vector<AXWindowCandidate> candidates;
        SavedLayoutEntry entry;
        WindowInfo window;
        std::string expected;
    };
    const Case cases[] = {
        {"titles are quoted trimmed and counted folded",
         {candidate(std::nullopt, "notes"), candidate(shifted(12.34), "Other", "AXSheet"),
          candidate(shifted(40), "NOTES", "AXSheet")},
         entry("  Notes \n", "AXWindow"),
         liveWindow(" Notes"),
         "AX target selection failed | candidates=3 | candidatesWithFrames=2 | frameMatches=0 | "
         "titleMatches=2 | "
         "roleMatches=1 | savedTitle=\"Notes\" | savedRole=\"AXWindow\" | savedSubrole=<empty> | "
         "liveTitle=\"Notes\" | liveFrame=100,80 900x700 | nearestScore=12.3"},
        {"without a lookup title nothing is a title match, and without frames there is no score",
         {candidate(std::nullopt), candidate(std::nullopt, "", "AXWindow", "AXDialog")},
         entry(" "),
         liveWindow(),
         "AX target selection failed | candidates=2 | candidatesWithFrames=0 | frameMatches=0 | "
         "titleMatches=0 | "
         "roleMatches=2 | savedTitle=<empty> | savedRole=<empty> | savedSubrole=<empty> | liveTitle=<empty> "
         "| "
         "liveFrame=100,80 900x700 | nearestScore=n/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowMover::selectionFailureMessage(c.candidates, c.entry, c.window, 2.0), c.expected);
    }
}

TEST(WindowMoverSelection, NearestScoreIsWrittenWithAPointInEveryLocale) {
    // The program runs in the user's locale; one that writes decimals with a comma shows the fault.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/bootstrap installs it)";
    std::vector<AXWindowCandidate> candidates = {candidate(shifted(412.25)), candidate(shifted(0, 500))};
    std::string text = WindowMover::selectionFailureMessage(candidates, entry(), liveWindow(), 2.0);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(text.ends_with(" | nearestScore=412.2")) << text;
}
