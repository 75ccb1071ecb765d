#include "Virelo/engine/AXWindowSnapshotProvider.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {

// Applications in workspace order: one without windows first, so the pass must go on past it.
class AXWindowSnapshotProviderTest : public testing::Test {
protected:
    void SetUp() override {
        desktop.addApplication({.pid = 30, .bundleIdentifier = "org.example.idle", .localizedName = "Idle"});
        desktop.addApplication(
            {.pid = 40, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addApplication({.pid = 41, .bundleIdentifier = std::nullopt, .localizedName = "Shell"});
        desktop.addApplication(
            {.pid = 42, .bundleIdentifier = "org.example.gone", .localizedName = "Gone", .terminated = true});
        desktop.addApplication(
            {.pid = 43, .bundleIdentifier = "org.example.daemon", .localizedName = std::nullopt});
        // Front to back: a window of the shell is frontmost, the editor's order is kept.
        addWindow(5, 41, "", {0, 0, 50, 50});
        addWindow(1, 40, "Notes", {100, 80, 900, 700});
        addWindow(2, 40, "Palette", {10, 10, 49.9, 400});
        addWindow(3, 40, "Draft", {1200, 80, 600, 500}, "AXDialog");
        addWindow(4, 40, "Toolbar", {10, 10, 400, 49.9});
        addWindow(6, 42, "Old", {0, 0, 300, 300});
        addWindow(7, 43, "Hidden", {0, 0, 300, 300});
    }

    void addWindow(std::int64_t number, std::int32_t pid, std::string title, Rect frame,
                   std::string subrole = "AXStandardWindow") {
        desktop.addWindow({.number = number,
                           .pid = pid,
                           .ownerName = "",
                           .title = std::move(title),
                           .frame = frame,
                           .subrole = std::move(subrole)});
    }

    SimulatedDesktop desktop;
    AXWindowSnapshotProvider provider{desktop, desktop};
};

AXWindowSnapshot snapshot(std::optional<std::string> bundle, std::string app, std::string title, Rect frame,
                          std::optional<std::string> subrole = "AXStandardWindow") {
    return {std::move(bundle), std::move(app), std::move(title), "AXWindow", std::move(subrole), frame};
}

} // namespace

TEST_F(AXWindowSnapshotProviderTest, ReadsEveryNamedLiveApplicationInOrder) {
    EXPECT_EQ(provider.snapshots(),
              (std::vector<AXWindowSnapshot>{
                  snapshot("org.example.editor", "Editor", "Notes", {100, 80, 900, 700}),
                  snapshot("org.example.editor", "Editor", "Draft", {1200, 80, 600, 500}, "AXDialog"),
                  snapshot(std::nullopt, "Shell", "", {0, 0, 50, 50}),
              }));
}

TEST_F(AXWindowSnapshotProviderTest, FailedReadsLeaveOutWindowsOrOnlyTheirTexts) {
    desktop.replaceRead(desktop.windowElement(1), "AXTitle", {AXError::cannotComplete, AXValue("Notes")});
    desktop.replaceRead(desktop.windowElement(1), "AXRole", {AXError::success, AXValue(AXPoint{1, 1})});
    desktop.replaceRead(desktop.windowElement(3), "AXSize", {AXError::success, AXValue(AXPoint{600, 500})});
    desktop.replaceRead(desktop.windowElement(5), "AXPosition", {AXError::noValue, std::nullopt});
    auto snapshots = provider.snapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].title, "");
    EXPECT_EQ(snapshots[0].role, std::nullopt);
    EXPECT_EQ(snapshots[0].subrole, "AXStandardWindow");
    EXPECT_EQ(snapshots[0].frame, (Rect{100, 80, 900, 700}));
}

TEST_F(AXWindowSnapshotProviderTest, AnApplicationWithoutAWindowListIsSkipped) {
    const AXCopyResult answers[] = {{AXError::cannotComplete, AXValue(AXValue::List{})},
                                    {AXError::success, std::nullopt},
                                    {AXError::success, AXValue("windows")}};
    for (const auto& answer : answers) {
        desktop.replaceRead(desktop.applicationElement(40), "AXWindows", answer);
        auto snapshots = provider.snapshots();
        ASSERT_EQ(snapshots.size(), 1u);
        EXPECT_EQ(snapshots[0].appName, "Shell");
    }
}

TEST_F(AXWindowSnapshotProviderTest, WithoutAccessEverythingIsLeftOut) {
    desktop.setAccessibilityAvailable(false);
    EXPECT_TRUE(provider.snapshots().empty());
}

TEST_F(AXWindowSnapshotProviderTest, ASizeThatIsNoNumberIsLeftOut) {
    desktop.window(1)->frame.width = std::numeric_limits<double>::quiet_NaN();
    auto snapshots = provider.snapshots();
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].title, "Draft");
}

TEST(AXWindowSnapshotProviderTwoApplicationsInOneProcess, EachWindowIsListedOnceUnderTheApplicationItShows) {
    // A browser showing two installed web applications: one process, listed once for each.
    SimulatedDesktop desktop;
    desktop.addApplication({.pid = 50, .bundleIdentifier = "org.example.mail", .localizedName = "Mail"});
    desktop.addApplication({.pid = 50, .bundleIdentifier = "org.example.chat", .localizedName = "Chat"});
    desktop.addWindow(
        {.number = 1, .pid = 50, .ownerName = "Chat", .title = "Room", .frame = {0, 0, 400, 300}});
    desktop.addWindow(
        {.number = 2, .pid = 50, .ownerName = "Mail", .title = "Inbox", .frame = {500, 0, 400, 300}});
    EXPECT_EQ(AXWindowSnapshotProvider(desktop, desktop).snapshots(),
              (std::vector<AXWindowSnapshot>{
                  snapshot("org.example.chat", "Chat", "Room", {0, 0, 400, 300}),
                  snapshot("org.example.mail", "Mail", "Inbox", {500, 0, 400, 300}),
              }));
}
