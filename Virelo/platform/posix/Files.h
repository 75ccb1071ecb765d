#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and crash-safe whole-file replacement. Failures throw
// std::filesystem::filesystem_error carrying the path and the system's error code.
namespace virelo::files {

// The whole content of a regular file (a folder at the path fails with EISDIR).
std::string readWhole(const std::filesystem::path& path);

// Replaces the file so that a reader, or the file after a crash or power loss, shows either the old
// content or the new one, never a mix: the bytes go to a new temporary file in the same folder,
// which is flushed to disk and renamed over the target; the folder is then flushed so the rename
// itself is durable. On failure the old file is untouched and the temporary file is removed.
// New files are private to the user (0600).
//
// The temporary file is ".<name>.XXXXXX", locked (flock) by its writer until the rename. After a
// successful replacement, temporary files of that pattern that no living writer holds (a writer
// killed before its rename leaves one) are removed.
void replaceAtomically(const std::filesystem::path& path, std::string_view bytes);

// What the file system says of a file without reading it. Any change of content, a replacement by
// rename or a time stamp put back changes it, except a change within the file system's time stamp
// granularity; see FileStamp::settledBefore.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;

    // True when the last change lies before the given wall-clock time (nanoseconds since the epoch).
    bool settledBefore(std::int64_t wallClockNanoseconds) const {
        return modifiedNanoseconds < wallClockNanoseconds && changedNanoseconds < wallClockNanoseconds;
    }
    bool operator==(const FileStamp&) const = default;
};

// Absent when the path names nothing that can be examined.
std::optional<FileStamp> stamp(const std::filesystem::path& path);

// The wall clock as the file system's time stamps read it, in nanoseconds since the epoch.
std::int64_t wallClockNanoseconds();

} // namespace virelo::files
