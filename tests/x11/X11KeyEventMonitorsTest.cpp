#include "Virelo/platform/x11/X11KeyEventMonitors.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "Virelo/platform/x11/X11Keymap.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

constexpr std::uint64_t shortcutBits = 0x1E0000;

class X11KeyEventMonitorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        script = std::make_unique<DesktopScript>();
        connection = std::make_unique<X11Connection>(loop);
        clientWindows = std::make_unique<X11ClientWindows>(*connection);
        keymap = std::make_unique<X11Keymap>(*connection);
        monitors = std::make_unique<X11KeyEventMonitors>(*connection, *clientWindows, *keymap, ::getpid());
        auto added =
            monitors->addSystemWideKeyDownMonitor([this](const KeyEvent& e) { events.push_back(e); });
        ASSERT_TRUE(added);
        token = *added;
    }

    // xdotool has finished its fake input when it exits, so a round trip after it brings every
    // event it caused.
    void press(const std::string& keys) {
        ASSERT_EQ(runProgram({"xdotool", "key", keys}), 0);
        ASSERT_TRUE(connection->sync());
        connection->dispatchEvents();
    }

    void activate(xcb_window_t window) {
        ASSERT_EQ(runProgram({"wmctrl", "-ia", std::to_string(window)}), 0);
        ASSERT_TRUE(waitUntil(loop, [&] {
            auto active = script->cardinals(script->root(), "_NET_ACTIVE_WINDOW");
            return !active.empty() && active[0] == window;
        }));
    }

    PollEventLoop loop;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11ClientWindows> clientWindows;
    std::unique_ptr<X11Keymap> keymap;
    std::unique_ptr<X11KeyEventMonitors> monitors;
    KeyMonitorToken token;
    std::vector<KeyEvent> events;
};

TEST_F(X11KeyEventMonitorsTest, KeysArriveAsVirtualKeyCodesWithTheHeldModifiers) {
    struct Case {
        const char* keys;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
    };
    for (auto [keys, keyCode, modifiers] :
         {Case{"ctrl+k", 40, modifierFlags::control},
          Case{"ctrl+shift+Left", 123, modifierFlags::control | modifierFlags::shift},
          // After xdotool's doubled Ctrl release the state must not think Ctrl is still held.
          Case{"k", 40, 0}, Case{"alt+super+F1", 122, modifierFlags::option | modifierFlags::command},
          Case{"ctrl+space", 49, modifierFlags::control}, Case{"shift+1", 18, modifierFlags::shift}}) {
        SCOPED_TRACE(keys);
        events.clear();
        press(keys);
        ASSERT_EQ(events.size(), 1u) << "one key-down; modifier keys bring none";
        EXPECT_EQ(events[0].keyCode, keyCode);
        EXPECT_EQ(events[0].modifierFlags & shortcutBits, modifiers);
    }
    events.clear();
    press("Left");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].modifierFlags, modifierFlags::numericPad | modifierFlags::function);
}

TEST_F(X11KeyEventMonitorsTest, AHeldKeyRepeatsAtTheKeyboardsRateUntilReleased) {
    // Whatever happens, the shared desktop gets its keys up and its rate back.
    struct Restore {
        ~Restore() {
            runProgram({"xdotool", "keyup", "ctrl+k"});
            runProgram({"xset", "r", "rate", "660", "25"});
        }
    } restore;
    ASSERT_EQ(runProgram({"xset", "r", "rate", "150", "50"}), 0);
    ASSERT_EQ(runProgram({"xdotool", "keydown", "ctrl+k"}), 0);
    EXPECT_TRUE(waitUntil(loop, [&] { return events.size() >= 4; }));
    ASSERT_EQ(runProgram({"xdotool", "keyup", "ctrl+k"}), 0);
    for (const auto& event : events) {
        EXPECT_EQ(event.keyCode, 40);
        EXPECT_EQ(event.modifierFlags & shortcutBits, modifierFlags::control);
    }
    ASSERT_TRUE(connection->sync());
    connection->dispatchEvents();
    std::size_t released = events.size();
    // Three intervals with no repeat after the release.
    loop.runUntil([] { return false; }, 0.06);
    EXPECT_EQ(events.size(), released);
}

TEST_F(X11KeyEventMonitorsTest, KeysForThisApplicationAndRemovedMonitorsHearNothing) {
    xcb_window_t own = script->createWindow(100, 100, 300, 200, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        script->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    });
    activate(own);
    press("ctrl+k");
    EXPECT_TRUE(events.empty()) << "the application-wide monitors see these";

    ChildProcess xterm({"xterm", "-geometry", "40x10+600+100"});
    xcb_window_t terminal = 0;
    ASSERT_TRUE(waitUntil(loop, [&] { return (terminal = script->clientWithPid(xterm.pid())) != 0; }));
    activate(terminal);
    press("ctrl+k");
    EXPECT_EQ(events.size(), 1u);

    monitors->removeMonitor(token);
    press("ctrl+k");
    EXPECT_EQ(events.size(), 1u);
    script->destroyWindow(own);
}

TEST_F(X11KeyEventMonitorsTest, ApplicationWideMonitorsAreLeftToTheToolkit) {
    EXPECT_EQ(monitors->addApplicationKeyDownMonitor([](const KeyEvent&) { return true; }), std::nullopt);
}

// On a server of its own, which the test kills; it also keeps the key rate of the shared desktop.
TEST(X11KeyEventMonitorsPrivateServer, ARepeatEndsWhenAHandlerRemovesTheMonitorOrTheServerDies) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    PrivateXServer server;
    PollEventLoop loop;
    X11Connection connection(loop, server.display().c_str());
    X11ClientWindows clientWindows(connection);
    X11Keymap keymap(connection);
    X11KeyEventMonitors monitors(connection, clientWindows, keymap, ::getpid());
    auto onServer = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"env", "DISPLAY=" + server.display()});
        return runProgram(argv);
    };
    ASSERT_EQ(onServer({"xset", "r", "rate", "100", "50"}), 0);
    // Long enough for several repeats at 20 ms.
    auto quiet = [&] { loop.runUntil([] { return false; }, 0.1); };

    int heard = 0;
    std::optional<KeyMonitorToken> token;
    token = monitors.addSystemWideKeyDownMonitor([&](const KeyEvent&) {
        if (++heard == 2)
            monitors.removeMonitor(*token);
    });
    ASSERT_TRUE(token);
    ASSERT_EQ(onServer({"xdotool", "keydown", "k"}), 0);
    ASSERT_TRUE(waitUntil(loop, [&] { return heard == 2; })) << "the first repeat";
    quiet();
    EXPECT_EQ(heard, 2);
    ASSERT_EQ(onServer({"xdotool", "keyup", "k"}), 0);

    heard = 0;
    ASSERT_TRUE(monitors.addSystemWideKeyDownMonitor([&](const KeyEvent&) { ++heard; }));
    ASSERT_EQ(onServer({"xdotool", "keydown", "k"}), 0);
    ASSERT_TRUE(waitUntil(loop, [&] { return heard >= 2; }));
    server.kill();
    ASSERT_TRUE(waitUntil(loop, [&] { return !connection.isAlive(); }));
    int atDeath = heard;
    quiet();
    EXPECT_EQ(heard, atDeath) << "no release comes from a dead server";
}

} // namespace
