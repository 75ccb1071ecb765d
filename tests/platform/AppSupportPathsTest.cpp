#include "Virelo/platform/xdg/AppSupportPaths.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <pwd.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

xdg::EnvironmentLookup environment(std::map<std::string, std::string> variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        auto it = variables.find(std::string(name));
        if (it == variables.end())
            return std::nullopt;
        return it->second;
    };
}

} // namespace

TEST(AppSupportPaths, StandardRootIsVireloInTheXdgDataFolder) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> variables;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", {{"XDG_DATA_HOME", "/data/me"}, {"HOME", "/home/me"}}, "/data/me/Virelo"},
        {"XDG_DATA_HOME unset", {{"HOME", "/home/me"}}, "/home/me/.local/share/Virelo"},
        {"XDG_DATA_HOME empty",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/me"}},
         "/home/me/.local/share/Virelo"},
        {"XDG_DATA_HOME relative",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/me"}},
         "/home/me/.local/share/Virelo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppSupportPaths::standard(environment(c.variables)).rootURL(), c.expected);
    }
}

TEST(AppSupportPaths, WithoutHomeVariableUsesThePasswordEntry) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(AppSupportPaths::standard(environment({{"HOME", "relative"}})).rootURL(),
              std::filesystem::path(entry->pw_dir) / ".local/share/Virelo");
}

TEST(AppSupportPaths, GivenRootIsUsedUnchanged) {
    AppSupportPaths paths("/srv/state");
    EXPECT_EQ(paths.rootURL(), "/srv/state");
    EXPECT_EQ(paths.profilesFileURL(), "/srv/state/profiles.json");
    EXPECT_EQ(paths.layoutsFileURL(), "/srv/state/layouts.json");
    EXPECT_EQ(paths.settingsFileURL(), "/srv/state/settings.json");
}

TEST(AppSupportPaths, EnsureRootDirectoryCreatesMissingParentsAndLeavesAnExistingItem) {
    TemporaryFolder folder;
    AppSupportPaths nested(folder / "a" / "b" / "Virelo");
    EXPECT_EQ(nested.ensureRootDirectory(), folder / "a" / "b" / "Virelo");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a" / "b" / "Virelo"));
    for (const auto& created : {folder / "a", folder / "a" / "b", folder / "a" / "b" / "Virelo"})
        EXPECT_EQ(std::filesystem::status(created).permissions(), std::filesystem::perms(0700)) << created;

    TemporaryFolder::write(folder / "file", "x");
    EXPECT_NO_THROW(AppSupportPaths(folder / "file").ensureRootDirectory());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "file"));

    TemporaryFolder::write(folder / "plain", "x");
    EXPECT_THROW(AppSupportPaths(folder / "plain" / "Virelo").ensureRootDirectory(),
                 std::filesystem::filesystem_error);
}
