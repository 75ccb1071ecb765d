#pragma once

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace virelo::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// It is world-traversable (0755) so that a child running without root can reach into it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "virelo-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path_ = pattern;
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::filesystem::path& file, const std::string& content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    // Overwrites the file in place with content of its own size, as an editor or another program
    // might, and puts its modification time back: nothing but the bytes tells the new from the old.
    static void rewriteInPlaceKeepingTimes(const std::filesystem::path& file, const std::string& content) {
        struct stat before {};
        if (::stat(file.c_str(), &before) != 0 || static_cast<std::size_t>(before.st_size) != content.size())
            throw std::runtime_error("not a rewrite of the same size: " + file.string());
        {
            std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
    // Names in a folder, sorted; empty for a missing folder.
    static std::vector<std::string> listing(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Runs `body` where file permissions apply. Tests run as root, and root ignores permission bits,
// so then `body` runs in a child process that has dropped to the unprivileged "nobody" ids; it
// returns the child's exit code (or runs in place and returns the body's code when not root).
// Absent when the privileges cannot be dropped.
inline std::optional<int> runWithoutRoot(const std::function<int()>& body) {
    if (::geteuid() != 0)
        return body();
    pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const gid_t nobodyGroup = 65534;
        const uid_t nobodyUser = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0 ||
            ::setresuid(nobodyUser, nobodyUser, nobodyUser) != 0)
            ::_exit(125);
        int code = 126;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 125)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace virelo::testing
