#include "Virelo/platform/x11/X11Screens.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "support/TestDesktop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

using namespace virelo;
using namespace virelo::testing;

namespace {

// The test desktop: DUMMY0 1920x1200 at 0,0 (primary) and DUMMY1 1600x900 at 1920,0.
class X11ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        script = std::make_unique<DesktopScript>();
        keptEdids = std::make_unique<KeptEdids>(*script);
        connection = std::make_unique<X11Connection>(loop);
        clientWindows = std::make_unique<X11ClientWindows>(*connection);
        screens = std::make_unique<X11Screens>(*connection, *clientWindows);
        left = script->outputNamed("DUMMY0");
        right = script->outputNamed("DUMMY1");
        ASSERT_NE(left, 0u);
        ASSERT_NE(right, 0u);
    }
    void TearDown() override {
        if (!script)
            return;
        keptEdids.reset();
        script->deleteProperty(script->root(), "RESOURCE_MANAGER");
        for (auto window : created)
            script->destroyWindow(window);
        // The next test starts with the whole monitors visible again.
        if (!created.empty()) {
            EXPECT_TRUE(waitUntil(loop, [&] {
                auto all = screens->screens();
                return std::all_of(all.begin(), all.end(),
                                   [](const ScreenDescription& s) { return s.visibleFrame == s.frame; });
            }));
        }
    }

    PollEventLoop loop;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<KeptEdids> keptEdids;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11ClientWindows> clientWindows;
    std::unique_ptr<X11Screens> screens;
    std::uint32_t left = 0, right = 0;
    std::vector<xcb_window_t> created;
};

TEST_F(X11ScreensTest, MonitorsWithEdidsGiveFramesDisplayNumbersAndHardware) {
    script->setEdid(left, readHexFixture("dell-u2415.edid.hex"));
    script->setEdid(right, readHexFixture("lg-1600x900.edid.hex"));

    auto all = screens->screens();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].frame, (Rect{0, 0, 1920, 1200}));
    EXPECT_EQ(all[1].frame, (Rect{1920, 0, 1600, 900}));
    EXPECT_EQ(all[0].visibleFrame, all[0].frame);
    EXPECT_EQ(all[1].visibleFrame, all[1].frame);
    EXPECT_EQ(all[0].displayNumber, left);
    EXPECT_EQ(all[1].displayNumber, right);
    EXPECT_EQ(all[0].backingScaleFactor, 1.0);

    auto dell = screens->displayHardware(left);
    EXPECT_EQ(dell.vendorNumber, 0x10ACu);
    EXPECT_EQ(dell.modelNumber, 0xA0C4u);
    EXPECT_EQ(dell.serialNumber, 0x4C4C3533u);
    EXPECT_EQ(dell.pixelsWide, 1920u);
    EXPECT_EQ(dell.pixelsHigh, 1200u);
    EXPECT_FALSE(dell.isBuiltin);

    auto lg = screens->displayHardware(right);
    EXPECT_EQ(lg.vendorNumber, 0x1E6Du);
    EXPECT_EQ(lg.modelNumber, 0x5B0Bu);
    EXPECT_EQ(lg.serialNumber, 0u);
    EXPECT_EQ(lg.pixelsWide, 1600u);
    EXPECT_EQ(lg.pixelsHigh, 900u);

    // Another monitor plugged in where one was, between two tasks: its own EDID counts.
    loop.runOnce(0);
    script->setEdid(left, readHexFixture("lg-1600x900.edid.hex"));
    screens->screens();
    EXPECT_EQ(screens->displayHardware(left).vendorNumber, 0x1E6Du);
    loop.runOnce(0);
    script->removeEdid(right);
    screens->screens();
    EXPECT_EQ(screens->displayHardware(right).vendorNumber, 0u);
}

TEST_F(X11ScreensTest, TheTestDesktopsMonitorsComeWithEdidsOfTheirOwn) {
    const char* edid = std::getenv("VIRELO_EDID");
    if (edid && std::string_view(edid) == "none")
        GTEST_SKIP() << "the desktop was started without EDIDs";
    auto wide = screens->displayHardware(left);
    auto slim = screens->displayHardware(right);
    // "VRL", as the three letters of a manufacturer id pack into its two bytes.
    EXPECT_EQ(wide.vendorNumber, 0x5A4Cu);
    EXPECT_EQ(slim.vendorNumber, 0x5A4Cu);
    EXPECT_NE(wide.modelNumber, slim.modelNumber);
    EXPECT_NE(wide.serialNumber, 0u);
    EXPECT_NE(wide.serialNumber, slim.serialNumber);
}

TEST_F(X11ScreensTest, WithoutEdidTheIdentityIsZeroAndAnUnknownNumberGivesNothing) {
    script->removeEdid(left);
    auto hardware = screens->displayHardware(left);
    EXPECT_EQ(hardware.vendorNumber, 0u);
    EXPECT_EQ(hardware.modelNumber, 0u);
    EXPECT_EQ(hardware.serialNumber, 0u);
    EXPECT_EQ(hardware.pixelsWide, 1920u);

    EXPECT_EQ(screens->displayHardware(0x7FFFFFF), DisplayHardware{});
}

TEST_F(X11ScreensTest, DockStrutShrinksTheVisibleFrameOfItsMonitorOnly) {
    xcb_atom_t dock = script->atom("_NET_WM_WINDOW_TYPE_DOCK");
    // A 30-pixel panel along the top of the right monitor.
    std::uint32_t strut[12] = {0, 0, 30, 0, 0, 0, 0, 0, 1920, 3519, 0, 0};
    created.push_back(script->createWindow(1920, 0, 1600, 30, [&](xcb_window_t window) {
        script->setProperty(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &dock, 1);
        script->setProperty(window, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, strut, 12);
    }));

    Rect expected{1920, 30, 1600, 870};
    std::vector<ScreenDescription> all;
    EXPECT_TRUE(waitUntil(loop,
                          [&] {
                              all = screens->screens();
                              return all.size() == 2 && all[1].visibleFrame == expected;
                          }))
        << "right visible frame: " << all.at(1).visibleFrame.y;
    EXPECT_EQ(all[0].visibleFrame, (Rect{0, 0, 1920, 1200}));

    // What is known of the struts follows the dock's changes of them.
    xcb_window_t panel = created.back();
    std::uint32_t taller[12] = {0, 0, 50, 0, 0, 0, 0, 0, 1920, 3519, 0, 0};
    std::uint32_t whole[4] = {0, 0, 20, 0};
    struct Change {
        std::string what;
        std::function<void()> make;
        Rect right;
    };
    std::vector<Change> changes{
        {"a taller strut",
         [&] { script->setProperty(panel, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, taller, 12); },
         {1920, 50, 1600, 850}},
        {"the partial strut taken away, an old-style one given",
         [&] {
             script->deleteProperty(panel, "_NET_WM_STRUT_PARTIAL");
             script->setProperty(panel, "_NET_WM_STRUT", XCB_ATOM_CARDINAL, 32, whole, 4);
         },
         {1920, 20, 1600, 880}},
        {"no strut at all", [&] { script->deleteProperty(panel, "_NET_WM_STRUT"); }, {1920, 0, 1600, 900}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        script->sync();
        EXPECT_TRUE(waitUntil(loop, [&] {
            all = screens->screens();
            return all.size() == 2 && all[1].visibleFrame == change.right;
        }));
    }
}

TEST_F(X11ScreensTest, WithoutDockStrutsTheWorkAreaBoundsEachVisibleFrame) {
    // A strut on a window that is no dock: the window manager counts it in the work area, which
    // spans every monitor.
    std::uint32_t strut[12] = {0, 0, 40, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
    created.push_back(script->createWindow(100, 100, 300, 100, [&](xcb_window_t window) {
        script->setProperty(window, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, strut, 12);
    }));

    std::vector<ScreenDescription> all;
    EXPECT_TRUE(waitUntil(loop, [&] {
        all = screens->screens();
        return all.size() == 2 && all[0].visibleFrame == Rect{0, 40, 1920, 1160};
    }));
    EXPECT_EQ(all.at(1).visibleFrame, (Rect{1920, 40, 1600, 860}));
}

TEST_F(X11ScreensTest, ScaleComesFromXftDpi) {
    struct Case {
        const char* resources;
        double scale;
    };
    for (auto [resources, scale] :
         {Case{"Xft.dpi:\t144\n", 1.5}, Case{"Xcursor.size:\t24\nXft.dpi: 192\n", 2.0},
          Case{"Xft.dpi:\tninety\n", 1.0}, Case{"Xft.dpi:\tnan\n", 1.0}, Case{"Xft.dpi:\t0\n", 1.0},
          Case{"Xft.antialias:\t1\n", 1.0}}) {
        SCOPED_TRACE(resources);
        script->setProperty(script->root(), "RESOURCE_MANAGER", XCB_ATOM_STRING, 8, resources,
                            static_cast<std::uint32_t>(std::strlen(resources)));
        script->sync();
        auto all = screens->screens();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].backingScaleFactor, scale);
        EXPECT_EQ(all[1].backingScaleFactor, scale);
    }
}

// The list of windows reads the screens ahead, in its round trip; a change made after that, within
// the same task, must not be answered from it.
TEST_F(X11ScreensTest, WhatIsReadAheadWithTheWindowsGivesWayToALaterChange) {
    const char* before = "Xft.dpi:\t96\n";
    const char* after = "Xft.dpi:\t144\n";
    script->setProperty(script->root(), "RESOURCE_MANAGER", XCB_ATOM_STRING, 8, before,
                        static_cast<std::uint32_t>(std::strlen(before)));
    script->sync();
    loop.runOnce(0);
    clientWindows->all({});
    // Round trips of ours: the first makes sure what was read ahead was answered before the change,
    // the second brings the change's event, as any read in between would.
    clientWindows->rootProperty("_NET_ACTIVE_WINDOW");
    script->setProperty(script->root(), "RESOURCE_MANAGER", XCB_ATOM_STRING, 8, after,
                        static_cast<std::uint32_t>(std::strlen(after)));
    script->sync();
    clientWindows->rootProperty("_NET_CLIENT_LIST");
    auto all = screens->screens();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].backingScaleFactor, 1.5);

    // Without a change the screens come from what was read ahead, and are the same.
    loop.runOnce(0);
    clientWindows->all({});
    EXPECT_EQ(screens->screens(), all);
}

} // namespace
