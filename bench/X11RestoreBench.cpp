// Times the restore of N scrambled windows on a live X desktop, in alternation:
//   floor      one connection sending the N moves at once, once as _NET_MOVERESIZE_WINDOW messages
//              and once as plain configure requests: what the window manager itself costs
//   xdotool    one xdotool process chaining windowmove and windowsize for every window
//   virelo     RestoreService on the X11 platform layer, with an app-specific layout of the windows
//              that CaptureService saved
// Every method is timed until the windows are confirmed at their targets the way the program
// confirms them (the X11 layer's arrival check); the floors and xdotool get that check after their
// moves, the restore makes it itself. Then, untimed, every window is read back at its target.
// The windows belong to small client processes of the bench: one window each, or all of them in
// one process (one application). Each method also shows the processor time the bench itself spent
// on it. Run it on the private test desktop (a release build):
//   scripts/test-desktop run build/default/bench/x11_restore_bench [windows] [runs] [--one-application]
#include "Virelo/engine/WindowMover.h"
#include "Virelo/foundation/PollEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/platform/x11/XcbReply.h"
#include "Virelo/services/Services.h"
#include "bench/X11BenchSupport.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

using namespace virelo;
using namespace virelo::bench;

namespace {

// The client area of every window; the targets keep it, so that no size hint matters.
constexpr int clientWidth = 220;
constexpr int clientHeight = 140;

// A process with `count` mapped windows titled bench-NNNN from `first` on, at (x, y) each, that
// reads its events until it is ended. Forked before the bench connects, so it shares nothing.
pid_t spawnClient(int first, int count, const std::vector<std::pair<int, int>>& places) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        _exit(1);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_atom_t netPid = atom(c, "_NET_WM_PID");
    std::uint32_t self = static_cast<std::uint32_t>(getpid());
    const char wmClass[] = "benchclient\0BenchClient";
    for (int i = first; i < first + count; ++i) {
        xcb_window_t w = xcb_generate_id(c);
        auto [x, y] = places[static_cast<std::size_t>(i)];
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), clientWidth, clientHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        char title[32];
        int length = std::snprintf(title, sizeof title, "bench-%04d", i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(length), title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &self);
        // User-given position and a fixed size: every window manager keeps the place, and a tiling
        // one floats the window.
        std::uint32_t hints[18] = {1 | 2 | 16 | 32, 0,           0,           0, 0, clientWidth,
                                   clientHeight,    clientWidth, clientHeight};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
        xcb_map_window(c, w);
    }
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c))
        std::free(event);
    _exit(0);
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
             {"_NET_CLIENT_LIST", "WM_NAME", "_NET_FRAME_EXTENTS", "_NET_MOVERESIZE_WINDOW"})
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
    xcb_atom_t atom(const char* name) { return bench::atom(c_, name); }

    // Gives every connected output an EDID of its own serial number, so that the displays have
    // distinct identities as real monitors do.
    void identifyOutputs() { edidOutputs_ = bench::identifyOutputs(c_, 0x01); }

    // The managed windows by their titles.
    std::map<std::string, xcb_window_t> windowsByTitle() {
        auto reply = awaitReply(
            c_, xcb_get_property_reply,
            xcb_get_property(c_, 0, root_, atoms_["_NET_CLIENT_LIST"], XCB_ATOM_WINDOW, 0, 1u << 20));
        std::map<std::string, xcb_window_t> found;
        if (!reply || reply->format != 32)
            return found;
        auto* ids = static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
        int count = xcb_get_property_value_length(reply.get()) / 4;
        std::vector<xcb_get_property_cookie_t> names;
        for (int i = 0; i < count; ++i)
            names.push_back(xcb_get_property(c_, 0, ids[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 16));
        for (int i = 0; i < count; ++i)
            if (auto name = awaitReply(c_, xcb_get_property_reply, names[static_cast<std::size_t>(i)]))
                found[std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                                  static_cast<std::size_t>(xcb_get_property_value_length(name.get())))] =
                    ids[i];
        return found;
    }

    // Whether every window is shown. A window manager lists a new window before it maps it (metacity
    // takes a second for 200), and the program rightly captures only windows on screen.
    bool viewable(const std::vector<xcb_window_t>& windows) {
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (auto w : windows)
            cookies.push_back(xcb_get_window_attributes(c_, w));
        bool all = true;
        for (auto cookie : cookies) {
            auto attributes = awaitReply(c_, xcb_get_window_attributes_reply, cookie);
            all = all && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        return all;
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
            extents_[windows[i]] = {ext[0], ext[1], ext[2], ext[3]};
            result.push_back(g && p ? Rect{double(p->dst_x) - ext[0], double(p->dst_y) - ext[2],
                                           double(g->width) + ext[0] + ext[1],
                                           double(g->height) + ext[2] + ext[3]}
                                    : Rect{});
        }
        return result;
    }

    // The client size for an outer frame, by the window's decorations as frames() last read them.
    Rect clientSize(xcb_window_t window, const Rect& outer) {
        auto& e = extents_[window];
        if (e.size() < 4)
            return outer;
        return {outer.x, outer.y, outer.width - e[0] - e[1], outer.height - e[2] - e[3]};
    }

    // One _NET_MOVERESIZE_WINDOW per window (NorthWest gravity, position and client size), or one
    // configure request per window (the window's own gravity, NorthWest here), sent together.
    void moveAll(const std::vector<xcb_window_t>& windows, const std::vector<Rect>& targets,
                 bool configureRequests = false) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            Rect client = clientSize(windows[i], targets[i]);
            std::uint32_t values[4] = {static_cast<std::uint32_t>(static_cast<std::int32_t>(targets[i].x)),
                                       static_cast<std::uint32_t>(static_cast<std::int32_t>(targets[i].y)),
                                       static_cast<std::uint32_t>(client.width),
                                       static_cast<std::uint32_t>(client.height)};
            if (configureRequests) {
                xcb_configure_window(c_, windows[i],
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                         XCB_CONFIG_WINDOW_HEIGHT,
                                     values);
                continue;
            }
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = windows[i];
            message.type = atoms_["_NET_MOVERESIZE_WINDOW"];
            message.data.data32[0] = 1 | (0xF << 8) | (2 << 12);
            for (int k = 0; k < 4; ++k)
                message.data.data32[k + 1] = values[k];
            xcb_send_event(c_, 0, root_,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        }
        xcb_flush(c_);
    }

    static bool at(const Rect& a, const Rect& b) {
        return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.width - b.width) <= 1 &&
               std::abs(a.height - b.height) <= 1;
    }

    // Window managers take their time with a thousand windows: 10 s and 20 ms more for each.
    bool waitAt(const std::vector<xcb_window_t>& windows, const std::vector<Rect>& targets) {
        double timeoutMs = 10000 + 20.0 * static_cast<double>(windows.size());
        auto start = SteadyClock::now();
        while (millisecondsSince(start) < timeoutMs && alive()) {
            auto now = frames(windows);
            bool all = true;
            for (std::size_t i = 0; i < windows.size() && all; ++i)
                all = at(now[i], targets[i]);
            if (all)
                return true;
            usleep(2000);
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

// Places spread over both monitors (DUMMY0 1920x1200 at 0,0 and DUMMY1 1600x900 at 1920,0), every
// frame inside one of them, so that no window manager pulls a window back on screen.
std::vector<Rect> spreadTargets(int count, double width, double height) {
    std::vector<Rect> targets;
    for (int i = 0; i < count; ++i) {
        bool right = i % 2 == 1;
        int k = i / 2;
        double left = right ? 1940 : 20, spanX = (right ? 1560 : 1880) - width;
        double spanY = (right ? 860 : 1140) - height;
        double x = left + std::fmod(k * 97.0, spanX);
        double y = 20 + std::fmod(k * 41.0 + std::floor(k * 97.0 / spanX) * 13, spanY);
        targets.push_back({std::round(x), std::round(y), width, height});
    }
    return targets;
}

} // namespace

int main(int argc, char** argv) {
    int windowCount = 20, runs = 11;
    bool oneApplication = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--one-application") == 0)
            oneApplication = true;
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    if (!numbers.empty())
        windowCount = std::max(1, numbers[0]);
    if (numbers.size() > 1)
        runs = std::max(1, numbers[1]);

    // The clients first, before this process holds a connection their fork would share.
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < windowCount; ++i)
        places.emplace_back(40 + (i * 37) % 1500, 40 + (i * 23) % 800);
    std::vector<pid_t> clients;
    if (oneApplication)
        clients.push_back(spawnClient(0, windowCount, places));
    else
        for (int i = 0; i < windowCount; ++i)
            clients.push_back(spawnClient(i, 1, places));
    auto cleanup = [&] {
        for (pid_t pid : clients)
            if (pid > 0)
                kill(pid, SIGTERM);
        for (pid_t pid : clients)
            if (pid > 0)
                waitpid(pid, nullptr, 0);
    };

    Desktop desktop;
    desktop.identifyOutputs();
    std::vector<xcb_window_t> windows(static_cast<std::size_t>(windowCount), 0);
    auto start = SteadyClock::now();
    auto shown = [&] { return !std::count(windows.begin(), windows.end(), 0u) && desktop.viewable(windows); };
    while (!shown() && millisecondsSince(start) < 60000) {
        auto found = desktop.windowsByTitle();
        for (int i = 0; i < windowCount; ++i) {
            char title[32];
            std::snprintf(title, sizeof title, "bench-%04d", i);
            if (auto it = found.find(title); it != found.end())
                windows[static_cast<std::size_t>(i)] = it->second;
        }
        usleep(20000);
    }
    if (!shown()) {
        std::fprintf(stderr, "the client windows did not appear\n");
        cleanup();
        return 1;
    }

    auto initial = desktop.frames(windows);
    std::vector<Rect> targets = spreadTargets(windowCount, initial[0].width, initial[0].height);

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
    Services services(x11WithSimulatedRest(loop, platform, rest, AppSupportPaths(folder / "Virelo")));
    CaptureService& capture = services.captureService();
    RestoreService& restore = services.restoreService();
    SavedLayout layout =
        capture.captureLayout("bench", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
    std::filesystem::remove_all(folder);
    if (layout.entries.size() != static_cast<std::size_t>(windowCount)) {
        std::fprintf(stderr, "the capture saved %zu/%d windows\n", layout.entries.size(), windowCount);
        cleanup();
        return 1;
    }
    loop.runOnce(0);

    // The same frames as the program's arrival check sees them.
    std::vector<AXFrameTarget> arrivalTargets;
    for (int i = 0; i < windowCount; ++i) {
        const Rect& t = targets[static_cast<std::size_t>(i)];
        pid_t owner = clients[oneApplication ? 0 : static_cast<std::size_t>(i)];
        arrivalTargets.push_back({{AXElement::Kind::window, owner, windows[static_cast<std::size_t>(i)]},
                                  {t.x, t.y},
                                  {t.width, t.height}});
    }
    auto confirm = [&] {
        auto arrivals = platform.accessibility().awaitFrames(
            arrivalTargets, WindowMover::arrivalTimeout(arrivalTargets.size()));
        return std::all_of(arrivals.begin(), arrivals.end(), [](const AXArrival& a) {
            return a.state == AXArrival::State::arrived || a.state == AXArrival::State::unobserved;
        });
    };

    // The xdotool script: one process, every move chained.
    std::vector<std::string> xdotool{"xdotool"};
    for (int i = 0; i < windowCount; ++i) {
        auto w = std::to_string(windows[static_cast<std::size_t>(i)]);
        const Rect& t = targets[static_cast<std::size_t>(i)];
        Rect client = desktop.clientSize(windows[static_cast<std::size_t>(i)], t);
        for (std::string part : {std::string("windowmove"), w, std::to_string(int(t.x)),
                                 std::to_string(int(t.y)), std::string("windowsize"), w,
                                 std::to_string(int(client.width)), std::to_string(int(client.height))})
            xdotool.push_back(part);
    }

    std::mt19937 random(7);
    auto scramble = [&] {
        std::vector<Rect> elsewhere;
        std::uniform_int_distribution<int> x(0, 1600), y(0, 650);
        for (int i = 0; i < windowCount; ++i)
            elsewhere.push_back({double(x(random)), double(y(random)),
                                 targets[static_cast<std::size_t>(i)].width,
                                 targets[static_cast<std::size_t>(i)].height});
        desktop.moveAll(windows, elsewhere);
        bool settled = desktop.waitAt(windows, elsewhere);
        // The program hears of the scramble as it would between two restores.
        loop.runOnce(0);
        return settled;
    };

    std::map<std::string, std::vector<double>> times;
    // The bench's own processor time for each: what the method costs this client, the window
    // manager's and the server's share aside; steadier than the wall clock on a busy machine.
    std::map<std::string, std::vector<double>> processorTimes;
    auto processorMilliseconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const std::vector<std::string> methods{"floor, _NET_MOVERESIZE_WINDOW", "floor, configure requests",
                                           "xdotool, one process", "virelo"};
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
            double processorBegin = processorMilliseconds();
            bool confirmed = true;
            if (method == "virelo") {
                RestoreResult result = restore.restore(layout);
                if (!result.isFullSuccess()) {
                    std::fprintf(stderr, "restore: %lld of %lld matched\n", (long long)result.matched,
                                 (long long)result.totalSaved);
                    for (std::size_t e = 0; e < result.errors.size() && e < 10; ++e)
                        std::fprintf(stderr, "  %s\n", result.errors[e].c_str());
                    failed = true;
                }
            } else if (method == "xdotool, one process") {
                failed = runToEnd(xdotool) != 0;
                confirmed = confirm();
            } else {
                desktop.moveAll(windows, targets, method == "floor, configure requests");
                confirmed = confirm();
            }
            times[method].push_back(millisecondsSince(begin));
            processorTimes[method].push_back(processorMilliseconds() - processorBegin);
            // Back in the event loop, as the program would be.
            loop.runOnce(0);
            if (!confirmed)
                std::fprintf(stderr, "%s: the arrival check saw a window short of its target\n",
                             method.c_str());
            if (!desktop.waitAt(windows, targets)) {
                auto now = desktop.frames(windows);
                int shortOf = 0, elsewhere = 0;
                for (std::size_t i = 0; i < windows.size(); ++i) {
                    shortOf += !Desktop::at(now[i], targets[i]);
                    elsewhere +=
                        std::abs(now[i].x - targets[i].x) > 1 || std::abs(now[i].y - targets[i].y) > 1;
                }
                std::fprintf(stderr,
                             "%s: %d windows did not reach their targets, %d of them stand elsewhere\n",
                             method.c_str(), shortOf, elsewhere);
                failed = true;
            }
        }
    }
    cleanup();
    if (!desktop.alive())
        std::fprintf(stderr, "the X server went away during the run\n");
    if (failed)
        return 1;

    std::printf("restore of %d scrambled windows (%s), %d runs each, until confirmed at their targets\n",
                windowCount, oneApplication ? "one application" : "one application each", runs);
    for (const auto& method : methods) {
        auto& t = times[method];
        std::printf("  %-31s median %8.1f ms   min %8.1f   max %8.1f   processor %6.2f ms\n", method.c_str(),
                    median(t), *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()),
                    median(processorTimes[method]));
    }
    double virelo = median(times["virelo"]);
    double floor = std::min(median(times[methods[0]]), median(times[methods[1]]));
    std::printf("  virelo / faster floor = %.2f, virelo / xdotool = %.2f\n", virelo / floor,
                virelo / median(times["xdotool, one process"]));
    return 0;
}
