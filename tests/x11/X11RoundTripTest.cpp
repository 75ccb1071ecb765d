#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/services/Services.h"
#include "Virelo/settings/ExclusionListModel.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

bool within(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

// Passes every call on; the first time a position is set on `victim`, the window's client is
// killed and the call waits until the window is gone, as if it had closed at that moment.
class VanishingWindow final : public Accessibility {
public:
    VanishingWindow(Accessibility& inner, DesktopScript& script, X11Connection& connection)
        : inner_(inner), script_(script), connection_(connection) {}
    xcb_window_t victim = 0;
    pid_t victimPid = 0;

    bool isProcessTrusted() override { return inner_.isProcessTrusted(); }
    bool isProcessTrusted(const AXTrustOptions& options) override { return inner_.isProcessTrusted(options); }
    AXElement systemWideElement() override { return inner_.systemWideElement(); }
    AXElement applicationElement(std::int32_t pid) override { return inner_.applicationElement(pid); }
    AXCopyResult copyAttributeValue(const AXElement& element, std::string_view attribute) override {
        return inner_.copyAttributeValue(element, attribute);
    }
    AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                              const AXValue& value) override {
        if (victim && element.windowId == std::int64_t(victim) && attribute == axattr::position) {
            ::kill(victimPid, SIGKILL);
            EXPECT_TRUE(waitUntil([&] { return script_.outerFrame(victim).isEmpty(); }));
            // The server orders events per connection only: what the script's connection sees says
            // nothing of what has reached the one under test. A round trip on it brings the window's
            // destruction in ahead of the reply.
            EXPECT_TRUE(connection_.sync());
            victim = 0;
        }
        return inner_.setAttributeValue(element, attribute, value);
    }
    std::vector<AXArrival> awaitFrames(const std::vector<AXFrameTarget>& targets,
                                       double timeoutSeconds) override {
        return inner_.awaitFrames(targets, timeoutSeconds);
    }

private:
    Accessibility& inner_;
    DesktopScript& script_;
    X11Connection& connection_;
};

// Six windows of four applications on the two monitors, the displays told apart by their EDIDs; one
// is a client-side-decorated GTK window at the left edge of the screen.
class X11RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        script = std::make_unique<DesktopScript>();
        keptEdids = std::make_unique<KeptEdids>(*script);
        left = script->outputNamed("DUMMY0");
        right = script->outputNamed("DUMMY1");
        script->setEdid(left, readHexFixture("dell-u2415.edid.hex"));
        script->setEdid(right, readHexFixture("lg-1600x900.edid.hex"));
        rest.setProcessIdentifier(::getpid());
        platform = std::make_unique<X11Platform>(
            loop, RunningApplication{::getpid(), "com.zarnel.virelo", "Virelo"});
        build(platform->accessibility());

        start({"xterm", "-T", "alpha", "-geometry", "60x15+100+100"});
        start({"xterm", "-T", "beta", "-geometry", "50x20+900+500"});
        start({"xterm", "-class", "UXTerm", "-T", "gamma", "-geometry", "70x12+2100+80"});
        start({"xclock", "-geometry", "220x220+600+150"});
        start({"xclock", "-geometry", "300x250+2700+400"});
        start({"gtk3-widget-factory"});
        ASSERT_TRUE(waitUntil(loop, [&] {
            for (auto& client : clients)
                if (!client.window && !(client.window = script->clientWithPid(client.process.pid())))
                    return false;
            return true;
        }));
        // Every window placed and decorated before the capture, however the window manager does it.
        std::vector<xcb_window_t> windows;
        for (const auto& client : clients)
            windows.push_back(client.window);
        ASSERT_TRUE(script->waitUntilSettled(loop, windows));
        Client& gtk = clients.back();
        Rect visible = platform->screens().screens().at(0).visibleFrame;
        Rect frame = script->outerFrame(gtk.window);
        AXElement element{AXElement::Kind::window, gtk.process.pid(), std::int64_t(gtk.window)};
        platform->accessibility().setFrame(element, {visible.x, visible.y + 200},
                                           {frame.width, frame.height});
        ASSERT_TRUE(waitUntil(loop, [&] { return script->outerFrame(gtk.window).x == visible.x; }));
        ASSERT_TRUE(script->waitUntilSettled(loop, windows));
        ASSERT_TRUE(waitUntil(loop, [&] {
            auto listed = windowList->currentWindows();
            return std::all_of(clients.begin(), clients.end(), [&](const Client& c) {
                return std::any_of(listed.begin(), listed.end(),
                                   [&](const WindowInfo& w) { return w.id == std::int64_t(c.window); });
            });
        }));
    }
    void TearDown() override {
        if (!script)
            return;
        runProgram({"xrandr", "--output", "DUMMY1", "--mode", "1600x900", "--pos", "1920x0"});
        keptEdids.reset();
    }

    // The program's services over the X11 platform; what X11 does not provide (defaults, the login
    // item, the program itself) comes from a simulation.
    void build(Accessibility& accessibility) {
        services.reset();
        services = std::make_unique<Services>(PlatformInterfaces{
            .loop = loop,
            .screens = platform->screens(),
            .windowServer = platform->windowServer(),
            .workspace = platform->workspace(),
            .accessibility = accessibility,
            .keyMonitors = platform->keyEventMonitors(),
            .notifications = platform->notificationCenter(),
            .userDefaults = rest,
            .loginItems = rest,
            .processInfo = rest,
            .dataPaths = paths,
        });
        windowList = std::make_unique<WindowListProvider>(platform->windowServer(), platform->workspace());
        capture = &services->captureService();
        restore = &services->restoreService();
    }

    void start(const std::vector<std::string>& argv) { clients.push_back({ChildProcess(argv), 0}); }

    std::vector<Rect> frames() {
        std::vector<Rect> result;
        for (auto& client : clients)
            result.push_back(script->outerFrame(client.window));
        return result;
    }

    // Moves every window away from where it is.
    void scramble() {
        auto before = frames();
        int i = 0;
        for (auto& client : clients) {
            ASSERT_EQ(runProgram({"xdotool", "windowmove", "--sync", std::to_string(client.window),
                                  std::to_string(300 + 150 * i), std::to_string(250 + 60 * i)}),
                      0);
            ++i;
        }
        auto after = frames();
        for (std::size_t k = 0; k < after.size(); ++k)
            ASSERT_FALSE(within(after[k], before[k], 2)) << k;
        // The program's loop runs between a capture and a restore; what it read before is gone then
        // (metacity tells no one but the owner of a moved window).
        loop.runOnce(0);
    }

    struct Client {
        ChildProcess process;
        xcb_window_t window;
    };

    PollEventLoop loop;
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    SimulatedDesktop rest;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<KeptEdids> keptEdids;
    std::uint32_t left = 0, right = 0;
    std::unique_ptr<X11Platform> platform;
    std::unique_ptr<Services> services;
    std::unique_ptr<WindowListProvider> windowList;
    CaptureService* capture = nullptr;
    RestoreService* restore = nullptr;
    std::vector<Client> clients;
};

TEST_F(X11RoundTripTest, CapturedWindowsComeBackAndStayOnTheRemainingMonitorWhenOneIsOff) {
    SavedLayout layout =
        capture->captureLayout("Desk", SavedLayoutKind::appSpecific, capture->resolveCaptureProfileID());
    ASSERT_EQ(layout.entries.size(), clients.size());
    std::vector<Rect> saved = frames();

    scramble();
    RestoreResult result = restore->restore(layout);
    EXPECT_TRUE(result.isFullSuccess()) << result.matched << " of " << result.totalSaved << ": "
                                        << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_TRUE(waitUntil(loop, [&] {
        auto now = frames();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!within(now[i], saved[i], 2))
                return false;
        return true;
    }));
    double largest = 0;
    auto now = frames();
    for (std::size_t i = 0; i < now.size(); ++i)
        largest = std::max({largest, std::abs(now[i].x - saved[i].x), std::abs(now[i].y - saved[i].y)});
    const char* manager = std::getenv("VIRELO_WM");
    std::printf("largest position error after the restore under %s: %.0f px\n", manager ? manager : "openbox",
                largest);
    RecordProperty("largestPositionError", static_cast<int>(largest));

    ASSERT_EQ(runProgram({"xrandr", "--output", "DUMMY1", "--off"}), 0);
    ASSERT_TRUE(waitUntil(loop, [&] { return platform->screens().screens().size() == 1; }));
    Rect remaining = platform->screens().screens().at(0).visibleFrame;
    result = restore->restore(layout);
    EXPECT_TRUE(result.isFullSuccess()) << result.matched << " of " << result.totalSaved;
    EXPECT_TRUE(waitUntil(loop,
                          [&] {
                              auto now = frames();
                              return std::all_of(now.begin(), now.end(), [&](const Rect& frame) {
                                  return remaining.contains(frame);
                              });
                          }))
        << "visible frame " << remaining.width << "x" << remaining.height;
}

TEST_F(X11RoundTripTest, OutputsWithoutEdidShareAnIdentifierAndEachGetsItsOwnWindowsBack) {
    script->removeEdid(left);
    script->removeEdid(right);
    ASSERT_TRUE(waitUntil(loop, [&] {
        auto displays = services->displaySnapshotProvider().currentSnapshot().displays;
        return displays.size() == 2 && std::all_of(displays.begin(), displays.end(),
                                                   [](const auto& d) { return d.stableID == "0-0-0"; });
    }));
    SavedLayout layout =
        capture->captureLayout("Desk", SavedLayoutKind::appSpecific, capture->resolveCaptureProfileID());
    ASSERT_EQ(layout.entries.size(), clients.size());
    std::vector<Rect> saved = frames();

    scramble();
    RestoreResult result = restore->restore(layout);
    EXPECT_TRUE(result.isFullSuccess()) << result.matched << " of " << result.totalSaved;
    EXPECT_TRUE(waitUntil(loop, [&] {
        auto now = frames();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!within(now[i], saved[i], 2))
                return false;
        return true;
    }));
    auto now = frames();
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_TRUE(within(now[i], saved[i], 2))
            << i << ": saved at " << saved[i].x << "," << saved[i].y << " " << saved[i].width << "x"
            << saved[i].height << ", came back at " << now[i].x << "," << now[i].y << " " << now[i].width
            << "x" << now[i].height;
}

TEST_F(X11RoundTripTest, AWindowThatClosesWhileTheRestoreMovesItFailsAloneAndTheOthersComeBack) {
    SavedLayout layout =
        capture->captureLayout("Desk", SavedLayoutKind::appSpecific, capture->resolveCaptureProfileID());
    ASSERT_EQ(layout.entries.size(), clients.size());
    std::vector<Rect> saved = frames();

    VanishingWindow vanishing(platform->accessibility(), *script, platform->connection());
    vanishing.victim = clients[1].window;
    vanishing.victimPid = clients[1].process.pid();
    build(vanishing);
    scramble();
    RestoreResult result = restore->restore(layout);
    EXPECT_EQ(result.totalSaved, 6);
    EXPECT_EQ(result.matched, 5);
    EXPECT_EQ(result.moveFailureCount, 1);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("position=invalidUIElement"), std::string::npos) << result.errors[0];
    EXPECT_TRUE(waitUntil(loop, [&] {
        for (std::size_t i = 0; i < clients.size(); ++i)
            if (i != 1 && !within(script->outerFrame(clients[i].window), saved[i], 2))
                return false;
        return true;
    }));
}

TEST_F(X11RoundTripTest, XtermAddedToTheExcludedAppsByItsOwnIdentifierIsLeftOutOfTheCapture) {
    const std::optional<RunningApplication> xterm =
        platform->workspace().runningApplication(clients[0].process.pid());
    ASSERT_TRUE(xterm && xterm->bundleIdentifier);
    ExclusionListModel exclusions(services->settingsStore(), &platform->workspace());
    exclusions.loadExclusions();
    ASSERT_TRUE(exclusions.addBundleID(*xterm->bundleIdentifier)) << *xterm->bundleIdentifier;

    SavedLayout layout =
        capture->captureLayout("Desk", SavedLayoutKind::appSpecific, capture->resolveCaptureProfileID());
    // Both xterms of the default class are left out; the one of another class stays.
    EXPECT_EQ(layout.entries.size(), clients.size() - 2);
    for (const SavedLayoutEntry& entry : layout.entries)
        EXPECT_NE(entry.bundleIdentifier, xterm->bundleIdentifier);
}

} // namespace
