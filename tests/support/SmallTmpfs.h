#pragma once

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace virelo::testing {

// A small file system of its own mounted on a folder for the life of the object, so that a test
// can run a disk that is full. Mounting needs root (tests run as root in CI); without that right
// there is none, and the test skips.
class SmallTmpfs {
public:
    // The folder is created when missing.
    static std::unique_ptr<SmallTmpfs> mount(const std::filesystem::path& at, std::size_t bytes) {
        std::filesystem::create_directories(at);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return nullptr;
        return std::unique_ptr<SmallTmpfs>(new SmallTmpfs(at));
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    ~SmallTmpfs() { ::umount2(at_.c_str(), MNT_DETACH); }

    // Takes every byte left with one file of its own.
    void fill() const {
        const int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }

private:
    explicit SmallTmpfs(std::filesystem::path at) : at_(std::move(at)) {}

    std::filesystem::path at_;
};

} // namespace virelo::testing
