#include "Virelo/platform/xdg/HelpPages.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <map>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {
xdg::EnvironmentLookup environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        auto found = values.find(std::string(name));
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
}

const char* page = "virelo/help/accessibility.html";
} // namespace

TEST(AccessibilitySettingsLink, FindsThePageBesideTheProgramBeforeTheDataFolders) {
    TemporaryFolder root;
    TemporaryFolder::write(root / "prefix/share" / page, "<html></html>");
    TemporaryFolder::write(root / "data" / page, "<html></html>");
    auto env = environment({{"XDG_DATA_DIRS", (root / "data").string()}, {"HOME", "/nonexistent"}});

    EXPECT_EQ(accessibilitySettingsLink(root / "prefix/bin/virelo", env),
              "file://" + (root / "prefix/share" / page).string());
    EXPECT_EQ(accessibilitySettingsLink(root / "elsewhere/virelo", env),
              "file://" + (root / "data" / page).string());
}

TEST(AccessibilitySettingsLink, LooksInTheUsersDataFolderAndEncodesThePath) {
    TemporaryFolder root;
    TemporaryFolder::write(root / "my data" / page, "<html></html>");
    auto env =
        environment({{"XDG_DATA_HOME", (root / "my data").string()}, {"XDG_DATA_DIRS", "relative/share"}});
    EXPECT_EQ(accessibilitySettingsLink("/nowhere/bin/virelo", env),
              "file://" + root.path().string() + "/my%20data/" + page);
}

TEST(AccessibilitySettingsLink, IsAbsentWhenThePageIsNowhere) {
    TemporaryFolder root;
    auto env =
        environment({{"XDG_DATA_HOME", root.path().string()}, {"XDG_DATA_DIRS", root.path().string()}});
    EXPECT_EQ(accessibilitySettingsLink(root / "bin/virelo", env), std::nullopt);
}

TEST(AccessibilitySettingsLink, AProgramRunFromItsBuildFolderFindsTheBuiltPage) {
    SimulatedDesktop desktop;
    desktop.setBundlePath("/nowhere/bin/virelo");
    auto link = accessibilitySettingsLink(desktop);
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->ends_with("/share/virelo/help/accessibility.html")) << *link;
}
