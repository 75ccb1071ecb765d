#pragma once

#include "Virelo/foundation/PollEventLoop.h"
#include "Virelo/foundation/Rect.h"
#include "Virelo/platform/x11/XcbReply.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace virelo::testing {

// The x11 tests change the desktop they run on (monitors, EDIDs, windows), so they only run on the
// private desktop of scripts/test-desktop, which sets VIRELO_TEST_DESKTOP; elsewhere they skip.
bool onTestDesktop();
#define VIRELO_REQUIRE_TEST_DESKTOP()                                                                        \
    do {                                                                                                     \
        if (!::virelo::testing::onTestDesktop())                                                             \
            GTEST_SKIP() << "needs the private desktop: scripts/test-desktop run ctest -L x11";              \
    } while (0)

// Polls done() every few milliseconds, turning loop meanwhile, until it holds or timeoutSeconds pass.
bool waitUntil(PollEventLoop& loop, const std::function<bool()>& done, double timeoutSeconds = 10);
bool waitUntil(const std::function<bool()>& done, double timeoutSeconds = 10);

// Runs a program to its end; its exit status, or -1 when it could not run or had to be killed after
// timeoutSeconds (xdotool's --sync waits for ever for a move that a tiling window manager refuses).
int runProgram(const std::vector<std::string>& argv, double timeoutSeconds = 20);

// A child process that is ended (TERM, then KILL) and reaped when the object goes.
class ChildProcess {
public:
    // environment: variables to set for the child on top of this process's ones ("NAME=value").
    // outputFd: when >= 0, the child gets the write end of a pipe as that descriptor; readOutput()
    // reads the other end.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment = {}, int outputFd = -1);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess();
    pid_t pid() const { return pid_; }
    void kill(int signal = 15);
    bool exited();
    // Reads what the child wrote to outputFd until a newline, for at most timeoutSeconds.
    std::string readLine(double timeoutSeconds = 10);

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// An X server of its own (Xvfb, one 1280x800 screen) with no window manager, for tests that must not
// disturb the shared desktop or that kill their server.
class PrivateXServer {
public:
    PrivateXServer();
    const std::string& display() const { return display_; }
    // At once, as a crash ends it: it leaves its lock file and socket, which are removed here.
    void kill();

private:
    void removeLeftovers();

    ChildProcess server_;
    std::string display_;
};

// A second connection that scripts the desktop behind the back of the code under test.
class DesktopScript {
public:
    // displayName: nullptr takes $DISPLAY.
    explicit DesktopScript(const char* displayName = nullptr);
    ~DesktopScript();
    DesktopScript(const DesktopScript&) = delete;
    DesktopScript& operator=(const DesktopScript&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(const std::string& name);

    // RandR output id of the output with this name (DUMMY0, ...); 0 when none.
    std::uint32_t outputNamed(const std::string& name);
    void setEdid(std::uint32_t output, const std::vector<std::uint8_t>& edid);
    void removeEdid(std::uint32_t output);
    // Empty when the output has none.
    std::vector<std::uint8_t> edid(std::uint32_t output);

    void setProperty(xcb_window_t window, const std::string& property, xcb_atom_t type, std::uint8_t format,
                     const void* data, std::uint32_t count);
    void deleteProperty(xcb_window_t window, const std::string& property);
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const std::string& property);

    // A mapped top-level window of this connection; the window manager manages it.
    xcb_window_t createWindow(int x, int y, int width, int height,
                              const std::function<void(xcb_window_t)>& beforeMap = {});
    void destroyWindow(xcb_window_t window);
    // The windows the window manager lists in _NET_CLIENT_LIST.
    std::vector<xcb_window_t> clientList();
    // The managed window with that _NET_WM_PID, or with that WM_CLASS class; 0 when none.
    xcb_window_t clientWithPid(pid_t pid);
    xcb_window_t clientWithClass(const std::string& wmClass);
    // The frame the user sees (client area plus _NET_FRAME_EXTENTS, less _GTK_FRAME_EXTENTS) in
    // root coordinates.
    Rect outerFrame(xcb_window_t window);
    bool viewable(xcb_window_t window);
    // Waits until every window is viewable and its frame has not changed for quietSeconds: the
    // window manager has placed and decorated them, whatever it announces on the way.
    bool waitUntilSettled(PollEventLoop& loop, const std::vector<xcb_window_t>& windows,
                          double quietSeconds = 0.3, double timeoutSeconds = 15);
    std::vector<std::string> states(xcb_window_t window);
    void sync();

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

// The test desktop's monitors come with EDIDs of their own (none with VIRELO_EDID=none). A test that
// changes them holds one of these: the EDIDs of DUMMY0 and DUMMY1 as they were when it was made are
// put back when it goes, whatever the test did or however it ended.
class KeptEdids {
public:
    explicit KeptEdids(DesktopScript& script);
    ~KeptEdids();
    KeptEdids(const KeptEdids&) = delete;
    KeptEdids& operator=(const KeptEdids&) = delete;

private:
    DesktopScript& script_;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> kept_;
};

// Reads a fixture of hex bytes (white space between them) from the tests' data folder.
std::vector<std::uint8_t> readHexFixture(const std::string& name);

} // namespace virelo::testing
