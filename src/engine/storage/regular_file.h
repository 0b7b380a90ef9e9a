#pragma once
// Files of the game's own folders are used only when they are regular files: a FIFO would block
// the reader, a folder makes a stream fail mid-read, and a device is no file the game wrote. A
// file is opened without blocking and checked on the open descriptor, so nothing swapped in
// between a check and the open is read.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace engine {

// The error of a path that holds something other than a regular file ("is not a regular file").
std::error_code NotRegularFileError();

// The bytes of `file`; nothing, with `error` set (no_such_file_or_directory when nothing is
// there, NotRegularFileError(), or the system's error), when it cannot be read as a regular file.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file,
                                           std::error_code& error);

}  // namespace engine
