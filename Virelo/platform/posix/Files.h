#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Whole-file reads and crash-safe whole-file replacement. Failures throw
// std::filesystem::filesystem_error carrying the path and the system's error code.
namespace virelo::files {

// The error of a path that names a FIFO, a device, a socket or anything else that is neither a
// regular file nor a folder. Such a file is never read or replaced: reading could block for good or
// never end.
std::error_code notRegularFileError();

// The whole content of a regular file, followed through links. A folder at the path fails with
// EISDIR, any other kind of file with notRegularFileError() (without blocking: a FIFO is opened
// without waiting for a writer), and a file longer than maxBytes with EFBIG.
std::string readWhole(const std::filesystem::path& path,
                      std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// The same content as readWhole, failing the same ways, handed to `consume` in pieces in file order
// through a small buffer: for a caller that looks at the bytes once and keeps none of them.
void readInPieces(const std::filesystem::path& path, const std::function<void(std::string_view)>& consume,
                  std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Replaces the file so that a reader, or the file after a crash or power loss, shows either the old
// content or the new one, never a mix: the bytes go to a new temporary file in the same folder,
// which is flushed to disk and renamed over the target; the folder is then flushed so the rename
// itself is durable. On failure the old file is untouched and the temporary file is removed.
// New files are private to the user (0600).
//
// A link at the path is kept: the regular file it names is replaced (the temporary file goes beside
// that file). A link that names nothing is replaced itself. A link to, or an item at the path of,
// any other kind of file fails with notRegularFileError() (EISDIR for a folder) and writes nothing.
//
// The temporary file is ".<name>.XXXXXX", locked (flock) by its writer until the rename. After a
// successful replacement, temporary files of that pattern that no living writer holds (a writer
// killed before its rename leaves one) are removed.
void replaceAtomically(const std::filesystem::path& path, std::string_view bytes);

// Creates the folder and each missing parent private to the user (0700), as the XDG base directory
// rules ask of the folders a program creates; folders that exist keep their mode. Throws when a
// part of the path is not a folder (ENOTDIR) or cannot be created.
void createPrivateDirectories(const std::filesystem::path& folder);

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
