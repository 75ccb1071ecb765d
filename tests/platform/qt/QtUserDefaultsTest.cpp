#include "Virelo/platform/qt/QtUserDefaults.h"

#include "Virelo/data/AppDataResetCoordinator.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>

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

namespace {

// One start of the program as far as the data reset goes: the defaults file as it is, the reset.
struct Launch {
    AppDataResetCoordinator::Outcome outcome;
    std::string warnings;
};

Launch launch(const std::filesystem::path& defaultsFile, const AppSupportPaths& paths) {
    QtUserDefaults defaults(defaultsFile);
    std::ostringstream warnings;
    auto outcome = AppDataResetCoordinator(
                       paths, defaults, 1, [] { return dateFromUnixSeconds(1797674400); }, &warnings)
                       .applyIfNeeded();
    return {outcome, warnings.str()};
}

const std::vector<std::string> kDataFiles{"layouts.json", "profiles.json", "settings.json"};

// Each data file's content wherever it is now: in place, or set aside in the reset's folder.
std::map<std::string, std::string> keptData(const AppSupportPaths& paths, const std::string& where) {
    std::map<std::string, std::string> kept;
    for (const auto& name : kDataFiles)
        if (std::filesystem::exists(paths.rootURL() / where / name))
            kept[name] = TemporaryFolder::read(paths.rootURL() / where / name);
    return kept;
}

} // namespace

TEST(QtUserDefaults, TheDataResetKeepsTheDataWhateverStateTheDefaultsFileIsIn) {
    using Outcome = AppDataResetCoordinator::Outcome;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> prepare; // the defaults file
        bool storable;
    };
    auto content = [](std::string text) {
        return [text](const std::filesystem::path& file) { TemporaryFolder::write(file, text); };
    };
    const std::string random = [] {
        std::string bytes;
        std::uint32_t state = 12345;
        for (int i = 0; i < 400; ++i) {
            state = state * 1103515245 + 12345;
            bytes += static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    const Case cases[]{
        {"missing, config folder too", [](const std::filesystem::path&) {}, true},
        {"empty", content(""), true},
        {"truncated", content("[General]\nvirelo.beta.appDataRes"), true},
        {"random bytes", content(random), true},
        {"NUL bytes", content(std::string(300, '\0')), true},
        {"1.0", content("[General]\nvirelo.beta.appDataResetVersion=1.0\n"), true},
        {"-5", content("[General]\nvirelo.beta.appDataResetVersion=-5\n"), true},
        {"overflow", content("[General]\nvirelo.beta.appDataResetVersion=99999999999999999999\n"), true},
        {"a folder in its place",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file / "inside"); },
         false},
        {"a FIFO in its place",
         [](const std::filesystem::path& file) {
             std::filesystem::create_directories(file.parent_path());
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         false},
        {"its folder is a file",
         [](const std::filesystem::path& file) { TemporaryFolder::write(file.parent_path(), "x"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder home;
        const auto defaultsFile = home / ".config/Virelo/UserDefaults.conf";
        AppSupportPaths paths(home / ".local/share/Virelo");
        std::map<std::string, std::string> data;
        for (const auto& name : kDataFiles) {
            data[name] = "the user's " + name;
            TemporaryFolder::write(paths.rootURL() / name, data[name]);
        }
        c.prepare(defaultsFile);
        const bool programMakesTheFolder = !std::filesystem::exists(defaultsFile.parent_path());

        Launch first = launch(defaultsFile, paths);
        Launch second = launch(defaultsFile, paths);
        if (c.storable) {
            EXPECT_EQ(first.outcome, Outcome::didReset);
            EXPECT_EQ(second.outcome, Outcome::alreadyApplied); // exactly once
            EXPECT_EQ(first.warnings + second.warnings, "");
            EXPECT_EQ(keptData(paths, "reset-2026-12-19T10-00-00"), data);
            EXPECT_EQ(keptData(paths, ""), (std::map<std::string, std::string>{}));
            EXPECT_EQ(std::filesystem::status(defaultsFile).permissions(), std::filesystem::perms(0600));
            if (programMakesTheFolder) {
                EXPECT_EQ(std::filesystem::status(defaultsFile.parent_path()).permissions(),
                          std::filesystem::perms(0700));
            }
        } else {
            for (const Launch& each : {first, second}) {
                EXPECT_EQ(each.outcome, Outcome::notRecorded);
                EXPECT_EQ(std::count(each.warnings.begin(), each.warnings.end(), '\n'), 1) << each.warnings;
                EXPECT_TRUE(
                    each.warnings.starts_with("virelo: cannot store virelo.beta.appDataResetVersion in " +
                                              defaultsFile.string() + ": "))
                    << each.warnings;
            }
            EXPECT_EQ(keptData(paths, ""), data);
            EXPECT_EQ(TemporaryFolder::listing(paths.rootURL()), kDataFiles);
        }
    }
}

TEST(QtUserDefaults, TheDataResetKeepsTheDataWhenTheDefaultsFileIsUnreadable) {
    TemporaryFolder home;
    const auto defaultsFile = home / ".config/Virelo/UserDefaults.conf";
    AppSupportPaths paths(home / ".local/share/Virelo");
    for (const auto& name : kDataFiles)
        TemporaryFolder::write(paths.rootURL() / name, "the user's " + name);
    TemporaryFolder::write(defaultsFile, "[General]\nvirelo.beta.appDataResetVersion=1\n");
    std::filesystem::permissions(defaultsFile, std::filesystem::perms::none);
    for (const auto& folder : {home.path() / ".config", defaultsFile.parent_path(), home.path() / ".local",
                               home.path() / ".local/share", paths.rootURL()})
        std::filesystem::permissions(folder, std::filesystem::perms(0777));
    for (const auto& name : kDataFiles)
        std::filesystem::permissions(paths.rootURL() / name, std::filesystem::perms(0666));

    auto code = virelo::testing::runWithoutRoot([&] {
        int failures = 0;
        for (int i = 0; i < 2; ++i) {
            Launch each = launch(defaultsFile, paths);
            failures += each.outcome == AppDataResetCoordinator::Outcome::didReset && i == 1;
        }
        std::map<std::string, std::string> kept = keptData(paths, "");
        if (kept.empty())
            kept = keptData(paths, "reset-2026-12-19T10-00-00");
        for (const auto& name : kDataFiles)
            failures += kept[name] != "the user's " + name;
        return failures;
    });
    if (!code)
        GTEST_SKIP() << "cannot drop root";
    EXPECT_EQ(*code, 0);
}

TEST(QtUserDefaults, AnOlderFileReadableByOthersIsMadePrivateWhenOpened) {
    TemporaryFolder config;
    const auto file = config / "UserDefaults.conf";
    TemporaryFolder::write(file, "[General]\ncount=4\n");
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    QtUserDefaults defaults(file);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(defaults.integerForKey("count"), 4);
}
