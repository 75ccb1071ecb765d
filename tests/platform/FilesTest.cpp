#include "Virelo/platform/posix/Files.h"

#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

namespace {
std::error_code readError(const std::filesystem::path& path, std::size_t maxBytes = SIZE_MAX) {
    try {
        files::readWhole(path, maxBytes);
    } catch (const std::filesystem::filesystem_error& error) {
        return error.code();
    }
    return {};
}
std::error_code replaceError(const std::filesystem::path& path) {
    try {
        files::replaceAtomically(path, "new");
    } catch (const std::filesystem::filesystem_error& error) {
        return error.code();
    }
    return {};
}
} // namespace

TEST(Files, SpecialFilesAreRefusedWithoutBlockingAndReadsAreBounded) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0); // no writer: a blocking open would hang
    std::filesystem::create_symlink("/dev/zero", folder / "endless");
    std::filesystem::create_symlink(folder / "fifo", folder / "to-fifo");
    for (const char* name : {"fifo", "endless", "to-fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readError(folder / name), files::notRegularFileError());
        EXPECT_EQ(replaceError(folder / name), files::notRegularFileError());
    }
    EXPECT_EQ(readError("/dev/null"), files::notRegularFileError());
    EXPECT_EQ(files::notRegularFileError().message(), "Not a regular file");
    EXPECT_EQ(std::filesystem::status(folder / "fifo").type(), std::filesystem::file_type::fifo);

    TemporaryFolder::write(folder / "entry", std::string(1000, 'x'));
    EXPECT_EQ(files::readWhole(folder / "entry", 1000).size(), 1000u);
    EXPECT_EQ(readError(folder / "entry", 999), std::errc::file_too_large);
}

TEST(Files, ReadingInPiecesGivesWhatAWholeReadGivesAndFailsAlike) {
    TemporaryFolder folder;
    std::string content;
    for (int i = 0; content.size() < 200'000; ++i) // several pieces, the last one short
        content += std::to_string(i) + ',';
    TemporaryFolder::write(folder / "large", content);
    TemporaryFolder::write(folder / "empty", "");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    auto inPieces = [](const std::filesystem::path& path, std::size_t maxBytes = SIZE_MAX) {
        std::string joined;
        std::error_code error;
        try {
            files::readInPieces(
                path, [&](std::string_view piece) { joined += piece; }, maxBytes);
        } catch (const std::filesystem::filesystem_error& failure) {
            error = failure.code();
        }
        return std::pair(joined, error);
    };
    EXPECT_EQ(inPieces(folder / "large"), std::pair(content, std::error_code()));
    EXPECT_EQ(inPieces(folder / "empty"), std::pair(std::string(), std::error_code()));
    for (const auto& [name, maxBytes] : std::vector<std::pair<std::string, std::size_t>>{
             {"absent", SIZE_MAX}, {"", SIZE_MAX}, {"fifo", SIZE_MAX}, {"large", content.size() - 1}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(inPieces(folder / name, maxBytes).second, readError(folder / name, maxBytes));
        EXPECT_NE(readError(folder / name, maxBytes), std::error_code());
    }
}

TEST(Files, ReplacingThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
    TemporaryFolder folder;
    const auto dotfile = folder / "dotfiles" / "layouts.json";
    const auto link = folder / "data" / "layouts.json";
    TemporaryFolder::write(dotfile, "old");
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink("../dotfiles/layouts.json", link);

    EXPECT_EQ(files::readWhole(link), "old");
    files::replaceAtomically(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../dotfiles/layouts.json");
    EXPECT_EQ(TemporaryFolder::read(dotfile), "new");
    EXPECT_EQ(TemporaryFolder::listing(folder / "dotfiles"), std::vector<std::string>{"layouts.json"});
    EXPECT_EQ(TemporaryFolder::listing(folder / "data"), std::vector<std::string>{"layouts.json"});

    // A link to nothing is replaced itself; a link to a folder is refused.
    std::filesystem::create_symlink(folder / "nowhere", folder / "data" / "dangling.json");
    files::replaceAtomically(folder / "data" / "dangling.json", "made");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "data" / "dangling.json"));
    EXPECT_EQ(TemporaryFolder::read(folder / "data" / "dangling.json"), "made");
    std::filesystem::create_symlink(folder / "dotfiles", folder / "data" / "folder.json");
    EXPECT_EQ(replaceError(folder / "data" / "folder.json"), std::errc::is_a_directory);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "data" / "folder.json"));
}

TEST(Files, CreatedFoldersArePrivate) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "kept");
    std::filesystem::permissions(folder / "kept", std::filesystem::perms(0755));
    files::createPrivateDirectories(folder / "kept" / "a" / "b/");
    EXPECT_EQ(std::filesystem::status(folder / "kept").permissions(), std::filesystem::perms(0755));
    EXPECT_EQ(std::filesystem::status(folder / "kept" / "a").permissions(), std::filesystem::perms(0700));
    EXPECT_EQ(std::filesystem::status(folder / "kept" / "a" / "b").permissions(),
              std::filesystem::perms(0700));
    files::createPrivateDirectories(folder / "kept" / "a"); // all there: nothing to do

    TemporaryFolder::write(folder / "plain", "x");
    try {
        files::createPrivateDirectories(folder / "plain" / "sub");
        FAIL() << "created a folder under a file";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::not_a_directory);
    }
}
