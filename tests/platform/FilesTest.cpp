#include "Virelo/platform/posix/Files.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

TEST(Files, ReplaceSwapsTheWholeContentAndLeavesNothingElse) {
    TemporaryFolder folder;
    const auto file = folder / "layouts.json";
    TemporaryFolder::write(file, std::string(100000, 'o'));
    const std::string content = "new\n" + std::string(70000, 'n');
    files::replaceAtomically(file, content);
    EXPECT_EQ(files::readWhole(file), content);
    EXPECT_EQ(TemporaryFolder::listing(folder.path()), std::vector<std::string>{"layouts.json"});
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));

    files::replaceAtomically(file, "");
    EXPECT_EQ(files::readWhole(file), "");
}

TEST(Files, FailedReplaceKeepsTheTargetAndRemovesTheTemporaryFile) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "settings.json" / "inside");
    try {
        files::replaceAtomically(folder / "settings.json", "x");
        FAIL() << "replaced a folder";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.path1(), folder / "settings.json");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.json" / "inside"));
    EXPECT_EQ(TemporaryFolder::listing(folder.path()), std::vector<std::string>{"settings.json"});

    EXPECT_THROW(files::replaceAtomically(folder / "missing" / "settings.json", "x"),
                 std::filesystem::filesystem_error);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(Files, ReadingSomethingThatIsNotAFileFails) {
    TemporaryFolder folder;
    try {
        files::readWhole(folder / "absent");
        FAIL();
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    try {
        files::readWhole(folder.path());
        FAIL();
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
    }
}
