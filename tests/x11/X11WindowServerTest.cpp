#include "Virelo/platform/x11/X11WindowServer.h"

#include "Virelo/foundation/Text.h"
#include "Virelo/platform/x11/X11Accessibility.h"
#include "Virelo/platform/x11/X11Applications.h"
#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "support/TestDesktop.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

class X11WindowServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        script = std::make_unique<DesktopScript>();
        connection = std::make_unique<X11Connection>(loop);
        clientWindows = std::make_unique<X11ClientWindows>(*connection);
        windowServer = std::make_unique<X11WindowServer>(*connection, *clientWindows, applications);
    }
    void TearDown() override {
        for (auto window : created)
            script->destroyWindow(window);
    }

    // A window of this test process, named and classed like an application's.
    xcb_window_t scriptWindow(const std::string& title, int x, int y,
                              const std::function<void(xcb_window_t)>& more = {}) {
        xcb_window_t window = script->createWindow(x, y, 320, 200, [&](xcb_window_t w) {
            script->setProperty(w, "_NET_WM_NAME", script->atom("UTF8_STRING"), 8, title.data(),
                                static_cast<std::uint32_t>(title.size()));
            std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
            script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
            static const char wmClass[] = "virelo-test\0VireloTest";
            script->setProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass, sizeof wmClass);
            if (more)
                more(w);
        });
        created.push_back(window);
        return window;
    }

    const WindowDescription* find(const std::vector<WindowDescription>& list, xcb_window_t window) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& d) { return d.number == std::int64_t(window); });
        return it == list.end() ? nullptr : &*it;
    }

    PollEventLoop loop;
    X11Applications applications;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11ClientWindows> clientWindows;
    std::unique_ptr<X11WindowServer> windowServer;
    std::vector<xcb_window_t> created;
};

TEST_F(X11WindowServerTest, ListsClientWindowsFrontToBackWithTitlesPidsAndOuterFrames) {
    ChildProcess xclock({"xclock", "-geometry", "200x200+100+100"});
    ChildProcess xlogo({"xlogo", "-geometry", "200x200+400+100"});
    xcb_window_t clock = 0, logo = 0;
    ASSERT_TRUE(waitUntil(loop, [&] {
        clock = script->clientWithPid(xclock.pid());
        logo = script->clientWithClass("XLogo");
        return clock && logo;
    }));
    xcb_window_t own = scriptWindow("Grüße — 日本語", 700, 100);

    // Raise them so that the own window ends in front, then the clock, then the logo.
    for (auto window : {logo, clock, own})
        ASSERT_EQ(runProgram({"xdotool", "windowraise", std::to_string(window)}), 0);

    std::vector<WindowDescription> list;
    ASSERT_TRUE(waitUntil(loop, [&] {
        list = windowServer->onScreenWindows();
        std::vector<std::int64_t> order;
        for (const auto& d : list)
            if (d.number == std::int64_t(own) || d.number == std::int64_t(clock) ||
                d.number == std::int64_t(logo))
                order.push_back(*d.number);
        return order == std::vector<std::int64_t>{own, clock, logo};
    }));

    const auto* ownWindow = find(list, own);
    ASSERT_NE(ownWindow, nullptr);
    EXPECT_EQ(ownWindow->name, "Grüße — 日本語");
    EXPECT_EQ(ownWindow->ownerPID, ::getpid());
    EXPECT_EQ(ownWindow->ownerName, "VireloTest");
    EXPECT_EQ(ownWindow->isOnScreen, true);

    const auto* clockWindow = find(list, clock);
    ASSERT_NE(clockWindow, nullptr);
    EXPECT_EQ(clockWindow->ownerPID, xclock.pid());
    EXPECT_EQ(clockWindow->ownerName, "XClock");
    EXPECT_EQ(clockWindow->name, "xclock");

    // xlogo sets no _NET_WM_PID: the X server knows the process of the client behind it.
    const auto* logoWindow = find(list, logo);
    ASSERT_NE(logoWindow, nullptr);
    EXPECT_EQ(logoWindow->ownerPID, xlogo.pid());
    EXPECT_EQ(logoWindow->ownerName, "XLogo");

    // Bounds are the outer frames, decorations included.
    for (auto window : {own, clock, logo}) {
        Rect frame = script->outerFrame(window);
        auto bounds = find(list, window)->bounds;
        ASSERT_TRUE(bounds);
        EXPECT_EQ((Rect{*bounds->x, *bounds->y, *bounds->width, *bounds->height}), frame);
    }
    auto extents = script->cardinals(own, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0u) << "the window manager decorates windows with a title bar";
    EXPECT_EQ(*ownWindow->bounds->height, 200.0 + extents[2] + extents[3]);
}

TEST_F(X11WindowServerTest, ALongListReadsEveryWindowAsAShortOneDoes) {
    // Enough windows for the batch that first asks which properties each window has.
    ChildProcess xlogo({"xlogo", "-geometry", "200x200+400+400"}); // sets no _NET_WM_PID
    std::vector<xcb_window_t> own;
    for (int i = 0; i < 8; ++i)
        own.push_back(scriptWindow("own " + std::to_string(i), 40 + 60 * i, 60 + 30 * i, [&](xcb_window_t w) {
            if (i == 3) {
                script->deleteProperty(w, "_NET_WM_NAME");
                script->setProperty(w, "WM_NAME", XCB_ATOM_STRING, 8, "caf\xe9", 4); // Latin-1
            } else if (i == 5) {
                script->setProperty(w, "_GTK_APPLICATION_ID", script->atom("UTF8_STRING"), 8,
                                    "org.example.Many", 16);
            } else if (i == 6) {
                xcb_atom_t dock = script->atom("_NET_WM_WINDOW_TYPE_DOCK");
                script->setProperty(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &dock, 1);
            }
        }));
    xcb_window_t logo = 0;
    std::vector<WindowDescription> list;
    ASSERT_TRUE(waitUntil(loop, [&] {
        logo = script->clientWithClass("XLogo");
        list = windowServer->onScreenWindows();
        return logo && find(list, logo) && find(list, own[7]) &&
               script->cardinals(own[7], "_NET_FRAME_EXTENTS").size() == 4;
    }));
    list = windowServer->onScreenWindows();
    EXPECT_EQ(find(list, own[6]), nullptr) << "a dock is no window of the list";
    for (int i = 0; i < 8; ++i) {
        if (i == 6)
            continue;
        SCOPED_TRACE(i);
        const auto* window = find(list, own[static_cast<std::size_t>(i)]);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->name, i == 3 ? "café" : "own " + std::to_string(i));
        EXPECT_EQ(window->ownerPID, ::getpid());
        EXPECT_EQ(window->ownerName, "VireloTest");
        EXPECT_EQ(window->ownerBundleIdentifier, i == 5 ? std::optional<std::string>("org.example.Many")
                                                        : std::optional<std::string>("VireloTest"));
        Rect frame = script->outerFrame(own[static_cast<std::size_t>(i)]);
        EXPECT_EQ(window->bounds, (WindowServerBounds{frame.x, frame.y, frame.width, frame.height}));
    }
    const auto* logoWindow = find(list, logo);
    ASSERT_NE(logoWindow, nullptr);
    EXPECT_EQ(logoWindow->ownerPID, xlogo.pid());
    EXPECT_EQ(logoWindow->ownerName, "XLogo");
}

TEST_F(X11WindowServerTest, LeavesOutDesktopDockHiddenAndUnmappedWindowsButNotMappedOnesOfOtherDesktops) {
    auto typed = [&](const char* type) {
        return [this, type](xcb_window_t w) {
            xcb_atom_t atom = script->atom(type);
            script->setProperty(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &atom, 1);
        };
    };
    xcb_window_t desktop = scriptWindow("desktop", 0, 0, typed("_NET_WM_WINDOW_TYPE_DESKTOP"));
    xcb_window_t dock = scriptWindow("dock", 0, 1100, typed("_NET_WM_WINDOW_TYPE_DOCK"));
    xcb_window_t hidden = scriptWindow("hidden", 300, 300);
    xcb_window_t shown = scriptWindow("shown", 600, 300);
    // Still mapped, as a window manager with a desktop on each monitor keeps them: on screen.
    xcb_window_t elsewhere = scriptWindow("elsewhere", 900, 300);
    // Sent to another desktop by the window manager, which unmaps it.
    xcb_window_t away = scriptWindow("away", 900, 600);
    xcb_window_t sticky = scriptWindow("sticky", 1200, 300);
    ASSERT_TRUE(waitUntil(loop, [&] {
        return !script->cardinals(elsewhere, "_NET_WM_DESKTOP").empty() &&
               !script->cardinals(sticky, "_NET_WM_DESKTOP").empty();
    }));
    std::uint32_t otherDesktop = 1, allDesktops = 0xFFFFFFFF;
    script->setProperty(elsewhere, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, 32, &otherDesktop, 1);
    script->setProperty(sticky, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, 32, &allDesktops, 1);
    ASSERT_EQ(runProgram({"xdotool", "windowminimize", "--sync", std::to_string(hidden)}), 0);
    ASSERT_EQ(runProgram({"wmctrl", "-i", "-r", std::to_string(away), "-t", "1"}), 0);

    std::vector<WindowDescription> list;
    ASSERT_TRUE(waitUntil(loop, [&] {
        auto states = script->states(hidden);
        list = windowServer->onScreenWindows();
        return find(list, shown) && find(list, sticky) && find(list, elsewhere) && !find(list, away) &&
               std::count(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN");
    }));
    ASSERT_EQ(script->cardinals(script->root(), "_NET_CURRENT_DESKTOP"), std::vector<std::uint32_t>{0});
    auto clients = script->clientList();
    ASSERT_TRUE(std::count(clients.begin(), clients.end(), desktop) &&
                std::count(clients.begin(), clients.end(), dock))
        << "the window manager manages both, so the list must leave them out itself";
    EXPECT_EQ(find(list, desktop), nullptr);
    EXPECT_EQ(find(list, dock), nullptr);
    EXPECT_EQ(find(list, hidden), nullptr);
}

TEST_F(X11WindowServerTest, ChangesByOtherClientsShowAtOnceAlsoWithinOneTask) {
    xcb_window_t window = scriptWindow("before", 300, 300);
    ASSERT_TRUE(waitUntil(loop, [&] { return find(windowServer->onScreenWindows(), window); }));

    // From here on the loop does not turn: what the layer read must not go stale.
    auto list = windowServer->onScreenWindows();
    ASSERT_EQ(find(list, window)->name, "before");
    std::string title = "after";
    script->setProperty(window, "_NET_WM_NAME", script->atom("UTF8_STRING"), 8, title.data(), 5);
    script->sync();
    ASSERT_EQ(runProgram({"xdotool", "windowmove", "--sync", std::to_string(window), "700", "500"}), 0);
    list = windowServer->onScreenWindows();
    ASSERT_NE(find(list, window), nullptr);
    EXPECT_EQ(find(list, window)->name, "after");
    Rect frame = script->outerFrame(window);
    EXPECT_EQ(find(list, window)->bounds, (WindowServerBounds{frame.x, frame.y, frame.width, frame.height}));

    script->destroyWindow(window);
    created.clear();
    EXPECT_EQ(find(windowServer->onScreenWindows(), window), nullptr);
}

TEST_F(X11WindowServerTest, HugeAndMalformedTitlesAreListedWithoutHarm) {
    // Long titles whose two-byte characters straddle the cut; the same in Latin-1 WM_NAME alone,
    // whose characters grow to two bytes each in UTF-8.
    std::string huge = "a";
    while (huge.size() < 100 * 1024)
        huge += "\u00E9";
    std::string hugeLatin1(100 * 1024, '\xE9');
    std::string invalid = "caf\xC3\xA9 \xFF\xFE broken \xE2\x82";
    xcb_window_t hugeWindow = scriptWindow(huge, 100, 400);
    xcb_window_t invalidWindow = scriptWindow(invalid, 500, 400);
    // Only WM_NAME, which the protocol says is Latin-1.
    xcb_window_t latin1Window = script->createWindow(900, 400, 200, 200, [&](xcb_window_t w) {
        static const char name[] = "Fen\xEAtre";
        script->setProperty(w, "WM_NAME", XCB_ATOM_STRING, 8, name, sizeof name - 1);
    });
    created.push_back(latin1Window);
    xcb_window_t hugeLatin1Window = script->createWindow(1300, 400, 200, 200, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
        script->setProperty(w, "WM_NAME", XCB_ATOM_STRING, 8, hugeLatin1.data(),
                            static_cast<std::uint32_t>(hugeLatin1.size()));
    });
    created.push_back(hugeLatin1Window);

    std::vector<WindowDescription> list;
    ASSERT_TRUE(waitUntil(loop, [&] {
        list = windowServer->onScreenWindows();
        return find(list, hugeWindow) && find(list, invalidWindow) && find(list, latin1Window) &&
               find(list, hugeLatin1Window);
    }));
    // Listed, captured and matched by their first few kilobytes, cut between characters.
    X11Accessibility ax(*connection, *clientWindows);
    struct Cut {
        xcb_window_t window;
        std::string title;
    };
    std::string hugeCut = "a", latin1Cut;
    while (hugeCut.size() + 2 <= text::titleByteLimit)
        hugeCut += "\u00E9";
    while (latin1Cut.size() + 2 <= text::titleByteLimit)
        latin1Cut += "\u00E9";
    for (const auto& cut : {Cut{hugeWindow, hugeCut}, Cut{hugeLatin1Window, latin1Cut}}) {
        SCOPED_TRACE(cut.window);
        // Compared whole but reported by size: a failure should not print a megabyte.
        std::string listed = find(list, cut.window)->name.value_or("");
        EXPECT_TRUE(listed == cut.title) << listed.size() << " bytes, not " << cut.title.size();
        auto read = ax.copyAttributeValue({AXElement::Kind::window, ::getpid(), cut.window}, axattr::title);
        const std::string* title = read.value ? read.value->text() : nullptr;
        ASSERT_TRUE(title);
        EXPECT_TRUE(*title == cut.title) << title->size() << " bytes, not " << cut.title.size();
    }
    EXPECT_EQ(find(list, invalidWindow)->name,
              "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD broken \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(find(list, latin1Window)->name, "Fen\xC3\xAAtre");
}

} // namespace
