#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/storage/regular_file.h"

namespace engine {

namespace {

constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr size_t kTemporarySuffix = 6;  // mkostemp's characters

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

// ".<name>.tmp-XXXXXX": hidden, beside the target.
bool IsTemporaryName(const std::string& name) {
  return name.size() > 1 + kTemporaryMarker.size() + kTemporarySuffix && name[0] == '.' &&
         name.compare(name.size() - kTemporarySuffix - kTemporaryMarker.size(),
                      kTemporaryMarker.size(), kTemporaryMarker) == 0;
}

// Removes the files of `folder` that `stale` picks and that no running write holds (an info line
// each, `logLine` and the path).
template <typename Picks>
void RemoveUnheldFiles(const std::filesystem::path& folder, Picks stale, std::string_view logLine) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!stale(name)) continue;
    const std::string path = entry.path().string();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // Unlocked: the run that wrote it ended before renaming it into place.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0)
      Log::Info(std::string(logLine) + path);
    ::close(fd);
  }
}

}  // namespace

std::error_code CheckReplaceable(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? std::error_code{} : LastError();
  return S_ISREG(info.st_mode) ? std::error_code{} : NotRegularFileError();
}

std::error_code WriteFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes, AtomicWrite mode) {
  if (mode == AtomicWrite::Replace) {
    if (std::error_code refused = CheckReplaceable(path)) return refused;
  }
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // A hidden name beside the target, so the rename stays within one file system.
  std::string temporary =
      (folder / ("." + path.filename().string() + std::string(kTemporaryMarker) + "XXXXXX"))
          .string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return LastError();
  ::flock(fd, LOCK_EX | LOCK_NB);  // held while it is written: not a killed run's leftover
  ::fchmod(fd, 0644);              // as an ordinary new file, not mkostemp's private 0600
  std::error_code error = WriteFully(fd, bytes);
  if (!error && ::fsync(fd) != 0) error = LastError();
  // Checked again just before the rename, for what appeared at the path meanwhile.
  if (!error && mode == AtomicWrite::Replace) error = CheckReplaceable(path);
  if (!error) {
    // link() never replaces an existing file; rename() does, in one step.
    const bool placed = mode == AtomicWrite::Replace
                            ? ::rename(temporary.c_str(), path.c_str()) == 0
                            : ::link(temporary.c_str(), path.c_str()) == 0;
    if (!placed) error = LastError();
  }
  if (error || mode == AtomicWrite::KeepExisting) ::unlink(temporary.c_str());
  if (::close(fd) != 0 && !error) error = LastError();
  if (error) return error;
  // Makes the new name itself durable.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                               bool (*alsoStale)(const std::string& name)) {
  RemoveUnheldFiles(
      folder,
      [alsoStale](const std::string& name) {
        return IsTemporaryName(name) || (alsoStale && alsoStale(name));
      },
      kRemovedTemporaryLine);
}

void RemoveStaleTemporaryFilesOf(const std::filesystem::path& folder,
                                 bool (*ours)(const std::string& name), std::string_view logLine) {
  RemoveUnheldFiles(folder, ours, logLine);
}

}  // namespace engine
