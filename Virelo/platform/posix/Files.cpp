#include "Virelo/platform/posix/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace virelo::files {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now so that a late write error (some file systems report them at close) is seen.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write", path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// ".<name>.XXXXXX" as mkostemp fills it in.
bool isTemporaryName(const std::string& candidate, const std::string& prefix) {
    if (candidate.size() != prefix.size() + 6 || !candidate.starts_with(prefix))
        return false;
    return std::all_of(candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size()), candidate.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A temporary file whose lock can be taken has no living writer: the lock goes with its process.
// Best effort; the replacement it follows has succeeded whatever happens here.
void removeStaleTemporaries(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path candidate = it->path();
        if (!isTemporaryName(candidate.filename().string(), prefix))
            continue;
        FileDescriptor fd(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {
        }, named{};
        if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was locked, not one that took its name meanwhile.
        if (::lstat(candidate.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlink(candidate.c_str());
    }
}

class FileKindCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "virelo.files"; }
    std::string message(int) const override { return "Not a regular file"; }
};

[[noreturn]] void failNotRegular(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, notRegularFileError());
}

// Where a replacement of `path` goes: through a link to the regular file it names, so that the link
// stays. A path with nothing at it, or one the system cannot examine, is taken as it is: the
// replacement then fails with the system's own error.
fs::path replacementTarget(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return path;
    fs::path target = path;
    if (S_ISLNK(info.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) {
            if (errno == ENOENT)
                return path; // a link to nothing: the link itself is replaced
            fail("cannot follow the link", path, errno);
        }
        target = resolved;
        std::free(resolved);
        if (::stat(target.c_str(), &info) != 0)
            fail("cannot follow the link", path, errno);
    }
    if (S_ISDIR(info.st_mode))
        fail("cannot replace", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        failNotRegular("cannot replace", path);
    return target;
}

} // namespace

std::error_code notRegularFileError() {
    static const FileKindCategory category;
    return std::error_code(1, category);
}

namespace {

// O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is then refused.
int openForReading(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open", path, errno);
    return fd;
}

// The size the file system gives for an open regular file of at most maxBytes.
std::size_t regularFileSize(const FileDescriptor& fd, const fs::path& path, std::size_t maxBytes) {
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        fail("cannot read", path, errno);
    if (S_ISDIR(info.st_mode))
        fail("cannot read", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        failNotRegular("cannot read", path);
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        fail("cannot read", path, EFBIG);
    return static_cast<std::size_t>(info.st_size);
}

// What one read gives, 0 at the end; `used` is what was read before, checked against maxBytes.
std::size_t readSome(const FileDescriptor& fd, char* into, std::size_t room, std::size_t used,
                     std::size_t maxBytes, const fs::path& path) {
    for (;;) {
        const ssize_t got = ::read(fd.get(), into, room);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", path, errno);
        }
        if (used + static_cast<std::size_t>(got) > maxBytes) // grew while it was read
            fail("cannot read", path, EFBIG);
        return static_cast<std::size_t>(got);
    }
}

} // namespace

std::string readWhole(const fs::path& path, std::size_t maxBytes) {
    FileDescriptor fd(openForReading(path));
    const std::size_t size = regularFileSize(fd, path, maxBytes);
    std::string content;
    // The size is a hint: the loop reads to the end whatever it turns out to be. One spare byte
    // lets the final read see the end without growing the buffer.
    content.resize(size > 0 ? size + 1 : 4096);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size())
            content.resize(content.size() * 2);
        const std::size_t got =
            readSome(fd, content.data() + used, content.size() - used, used, maxBytes, path);
        if (got == 0)
            break;
        used += got;
    }
    content.resize(used);
    return content;
}

void readInPieces(const fs::path& path, const std::function<void(std::string_view)>& consume,
                  std::size_t maxBytes) {
    FileDescriptor fd(openForReading(path));
    regularFileSize(fd, path, maxBytes);
    std::vector<char> buffer(64 * 1024);
    std::size_t used = 0;
    for (;;) {
        const std::size_t got = readSome(fd, buffer.data(), buffer.size(), used, maxBytes, path);
        if (got == 0)
            return;
        used += got;
        consume(std::string_view(buffer.data(), got));
    }
}

void replaceAtomically(const fs::path& requested, std::string_view bytes) {
    const fs::path path = replacementTarget(requested);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // A unique hidden name: two writers never share a temporary file, and a crash leaves at most
    // a stray ".name.XXXXXX" beside the intact target, which a later replacement removes.
    const std::string prefix = "." + path.filename().string() + ".";
    std::string pattern;
    int created = -1;
    for (;;) {
        pattern = (folder / (prefix + "XXXXXX")).string();
        created = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (created < 0)
            fail("cannot create a temporary file for", path, errno);
        // Locked until the rename, so no cleaner takes it for a dead writer's. Where the file
        // system has no locks, cleaners cannot lock either and leave every temporary file alone.
        if (::flock(created, LOCK_EX) != 0)
            break;
        // A cleaner that came between creation and lock has unlinked it: start again.
        struct stat info {};
        if (::fstat(created, &info) != 0 || info.st_nlink > 0)
            break;
        ::close(created);
    }
    FileDescriptor fd(created);
    const fs::path temporary(pattern);

    try {
        writeAll(fd.get(), bytes, temporary);
        if (::fsync(fd.get()) != 0)
            fail("cannot flush", temporary, errno);
        // The lock lives as long as one descriptor of the file is open: this one holds it over
        // the rename, after the close that reports late write errors.
        FileDescriptor lock(::dup(fd.get()));
        if (lock.get() < 0)
            fail("cannot lock", temporary, errno);
        if (fd.close() != 0)
            fail("cannot close", temporary, errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            fail("cannot replace", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }

    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content is in place; a folder that cannot be flushed (some file systems answer
    // EINVAL) only weakens the durability of the name, so it is not reported as a failed write.
    if (directory.get() >= 0)
        ::fsync(directory.get());
    removeStaleTemporaries(folder, prefix);
}

void createPrivateDirectories(const fs::path& folder) {
    fs::path current;
    for (const fs::path& part : folder) {
        current /= part;
        if (part.empty())
            continue; // the end of a path with a trailing separator
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                fail("cannot create the folder", folder, ENOTDIR);
            continue;
        }
        if (errno != ENOENT)
            fail("cannot create the folder", current, errno);
        // The umask may take away more, never give more.
        if (::mkdir(current.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            fail("cannot create the folder", current, errno);
    }
}

std::optional<FileStamp> stamp(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    auto nanoseconds = [](const struct timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

std::int64_t wallClockNanoseconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace virelo::files
