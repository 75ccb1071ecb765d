#include "Virelo/engine/RunningApplicationResolver.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>

using namespace virelo;

TEST(RunningApplicationResolverTest, OwnerThenBundleIdentifierThenName) {
    SimulatedDesktop desktop;
    desktop.addApplication(
        {.pid = 10, .bundleIdentifier = "org.example.gone", .localizedName = "Editor", .terminated = true});
    desktop.addApplication({.pid = 11, .bundleIdentifier = std::nullopt, .localizedName = "Editor"});
    desktop.addApplication({.pid = 12, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
    desktop.addApplication({.pid = 13, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
    desktop.addApplication(
        {.pid = 14, .bundleIdentifier = "org.example.gone", .localizedName = std::nullopt});
    RunningApplicationResolver resolver(desktop);

    struct Case {
        const char* what;
        std::optional<std::int32_t> ownerPID;
        std::optional<std::string> bundleIdentifier;
        std::string appName;
        std::optional<std::int32_t> pid;
    };
    const std::vector<Case> cases{
        {"the window's own process wins, running or not", 99, "org.example.editor", "Editor", 99},
        {"first application with the bundle identifier", std::nullopt, "org.example.editor", "Other", 12},
        {"an ended application is passed over", std::nullopt, "org.example.gone", "Nobody", 14},
        {"unknown bundle identifier falls back to the name", std::nullopt, "org.example.missing", "Editor",
         11},
        {"no bundle identifier: first running application of that name", std::nullopt, std::nullopt, "Editor",
         11},
        {"a name no running application has", std::nullopt, std::nullopt, "Viewer", std::nullopt},
        {"an empty name does not match an application without a name", std::nullopt, std::nullopt, "",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowInfo window;
        window.appName = c.appName;
        window.bundleIdentifier = c.bundleIdentifier;
        window.ownerPID = c.ownerPID;
        EXPECT_EQ(resolver.resolvePID(window), c.pid);
    }
}
