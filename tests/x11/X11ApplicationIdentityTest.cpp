#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/engine/AXWindowSnapshotProvider.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/engine/RestoreService.h"
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/engine/WindowMover.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

bool within(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

// One process showing the windows of two applications, as a browser shows its installed web
// applications: each window is read, paired, restored and excluded as its own application.
TEST(X11ApplicationIdentity, WindowsOfTwoClassesInOneProcessAreTwoApplicationsThroughCaptureAndRestore) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    PollEventLoop loop;
    DesktopScript script;
    // Monitors told apart by their EDIDs, as real ones are.
    KeptEdids keptEdids(script);
    std::uint32_t left = script.outputNamed("DUMMY0"), right = script.outputNamed("DUMMY1");
    script.setEdid(left, readHexFixture("dell-u2415.edid.hex"));
    script.setEdid(right, readHexFixture("lg-1600x900.edid.hex"));
    ChildProcess owner({"sleep", "60"});
    auto window = [&](const char* title, const std::string& wmClass, int x, int y) {
        xcb_window_t w = script.createWindow(x, y, 420, 300, [&](xcb_window_t w) {
            std::uint32_t pid = static_cast<std::uint32_t>(owner.pid());
            script.setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
            script.setProperty(w, "_NET_WM_NAME", script.atom("UTF8_STRING"), 8, title,
                               static_cast<std::uint32_t>(std::strlen(title)));
            script.setProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass.data(),
                               static_cast<std::uint32_t>(wmClass.size()));
        });
        return w;
    };
    xcb_window_t mail = window("Inbox", std::string("mail\0VireloWebMail\0", 19), 150, 150);
    xcb_window_t chat = window("Chat", std::string("chat\0VireloWebChat\0", 19), 700, 200);

    X11Platform platform(loop, {::getpid(), "com.zarnel.virelo", "Virelo"});
    TemporaryFolder folder;
    AppSupportPaths paths(folder / "Virelo");
    ProfileStore profiles(paths);
    SettingsStore settings(paths);
    WindowListProvider windowList(platform.windowServer(), platform.workspace());
    AXWindowSnapshotProvider axWindows(platform.workspace(), platform.accessibility());
    DisplaySnapshotProvider snapshots(platform.screens());
    CaptureService capture(windowList, &axWindows, profiles, settings, snapshots);
    WindowMover mover(platform.accessibility());
    SimulatedDesktop self; // the program's own path, which X11 does not provide
    RestoreService restore(windowList, mover, snapshots, &settings, RestoreService::defaultMatcher(),
                           RestoreService::defaultPIDResolver(platform.workspace()),
                           RestoreService::defaultPermissionService(platform.accessibility()), self);

    auto ours = [](std::vector<SavedLayoutEntry> entries) {
        std::erase_if(entries, [](const SavedLayoutEntry& e) {
            return e.bundleIdentifier != "VireloWebMail" && e.bundleIdentifier != "VireloWebChat";
        });
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.bundleIdentifier < b.bundleIdentifier; });
        return entries;
    };
    ASSERT_TRUE(waitUntil(loop, [&] {
        auto windows = windowList.currentWindows();
        return std::count_if(windows.begin(), windows.end(),
                             [&](const WindowInfo& w) { return w.ownerPID == owner.pid(); }) == 2;
    }));
    ASSERT_TRUE(script.waitUntilSettled(loop, {mail, chat}));

    SavedLayout layout =
        capture.captureLayout("Web", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
    std::vector<Rect> saved{script.outerFrame(mail), script.outerFrame(chat)};
    layout.entries = ours(layout.entries);
    ASSERT_EQ(layout.entries.size(), 2u);
    EXPECT_EQ(layout.entries[0].bundleIdentifier, "VireloWebChat");
    EXPECT_EQ(layout.entries[0].appName, "VireloWebChat");
    EXPECT_EQ(layout.entries[0].windowTitle, "Chat");
    EXPECT_EQ(layout.entries[1].bundleIdentifier, "VireloWebMail");
    EXPECT_EQ(layout.entries[1].windowTitle, "Inbox");
    // Each is the first window of its own application.
    EXPECT_EQ(layout.entries[0].slotIndex, 0);
    EXPECT_EQ(layout.entries[1].slotIndex, 0);

    // Read through Accessibility, each window is there once, under the application it shows.
    std::vector<std::pair<std::string, std::string>> read;
    for (const AXWindowSnapshot& snapshot : axWindows.snapshots())
        if (snapshot.title == "Inbox" || snapshot.title == "Chat")
            read.emplace_back(snapshot.bundleIdentifier.value_or(""), snapshot.title);
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::pair<std::string, std::string>>{{"VireloWebChat", "Chat"},
                                                                      {"VireloWebMail", "Inbox"}}));

    auto apps = platform.workspace().runningApplications();
    for (const char* id : {"VireloWebMail", "VireloWebChat"})
        EXPECT_EQ(std::count_if(apps.begin(), apps.end(),
                                [&](const RunningApplication& a) {
                                    return a.processIdentifier == owner.pid() && a.bundleIdentifier == id;
                                }),
                  1)
            << id;

    ASSERT_EQ(runProgram({"xdotool", "windowmove", "--sync", std::to_string(mail), "1200", "500"}), 0);
    ASSERT_EQ(runProgram({"xdotool", "windowmove", "--sync", std::to_string(chat), "300", "600"}), 0);
    RestoreResult result = restore.restore(layout);
    EXPECT_TRUE(result.isFullSuccess()) << result.matched << " of " << result.totalSaved << ": "
                                        << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_TRUE(within(script.outerFrame(mail), saved[0], 2));
    EXPECT_TRUE(within(script.outerFrame(chat), saved[1], 2));

    AppSettings excluding = settings.load();
    excluding.excludedBundleIDs = {"VireloWebChat"};
    settings.save(excluding);
    auto kept = ours(
        capture.captureLayout("Mail only", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID())
            .entries);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].bundleIdentifier, "VireloWebMail");

    script.destroyWindow(mail);
    script.destroyWindow(chat);
}

} // namespace
