#pragma once
// Whole files written so that the final name only ever holds a complete one: the bytes go to a
// temporary file in the same folder, every write, the flush to disk and the close are checked,
// and only then is the file renamed into place. On any failure the temporary file is removed and
// whatever was at the path before is left as it was. Only a regular file is ever replaced: a
// folder, a link, a device or a FIFO at the path is refused and left alone.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

enum class AtomicWrite {
  Replace,      // an existing file at the path is replaced
  KeepExisting  // an existing file at the path stays; the write fails with file_exists
};

// Empty on success, the first failure otherwise.
std::error_code WriteFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes,
                                    AtomicWrite mode = AtomicWrite::Replace);

// Empty when nothing is at `path` or a regular file (not a link to one) is; otherwise the error
// that WriteFileAtomically refuses such a path with, NotRegularFileError().
std::error_code CheckReplaceable(const std::filesystem::path& path);

// The line each removal logs, followed by the file's path.
inline constexpr std::string_view kRemovedTemporaryLine =
    "Removed an unfinished file a stopped run left: ";

// Removes the temporary files of writes to `folder` that a killed run left behind (an info line
// each): those of WriteFileAtomically that no running write holds, and those whose names match
// `alsoStale` (older forms of the same files; may be null). Called at start.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                               bool (*alsoStale)(const std::string& name) = nullptr);

// The same for a folder other programs write to as well (the player's pictures folder), or for
// temporary files of another writer's (downloads): only the unheld regular files whose names
// `ours` picks, since a temporary file of another program's may be named like one of
// WriteFileAtomically's. Each removal is logged as `logLine` followed by the file's path.
void RemoveStaleTemporaryFilesOf(const std::filesystem::path& folder,
                                 bool (*ours)(const std::string& name),
                                 std::string_view logLine = kRemovedTemporaryLine);

}  // namespace engine
