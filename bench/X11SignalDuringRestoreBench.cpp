// Times how long the real program takes to end when SIGTERM or SIGINT comes during a restore.
// One client process shows N windows of one application; the bench saves them as a layout with a
// global shortcut, scrambles them, starts the program, presses the shortcut, and sends the signal
// at a share of a whole restore's time after the key. It prints how long a whole restore takes
// and, per signal and share, the time from the signal to the program's exit and how many windows
// the restore had put back by then. With --maximized every window is maximized before the restore,
// which then waits for the window manager to unmaximize each before its move: the restore spends
// its time between moves. The program is the build's unless given. Run it on the private test
// desktop without a tray host:
//   scripts/test-desktop run build/default/bench/x11_signal_during_restore_bench [windows=1000] [runs=1]
//       [program] [--maximized]
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/foundation/PollEventLoop.h"
#include "Virelo/platform/qt/QtUserDefaults.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/platform/x11/XcbReply.h"
#include "Virelo/services/Services.h"
#include "bench/X11BenchSupport.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

using namespace virelo;
using namespace virelo::bench;

namespace {

// The application: `count` windows of one process, each at a place of its own, shown until the
// process is ended. Forked before the bench connects, so it shares nothing with it.
pid_t startApplication(int count) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        _exit(2);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_atom_t netPid = atom(c, "_NET_WM_PID");
    std::uint32_t self = static_cast<std::uint32_t>(::getpid());
    static const char wmClass[] = "signalclient\0SignalClient";
    for (int i = 0; i < count; ++i) {
        xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, static_cast<std::int16_t>(40 + (i * 37) % 1500),
                          static_cast<std::int16_t>(40 + (i * 23) % 800), 220, 140, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        char title[32];
        int length = std::snprintf(title, sizeof title, "signal-%04d", i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(length), title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &self);
        // User-given position: the window manager keeps the place.
        std::uint32_t hints[18] = {1};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
        xcb_map_window(c, w);
    }
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c))
        std::free(event);
    _exit(0);
}

// Moves every window by (dx, dy) as a pager asks: position only, NorthWest gravity.
void shiftAll(const std::vector<WindowInfo>& windows, int dx, int dy) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_atom_t moveResize = atom(c, "_NET_MOVERESIZE_WINDOW");
    for (const WindowInfo& w : windows) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(w.id);
        message.type = moveResize;
        message.data.data32[0] = 1 | (3 << 8) | (2 << 12);
        message.data.data32[1] = static_cast<std::uint32_t>(static_cast<std::int32_t>(w.frame.x + dx));
        message.data.data32[2] = static_cast<std::uint32_t>(static_cast<std::int32_t>(w.frame.y + dy));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    awaitReply(c, xcb_get_input_focus_reply, xcb_get_input_focus(c));
    xcb_disconnect(c);
}

// Has the window manager maximize every window, as a pager asks; true once all say they are.
bool maximizeAll(const std::vector<WindowInfo>& windows) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_atom_t state = atom(c, "_NET_WM_STATE"), vertical = atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
               horizontal = atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    for (const WindowInfo& w : windows) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(w.id);
        message.type = state;
        message.data.data32[0] = 1; // add
        message.data.data32[1] = vertical;
        message.data.data32[2] = horizontal;
        message.data.data32[3] = 2;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c);
    auto maximized = [&] {
        std::vector<xcb_get_property_cookie_t> cookies;
        for (const WindowInfo& w : windows)
            cookies.push_back(
                xcb_get_property(c, 0, static_cast<xcb_window_t>(w.id), state, XCB_ATOM_ATOM, 0, 32));
        bool all = true;
        for (auto cookie : cookies) {
            auto reply = awaitReply(c, xcb_get_property_reply, cookie);
            const auto* atoms =
                reply ? static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get())) : nullptr;
            int n = reply ? xcb_get_property_value_length(reply.get()) / 4 : 0;
            all = all && std::count(atoms, atoms + n, vertical) && std::count(atoms, atoms + n, horizontal);
        }
        return all;
    };
    auto since = SteadyClock::now();
    bool done = false;
    while (!(done = maximized()) && millisecondsSince(since) < 60000)
        usleep(20000);
    xcb_disconnect(c);
    return done;
}

// The program with its data in `home`, its standard error on a pipe; -1 when it did not start.
pid_t startProgram(std::string program, const std::filesystem::path& home, int& errorOutput) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
        if (std::strncmp(*v, "XDG_DATA_HOME=", 14) != 0 && std::strncmp(*v, "XDG_CONFIG_HOME=", 16) != 0)
            variables.emplace_back(*v);
    variables.push_back("XDG_DATA_HOME=" + (home / "data").string());
    variables.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    std::vector<char*> env;
    for (auto& v : variables)
        env.push_back(v.data());
    env.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, env.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    errorOutput = pipeEnds[0];
    return pid;
}

// Reads the program's standard error until a line holds `text`, for at most timeoutSeconds.
bool awaitSaid(int fd, const std::string& text, double timeoutSeconds) {
    std::string said;
    auto start = SteadyClock::now();
    while (said.find(text) == std::string::npos && millisecondsSince(start) < timeoutSeconds * 1000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[512];
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    return said.find(text) != std::string::npos;
}

// Polls until the process has ended; its wait status, or -1 after timeoutSeconds.
int awaitExit(pid_t pid, double timeoutSeconds) {
    auto start = SteadyClock::now();
    while (millisecondsSince(start) < timeoutSeconds * 1000) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(500);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    bool maximized = false;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--maximized") == 0)
            maximized = true;
        else
            arguments.emplace_back(argv[i]);
    const int count = arguments.size() > 0 ? std::max(2, std::atoi(arguments[0].c_str())) : 1000;
    const int runs = arguments.size() > 1 ? std::max(1, std::atoi(arguments[1].c_str())) : 1;
    const std::string program = arguments.size() > 2 ? arguments[2] : VIRELO_PROGRAM;

    pid_t application = startApplication(count);
    auto endApplication = [&] {
        kill(application, SIGTERM);
        waitpid(application, nullptr, 0);
    };
    PollEventLoop loop;
    X11Platform platform(loop, {::getpid(), "com.zarnel.virelo.bench", "Bench"});
    WindowListProvider windowList(platform.windowServer(), platform.workspace());
    auto ours = [&] {
        std::vector<WindowInfo> windows = windowList.currentWindows();
        std::erase_if(windows, [&](const WindowInfo& w) { return w.ownerPID != application; });
        return windows;
    };
    auto start = SteadyClock::now();
    while (ours().size() < static_cast<std::size_t>(count) && millisecondsSince(start) < 60000)
        loop.runOnce(0.1);
    usleep(500000);
    loop.runOnce(0);
    const std::vector<WindowInfo> saved = ours();
    if (saved.size() < static_cast<std::size_t>(count)) {
        std::fprintf(stderr, "the windows did not appear\n");
        endApplication();
        return 1;
    }

    char folderPattern[] = "/tmp/virelo-signal-bench-XXXXXX";
    if (!mkdtemp(folderPattern)) {
        endApplication();
        return 1;
    }
    const std::filesystem::path home(folderPattern);
    // The layout and its shortcut (Ctrl+Alt+R) in the data folder the program reads; the data
    // reset of a first start would remove them.
    const KeyCombo shortcut{15, KeyCombo::ModifierSet::control | KeyCombo::ModifierSet::option};
    std::size_t entries = 0;
    {
        SimulatedDesktop rest;
        rest.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        Services services(
            x11WithSimulatedRest(loop, platform, rest, AppSupportPaths(home / "data" / "Virelo")));
        CaptureService& capture = services.captureService();
        SavedLayout layout =
            capture.captureLayout("Signal", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
        entries = layout.entries.size();
        services.shortcutManager().setLayoutShortcut(shortcut, layout.id);
    }
    QtUserDefaults(home / "config" / "Virelo" / "UserDefaults.conf")
        .setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
    if (entries != saved.size()) {
        std::fprintf(stderr, "the capture saved %zu/%zu windows\n", entries, saved.size());
        endApplication();
        std::filesystem::remove_all(home);
        return 1;
    }

    auto backInPlace = [&] {
        std::map<std::int64_t, Rect> now;
        for (const WindowInfo& w : ours())
            now[w.id] = w.frame;
        return std::count_if(saved.begin(), saved.end(), [&](const WindowInfo& w) {
            auto it = now.find(w.id);
            return it != now.end() && std::abs(it->second.x - w.frame.x) <= 2 &&
                   std::abs(it->second.y - w.frame.y) <= 2;
        });
    };
    auto scramble = [&] {
        shiftAll(saved, 37, 29);
        auto since = SteadyClock::now();
        while (backInPlace() > 0 && millisecondsSince(since) < 60000)
            loop.runOnce(0.05);
        return backInPlace() == 0 && (!maximized || maximizeAll(saved));
    };

    // One restore from the key press to the program's end: the signal `delay` ms after the key,
    // or none (the restore runs to its end and the program is ended then).
    struct Run {
        double restore = 0; // key to all windows back but 2%, without a signal
        double toExit = 0;  // signal to exit
        long back = 0;      // windows back at their places when it had ended
        bool clean = false;
    };
    auto restoreOnce = [&](int signal, double delay, Run& run) {
        if (!scramble()) {
            std::fprintf(stderr, "the windows did not leave their places\n");
            return false;
        }
        int said = -1;
        pid_t pid = startProgram(program, home, said);
        // Said once the launch is over and the signals are the program's.
        if (pid < 0 || !awaitSaid(said, "no system tray", 60)) {
            std::fprintf(stderr, "the program did not start (run it without a tray host)\n");
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            return false;
        }
        // The shortcuts listen once the program has seen that it may move windows, a moment later.
        usleep(1500000);
        runToEnd({"xdotool", "key", "ctrl+alt+r"});
        auto pressed = SteadyClock::now();
        if (signal == 0) {
            // Until every window is back, or none has come back for a while; the restore's time is
            // that of the last window back but a few, since a straggler can take the window manager
            // seconds of its own.
            long back = 0;
            double last = 0;
            while (back < count && millisecondsSince(pressed) - last < 20000) {
                if (long now = backInPlace(); now > back) {
                    back = now;
                    last = millisecondsSince(pressed);
                    if (back >= count - count / 50 && run.restore == 0)
                        run.restore = last;
                }
                loop.runOnce(0.005);
            }
            if (back < count)
                std::fprintf(stderr, "%ld of %d windows came back\n", back, count);
            else
                std::fprintf(stderr, "the last window came back after %.0f ms\n", last);
            signal = SIGTERM;
        } else {
            usleep(static_cast<useconds_t>(delay * 1000));
        }
        kill(pid, signal);
        auto sent = SteadyClock::now();
        int status = awaitExit(pid, 600);
        run.toExit = millisecondsSince(sent);
        ::close(said);
        if (status == -1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        run.clean = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        loop.runOnce(0.3);
        run.back = backInPlace();
        return true;
    };

    std::vector<double> wholeRestores;
    for (int r = 0; r < runs; ++r) {
        Run run;
        if (!restoreOnce(0, 0, run)) {
            endApplication();
            std::filesystem::remove_all(home);
            return 1;
        }
        wholeRestores.push_back(run.restore);
    }
    const double whole = median(wholeRestores);
    std::printf("%d %swindows of one application; a whole restore from the key (98%% of the windows back): "
                "median %.1f ms (%d runs)\n",
                count, maximized ? "maximized " : "", whole, runs);
    std::printf("  the signal at a share of that after the key: signal to exit in ms, windows back, exit\n");
    const double shares[] = {0.05, 0.25, 0.5, 0.75, 0.95};
    for (const auto& [name, signal] : {std::pair<const char*, int>{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}}) {
        std::vector<double> times;
        std::printf("  %-8s", name);
        for (double share : shares) {
            for (int r = 0; r < runs; ++r) {
                Run run;
                if (!restoreOnce(signal, share * whole, run)) {
                    endApplication();
                    std::filesystem::remove_all(home);
                    return 1;
                }
                times.push_back(run.toExit);
                std::printf("  %.0f%%: %.0f ms %ld%s", share * 100, run.toExit, run.back,
                            run.clean ? "" : " (not clean)");
                std::fflush(stdout);
            }
        }
        std::printf("\n  %-8s signal to exit: median %.1f ms, max %.1f ms\n", name, median(times),
                    *std::max_element(times.begin(), times.end()));
    }
    endApplication();
    std::filesystem::remove_all(home);
    return 0;
}
