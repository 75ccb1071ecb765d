#include "Virelo/engine/WindowListProvider.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace virelo {
namespace {

class WindowListProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop.addApplication({.pid = 10, .bundleIdentifier = "org.example.mail", .localizedName = "Mail"});
        desktop.addApplication(
            {.pid = 20, .bundleIdentifier = "org.example.browser", .localizedName = "Browser"});
        desktop.addApplication({.pid = 30, .bundleIdentifier = std::nullopt, .localizedName = "tool"});
        desktop.addApplication(
            {.pid = 40, .bundleIdentifier = "org.example.gone", .localizedName = "Gone", .terminated = true});
    }

    static SimulatedWindow window(std::int64_t number, std::int32_t pid, std::string owner,
                                  Rect frame = {0, 0, 400, 300}) {
        return {.number = number,
                .pid = pid,
                .ownerName = std::move(owner),
                .title = "w" + std::to_string(number),
                .frame = frame};
    }

    // A well-formed description; cases knock fields out of it.
    static WindowDescription description(std::int64_t number, std::string owner = "App") {
        return {.number = number,
                .ownerName = std::move(owner),
                .bounds = WindowServerBounds{10, 20, 400, 300},
                .name = "Title",
                .isOnScreen = true,
                .ownerPID = 10};
    }

    std::vector<WindowInfo> windowsFrom(std::vector<WindowDescription> descriptions) {
        desktop.injectWindowDescriptions(std::move(descriptions));
        return WindowListProvider(desktop, desktop).currentWindows();
    }

    static std::vector<std::int64_t> ids(const std::vector<WindowInfo>& windows) {
        std::vector<std::int64_t> out;
        for (const auto& w : windows)
            out.push_back(w.id);
        return out;
    }

    SimulatedDesktop desktop;
};

TEST_F(WindowListProviderTest, ReadsTheModelOrderedByApplicationNameKeepingFrontToBackWithinOne) {
    desktop.addWindow(window(1, 10, "Mail"));
    desktop.addWindow(window(2, 20, "Browser"));
    desktop.addWindow(window(3, 10, "Mail"));
    desktop.addWindow(window(4, 30, "tool"));
    desktop.addWindow(window(5, 20, "Browser"));
    desktop.addWindow(window(6, 10, "Mail"));
    desktop.window(6)->onScreen = false;

    auto windows = WindowListProvider(desktop, desktop).currentWindows();

    EXPECT_EQ(ids(windows), (std::vector<std::int64_t>{2, 5, 1, 3, 4}));
    EXPECT_EQ(windows[0], (WindowInfo{.id = 2,
                                      .appName = "Browser",
                                      .bundleIdentifier = "org.example.browser",
                                      .ownerPID = 20,
                                      .title = "w2",
                                      .frame = {0, 0, 400, 300},
                                      .isOnScreen = true}));
}

TEST_F(WindowListProviderTest, SortsByCodePointsNotByLocale) {
    // Upper case before lower case, and a letter outside ASCII after both.
    auto windows = windowsFrom({description(1, "\u00C4rger"), description(2, "mail"), description(3, "Zeta"),
                                description(4, "Browser"), description(5, "Zeta")});
    EXPECT_EQ(ids(windows), (std::vector<std::int64_t>{4, 3, 5, 2, 1}));
}

TEST_F(WindowListProviderTest, BundleIdentifierComesFromTheRunningApplicationOfTheOwner) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> pid;
        std::optional<std::int32_t> ownerPID;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> named = std::nullopt; // what the window names itself
    };
    const Case cases[] = {
        {"running application", 10, 10, "org.example.mail"},
        {"application without identifier", 30, 30, std::nullopt},
        {"process has ended", 40, 40, std::nullopt},
        {"no such process", 99, 99, std::nullopt},
        {"pid missing", std::nullopt, std::nullopt, std::nullopt},
        {"pid beyond 32 bits", std::int64_t{1} << 32 | 10, std::nullopt, std::nullopt},
        {"window names its application", 10, 10, "org.example.editor", "org.example.editor"},
        {"named by a process without identifier", 30, 30, "org.example.editor", "org.example.editor"},
        {"named by a process that has ended", 40, 40, std::nullopt, "org.example.editor"},
        {"named without a pid", std::nullopt, std::nullopt, std::nullopt, "org.example.editor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = description(1);
        d.ownerPID = c.pid;
        d.ownerBundleIdentifier = c.named;
        auto windows = windowsFrom({d});
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].ownerPID, c.ownerPID);
        EXPECT_EQ(windows[0].bundleIdentifier, c.bundleIdentifier);
    }
}

TEST_F(WindowListProviderTest, SkipsChromeIncompleteDescriptionsAndSmallWindows) {
    struct Case {
        const char* what;
        void (*change)(WindowDescription&);
        bool kept;
    };
    const Case cases[] = {
        {"complete", [](WindowDescription&) {}, true},
        {"no window number", [](WindowDescription& d) { d.number.reset(); }, false},
        {"no owner name", [](WindowDescription& d) { d.ownerName.reset(); }, false},
        {"no bounds", [](WindowDescription& d) { d.bounds.reset(); }, false},
        {"Window Server", [](WindowDescription& d) { d.ownerName = "Window Server"; }, false},
        {"Control Centre", [](WindowDescription& d) { d.ownerName = "Control Centre"; }, false},
        {"Notification Centre", [](WindowDescription& d) { d.ownerName = "Notification Centre"; }, false},
        {"other spelling", [](WindowDescription& d) { d.ownerName = "Control Center"; }, true},
        {"other case", [](WindowDescription& d) { d.ownerName = "control centre"; }, true},
        {"trailing blank", [](WindowDescription& d) { d.ownerName = "Window Server "; }, true},
        {"49.9 wide",
         [](WindowDescription& d) {
             d.bounds = WindowServerBounds{0, 0, 49.9, 300};
         },
         false},
        {"49.9 high",
         [](WindowDescription& d) {
             d.bounds = WindowServerBounds{0, 0, 300, 49.9};
         },
         false},
        {"exactly 50 by 50",
         [](WindowDescription& d) {
             d.bounds = WindowServerBounds{0, 0, 50, 50};
         },
         true},
        {"no width key", [](WindowDescription& d) { d.bounds->width.reset(); }, false},
        {"NaN height", [](WindowDescription& d) { d.bounds->height = std::nan(""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = description(7);
        c.change(d);
        EXPECT_EQ(windowsFrom({d}).size(), c.kept ? 1u : 0u);
    }
}

TEST_F(WindowListProviderTest, MissingOptionalFieldsTakeTheirDefaults) {
    WindowDescription d{
        .number = 3, .ownerName = "App", .bounds = WindowServerBounds{.width = 60, .height = 70}};
    auto windows = windowsFrom({d});
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], (WindowInfo{.id = 3, .appName = "App", .frame = {0, 0, 60, 70}}));
}

TEST_F(WindowListProviderTest, NothingReadableGivesAnEmptyList) {
    EXPECT_TRUE(WindowListProvider(desktop, desktop).currentWindows().empty());
    EXPECT_TRUE(windowsFrom({}).empty());
}

TEST(WindowInfoTest, FrameDescriptionTruncatesTowardsZero) {
    struct Case {
        Rect frame;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{12.7, 40, 800, 600.5}, "12, 40 \u2014 800\u00D7600"},
        {{-0.5, -12.9, 0.99, 1e20}, "0, -12 \u2014 0\u00D7100000000000000000000"},
        {{std::nan(""), inf, -inf, 3}, "nan, inf \u2014 -inf\u00D73"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowInfo{.frame = c.frame}.frameDescription(), c.text);
}

} // namespace
} // namespace virelo
