#include "Virelo/platform/qt/QtUserDefaults.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

TEST(QtUserDefaults, KeepsTheDataResetKeysAcrossRuns) {
    TemporaryFolder config;
    auto file = QtUserDefaults::standardFile([&](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME")
            return config.path().string();
        return std::nullopt;
    });
    EXPECT_EQ(file, config / "Virelo/UserDefaults.conf");
    {
        QtUserDefaults defaults(file);
        EXPECT_FALSE(defaults.hasValueForKey("virelo.beta.appDataResetVersion"));
        EXPECT_EQ(defaults.integerForKey("virelo.beta.appDataResetVersion"), 0);
        defaults.setIntegerForKey("virelo.beta.appDataResetVersion", 3);
        defaults.setBoolForKey("virelo.beta.resetNoticePending", true);
    }
    QtUserDefaults nextRun(file);
    EXPECT_EQ(nextRun.integerForKey("virelo.beta.appDataResetVersion"), 3);
    EXPECT_TRUE(nextRun.boolForKey("virelo.beta.resetNoticePending"));
    nextRun.removeValueForKey("virelo.beta.resetNoticePending");
    EXPECT_FALSE(QtUserDefaults(file).hasValueForKey("virelo.beta.resetNoticePending"));
}

TEST(QtUserDefaults, ReadsBooleansAndIntegersAcrossTypesAndAnEditedValueAsZero) {
    TemporaryFolder config;
    TemporaryFolder::write(config / "UserDefaults.conf",
                           "[General]\nflag=true\noff=false\ncount=-7\nbig=9000000000\ngarbage=abc\n");
    QtUserDefaults defaults(config / "UserDefaults.conf");
    EXPECT_EQ(defaults.integerForKey("flag"), 1);
    EXPECT_EQ(defaults.integerForKey("off"), 0);
    EXPECT_TRUE(defaults.boolForKey("count"));
    EXPECT_EQ(defaults.integerForKey("count"), -7);
    EXPECT_EQ(defaults.integerForKey("big"), 9000000000);
    EXPECT_EQ(defaults.integerForKey("garbage"), 0);
    EXPECT_FALSE(defaults.boolForKey("garbage"));
    EXPECT_TRUE(defaults.hasValueForKey("garbage"));
}

TEST(QtUserDefaults, LivesInTheHomesConfigFolderWithoutXdgConfigHome) {
    auto file = QtUserDefaults::standardFile([](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME")
            return "/home/someone";
        if (name == "XDG_CONFIG_HOME")
            return "relative";
        return std::nullopt;
    });
    EXPECT_EQ(file, "/home/someone/.config/Virelo/UserDefaults.conf");
}
