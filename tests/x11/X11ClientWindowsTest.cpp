#include "Virelo/platform/x11/X11ClientWindows.h"

#include "Virelo/platform/x11/X11Connection.h"
#include "support/TestDesktop.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

// Everything a reader may take from a client window, to compare kept knowledge with a fresh read.
std::string described(const ClientWindow& w) {
    std::string text = std::to_string(w.exists) + std::to_string(w.viewable) + " pid " +
                       std::to_string(w.pid.value_or(-1)) + " title " + w.title.value_or("(none)") +
                       " class " + w.wmClassInstance + "/" + w.wmClass + " ids " +
                       w.gtkApplicationId.value_or("") + "/" + w.kdeDesktopFile.value_or("") + " transient " +
                       std::to_string(w.transient);
    for (auto atom : w.types)
        text += " type " + std::to_string(atom);
    for (auto atom : w.states)
        text += " state " + std::to_string(atom);
    auto rect = [](const Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    text += " client " + rect(w.client) + " frame " + rect(w.outerFrame());
    for (auto value : w.normalHints)
        text += " " + std::to_string(value);
    return text;
}

class X11ClientWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        script = std::make_unique<DesktopScript>();
        connection = std::make_unique<X11Connection>(loop);
        clientWindows = std::make_unique<X11ClientWindows>(*connection);
    }
    void TearDown() override {
        for (auto window : created)
            script->destroyWindow(window);
    }

    // What another connection, which knows nothing yet, reads of the window now.
    ClientWindow freshRead(xcb_window_t window, ClientWindowFields fields) {
        PollEventLoop otherLoop;
        X11Connection other(otherLoop);
        X11ClientWindows fresh(other);
        return fresh.one(window, fields);
    }

    // The loop turns between two tasks, as the program's does between two restores.
    void nextTask() { loop.runOnce(0); }

    PollEventLoop loop;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11ClientWindows> clientWindows;
    std::vector<xcb_window_t> created;
};

TEST_F(X11ClientWindowsTest, WhatIsKeptFromAnEarlierTaskFollowsEveryChangeOfTheWindow) {
    xcb_window_t window = script->createWindow(200, 200, 320, 200, [&](xcb_window_t w) {
        std::string title = "first";
        script->setProperty(w, "_NET_WM_NAME", script->atom("UTF8_STRING"), 8, title.data(), 5);
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    });
    created.push_back(window);
    ASSERT_TRUE(script->waitUntilSettled(loop, {window}));
    const ClientWindowFields everything{.title = true, .geometry = true, .applicationIds = true};
    auto id = std::to_string(window);
    auto text = [&](const char* property, std::string value) {
        return [=, this] {
            script->setProperty(window, property, script->atom("UTF8_STRING"), 8, value.data(),
                                static_cast<std::uint32_t>(value.size()));
        };
    };
    struct Change {
        const char* what;
        std::function<void()> make;
        bool shown = true;
    };
    const std::vector<Change> changes{
        {"a new title", text("_NET_WM_NAME", "second")},
        {"the title taken away, WM_NAME left",
         [&] {
             std::string old = "legacy";
             script->setProperty(window, "WM_NAME", XCB_ATOM_STRING, 8, old.data(), 6);
             script->deleteProperty(window, "_NET_WM_NAME");
         }},
        {"a class",
         [&] {
             static const char wmClass[] = "later\0Later";
             script->setProperty(window, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass, sizeof wmClass);
         }},
        {"an application id", text("_GTK_APPLICATION_ID", "org.example.Later")},
        {"a window type",
         [&] {
             xcb_atom_t dialog = script->atom("_NET_WM_WINDOW_TYPE_DIALOG");
             script->setProperty(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &dialog, 1);
         }},
        {"a move by the window manager",
         [&] {
             EXPECT_EQ(runProgram({"xdotool", "windowmove", "--sync", id, "640", "420"}), 0);
         }},
        {"a resize by the window manager",
         [&] {
             EXPECT_EQ(runProgram({"xdotool", "windowsize", "--sync", id, "410", "260"}), 0);
         }},
        {"maximized",
         [&] {
             EXPECT_EQ(runProgram({"wmctrl", "-i", "-r", id, "-b", "add,maximized_vert,maximized_horz"}), 0);
         }},
        {"restored",
         [&] {
             EXPECT_EQ(runProgram({"wmctrl", "-i", "-r", id, "-b", "remove,maximized_vert,maximized_horz"}),
                       0);
         }},
        {"minimized",
         [&] {
             EXPECT_EQ(runProgram({"xdotool", "windowminimize", "--sync", id}), 0);
         },
         false},
        {"shown again",
         [&] {
             EXPECT_EQ(runProgram({"wmctrl", "-i", "-a", id}), 0);
         }},
    };
    clientWindows->one(window, everything);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        nextTask();
        change.make();
        script->sync();
        if (change.shown) {
            ASSERT_TRUE(script->waitUntilSettled(loop, {window}));
        }
        for (int i = 0; i < 500 && !change.shown && script->viewable(window); ++i)
            ::usleep(10000);
        EXPECT_EQ(described(clientWindows->one(window, everything)),
                  described(freshRead(window, everything)));
        // A list of all windows takes the same from what is kept.
        auto all = clientWindows->all(everything);
        auto listed =
            std::find_if(all.begin(), all.end(), [&](const ClientWindow& w) { return w.id == window; });
        ASSERT_NE(listed, all.end());
        EXPECT_EQ(described(*listed), described(freshRead(window, everything)));
    }

    nextTask();
    script->destroyWindow(window);
    created.clear();
    script->sync();
    EXPECT_FALSE(clientWindows->one(window, {}).exists);
}

TEST_F(X11ClientWindowsTest, AWindowThatChangesWhileOthersAreReadIsReadAgainNotTakenForGone) {
    auto window = [&] {
        xcb_window_t w = script->createWindow(300, 300, 200, 100);
        created.push_back(w);
        return w;
    };
    xcb_window_t known = window(), unknown = window();
    ASSERT_TRUE(script->waitUntilSettled(loop, {known, unknown}));
    // One call of several reads asks the socket once, so the change's event reaches the client
    // windows only with the replies for the other window.
    X11ClientWindows::Call call(*clientWindows);
    ASSERT_TRUE(clientWindows->one(known, {}).exists);
    static const char wmClass[] = "changed\0Changed";
    script->setProperty(known, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass, sizeof wmClass);
    script->sync();
    auto both = clientWindows->these({known, unknown}, {});
    EXPECT_TRUE(both[0].exists);
    EXPECT_EQ(both[0].wmClass, "Changed");
    EXPECT_TRUE(both[1].exists);
}

// The read again hears events of its own, which may drop a window the list had already taken.
TEST_F(X11ClientWindowsTest, AWindowDroppedWhileAnotherIsReadAgainStaysInTheListAsItWasRead) {
    auto window = [&] {
        xcb_window_t w = script->createWindow(300, 300, 200, 100);
        created.push_back(w);
        return w;
    };
    xcb_window_t kept = window(), changed = window(), unknown = window();
    ASSERT_TRUE(script->waitUntilSettled(loop, {kept, changed, unknown}));
    X11ClientWindows::Call call(*clientWindows);
    ASSERT_TRUE(clientWindows->one(kept, {}).exists);
    ASSERT_TRUE(clientWindows->one(changed, {}).exists);
    static const char changedClass[] = "changed\0Changed";
    static const char keptClass[] = "later\0Later";
    // The change of one comes with the replies for the unknown one. Once it is heard, the other is
    // changed through the same connection, so that its event comes with the replies of the read again.
    script->setProperty(changed, "WM_CLASS", XCB_ATOM_STRING, 8, changedClass, sizeof changedClass);
    script->sync();
    bool heard = false;
    Subscription watch = connection->observeEventsAtOnce([&](const xcb_generic_event_t& event) {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (heard || (event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY || property.window != changed)
            return;
        heard = true;
        xcb_change_property(connection->get(), XCB_PROP_MODE_REPLACE, kept, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, sizeof keptClass, keptClass);
    });
    auto windows = clientWindows->these({kept, changed, unknown}, {});
    ASSERT_TRUE(heard);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_TRUE(windows[0].exists);
    EXPECT_EQ(windows[0].id, kept);
    EXPECT_TRUE(windows[1].exists);
    EXPECT_EQ(windows[1].wmClass, "Changed");
    EXPECT_TRUE(windows[2].exists);
    EXPECT_EQ(clientWindows->one(kept, {}).wmClass, "Later");
}

// A window inside a frame of another client's making, as a reparenting window manager keeps them:
// when the frame moves or is unmapped the window itself hears nothing.
TEST_F(X11ClientWindowsTest, WhereAWindowStandsAndWhetherItIsShownAreReadAgainInEachTask) {
    xcb_connection_t* c = script->connection();
    xcb_window_t frame = xcb_generate_id(c);
    std::uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, script->root(), 100, 100, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, frame, 10, 20, 100, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    std::string title = "inside";
    script->setProperty(window, "WM_NAME", XCB_ATOM_STRING, 8, title.data(), 6);
    xcb_map_window(c, window);
    xcb_map_window(c, frame);
    script->sync();
    created.push_back(frame);

    auto read = clientWindows->one(window, {.title = true, .geometry = true});
    ASSERT_TRUE(read.viewable);
    EXPECT_EQ(read.client, (Rect{110, 120, 100, 80}));
    EXPECT_EQ(read.title, "inside");

    nextTask();
    std::uint32_t place[] = {300, 200};
    xcb_configure_window(c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    script->sync();
    read = clientWindows->one(window, {.title = true, .geometry = true});
    EXPECT_EQ(read.client, (Rect{310, 220, 100, 80}));
    EXPECT_EQ(read.title, "inside");

    nextTask();
    xcb_unmap_window(c, frame);
    script->sync();
    read = clientWindows->one(window, {});
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.viewable);
}

// Where a window stands follows from the windows above it, whose own events keep what is known of
// them true: every change of one of them, at any level, must reach the next task.
TEST_F(X11ClientWindowsTest, APlaceKeptFromTheWindowsAboveFollowsEveryChangeOfThem) {
    xcb_connection_t* c = script->connection();
    auto make = [&](xcb_window_t parent, int x, int y, int width, int height, bool overrideRedirect) {
        xcb_window_t w = xcb_generate_id(c);
        std::uint32_t value = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT,
                          overrideRedirect ? std::uint32_t{XCB_CW_OVERRIDE_REDIRECT} : 0u,
                          overrideRedirect ? &value : nullptr);
        xcb_map_window(c, w);
        return w;
    };
    // Two frames of frames, as a window manager makes them, and a window in the inner one of the
    // first; the window keeps its bottom right corner when its parent is resized.
    xcb_window_t outer = make(script->root(), 100, 100, 500, 400, true);
    xcb_window_t inner = make(outer, 5, 25, 480, 360, false);
    xcb_window_t other = make(script->root(), 900, 300, 300, 300, true);
    xcb_window_t window = xcb_generate_id(c);
    std::uint32_t gravity = XCB_GRAVITY_SOUTH_EAST;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, inner, 10, 20, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_WIN_GRAVITY, &gravity);
    xcb_map_window(c, window);
    script->sync();
    created = {outer, other};

    auto configure = [&](xcb_window_t w, std::uint16_t mask, std::vector<std::uint32_t> values) {
        xcb_configure_window(c, w, mask, values.data());
    };
    constexpr std::uint16_t place = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    constexpr std::uint16_t size = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    struct Change {
        std::string what;
        std::function<void()> make;
    };
    std::vector<Change> changes{
        {"nothing", [] {}},
        {"the outer frame moves",
         [&] {
             configure(outer, place, {160, 140});
         }},
        {"the inner frame moves in it",
         [&] {
             configure(inner, place, {8, 30});
         }},
        {"the inner frame gets a border", [&] { configure(inner, XCB_CONFIG_WINDOW_BORDER_WIDTH, {3}); }},
        {"the window moves in its frame",
         [&] {
             configure(window, place, {40, 50});
         }},
        {"the inner frame grows and the window keeps its corner",
         [&] {
             configure(inner, size, {560, 420});
         }},
        {"the inner frame is unmapped", [&] { xcb_unmap_window(c, inner); }},
        {"the inner frame is mapped again", [&] { xcb_map_window(c, inner); }},
        {"the outer frame is unmapped", [&] { xcb_unmap_window(c, outer); }},
        {"the outer frame is mapped again", [&] { xcb_map_window(c, outer); }},
        // Read again where an unmapped frame hides it: shown once that frame is.
        {"the inner frame goes into the other frame, which is not shown",
         [&] {
             xcb_unmap_window(c, other);
             xcb_reparent_window(c, inner, other, 4, 6);
         }},
        {"the other frame is shown", [&] { xcb_map_window(c, other); }},
        {"the window goes into the other frame", [&] { xcb_reparent_window(c, window, other, 15, 35); }},
        {"the first frames are destroyed", [&] { xcb_destroy_window(c, outer); }},
        {"the other frame moves",
         [&] {
             configure(other, place, {700, 250});
         }},
        // Events another client sends tell nothing of the windows.
        {"another client sends that the other frame was unmapped",
         [&] {
             xcb_unmap_notify_event_t event{};
             event.response_type = XCB_UNMAP_NOTIFY;
             event.event = event.window = other;
             xcb_send_event(c, 0, other, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                            reinterpret_cast<const char*>(&event));
         }},
        {"another client sends that the other frame moved",
         [&] {
             xcb_gravity_notify_event_t event{};
             event.response_type = XCB_GRAVITY_NOTIFY;
             event.event = event.window = other;
             event.x = 5;
             event.y = 5;
             xcb_send_event(c, 0, other, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                            reinterpret_cast<const char*>(&event));
         }},
        {"the window is unmapped", [&] { xcb_unmap_window(c, window); }},
        {"the window is mapped again", [&] { xcb_map_window(c, window); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        script->sync();
        // Twice: the first task may read the chain, the next one takes the place from it.
        for (int task = 0; task < 2; ++task) {
            nextTask();
            auto kept = clientWindows->one(window, {.geometry = true});
            auto fresh = freshRead(window, {.geometry = true});
            ASSERT_TRUE(fresh.exists);
            EXPECT_EQ(kept.viewable, fresh.viewable);
            EXPECT_EQ(kept.client, fresh.client);
        }
    }
}

} // namespace
