// Times the restore of 20 scrambled xterm windows on a live X desktop, until every window reads back
// at its target, three ways in alternation:
//   virelo     RestoreService on the X11 platform layer, with an app-specific layout of the windows
//              that CaptureService saved
//   wmctrl     a shell script with one "wmctrl -ir ID -e" call per window
//   pipelined  one connection sending the 20 moves at once: the floor the window manager sets
// Run it on the private test desktop (a release build):
//   scripts/test-desktop run build/default/bench/x11_restore_bench [runs]
#include "Virelo/foundation/PollEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/platform/x11/XcbReply.h"
#include "Virelo/services/Services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

extern char** environ;

using namespace virelo;

namespace {

constexpr int windowCount = 20;
using SteadyClock = std::chrono::steady_clock;

double millisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

pid_t spawn(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

int run(std::vector<std::string> argv) {
    pid_t pid = spawn(std::move(argv));
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bench's own view of the desktop, independent of the code it measures.
class Desktop {
public:
    Desktop() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "no X server: run this on scripts/test-desktop\n");
            std::exit(2);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        for (const char* name :
             {"_NET_CLIENT_LIST", "_NET_WM_PID", "_NET_FRAME_EXTENTS", "_NET_MOVERESIZE_WINDOW"})
            atoms_[name] = atom(name);
    }
    ~Desktop() {
        // Leave the outputs as the desktop had them, if it is still there.
        if (!xcb_connection_has_error(c_))
            for (auto output : edidOutputs_)
                xcb_randr_delete_output_property(c_, output, atom("EDID"));
        xcb_flush(c_);
        xcb_disconnect(c_);
    }

    bool alive() const { return !xcb_connection_has_error(c_); }

    // XCB_ATOM_NONE once the server is gone.
    xcb_atom_t atom(const char* name) {
        auto reply = awaitReply(c_, xcb_intern_atom_reply,
                                xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Gives every connected output an EDID of its own serial number, so that the displays have
    // distinct identities as real monitors do.
    void identifyOutputs() {
        awaitReply(c_, xcb_randr_query_version_reply, xcb_randr_query_version(c_, 1, 5));
        auto resources = awaitReply(c_, xcb_randr_get_screen_resources_current_reply,
                                    xcb_randr_get_screen_resources_current(c_, root_));
        if (!resources)
            return;
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
        int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            auto info = awaitReply(c_, xcb_randr_get_output_info_reply,
                                   xcb_randr_get_output_info(c_, outputs[i], XCB_CURRENT_TIME));
            if (!info || info->crtc == XCB_NONE)
                continue;
            std::uint8_t edid[128] = {0x00,
                                      0xFF,
                                      0xFF,
                                      0xFF,
                                      0xFF,
                                      0xFF,
                                      0xFF,
                                      0x00,
                                      0x10,
                                      0xAC,
                                      0x01,
                                      0x20,
                                      static_cast<std::uint8_t>(i + 1),
                                      0,
                                      0,
                                      0,
                                      1,
                                      30,
                                      1,
                                      4};
            unsigned sum = 0;
            for (int k = 0; k < 127; ++k)
                sum += edid[k];
            edid[127] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
            xcb_randr_change_output_property(c_, outputs[i], atom("EDID"), XCB_ATOM_INTEGER, 8,
                                             XCB_PROP_MODE_REPLACE, 128, edid);
            edidOutputs_.push_back(outputs[i]);
        }
        awaitReply(c_, xcb_get_input_focus_reply, xcb_get_input_focus(c_));
    }

    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* property) {
        auto reply = awaitReply(c_, xcb_get_property_reply,
                                xcb_get_property(c_, 0, window, atoms_[property], XCB_ATOM_ANY, 0, 4096));
        if (!reply || reply->format != 32)
            return {};
        auto* data = static_cast<std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {data, data + xcb_get_property_value_length(reply.get()) / 4};
    }

    xcb_window_t windowOf(pid_t pid) {
        for (auto window : cardinals(root_, "_NET_CLIENT_LIST")) {
            auto owner = cardinals(window, "_NET_WM_PID");
            if (!owner.empty() && owner[0] == static_cast<std::uint32_t>(pid))
                return window;
        }
        return 0;
    }

    // Outer frames, all requests pipelined.
    std::vector<Rect> frames(const std::vector<xcb_window_t>& windows) {
        std::vector<xcb_get_geometry_cookie_t> geometry;
        std::vector<xcb_translate_coordinates_cookie_t> position;
        std::vector<xcb_get_property_cookie_t> extents;
        for (auto w : windows) {
            geometry.push_back(xcb_get_geometry(c_, w));
            position.push_back(xcb_translate_coordinates(c_, w, root_, 0, 0));
            extents.push_back(
                xcb_get_property(c_, 0, w, atoms_["_NET_FRAME_EXTENTS"], XCB_ATOM_CARDINAL, 0, 4));
        }
        std::vector<Rect> result;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            auto g = awaitReply(c_, xcb_get_geometry_reply, geometry[i]);
            auto p = awaitReply(c_, xcb_translate_coordinates_reply, position[i]);
            auto e = awaitReply(c_, xcb_get_property_reply, extents[i]);
            std::uint32_t ext[4] = {0, 0, 0, 0};
            if (e && e->format == 32 && xcb_get_property_value_length(e.get()) == 16)
                std::memcpy(ext, xcb_get_property_value(e.get()), 16);
            result.push_back(g && p ? Rect{double(p->dst_x) - ext[0], double(p->dst_y) - ext[2],
                                           double(g->width) + ext[0] + ext[1],
                                           double(g->height) + ext[2] + ext[3]}
                                    : Rect{});
        }
        return result;
    }

    // One _NET_MOVERESIZE_WINDOW per window (NorthWest gravity, position and client size), sent
    // together.
    void moveAll(const std::vector<xcb_window_t>& windows, const std::vector<Rect>& targets) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            Rect client = clientSize(windows[i], targets[i]);
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = windows[i];
            message.type = atoms_["_NET_MOVERESIZE_WINDOW"];
            message.data.data32[0] = 1 | (0xF << 8) | (2 << 12);
            message.data.data32[1] = static_cast<std::uint32_t>(static_cast<std::int32_t>(targets[i].x));
            message.data.data32[2] = static_cast<std::uint32_t>(static_cast<std::int32_t>(targets[i].y));
            message.data.data32[3] = static_cast<std::uint32_t>(client.width);
            message.data.data32[4] = static_cast<std::uint32_t>(client.height);
            xcb_send_event(c_, 0, root_,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        }
        xcb_flush(c_);
    }

    // The client size for an outer frame, by the window's decorations.
    Rect clientSize(xcb_window_t window, const Rect& outer) {
        auto& e = extents_[window];
        if (e.empty())
            e = cardinals(window, "_NET_FRAME_EXTENTS");
        if (e.size() < 4)
            return outer;
        return {outer.x, outer.y, outer.width - e[0] - e[1], outer.height - e[2] - e[3]};
    }

    bool waitAt(const std::vector<xcb_window_t>& windows, const std::vector<Rect>& targets,
                double timeoutMs = 5000) {
        auto start = SteadyClock::now();
        while (millisecondsSince(start) < timeoutMs && alive()) {
            auto now = frames(windows);
            bool all = true;
            for (std::size_t i = 0; i < windows.size() && all; ++i)
                all = std::abs(now[i].x - targets[i].x) <= 1 && std::abs(now[i].y - targets[i].y) <= 1 &&
                      std::abs(now[i].width - targets[i].width) <= 1 &&
                      std::abs(now[i].height - targets[i].height) <= 1;
            if (all)
                return true;
        }
        return false;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    std::map<std::string, xcb_atom_t> atoms_;
    std::vector<xcb_randr_output_t> edidOutputs_;
    std::map<xcb_window_t, std::vector<std::uint32_t>> extents_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 21;
    Desktop desktop;
    desktop.identifyOutputs();

    std::vector<pid_t> pids;
    std::vector<xcb_window_t> windows(windowCount, 0);
    for (int i = 0; i < windowCount; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "bench-%02d", i);
        pids.push_back(spawn({"xterm", "-T", title, "-geometry",
                              "40x12+" + std::to_string(30 + 20 * i) + "+" + std::to_string(30 + 20 * i)}));
    }
    auto cleanup = [&] {
        for (pid_t pid : pids)
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
    };
    auto start = SteadyClock::now();
    while (std::count(windows.begin(), windows.end(), 0u) && millisecondsSince(start) < 20000)
        for (int i = 0; i < windowCount; ++i)
            if (!windows[i])
                windows[i] = desktop.windowOf(pids[i]);
    if (std::count(windows.begin(), windows.end(), 0u)) {
        std::fprintf(stderr, "the xterm windows did not appear\n");
        cleanup();
        return 1;
    }

    // Targets: a 5 x 4 grid over both monitors (three columns on the left one), sizes unchanged
    // so that xterm's resize steps do not matter.
    auto initial = desktop.frames(windows);
    const double columns[] = {40, 560, 1080, 2000, 2600};
    const double rows[] = {40, 260, 480, 680};
    std::vector<Rect> targets;
    for (int i = 0; i < windowCount; ++i)
        targets.push_back({columns[i % 5], rows[i / 5], initial[i].width, initial[i].height});

    PollEventLoop loop;
    X11Platform platform(loop, {::getpid(), "com.zarnel.virelo", "Virelo"});

    // The layout: every window at its target, captured by the capture service into stores of a
    // temporary folder.
    desktop.moveAll(windows, targets);
    if (!desktop.waitAt(windows, targets)) {
        std::fprintf(stderr, "the windows did not reach their places for the capture\n");
        cleanup();
        return 1;
    }
    loop.runOnce(0);
    char folderPattern[] = "/tmp/virelo-bench-XXXXXX";
    if (!mkdtemp(folderPattern)) {
        cleanup();
        return 1;
    }
    std::filesystem::path folder(folderPattern);
    // The program's services; what X11 does not provide (defaults, the login item, the program
    // itself) comes from a simulation.
    SimulatedDesktop rest;
    Services services({
        .loop = loop,
        .screens = platform.screens(),
        .windowServer = platform.windowServer(),
        .workspace = platform.workspace(),
        .accessibility = platform.accessibility(),
        .keyMonitors = platform.keyEventMonitors(),
        .notifications = platform.notificationCenter(),
        .userDefaults = rest,
        .loginItems = rest,
        .processInfo = rest,
        .dataPaths = AppSupportPaths(folder / "Virelo"),
    });
    CaptureService& capture = services.captureService();
    RestoreService& restore = services.restoreService();
    SavedLayout layout =
        capture.captureLayout("bench", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
    std::filesystem::remove_all(folder);
    if (layout.entries.size() != static_cast<std::size_t>(windowCount)) {
        std::fprintf(stderr, "the capture saved %zu windows\n", layout.entries.size());
        cleanup();
        return 1;
    }

    // The wmctrl script, as a user would write it.
    std::string script = "/tmp/virelo-bench-wmctrl-" + std::to_string(::getpid()) + ".sh";
    {
        std::ofstream out(script);
        for (int i = 0; i < windowCount; ++i) {
            Rect client = desktop.clientSize(windows[i], targets[i]);
            out << "wmctrl -ir " << windows[i] << " -e 0," << targets[i].x << "," << targets[i].y << ","
                << client.width << "," << client.height << "\n";
        }
    }

    std::mt19937 random(7);
    auto scramble = [&] {
        std::vector<Rect> elsewhere;
        std::uniform_int_distribution<int> x(0, 1600), y(0, 650);
        for (int i = 0; i < windowCount; ++i)
            elsewhere.push_back({double(x(random)), double(y(random)), targets[i].width, targets[i].height});
        desktop.moveAll(windows, elsewhere);
        return desktop.waitAt(windows, elsewhere);
    };

    std::map<std::string, std::vector<double>> times;
    std::vector<double> restoreCallTimes;
    const std::vector<std::string> methods{"virelo", "wmctrl", "pipelined"};
    bool failed = false;
    for (int r = 0; r < runs && !failed; ++r) {
        for (std::size_t m = 0; m < methods.size() && !failed; ++m) {
            const std::string& method = methods[(m + static_cast<std::size_t>(r)) % methods.size()];
            if (!scramble()) {
                std::fprintf(stderr, "scrambling did not settle\n");
                failed = true;
                break;
            }
            auto begin = SteadyClock::now();
            if (method == "virelo") {
                RestoreResult result = restore.restore(layout);
                restoreCallTimes.push_back(millisecondsSince(begin));
                // Back in the event loop, as the program would be.
                loop.runOnce(0);
                if (!result.isFullSuccess()) {
                    std::fprintf(stderr, "restore: %lld of %lld matched\n", (long long)result.matched,
                                 (long long)result.totalSaved);
                    for (const auto& e : result.errors)
                        std::fprintf(stderr, "  %s\n", e.c_str());
                    failed = true;
                }
            } else if (method == "wmctrl") {
                if (run({"sh", script}) != 0)
                    failed = true;
            } else {
                desktop.moveAll(windows, targets);
            }
            if (!desktop.waitAt(windows, targets)) {
                std::fprintf(stderr, "%s: the windows did not reach their targets\n", method.c_str());
                auto now = desktop.frames(windows);
                for (int i = 0; i < windowCount; ++i)
                    std::fprintf(stderr, "  %d: %.0f,%.0f %.0fx%.0f, target %.0f,%.0f %.0fx%.0f\n", i,
                                 now[i].x, now[i].y, now[i].width, now[i].height, targets[i].x, targets[i].y,
                                 targets[i].width, targets[i].height);
                failed = true;
            }
            times[method].push_back(millisecondsSince(begin));
        }
    }
    std::remove(script.c_str());
    cleanup();
    if (!desktop.alive())
        std::fprintf(stderr, "the X server went away during the run\n");
    if (failed)
        return 1;

    std::printf(
        "restore of %d scrambled xterm windows until every one reads back at its target, %d runs each\n",
        windowCount, runs);
    for (const auto& method : methods) {
        auto& t = times[method];
        std::printf("  %-10s median %7.1f ms   min %7.1f   max %7.1f\n", method.c_str(), median(t),
                    *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
    }
    std::printf("  the restore call itself: median %.1f ms\n", median(restoreCallTimes));
    double virelo = median(times["virelo"]);
    std::printf("  wmctrl / virelo = %.2f (goal >= 3), virelo / pipelined = %.2f (goal <= 1.3)\n",
                median(times["wmctrl"]) / virelo, virelo / median(times["pipelined"]));
    return 0;
}
