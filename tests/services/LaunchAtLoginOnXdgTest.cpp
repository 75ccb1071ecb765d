#include "Virelo/platform/xdg/XdgLoginItems.h"
#include "Virelo/services/LaunchAtLoginService.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

// The service over the real autostart entry, in a temporary config home.
class LaunchAtLoginOnXdg : public ::testing::Test {
protected:
    TemporaryFolder config;
    std::filesystem::path entry = config / "autostart/com.zarnel.virelo.desktop";
    XdgLoginItems items{entry, "/usr/bin/virelo"};
    LaunchAtLoginService service{items};
};

TEST_F(LaunchAtLoginOnXdg, EnablingWhenEnabledLeavesTheEntryAlone) {
    const std::string own = "[Desktop Entry]\nType=Application\nExec=/usr/bin/virelo --from-login\n";
    TemporaryFolder::write(entry, own);
    service.setEnabled(true);
    EXPECT_EQ(TemporaryFolder::read(entry), own);
    EXPECT_TRUE(service.isEnabled());
}

TEST_F(LaunchAtLoginOnXdg, AnEntryOfAMovedProgramIsNotEnabledSoEnablingWritesItAnew) {
    TemporaryFolder::write(entry, "[Desktop Entry]\nType=Application\nExec=/home/me/old-build/virelo\n");
    EXPECT_FALSE(service.isEnabled());
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_EQ(TemporaryFolder::read(entry), items.desktopEntry());
    EXPECT_EQ(TemporaryFolder::listing(entry.parent_path()),
              std::vector<std::string>{"com.zarnel.virelo.desktop"});
}

TEST_F(LaunchAtLoginOnXdg, DisablingAHiddenOrSwitchedOffEntryStillRemovesIt) {
    for (const char* content :
         {"[Desktop Entry]\nHidden=true\n", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n"}) {
        TemporaryFolder::write(entry, content);
        EXPECT_FALSE(service.isEnabled());
        service.setEnabled(false);
        EXPECT_FALSE(std::filesystem::exists(entry)) << content;
    }
}

TEST_F(LaunchAtLoginOnXdg, DisablingWithoutAnEntryDoesNothing) {
    service.setEnabled(false);
    EXPECT_FALSE(std::filesystem::exists(config / "autostart"));
}

TEST_F(LaunchAtLoginOnXdg, AHiddenEntryIsNotEnabledSoEnablingWritesItAgain) {
    TemporaryFolder::write(entry, "[Desktop Entry]\nHidden=true\n");
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_NE(TemporaryFolder::read(entry).find("Exec=/usr/bin/virelo\n"), std::string::npos);
}
