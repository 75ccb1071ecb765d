#include "Virelo/platform/posix/Files.h"

#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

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

TEST(Files, ReplaceRemovesTemporaryFilesOfDeadWritersOnly) {
    TemporaryFolder folder;
    const auto file = folder / "layouts.json";
    // Left by writers killed before their rename, and one whose writer is still at work: it holds
    // the lock, here through a descriptor of its own.
    const std::vector<std::string> stale{".layouts.json.AbC123", ".layouts.json.000000"};
    for (const auto& name : stale)
        TemporaryFolder::write(folder / name, "half a file");
    TemporaryFolder::write(folder / ".layouts.json.HeLd42", "being written");
    int writer = ::open((folder / ".layouts.json.HeLd42").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    // Other files' temporaries and names outside the pattern stay.
    const std::vector<std::string> others{".layouts.json.tmp", ".layouts.json.AbC1234",
                                          ".settings.json.AbC123", "layouts.json.AbC123"};
    for (const auto& name : others)
        TemporaryFolder::write(folder / name, "not ours");
    std::filesystem::create_directory(folder / ".layouts.json.DiR999");

    files::replaceAtomically(file, "new");

    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".layouts.json.DiR999", ".layouts.json.HeLd42", "layouts.json"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TemporaryFolder::listing(folder.path()), expected);

    // Once its writer is gone, the next replacement takes it too.
    ::close(writer);
    files::replaceAtomically(file, "newer");
    EXPECT_FALSE(std::filesystem::exists(folder / ".layouts.json.HeLd42"));
    EXPECT_EQ(files::readWhole(file), "newer");
}
