#include "Virelo/platform/x11/X11Accessibility.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "support/TestDesktop.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

bool within(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

std::vector<std::int64_t> windowIds(const AXCopyResult& result) {
    std::vector<std::int64_t> ids;
    if (result.value && result.value->list())
        for (const auto& value : *result.value->list())
            ids.push_back(value.element() ? value.element()->windowId : -1);
    return ids;
}

class X11AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        script = std::make_unique<DesktopScript>();
        connection = std::make_unique<X11Connection>(loop);
        clientWindows = std::make_unique<X11ClientWindows>(*connection);
        ax = std::make_unique<X11Accessibility>(*connection, *clientWindows);
    }
    void TearDown() override {
        for (auto window : created)
            script->destroyWindow(window);
    }

    // A window of this process, as if this process were an application with windows.
    xcb_window_t ownWindow(int x, int y, const char* type = nullptr) {
        xcb_window_t window = script->createWindow(x, y, 300, 200, [&](xcb_window_t w) {
            std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
            script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
            if (type) {
                xcb_atom_t atom = script->atom(type);
                script->setProperty(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &atom, 1);
            }
        });
        created.push_back(window);
        EXPECT_TRUE(
            waitUntil(loop, [&] { return script->cardinals(window, "_NET_FRAME_EXTENTS").size() == 4; }));
        return window;
    }

    AXElement windowElement(pid_t pid, xcb_window_t window) {
        return {AXElement::Kind::window, pid, static_cast<std::int64_t>(window)};
    }

    Rect axFrame(const AXElement& element) {
        auto position = ax->copyAttributeValue(element, axattr::position);
        auto size = ax->copyAttributeValue(element, axattr::size);
        if (position.result != AXError::success || size.result != AXError::success)
            return {};
        return {position.value->point()->x, position.value->point()->y, size.value->size()->width,
                size.value->size()->height};
    }

    PollEventLoop loop;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11ClientWindows> clientWindows;
    std::unique_ptr<X11Accessibility> ax;
    std::vector<xcb_window_t> created;
};

TEST_F(X11AccessibilityTest, AnApplicationsWindowsAreItsClientWindowsFrontToBackWithOuterFrames) {
    ChildProcess xclock({"xclock", "-geometry", "200x200+1000+100"});
    xcb_window_t back = ownWindow(100, 100);
    xcb_window_t dialog = ownWindow(500, 100, "_NET_WM_WINDOW_TYPE_DIALOG");
    xcb_window_t clock = 0;
    ASSERT_TRUE(waitUntil(loop, [&] { return (clock = script->clientWithPid(xclock.pid())) != 0; }));
    ASSERT_EQ(runProgram({"xdotool", "windowraise", std::to_string(dialog)}), 0);

    AXCopyResult windows;
    ASSERT_TRUE(waitUntil(loop, [&] {
        windows = ax->copyAttributeValue(ax->applicationElement(::getpid()), axattr::windows);
        return windowIds(windows) == std::vector<std::int64_t>{dialog, back};
    }));
    EXPECT_EQ(windows.result, AXError::success);
    EXPECT_EQ(windowIds(ax->copyAttributeValue(ax->applicationElement(xclock.pid()), axattr::windows)),
              std::vector<std::int64_t>{clock});

    for (auto [pid, window] :
         {std::pair<pid_t, xcb_window_t>{::getpid(), back}, {::getpid(), dialog}, {xclock.pid(), clock}}) {
        SCOPED_TRACE(window);
        EXPECT_EQ(axFrame(windowElement(pid, window)), script->outerFrame(window));
        EXPECT_EQ(ax->copyAttributeValue(windowElement(pid, window), axattr::role),
                  (AXCopyResult{AXError::success, AXValue("AXWindow")}));
    }
    EXPECT_EQ(ax->copyAttributeValue(windowElement(::getpid(), dialog), axattr::subrole).value,
              AXValue("AXDialog"));
    EXPECT_EQ(ax->copyAttributeValue(windowElement(::getpid(), back), axattr::subrole).value,
              AXValue("AXStandardWindow"));
    EXPECT_EQ(ax->copyAttributeValue(windowElement(xclock.pid(), clock), axattr::title).value,
              AXValue("xclock"));

    // A window asked for under another application's process is not that application's.
    EXPECT_EQ(ax->copyAttributeValue(windowElement(xclock.pid(), back), axattr::position).result,
              AXError::invalidUIElement);
}

TEST_F(X11AccessibilityTest, SettingTheFrameMovesTheOuterFrameMaximizedWindowsToo) {
    ChildProcess xclock({"xclock", "-geometry", "200x200+100+600"});
    // Without _NET_WM_PID: its application is the process of its X client.
    ChildProcess xlogo({"xlogo", "-geometry", "150x150+400+700"});
    xcb_window_t clock = 0, logo = 0;
    ASSERT_TRUE(waitUntil(loop, [&] {
        clock = script->clientWithPid(xclock.pid());
        logo = script->clientWithClass("XLogo");
        return clock && logo;
    }));
    ASSERT_TRUE(script->waitUntilSettled(loop, {clock, logo}));
    ASSERT_TRUE(script->cardinals(logo, "_NET_WM_PID").empty());
    EXPECT_EQ(windowIds(ax->copyAttributeValue(ax->applicationElement(xlogo.pid()), axattr::windows)),
              std::vector<std::int64_t>{logo});
    xcb_window_t plain = ownWindow(300, 300);
    xcb_window_t maximized = ownWindow(600, 300);
    ASSERT_EQ(
        runProgram({"wmctrl", "-ir", std::to_string(maximized), "-b", "add,maximized_vert,maximized_horz"}),
        0);
    ASSERT_TRUE(waitUntil(loop, [&] { return script->outerFrame(maximized).width >= 1900; }));

    struct Case {
        pid_t pid;
        xcb_window_t window;
        Rect target;
    };
    std::vector<Case> cases{{xclock.pid(), clock, {2100, 150, 333, 277}},
                            {xlogo.pid(), logo, {2600, 500, 260, 240}},
                            {::getpid(), plain, {40, 60, 640, 480}},
                            {::getpid(), maximized, {2500, 300, 700, 500}}};
    for (const auto& c : cases) {
        auto element = windowElement(c.pid, c.window);
        EXPECT_EQ(ax->setFrame(element, {c.target.x, c.target.y}, {c.target.width, c.target.height}),
                  (AXFrameResult{AXError::success, AXError::success}));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_TRUE(waitUntil(loop, [&] { return within(script->outerFrame(c.window), c.target, 1); }))
            << script->outerFrame(c.window).x << "," << script->outerFrame(c.window).y << " "
            << script->outerFrame(c.window).width << "x" << script->outerFrame(c.window).height;
        EXPECT_TRUE(within(axFrame(windowElement(c.pid, c.window)), c.target, 1));
    }
    auto states = script->states(maximized);
    EXPECT_EQ(std::count(states.begin(), states.end(), "_NET_WM_STATE_MAXIMIZED_HORZ"), 0);
}

TEST_F(X11AccessibilityTest, TheInvisibleMarginsOfAClientDecoratedWindowAreNoPartOfItsFrame) {
    // As a GTK window with its own decorations and a shadow: no frame from the window manager.
    xcb_window_t window = script->createWindow(300, 300, 400, 300, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
        std::uint32_t margins[4] = {26, 26, 23, 29};
        script->setProperty(w, "_GTK_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 32, margins, 4);
        std::uint32_t noDecorations[5] = {2, 0, 0, 0, 0};
        script->setProperty(w, "_MOTIF_WM_HINTS", script->atom("_MOTIF_WM_HINTS"), 32, noDecorations, 5);
    });
    created.push_back(window);
    ASSERT_TRUE(waitUntil(loop, [&] { return !script->cardinals(window, "_NET_FRAME_EXTENTS").empty(); }));
    ASSERT_EQ(script->cardinals(window, "_NET_FRAME_EXTENTS"), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    auto element = windowElement(::getpid(), window);
    Rect visible = axFrame(element);
    EXPECT_EQ(visible.width, 400 - 52);
    EXPECT_EQ(visible.height, 300 - 52);
    EXPECT_EQ(visible, script->outerFrame(window));

    // Against the top-left screen edge, where only the visible frame fits.
    Rect target{0, 0, 500, 350};
    EXPECT_EQ(ax->setFrame(element, {target.x, target.y}, {target.width, target.height}),
              (AXFrameResult{AXError::success, AXError::success}));
    EXPECT_EQ(
        ax->awaitFrames({{element, {target.x, target.y}, {target.width, target.height}}}, 5).at(0).state,
        AXArrival::State::arrived);
    EXPECT_EQ(script->outerFrame(window), target);
    EXPECT_EQ(axFrame(element), target);
}

// A GTK window with its own decorations drops its shadow margins while maximized and publishes them
// again a moment after it is restored; it comes back where it was sent all the same.
TEST_F(X11AccessibilityTest, AMaximizedClientDecoratedWindowLandsWhereItWasSent) {
    ChildProcess factory({"gtk3-widget-factory"});
    xcb_window_t window = 0;
    ASSERT_TRUE(waitUntil(loop, [&] { return (window = script->clientWithPid(factory.pid())) != 0; }));
    ASSERT_TRUE(script->waitUntilSettled(loop, {window}));
    Rect normal = script->outerFrame(window);
    auto element = windowElement(factory.pid(), window);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(
            runProgram({"wmctrl", "-ir", std::to_string(window), "-b", "add,maximized_vert,maximized_horz"}),
            0);
        ASSERT_TRUE(waitUntil(loop, [&] { return script->outerFrame(window).width >= 1900; }));
        ASSERT_TRUE(script->waitUntilSettled(loop, {window}));

        AXFrameTarget target{element, {200.0 + 40 * run, 150.0 + 30 * run}, {normal.width, normal.height}};
        EXPECT_EQ(ax->setFrame(element, target.position, target.size),
                  (AXFrameResult{AXError::success, AXError::success}));
        auto arrival = ax->awaitFrames({target}, 2).at(0);
        ASSERT_TRUE(script->waitUntilSettled(loop, {window}));
        Rect landed = script->outerFrame(window);
        Rect wanted{target.position.x, target.position.y, target.size.width, target.size.height};
        EXPECT_TRUE(within(landed, wanted, 1))
            << landed.x << "," << landed.y << " " << landed.width << "x" << landed.height;
        // Reported as it is.
        EXPECT_EQ(arrival.state == AXArrival::State::arrived, within(landed, wanted, 2));
    }
}

TEST_F(X11AccessibilityTest, ArrivalsTellWhereEachWindowWent) {
    xcb_window_t moved = ownWindow(100, 100);
    xcb_window_t left = ownWindow(500, 100);
    xcb_window_t closing = ownWindow(900, 100);
    // Its client area cannot shrink below 300x200.
    xcb_window_t limited = script->createWindow(100, 500, 300, 200, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
        std::uint32_t hints[18] = {16 | 32, 0, 0, 0, 0, 300, 200, 300, 200};
        script->setProperty(w, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, 32, hints, 18);
    });
    created.push_back(limited);
    ASSERT_TRUE(
        waitUntil(loop, [&] { return script->cardinals(limited, "_NET_FRAME_EXTENTS").size() == 4; }));

    Rect leftFrame = script->outerFrame(left);
    Rect limitedFrame = script->outerFrame(limited);
    std::vector<AXFrameTarget> targets{
        {windowElement(::getpid(), moved), {1200, 600}, {500, 400}},
        // Sent nowhere, so it stays where it is.
        {windowElement(::getpid(), left), {700, 700}, {leftFrame.width, leftFrame.height}},
        {windowElement(::getpid(), closing), {10, 10}, {300, 300}},
        {windowElement(::getpid(), limited),
         {400, 650},
         {limitedFrame.width - 100, limitedFrame.height - 80}},
    };
    for (std::size_t i : {0u, 3u})
        ASSERT_EQ(ax->setFrame(targets[i].window, targets[i].position, targets[i].size),
                  (AXFrameResult{AXError::success, AXError::success}));
    script->destroyWindow(closing);
    created.erase(std::find(created.begin(), created.end(), closing));

    auto arrivals = ax->awaitFrames(targets, 0.5);
    ASSERT_EQ(arrivals.size(), 4u);
    EXPECT_EQ(arrivals[0].state, AXArrival::State::arrived);
    EXPECT_EQ(arrivals[1].state, AXArrival::State::stopped);
    EXPECT_EQ(arrivals[1].position, (AXPoint{leftFrame.x, leftFrame.y}));
    EXPECT_EQ(arrivals[1].size, (AXSize{leftFrame.width, leftFrame.height}));
    EXPECT_EQ(arrivals[2].state, AXArrival::State::gone);
    EXPECT_EQ(arrivals[3].state, AXArrival::State::arrived)
        << "as small as its hints let it be, or as asked where the window manager ignores them";
    EXPECT_TRUE(within(script->outerFrame(moved), {1200, 600, 500, 400}, 0));
}

TEST_F(X11AccessibilityTest, APositionSetAloneStillMovesTheWindow) {
    xcb_window_t window = ownWindow(100, 100);
    Rect before = script->outerFrame(window);
    EXPECT_EQ(ax->setAttributeValue(windowElement(::getpid(), window), axattr::position, AXPoint{800, 450}),
              AXError::success);
    Rect target{800, 450, before.width, before.height};
    EXPECT_TRUE(waitUntil(loop, [&] { return within(script->outerFrame(window), target, 0); }));
}

TEST_F(X11AccessibilityTest, AWindowDestroyedAfterListingIsAnInvalidElementAndTheNextStillMoves) {
    xcb_window_t doomed = ownWindow(100, 100);
    xcb_window_t survivor = ownWindow(500, 100);
    auto listed = windowIds(ax->copyAttributeValue(ax->applicationElement(::getpid()), axattr::windows));
    ASSERT_EQ(listed.size(), 2u);

    script->destroyWindow(doomed);
    created.erase(std::find(created.begin(), created.end(), doomed));
    auto gone = windowElement(::getpid(), doomed);
    EXPECT_EQ(ax->setAttributeValue(gone, axattr::position, AXPoint{10, 10}), AXError::invalidUIElement);
    EXPECT_EQ(ax->setAttributeValue(gone, axattr::size, AXSize{100, 100}), AXError::invalidUIElement);
    EXPECT_EQ(ax->copyAttributeValue(gone, axattr::position).result, AXError::invalidUIElement);

    Rect target{900, 500, 400, 300};
    auto next = windowElement(::getpid(), survivor);
    EXPECT_EQ(ax->setAttributeValue(next, axattr::position, AXPoint{target.x, target.y}), AXError::success);
    EXPECT_EQ(ax->setAttributeValue(next, axattr::size, AXSize{target.width, target.height}),
              AXError::success);
    EXPECT_TRUE(waitUntil(loop, [&] { return within(script->outerFrame(survivor), target, 1); }));
}

TEST_F(X11AccessibilityTest, SeveralAttributesReadAtOnceAnswerAsEachReadAlone) {
    xcb_window_t window = ownWindow(300, 200, "_NET_WM_WINDOW_TYPE_DIALOG");
    std::string title = "together";
    script->setProperty(window, "_NET_WM_NAME", script->atom("UTF8_STRING"), 8, title.data(), 8);
    script->sync();
    const std::vector<std::string_view> attributes{axattr::position, axattr::size,    axattr::title,
                                                   axattr::role,     axattr::subrole, "AXMinimized"};
    auto element = windowElement(::getpid(), window);
    std::vector<AXCopyResult> alone;
    for (auto attribute : attributes)
        alone.push_back(ax->copyAttributeValue(element, attribute));
    EXPECT_EQ(ax->copyAttributeValues(element, attributes), alone);
    EXPECT_EQ(alone[2], (AXCopyResult{AXError::success, AXValue("together")}));
    EXPECT_EQ(alone[4], (AXCopyResult{AXError::success, AXValue("AXDialog")}));
    EXPECT_EQ(alone[5].result, AXError::attributeUnsupported);

    // Another process's window, and one gone: every attribute says the element is no window.
    for (const auto& other : {windowElement(::getpid() + 1, window), windowElement(::getpid(), 0x7FFFFFF)}) {
        auto answers = ax->copyAttributeValues(other, attributes);
        ASSERT_EQ(answers.size(), attributes.size());
        for (const auto& answer : answers)
            EXPECT_EQ(answer.result, AXError::invalidUIElement);
    }
}

TEST_F(X11AccessibilityTest, AnApplicationsWindowListFollowsItsWindowsAlsoWithinOneTask) {
    xcb_window_t first = ownWindow(100, 100);
    auto list = [&] {
        return windowIds(ax->copyAttributeValue(ax->applicationElement(::getpid()), axattr::windows));
    };
    ASSERT_EQ(list(), (std::vector<std::int64_t>{first}));

    // From here on the loop does not turn: the window manager is waited for through the script.
    xcb_window_t second = script->createWindow(500, 100, 300, 200, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    });
    created.push_back(second);
    auto managed = [&] {
        auto clients = script->clientList();
        return std::find(clients.begin(), clients.end(), second) != clients.end();
    };
    for (int i = 0; i < 500 && !managed(); ++i)
        ::usleep(10000);
    ASSERT_TRUE(managed());
    auto both = list();
    EXPECT_EQ(both.size(), 2u);
    EXPECT_NE(std::find(both.begin(), both.end(), second), both.end());

    script->destroyWindow(first);
    created.erase(std::find(created.begin(), created.end(), first));
    EXPECT_EQ(list(), (std::vector<std::int64_t>{second}));
}

TEST_F(X11AccessibilityTest, FocusFollowsTheActiveWindow) {
    ChildProcess xterm({"xterm", "-geometry", "40x10+200+200"});
    xcb_window_t terminal = 0;
    ASSERT_TRUE(waitUntil(loop, [&] { return (terminal = script->clientWithPid(xterm.pid())) != 0; }));
    ASSERT_EQ(runProgram({"xdotool", "windowactivate", "--sync", std::to_string(terminal)}), 0);

    auto application = ax->copyAttributeValue(ax->systemWideElement(), axattr::focusedApplication);
    ASSERT_EQ(application.result, AXError::success);
    EXPECT_EQ(application.value, AXValue(ax->applicationElement(xterm.pid())));
    EXPECT_EQ(ax->copyAttributeValue(ax->applicationElement(xterm.pid()), axattr::focusedWindow).value,
              AXValue(windowElement(xterm.pid(), terminal)));
    EXPECT_EQ(ax->copyAttributeValue(ax->applicationElement(::getpid()), axattr::focusedWindow).result,
              AXError::noValue);
}

TEST_F(X11AccessibilityTest, ProcessesWithoutWindowsAndEndedProcessesDiffer) {
    ChildProcess sleeper({"sleep", "30"});
    EXPECT_EQ(ax->copyAttributeValue(ax->applicationElement(sleeper.pid()), axattr::windows),
              (AXCopyResult{AXError::success, AXValue(AXValue::List{})}));
    pid_t ended = sleeper.pid();
    sleeper.kill();
    EXPECT_EQ(ax->copyAttributeValue(ax->applicationElement(ended), axattr::windows).result,
              AXError::invalidUIElement);
}

TEST_F(X11AccessibilityTest, ValuesOfTheWrongKindAndUnknownAttributesAreRefused) {
    auto element = windowElement(::getpid(), ownWindow(100, 100));
    EXPECT_EQ(ax->setAttributeValue(element, axattr::position, AXSize{1, 1}), AXError::illegalArgument);
    EXPECT_EQ(ax->setAttributeValue(element, axattr::position, AXPoint{NAN, 0}), AXError::illegalArgument);
    EXPECT_EQ(ax->setAttributeValue(element, axattr::size, AXSize{1e9, 10}), AXError::illegalArgument);
    EXPECT_EQ(ax->setAttributeValue(element, axattr::title, AXValue("x")), AXError::attributeUnsupported);
    EXPECT_EQ(ax->copyAttributeValue(element, "AXMinimized").result, AXError::attributeUnsupported);
}

TEST_F(X11AccessibilityTest, AFrameWhosePositionCannotBeCarriedStillSetsItsSize) {
    xcb_window_t window = ownWindow(100, 100);
    auto element = windowElement(::getpid(), window);
    Rect before = script->outerFrame(window);
    EXPECT_EQ(ax->setFrame(element, {1e6, 0}, {before.width + 100, before.height + 50}),
              (AXFrameResult{AXError::illegalArgument, AXError::success}));
    EXPECT_TRUE(waitUntil(loop, [&] {
        return within(script->outerFrame(window),
                      {before.x, before.y, before.width + 100, before.height + 50}, 0);
    }));
    EXPECT_EQ(ax->setFrame(element, {NAN, 0}, {NAN, 1}),
              (AXFrameResult{AXError::illegalArgument, AXError::illegalArgument}));
    script->destroyWindow(window);
    created.clear();
    EXPECT_EQ(ax->setFrame(element, {10, 10}, {300, 200}),
              (AXFrameResult{AXError::invalidUIElement, AXError::invalidUIElement}));
}

TEST(X11AccessibilitySubrole, FollowsTheFirstKnownWindowType) {
    struct Case {
        std::vector<std::string> types;
        bool transient;
        const char* subrole;
    };
    std::vector<Case> cases{
        {{"_NET_WM_WINDOW_TYPE_NORMAL"}, false, "AXStandardWindow"},
        {{"_NET_WM_WINDOW_TYPE_DIALOG"}, false, "AXDialog"},
        {{"_NET_WM_WINDOW_TYPE_UTILITY"}, false, "AXFloatingWindow"},
        {{"_NET_WM_WINDOW_TYPE_SPLASH"}, false, "AXUnknown"},
        {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL"}, false, "AXStandardWindow"},
        {{}, false, "AXStandardWindow"},
        {{}, true, "AXDialog"},
        {{"_NET_WM_WINDOW_TYPE_NORMAL"}, true, "AXStandardWindow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subrole);
        EXPECT_EQ(subroleForWindowTypes(c.types, c.transient), c.subrole);
    }
}

// Trust and moves on a server of its own, so the shared desktop keeps its window manager.
TEST(X11AccessibilityPrivateServer, TrustNeedsAnEwmhWindowManagerAndMovesWorkWithoutOne) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    PrivateXServer server;
    PollEventLoop loop;
    X11Connection connection(loop, server.display().c_str());
    X11ClientWindows clientWindows(connection);
    X11Accessibility ax(connection, clientWindows);
    DesktopScript script(server.display().c_str());
    EXPECT_FALSE(ax.isProcessTrusted());
    EXPECT_FALSE(ax.isProcessTrusted({{std::string(axTrustedCheckOptionPrompt), true}}));

    // Without a window manager a move goes straight to the window.
    xcb_window_t window = script.createWindow(10, 10, 100, 100, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        script.setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    });
    AXElement element{AXElement::Kind::window, ::getpid(), window};
    EXPECT_EQ(ax.copyAttributeValue(ax.applicationElement(::getpid()), axattr::windows),
              (AXCopyResult{AXError::success, AXValue(AXValue::List{AXValue(element)})}));
    EXPECT_EQ(ax.setAttributeValue(element, axattr::position, AXPoint{200, 150}), AXError::success);
    EXPECT_EQ(ax.setAttributeValue(element, axattr::size, AXSize{300, 250}), AXError::success);
    EXPECT_TRUE(waitUntil(loop, [&] { return script.outerFrame(window) == Rect{200, 150, 300, 250}; }));

    {
        ChildProcess openbox({"openbox", "--sm-disable"}, {"DISPLAY=" + server.display()});
        EXPECT_TRUE(waitUntil(loop, [&] { return ax.isProcessTrusted(); }));
    }
    // A window manager that went away leaves its root properties behind.
    EXPECT_TRUE(waitUntil(loop, [&] { return !ax.isProcessTrusted(); }));
}

// What the trust check knows of the window manager is kept between checks: every change of its
// names must reach it, whichever window it is made on.
TEST(X11AccessibilityPrivateServer, TrustFollowsEveryChangeOfTheWindowManagersNames) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    PrivateXServer server;
    PollEventLoop loop;
    X11Connection connection(loop, server.display().c_str());
    X11ClientWindows clientWindows(connection);
    X11Accessibility ax(connection, clientWindows);
    DesktopScript wm(server.display().c_str());

    // A window manager of the script's own: a check window that names itself, and the hints.
    auto checkWindow = [&] {
        xcb_window_t w = xcb_generate_id(wm.connection());
        xcb_create_window(wm.connection(), XCB_COPY_FROM_PARENT, w, wm.root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    };
    auto name = [&](xcb_window_t on, xcb_window_t check) {
        wm.setProperty(on, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, 32, &check, 1);
    };
    auto support = [&](std::vector<std::string> hints) {
        std::vector<xcb_atom_t> atoms;
        for (const auto& hint : hints)
            atoms.push_back(wm.atom(hint));
        wm.setProperty(wm.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM, 32, atoms.data(),
                       static_cast<std::uint32_t>(atoms.size()));
    };
    xcb_window_t first = checkWindow(), second = checkWindow();
    struct Step {
        std::string change;
        std::function<void()> make;
        bool trusted;
    };
    std::vector<Step> steps{
        {"the window manager starts",
         [&] {
             name(first, first);
             name(wm.root(), first);
             support({"_NET_CLIENT_LIST"});
         },
         true},
        {"its check window names another", [&] { name(first, second); }, false},
        {"it names itself again", [&] { name(first, first); }, true},
        {"the hint is taken back", [&] { support({"_NET_WM_NAME"}); }, false},
        {"the hint is back",
         [&] {
             support({"_NET_WM_NAME", "_NET_CLIENT_LIST"});
         },
         true},
        {"its check window is destroyed", [&] { wm.destroyWindow(first); }, false},
        {"another takes over",
         [&] {
             name(second, second);
             name(wm.root(), second);
         },
         true},
        {"the root names none", [&] { wm.deleteProperty(wm.root(), "_NET_SUPPORTING_WM_CHECK"); }, false},
    };
    EXPECT_FALSE(ax.isProcessTrusted());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        wm.sync();
        EXPECT_TRUE(waitUntil(loop, [&] { return ax.isProcessTrusted() == step.trusted; }));
        // Settled: it stays so.
        loop.runOnce(20);
        EXPECT_EQ(ax.isProcessTrusted(), step.trusted);
    }
}

} // namespace
