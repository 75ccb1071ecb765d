#include "Virelo/engine/WindowMover.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace virelo;

namespace {

constexpr std::int32_t editorPid = 812;

// One application with two windows; the live window is the first one.
class WindowMoverTest : public testing::Test {
protected:
    void SetUp() override {
        desktop.addApplication(
            {.pid = editorPid, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addWindow({.number = 11,
                           .pid = editorPid,
                           .ownerName = "Editor",
                           .title = "Notes",
                           .frame = {100, 80, 900, 700}});
        desktop.addWindow({.number = 12,
                           .pid = editorPid,
                           .ownerName = "Editor",
                           .title = "Draft",
                           .frame = {1200, 80, 600, 500}});
        live.id = 11;
        live.appName = "Editor";
        live.ownerPID = editorPid;
        live.title = "Notes";
        live.frame = {100, 80, 900, 700};
        live.isOnScreen = true;
        savedEntry.windowTitle = "Notes";
    }

    WindowMoveOutcome move(const Rect& target) {
        return mover.moveWindow(editorPid, savedEntry, live, target);
    }
    AXElement app() { return desktop.applicationElement(editorPid); }
    const Rect& frameOf(std::int64_t number) { return desktop.window(number)->frame; }

    SimulatedDesktop desktop;
    WindowMover mover{desktop};
    WindowInfo live;
    SavedLayoutEntry savedEntry;
};

} // namespace

TEST_F(WindowMoverTest, SetsPositionThenSizeOfTheChosenWindow) {
    EXPECT_EQ(move({-1440, 25, 1280, 800}), WindowMoveOutcome::moved());
    EXPECT_EQ(frameOf(11), (Rect{-1440, 25, 1280, 800}));
    EXPECT_EQ(frameOf(12), (Rect{1200, 80, 600, 500}));

    std::vector<AXCallRecord> sets;
    for (const auto& call : desktop.accessibilityCalls())
        if (call.kind == AXCallRecord::Kind::set)
            sets.push_back(call);
    AXElement window = desktop.windowElement(11);
    EXPECT_EQ(sets, (std::vector<AXCallRecord>{{AXCallRecord::Kind::set, window, "AXPosition"},
                                               {AXCallRecord::Kind::set, window, "AXSize"}}));
}

TEST_F(WindowMoverTest, RejectsUnsafeTargetsWithoutAnyAccessibilityCall) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Rect target;
        const char* text;
    };
    const Case cases[] = {
        {{10, 20, 0, 600}, "Rejected unsafe target frame 10,20 0x600"},
        {{10, 20, 800, -1}, "Rejected unsafe target frame 10,20 800x1"},
        {{20000.5, 20, 800, 600}, "Rejected unsafe target frame 20001,20 800x600"},
        {{-20001, 20, 800, 600}, "Rejected unsafe target frame -20001,20 800x600"},
        {{10, 20, 20000.5, 600}, "Rejected unsafe target frame 10,20 20001x600"},
        {{10, 20, 800, 20001}, "Rejected unsafe target frame 10,20 800x20001"},
        {{nan, 20, 800, 600}, "Rejected unsafe target frame nan,20 800x600"},
        {{10, -inf, 800, 600}, "Rejected unsafe target frame 10,-inf 800x600"},
        {{10, 20, inf, 600}, "Rejected unsafe target frame 10,20 infx600"},
        {{10, 20, 800, 1e300}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WindowMover::describeFrame(c.target));
        WindowMoveOutcome outcome = move(c.target);
        EXPECT_EQ(outcome.kind, WindowMoveOutcome::Kind::failed);
        if (c.text) {
            EXPECT_EQ(outcome.message, c.text);
        }
        EXPECT_TRUE(outcome.message.starts_with("Rejected unsafe target frame "));
    }
    EXPECT_TRUE(desktop.accessibilityCalls().empty());
    EXPECT_EQ(frameOf(11), (Rect{100, 80, 900, 700}));
}

TEST_F(WindowMoverTest, TargetsAtTheSanityLimitPass) {
    EXPECT_EQ(move({20000, -20000, 20000, 20000}), WindowMoveOutcome::moved());
    EXPECT_EQ(frameOf(11), (Rect{20000, -20000, 20000, 20000}));
}

TEST_F(WindowMoverTest, WindowListFailuresAreDescribed) {
    struct Case {
        AXCopyResult answer;
        const char* text;
    };
    const Case cases[] = {
        {{AXError::cannotComplete, std::nullopt},
         "AX window list unavailable for pid 812; result=cannotComplete | valueType=nil"},
        {{AXError::apiDisabled, std::nullopt},
         "Accessibility access is disabled for Virelo for pid 812; result=apiDisabled | valueType=nil"},
        {{AXError::failure, AXValue("partial")},
         "AX window list unavailable for pid 812; result=failure | valueType=3"},
        {{AXError::noValue, AXValue(AXOtherValue{"Dictionary", 18})},
         "AX window list unavailable for pid 812; result=noValue | valueType=18"},
        {{static_cast<AXError>(7), std::nullopt},
         "AX window list unavailable for pid 812; result=unknown(7) | valueType=nil"},
        {{AXError::success, std::nullopt},
         "AX window list unavailable for pid 812; result=failure | unexpectedValue=nil"},
        {{AXError::success, AXValue("Notes")},
         "AX window list unavailable for pid 812; result=failure | unexpectedValue=Text"},
        {{AXError::success, AXValue(AXOtherValue{"Dictionary", 18})},
         "AX window list unavailable for pid 812; result=failure | unexpectedValue=Dictionary"},
        {{AXError::success, AXValue(AXValue::List{})}, "AX window list empty for pid 812; result=success"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        desktop.replaceRead(app(), "AXWindows", c.answer);
        EXPECT_EQ(move({0, 0, 800, 600}), WindowMoveOutcome::failed(c.text));
        // Each case is a restore of its own.
        mover.confirmMoves();
    }
    EXPECT_EQ(frameOf(11), (Rect{100, 80, 900, 700}));
}

TEST_F(WindowMoverTest, AnApplicationWithoutWindowsHasAnEmptyList) {
    desktop.addApplication({.pid = 900, .bundleIdentifier = std::nullopt, .localizedName = "Helper"});
    EXPECT_EQ(mover.moveWindow(900, savedEntry, live, {0, 0, 800, 600}),
              WindowMoveOutcome::failed("AX window list empty for pid 900; result=success"));
}

TEST_F(WindowMoverTest, RefusedSetsAreNamedAndTheSizeIsStillSet) {
    struct Case {
        std::optional<AXError> position, size;
        const char* text;
        Rect frameAfter;
    };
    const Case cases[] = {
        {AXError::cannotComplete,
         std::nullopt,
         "AX move failed for target 10,20 800x600; position=cannotComplete",
         {100, 80, 800, 600}},
        {std::nullopt,
         AXError::attributeUnsupported,
         "AX move failed for target 10,20 800x600; size=attributeUnsupported",
         {10, 20, 900, 700}},
        {AXError::cannotComplete,
         AXError::cannotComplete,
         "AX move failed for target 10,20 800x600; position=cannotComplete, size=cannotComplete",
         {100, 80, 900, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        desktop.clearAccessibilityReplacements();
        desktop.window(11)->frame = {100, 80, 900, 700};
        if (c.position)
            desktop.replaceSet(app(), "AXPosition", *c.position);
        if (c.size)
            desktop.replaceSet(app(), "AXSize", *c.size);
        EXPECT_EQ(move({10, 20, 800, 600}), WindowMoveOutcome::failed(c.text));
        EXPECT_EQ(frameOf(11), c.frameAfter);
    }
}

TEST_F(WindowMoverTest, AWindowWithoutReadableSizeIsStillChosenByTitle) {
    // Without a frame, Notes is no frame match; the nearest frame would be Draft's.
    desktop.replaceRead(desktop.windowElement(11), "AXSize", {AXError::cannotComplete, std::nullopt});
    EXPECT_EQ(move({0, 0, 640, 480}), WindowMoveOutcome::moved());
    EXPECT_EQ(frameOf(11), (Rect{0, 0, 640, 480}));
    EXPECT_EQ(frameOf(12), (Rect{1200, 80, 600, 500}));
}

TEST_F(WindowMoverTest, CandidatesTakeOnlyWellTypedValues) {
    // A position that is a size, a title that is not text and a role that fails leave those
    // fields empty, so the lone window is chosen without frame, title or role.
    desktop.removeWindow(12);
    AXElement window = desktop.windowElement(11);
    desktop.replaceRead(window, "AXPosition", {AXError::success, AXValue(AXSize{1, 2})});
    desktop.replaceRead(window, "AXTitle", {AXError::success, AXValue(AXPoint{1, 2})});
    desktop.replaceRead(window, "AXRole", {AXError::cannotComplete, AXValue("AXWindow")});
    savedEntry.windowTitle = "Elsewhere";
    savedEntry.windowRole = "AXSheet";
    EXPECT_EQ(move({0, 0, 640, 480}), WindowMoveOutcome::moved());

    // An item of the list that is no element is no window (each step a restore of its own).
    mover.confirmMoves();
    desktop.replaceRead(app(), "AXWindows",
                        {AXError::success, AXValue(AXValue::List{AXValue("junk"), window})});
    EXPECT_EQ(move({0, 0, 640, 480}), WindowMoveOutcome::moved());
    desktop.clearAccessibilityReplacements();
    desktop.replaceRead(window, "AXPosition", {AXError::success, AXValue(AXSize{1, 2})});
    desktop.replaceRead(window, "AXTitle", {AXError::success, AXValue(AXPoint{1, 2})});
    desktop.replaceRead(window, "AXRole", {AXError::cannotComplete, AXValue("AXWindow")});

    desktop.addWindow(
        {.number = 13, .pid = editorPid, .ownerName = "Editor", .title = "", .frame = {9000, 0, 80, 80}});
    mover.confirmMoves();
    WindowMoveOutcome outcome = move({0, 0, 640, 480});
    EXPECT_NE(
        outcome.message.find("candidates=2 | candidatesWithFrames=1 | frameMatches=0 | titleMatches=0 | "
                             "roleMatches=0"),
        std::string::npos)
        << outcome.message;
}

TEST_F(WindowMoverTest, FailureTextReadsTheWindowsAgain) {
    savedEntry.windowTitle.reset();
    live.title.clear();
    desktop.window(11)->title.clear();
    desktop.window(12)->title.clear();
    live.frame = {0, 0, 500, 500};
    // The first reading sees the windows where they are; before the second, window 11 moves.
    int positionReads = 0;
    desktop.setAccessibilityCallHook([&](const AXCallRecord& call) {
        if (call.attribute == "AXPosition" && ++positionReads == 3)
            desktop.window(11)->frame = {0, 0, 500, 520};
    });
    EXPECT_EQ(
        move({0, 0, 640, 480}),
        WindowMoveOutcome::failed("AX target selection failed | candidates=2 | candidatesWithFrames=2 | "
                                  "frameMatches=0 | titleMatches=0 | roleMatches=2 | savedTitle=<empty> | "
                                  "savedRole=<empty> | savedSubrole=<empty> | liveTitle=<empty> | "
                                  "liveFrame=0,0 500x500 | nearestScore=20.0"));
    EXPECT_EQ(frameOf(12), (Rect{1200, 80, 600, 500}));
}

namespace {

// The simulated desktop, with the arrival check answered as the test says.
class ScriptedArrivals final : public Accessibility {
public:
    explicit ScriptedArrivals(Accessibility& inner) : inner_(inner) {}
    std::vector<AXArrival> arrivals;
    std::vector<AXFrameTarget> asked;

    bool isProcessTrusted() override { return inner_.isProcessTrusted(); }
    bool isProcessTrusted(const AXTrustOptions& options) override { return inner_.isProcessTrusted(options); }
    AXElement systemWideElement() override { return inner_.systemWideElement(); }
    AXElement applicationElement(std::int32_t pid) override { return inner_.applicationElement(pid); }
    AXCopyResult copyAttributeValue(const AXElement& element, std::string_view attribute) override {
        return inner_.copyAttributeValue(element, attribute);
    }
    AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                              const AXValue& value) override {
        return inner_.setAttributeValue(element, attribute, value);
    }
    std::vector<AXArrival> awaitFrames(const std::vector<AXFrameTarget>& targets, double timeout) override {
        asked = targets;
        askedTimeout = timeout;
        return arrivals;
    }
    double askedTimeout = 0;

private:
    Accessibility& inner_;
};

} // namespace

TEST_F(WindowMoverTest, MovesThatDidNotArriveNameTheWindowItsTargetAndWhereItStayed) {
    ScriptedArrivals ax(desktop);
    WindowMover checked(ax);
    WindowInfo draft = live;
    draft.id = 12;
    draft.title = "  ";
    draft.frame = {1200, 80, 600, 500};
    SavedLayoutEntry draftEntry;
    draftEntry.windowTitle = "Draft";
    live.title = " Notes ";

    ASSERT_EQ(checked.moveWindow(editorPid, savedEntry, live, {387, 21, 900, 700}),
              WindowMoveOutcome::moved());
    ASSERT_EQ(checked.moveWindow(editorPid, draftEntry, draft, {0, 0, 640, 480}), WindowMoveOutcome::moved());
    ASSERT_EQ(checked.moveWindow(editorPid, draftEntry, draft, {10, 10, 640, 480}),
              WindowMoveOutcome::moved());
    ax.arrivals = {{AXArrival::State::stopped, {3.4, 21}, {900, 699.5}},
                   {AXArrival::State::arrived, {}, {}},
                   {AXArrival::State::gone, {}, {}}};
    auto failures = checked.confirmMoves();

    ASSERT_EQ(ax.asked.size(), 3u);
    EXPECT_EQ(ax.asked[0].window, desktop.windowElement(11));
    EXPECT_EQ(ax.asked[2].position, (AXPoint{10, 10}));
    EXPECT_EQ(ax.asked[2].size, (AXSize{640, 480}));
    EXPECT_EQ(failures, (std::vector<std::optional<std::string>>{
                            "Window \"Notes\" did not reach target 387,21 900x700; it stayed at 3,21 900x700",
                            std::nullopt,
                            "Window <empty> did not reach target 10,10 640x480; it closed",
                        }));
    // What was checked is not checked again.
    EXPECT_TRUE(checked.confirmMoves().empty());
}

TEST(WindowMover, DescribesFramesRoundingHalvesAwayFromZero) {
    struct Case {
        Rect frame;
        const char* text;
    };
    const Case cases[] = {
        {{-1440.4, 25.5, 1280, 800}, "-1440,26 1280x800"},
        {{-0.5, 0.49, 99.5, 0.5}, "-1,0 100x1"},
        {{-0.4, -2.5, -300, -200.5}, "0,-3 300x201"},
        {{std::numeric_limits<double>::quiet_NaN(), 1e300, 1, 1}, nullptr},
    };
    for (const auto& c : cases) {
        std::string text = WindowMover::describeFrame(c.frame);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_TRUE(
                text.starts_with("nan,10000000000000000525047602552044202487044685811081591549158541"))
                << text;
        }
    }
}

TEST(WindowMover, NamesEveryResultCode) {
    const std::pair<std::int32_t, const char*> names[] = {
        {0, "success"},
        {-25200, "failure"},
        {-25201, "illegalArgument"},
        {-25202, "invalidUIElement"},
        {-25203, "invalidUIElementObserver"},
        {-25204, "cannotComplete"},
        {-25205, "attributeUnsupported"},
        {-25206, "actionUnsupported"},
        {-25207, "notificationUnsupported"},
        {-25208, "notImplemented"},
        {-25209, "notificationAlreadyRegistered"},
        {-25210, "notificationNotRegistered"},
        {-25211, "apiDisabled"},
        {-25212, "noValue"},
        {-25213, "parameterizedAttributeUnsupported"},
        {-25214, "notEnoughPrecision"},
        {7, "unknown(7)"},
        {-25215, "unknown(-25215)"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(WindowMover::axErrorName(static_cast<AXError>(code)), name);
}

TEST_F(WindowMoverTest, TheArrivalCheckWaitsLongerForMoreMoves) {
    // i3 took 1.06 s to handle 200 moves; the wait ends early once the window manager has.
    ScriptedArrivals ax(desktop);
    WindowMover checked(ax);
    for (std::size_t moves : {1u, 200u}) {
        SCOPED_TRACE(moves);
        for (std::size_t i = 0; i < moves; ++i)
            ASSERT_TRUE(checked.moveWindow(editorPid, savedEntry, live, {double(i), 0, 900, 700}).isMoved());
        checked.confirmMoves();
        EXPECT_EQ(ax.asked.size(), moves);
        EXPECT_GE(ax.askedTimeout, moves == 1 ? 1.0 : 2.0);
    }
}

TEST_F(WindowMoverTest, AnApplicationsWindowsAreReadOnceARestore) {
    auto reads = [&](std::string_view attribute) {
        return std::count_if(desktop.accessibilityCalls().begin(), desktop.accessibilityCalls().end(),
                             [&](const AXCallRecord& call) { return call.attribute == attribute; });
    };
    WindowInfo draft = live;
    draft.id = 12;
    draft.title = "Draft";
    draft.frame = {1200, 80, 600, 500};
    SavedLayoutEntry draftEntry;
    draftEntry.windowTitle = "Draft";

    ASSERT_TRUE(move({0, 0, 640, 480}).isMoved());
    ASSERT_TRUE(mover.moveWindow(editorPid, draftEntry, draft, {700, 0, 600, 500}).isMoved());
    EXPECT_EQ(reads("AXWindows"), 1);
    EXPECT_EQ(reads("AXTitle"), 2) << "one read for each of the two windows";
    EXPECT_EQ(frameOf(12), (Rect{700, 0, 600, 500}));

    // The restore ends with the check of its moves; the next one reads the windows again.
    mover.confirmMoves();
    ASSERT_TRUE(move({10, 10, 640, 480}).isMoved());
    EXPECT_EQ(reads("AXWindows"), 2);
}
