/*
 * Collects a download in a temporary file beside its destination and gives it the final name on
 * commit, so the destination path shows either its earlier state or the complete download. Create
 * opens the file, Write appends to it and Commit closes it, so every Write must come before
 * Commit. An object destroyed without a successful commit removes its temporary file.
 */
#include "backends/desktop/http/download_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace backends::desktop {

namespace {
// Reads errno, so it must run before another call can change it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

std::unique_ptr<DownloadFile> DownloadFile::Create(const std::string& path, std::string& error) {
  std::string pattern = path + ".part-XXXXXX";
  // mkostemp replaces the X characters in place and needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = SystemError("cannot create a temporary file for", path);
    return nullptr;
  }
  return std::unique_ptr<DownloadFile>(new DownloadFile(fd, path, name.data()));
}

DownloadFile::DownloadFile(int fd, std::string path, std::string tempPath)
    : fd_(fd), path_(std::move(path)), tempPath_(std::move(tempPath)) {}

DownloadFile::~DownloadFile() {
  Close();
  if (!committed_) ::unlink(tempPath_.c_str());
}

void DownloadFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool DownloadFile::Write(std::string_view data, std::string& error) {
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemError("cannot write", tempPath_);
      return false;
    }
    // A write may be partial: if 4096 of 10000 bytes go out, 5904 remain for the next pass.
    data.remove_prefix(size_t(n));
  }
  return true;
}

bool DownloadFile::Commit(std::string& error) {
  // Flushed before the rename, or a crash could leave the final name on incomplete data.
  if (::fsync(fd_) != 0) {
    error = SystemError("cannot flush", tempPath_);
    return false;
  }
  Close();
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    error = SystemError("cannot rename the download to", path_);
    return false;
  }
  committed_ = true;
  // Make the rename itself durable.
  std::string dir = std::filesystem::path(path_).parent_path().string();
  int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace backends::desktop
