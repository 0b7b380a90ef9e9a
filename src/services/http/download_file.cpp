/*
 * Writes a download to a temporary file and moves it to its final name in one step. The order is
 * Create, Write for each piece of data, then Commit; the destructor removes the temporary file
 * unless Commit succeeded. Commit does not know of an earlier failed Write, so after one the
 * object must be destroyed instead. The lock taken in Create lasts as long as the descriptor is
 * open, and Close ends it.
 */
#include "services/http/download_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "platform/log.h"

namespace services {

namespace {
// Must directly follow the failed call, as another call in between could change errno.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

std::unique_ptr<DownloadFile> DownloadFile::Create(const std::string& path, std::string& error) {
  std::string pattern = path + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp fills in the six X in place, so name then holds the real path. O_CLOEXEC keeps a
  // program started meanwhile from inheriting the descriptor and holding the lock on.
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = SystemError("cannot create a temporary file for", path);
    return nullptr;
  }
  ::flock(fd, LOCK_EX | LOCK_NB);  // a new file: no one else holds it
  return std::unique_ptr<DownloadFile>(new DownloadFile(fd, path, name.data()));
}

void DownloadFile::RemoveAbandoned(const std::string& folder) {
  // "<file>.part-XXXXXX", unlocked: the run that wrote it ended without finishing it.
  engine::RemoveStaleTemporaryFilesOf(
      folder,
      [](const std::string& name) {
        constexpr std::string_view kMarker = ".part-";
        constexpr size_t kSuffix = 6;  // mkostemp's characters
        // "a.zip.part-Ab12Cd" has 17 characters, so the marker is compared at 17 - 6 - 6 = 5. The
        // size test keeps that position above zero: a name must stand before the marker.
        return name.size() > kMarker.size() + kSuffix &&
               name.compare(name.size() - kSuffix - kMarker.size(), kMarker.size(), kMarker) == 0;
      },
      "HTTP: removed an unfinished download ");
}

DownloadFile::DownloadFile(int fd, std::string path, std::string tempPath)
    : fd_(fd), path_(std::move(path)), tempPath_(std::move(tempPath)) {}

DownloadFile::~DownloadFile() {
  Close();
  if (!committed_) ::unlink(tempPath_.c_str());
}

void DownloadFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the descriptor as closed, so the destructor after a Commit does not close a number
  // reused by another file.
  fd_ = -1;
}

bool DownloadFile::Write(std::string_view data, std::string& error) {
  while (!data.empty()) {
    // write may take only part of the data; the loop goes on with the rest, and an interrupted
    // call is repeated.
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemError("cannot write", tempPath_);
      return false;
    }
    data.remove_prefix(size_t(n));
  }
  return true;
}

bool DownloadFile::Commit(std::string& error) {
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(fd_) != 0) {
    error = SystemError("cannot flush", tempPath_);
    return false;
  }
  Close();
  // Only a regular file is replaced: a folder, link, device or FIFO there stays as it is.
  if (std::error_code refused = engine::CheckReplaceable(path_)) {
    error = "cannot rename the download to " + path_ + ": " + refused.message();
    return false;
  }
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    error = SystemError("cannot rename the download to", path_);
    return false;
  }
  committed_ = true;
  // Make the rename itself durable.
  std::string dir = std::filesystem::path(path_).parent_path().string();
  // A path without a folder gives an empty parent, hence ".". Failure here is ignored, since the
  // file is already in place.
  int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace services
