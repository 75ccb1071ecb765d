// Times what windows with very long titles cost on a live X desktop: a save, a restore and the
// current-windows list of the Troubleshooting section, each over N windows whose titles are each
// SIZE kilobytes long (as some programs set them: a whole document, a log line that never ends).
//   save       CaptureService saving an app-specific layout of every window
//   restore    RestoreService putting the scrambled windows back, confirmation included
//   list       the current-windows list read and laid out as the Troubleshooting section shows it
// Run it on the private test desktop (a release build):
//   scripts/test-desktop run build/default/bench/x11_long_titles_bench [N=40] [SIZE=1024] [runs=5]
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/foundation/PollEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/platform/x11/XcbReply.h"
#include "Virelo/services/Services.h"
#include "Virelo/settings/WindowListView.h"
#include "bench/X11BenchSupport.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// The application with the long titles: a process of its own (the program leaves its own windows
// out of a layout), with a connection of its own, that shows the windows until it is ended.
pid_t startApplication(int windows, std::size_t titleBytes) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        _exit(2);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_atom_t netName = atom(c, "_NET_WM_NAME"), utf8 = atom(c, "UTF8_STRING"),
               netPid = atom(c, "_NET_WM_PID");
    xcb_atom_t motifHints = atom(c, "_MOTIF_WM_HINTS");
    std::uint32_t self = static_cast<std::uint32_t>(::getpid());
    static const char wmClass[] = "long-titles\0LongTitles";
    for (int i = 0; i < windows; ++i) {
        std::string title = "Window " + std::to_string(i) + " ";
        while (title.size() < titleBytes)
            title += "a line of text that goes on \u00E9 ";
        title.resize(titleBytes);
        xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, static_cast<std::int16_t>(40 + 60 * (i % 20)),
                          static_cast<std::int16_t>(40 + 25 * i % 600), 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netName, utf8, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &self);
        // Without decorations: a window manager that draws such a title in a title bar spends seconds on
        // each, and what is measured here is the program, not the window manager.
        std::uint32_t noDecorations[5] = {2, 0, 0, 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motifHints, motifHints, 32, 5, noDecorations);
        xcb_map_window(c, w);
    }
    xcb_flush(c);
    // Serve until ended; the server keeps the windows for as long as the connection lives.
    while (auto* event = xcb_wait_for_event(c))
        std::free(event);
    _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    std::size_t titleBytes = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 1024) * std::size_t(1024);
    int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    pid_t application = startApplication(count, titleBytes);
    xcb_connection_t* desktop = xcb_connect(nullptr, nullptr);
    auto identified = identifyOutputs(desktop, 0x02);
    auto cleanup = [&] {
        kill(application, SIGTERM);
        waitpid(application, nullptr, 0);
        for (auto output : identified)
            xcb_randr_delete_output_property(desktop, output, atom(desktop, "EDID"));
        xcb_flush(desktop);
        xcb_disconnect(desktop);
    };
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    PollEventLoop loop;
    X11Platform platform(loop, {::getpid(), "com.zarnel.virelo", "Virelo"});
    WindowListProvider windowList(platform.windowServer(), platform.workspace());
    auto ours = [&] {
        auto windows = windowList.currentWindows();
        return std::count_if(windows.begin(), windows.end(),
                             [&](const WindowInfo& w) { return w.ownerPID == application; });
    };
    auto start = SteadyClock::now();
    while (ours() < count && millisecondsSince(start) < 60000)
        loop.runOnce(0.05);
    if (ours() < count) {
        std::fprintf(stderr, "the windows did not appear\n");
        cleanup();
        return 1;
    }
    // Placed and decorated before anything is timed.
    usleep(500000);
    loop.runOnce(0);

    char folderPattern[] = "/tmp/virelo-bench-XXXXXX";
    if (!mkdtemp(folderPattern)) {
        cleanup();
        return 1;
    }
    std::filesystem::path folder(folderPattern);
    SimulatedDesktop rest;
    Services services(x11WithSimulatedRest(loop, platform, rest, AppSupportPaths(folder / "Virelo")));
    CaptureService& capture = services.captureService();
    RestoreService& restore = services.restoreService();
    Uuid profile = capture.resolveCaptureProfileID();

    std::vector<double> saves, restores, lists;
    std::size_t titleLength = 0;
    bool failed = false;
    SavedLayout layout;
    for (int r = 0; r < runs && !failed; ++r) {
        auto begin = SteadyClock::now();
        layout = capture.captureLayout("bench", SavedLayoutKind::appSpecific, profile);
        saves.push_back(millisecondsSince(begin));
        loop.runOnce(0);
        for (const auto& entry : layout.entries)
            titleLength = std::max(titleLength, entry.windowTitle.value_or("").size());

        // Every window off its place, moved by another client, so that the restore moves each.
        {
            xcb_connection_t* c = xcb_connect(nullptr, nullptr);
            std::vector<WindowInfo> before;
            for (const auto& w : windowList.currentWindows())
                if (w.ownerPID == application)
                    before.push_back(w);
            xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_atom_t moveResize = atom(c, "_NET_MOVERESIZE_WINDOW");
            for (const auto& w : before) {
                // As a pager asks: position only, NorthWest gravity.
                xcb_client_message_event_t message{};
                message.response_type = XCB_CLIENT_MESSAGE;
                message.format = 32;
                message.window = static_cast<xcb_window_t>(w.id);
                message.type = moveResize;
                message.data.data32[0] = 1 | (3 << 8) | (2 << 12);
                message.data.data32[1] =
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(w.frame.x + 37));
                message.data.data32[2] =
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(w.frame.y + 29));
                xcb_send_event(c, 0, root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&message));
            }
            xcb_flush(c);
            auto moved = [&] {
                auto now = windowList.currentWindows();
                return std::all_of(before.begin(), before.end(), [&](const WindowInfo& w) {
                    return std::any_of(now.begin(), now.end(), [&](const WindowInfo& n) {
                        return n.id == w.id && std::abs(n.frame.x - w.frame.x) > 2;
                    });
                });
            };
            auto since = SteadyClock::now();
            while (!moved() && millisecondsSince(since) < 60000)
                loop.runOnce(0.02);
            xcb_disconnect(c);
            if (!moved()) {
                std::fprintf(stderr, "the windows did not leave their places\n");
                failed = true;
                break;
            }
        }
        begin = SteadyClock::now();
        RestoreResult result = restore.restore(layout);
        restores.push_back(millisecondsSince(begin));
        loop.runOnce(0);
        if (result.matched != result.totalSaved) {
            std::fprintf(stderr, "restore: %lld of %lld matched, %lld unmatched\n", (long long)result.matched,
                         (long long)result.totalSaved, (long long)result.unmatchedCount);
            // The ends of the texts, where they say why.
            for (const auto& error : result.errors)
                std::fprintf(stderr, "  ...%s\n",
                             error.substr(error.size() > 300 ? error.size() - 300 : 0).c_str());
            failed = true;
        }

        begin = SteadyClock::now();
        {
            WindowListView view(windowList, true);
            view.resize(640, 900);
            view.show();
            QCoreApplication::processEvents();
            view.grab();
            if (view.windows().size() < static_cast<std::size_t>(count))
                failed = true;
        }
        lists.push_back(millisecondsSince(begin));
        loop.runOnce(0);
    }
    std::filesystem::remove_all(folder);
    cleanup();
    if (failed) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("%d windows with titles of %zu KB (kept: %zu bytes), %d runs, median (min-max) ms\n", count,
                titleBytes / 1024, titleLength, runs);
    for (auto [name, times] : {std::pair<const char*, std::vector<double>*>{"save", &saves},
                               {"restore", &restores},
                               {"list", &lists}})
        std::printf("  %-8s %8.1f  (%.1f-%.1f)\n", name, median(*times),
                    *std::min_element(times->begin(), times->end()),
                    *std::max_element(times->begin(), times->end()));
    return 0;
}
