#include "services/files/confined_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/log.h"

namespace services {
namespace fs = std::filesystem;

namespace {

bool Inside(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end() && p != path.end();  // strictly below the root
}

std::string SystemError() { return std::strerror(errno); }

bool WriteFully(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

// Makes a rename in `dir` durable.
void SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path ConfinedFiles::Confine(const std::string& path, const char* operation) const {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path), ec);
  if (!ec) {
    for (const std::string& root : {paths_->persistentDataPath(), paths_->temporaryCachePath()}) {
      fs::path realRoot = fs::weakly_canonical(root, ec);
      if (!ec && Inside(resolved, realRoot)) return resolved;
    }
  }
  platform::Log::Error(std::string("File ") + operation +
                       " refused outside the game's folders: " + path);
  return {};
}

bool ConfinedFiles::Exists(const std::string& path) const {
  fs::path file = Confine(path, "check");
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec);
}

bool ConfinedFiles::Delete(const std::string& path) {
  fs::path file = Confine(path, "delete");
  if (file.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(file, ec))) {
    platform::Log::Error("File delete failed: " + path + " is a folder");
    return false;
  }
  fs::remove(file, ec);
  if (ec) {
    platform::Log::Error("File delete failed: " + path + ": " + ec.message());
    return false;
  }
  return true;
}

bool ConfinedFiles::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  fs::path file = Confine(path, "write");
  if (file.empty()) return false;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // A hidden name beside the target, so the rename stays within one file system.
  std::string temp = file.parent_path().string();
  temp += "/.";
  temp += file.filename().string();
  temp += ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    platform::Log::Error("File write failed: " + path + ": " + SystemError());
    return false;
  }
  bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
  std::string fault = ok ? "" : SystemError();
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    fault = SystemError();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    platform::Log::Error("File write failed: " + path + ": " + fault);
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

std::optional<std::vector<std::uint8_t>> ConfinedFiles::ReadAllBytes(
    const std::string& path) const {
  fs::path file = Confine(path, "read");
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || !fs::is_regular_file(file, ec)) {
    platform::Log::Error("File read failed: " + path + ": no such file");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) {
    platform::Log::Error("File read failed: " + path);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace services
