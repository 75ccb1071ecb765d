#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/services/Services.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

constexpr std::uint32_t builtInNumber = 1;
constexpr std::uint32_t externalNumber = 2;

// A laptop panel with a top bar on the left and a larger external display on the right; three
// applications with two windows each, three windows on each display. The program's own services,
// built over the simulated desktop and stores in a temporary folder.
class CaptureRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop.setScreens({
            {{.frame = {0, 0, 1440, 900}, .visibleFrame = {0, 25, 1440, 875}, .displayNumber = builtInNumber},
             {.vendorNumber = 1552,
              .modelNumber = 41001,
              .serialNumber = 7,
              .pixelsWide = 2880,
              .pixelsHigh = 1800,
              .isBuiltin = true}},
            {{.frame = {1440, 0, 2560, 1440},
              .visibleFrame = {1440, 0, 2560, 1440},
              .displayNumber = externalNumber},
             {.vendorNumber = 4268,
              .modelNumber = 16642,
              .serialNumber = 90210,
              .pixelsWide = 2560,
              .pixelsHigh = 1440}},
        });
        desktop.addApplication(
            {.pid = 101, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addApplication(
            {.pid = 102, .bundleIdentifier = "org.example.viewer", .localizedName = "Viewer"});
        desktop.addApplication(
            {.pid = 103, .bundleIdentifier = "org.example.terminal", .localizedName = "Terminal"});
        addWindow(11, 101, "Editor", "main.cpp", {40, 60, 900, 700});
        addWindow(12, 101, "Editor", "notes.md", {1500, 100, 1200, 900});
        addWindow(21, 102, "Viewer", "Photo 1", {300, 200, 800, 600});
        addWindow(22, 102, "Viewer", "Photo 2", {2800, 300, 1000, 800});
        addWindow(31, 103, "Terminal", "shell", {100, 500, 700, 350});
        addWindow(32, 103, "Terminal", "build", {2000, 900, 1200, 500});
    }

    void addWindow(std::int64_t number, std::int32_t pid, std::string owner, std::string title, Rect frame) {
        desktop.addWindow({.number = number,
                           .pid = pid,
                           .ownerName = std::move(owner),
                           .title = std::move(title),
                           .frame = frame});
    }

    std::vector<Rect> visibleFrames() const {
        std::vector<Rect> out;
        for (const auto& screen : desktop.screens())
            out.push_back(screen.visibleFrame);
        return out;
    }

    ManualEventLoop loop;
    SimulatedDesktop desktop;
    TemporaryFolder folder;
    Services services{desktop.interfaces(loop, AppSupportPaths(folder / "Virelo"))};
    CaptureService& capture = services.captureService();
    RestoreService& restore = services.restoreService();
    ProfileStore& profileStore = services.profileStore();
};

bool within(const Rect& a, const SavedLayoutFrame& b, double tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

} // namespace

TEST_F(CaptureRestoreTest, CapturedLayoutComesBackAndFitsOnTheDisplaysThatRemain) {
    const Uuid profileID = capture.resolveCaptureProfileID();
    EXPECT_EQ(profileStore.loadProfiles().back().name, "2-Display Setup");
    const SavedLayout layout = capture.captureLayout("Desk", SavedLayoutKind::appSpecific, profileID);
    ASSERT_EQ(layout.entries.size(), 6u);
    std::map<std::string, SavedLayoutFrame> saved; // by window title
    for (const auto& entry : layout.entries) {
        ASSERT_TRUE(entry.windowTitle.has_value());
        EXPECT_EQ(entry.windowSubrole, "AXStandardWindow");
        saved[*entry.windowTitle] = entry.frame;
    }

    // Every window moved and resized, some across displays.
    for (auto window : desktop.windows()) {
        const Rect& f = window.frame;
        desktop.window(window.number)->frame = {std::fmod(f.x + 1370, 3800), f.y + 45, f.width - 160,
                                                f.height - 90};
        ASSERT_FALSE(within(desktop.window(window.number)->frame, saved.at(window.title), 2.0));
    }

    {
        SCOPED_TRACE("both displays connected");
        const RestoreResult result = restore.restore(layout);
        EXPECT_TRUE(result.isFullSuccess());
        EXPECT_EQ(result, RestoreResult(6, 6, 0, {}, 0, 0));
        for (const auto& window : desktop.windows()) {
            SCOPED_TRACE(window.title);
            EXPECT_TRUE(within(window.frame, saved.at(window.title), 2.0));
        }
    }

    desktop.removeScreen(externalNumber);
    {
        SCOPED_TRACE("external display removed");
        const RestoreResult result = restore.restore(layout);
        EXPECT_EQ(result, RestoreResult(6, 6, 0, {}, 0, 0));
        const std::vector<Rect> frames = visibleFrames();
        ASSERT_EQ(frames.size(), 1u);
        const std::set<std::string> savedOnBuiltIn{"main.cpp", "Photo 1", "shell"};
        for (const auto& window : desktop.windows()) {
            SCOPED_TRACE(window.title);
            EXPECT_TRUE(frames[0].contains(window.frame));
            // The windows saved on the built-in display go back exactly where they were.
            if (savedOnBuiltIn.contains(window.title)) {
                EXPECT_TRUE(within(window.frame, saved.at(window.title), 2.0));
            }
        }
    }
}
