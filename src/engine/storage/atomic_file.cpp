#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace engine {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code WriteFully(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

std::error_code WriteFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes, AtomicWrite mode) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // A hidden name beside the target, so the rename stays within one file system.
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return LastError();
  ::fchmod(fd, 0644);  // as an ordinary new file, not mkostemp's private 0600
  std::error_code error = WriteFully(fd, bytes);
  if (!error && ::fsync(fd) != 0) error = LastError();
  if (::close(fd) != 0 && !error) error = LastError();
  if (!error) {
    // link() never replaces an existing file; rename() does, in one step.
    const bool placed = mode == AtomicWrite::Replace
                            ? ::rename(temporary.c_str(), path.c_str()) == 0
                            : ::link(temporary.c_str(), path.c_str()) == 0;
    if (!placed) error = LastError();
  }
  if (error || mode == AtomicWrite::KeepExisting) ::unlink(temporary.c_str());
  if (error) return error;
  // Makes the new name itself durable.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace engine
