#pragma once
// Whole files written so that the final name only ever holds a complete one: the bytes go to a
// temporary file in the same folder, every write, the flush to disk and the close are checked,
// and only then is the file renamed into place. On any failure the temporary file is removed and
// whatever was at the path before is left as it was.
#include <cstdint>
#include <filesystem>
#include <span>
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

}  // namespace engine
