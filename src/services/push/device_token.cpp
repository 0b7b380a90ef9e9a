#include "services/push/device_token.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "platform/log.h"

namespace services {

namespace {

constexpr size_t kTokenDigits = 64;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool IsToken(const std::string& text) {
  return text.size() == kTokenDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string NewToken() {
  std::random_device random;  // the system's entropy source
  const char* digits = "0123456789abcdef";
  std::string token;
  while (token.size() < kTokenDigits) {
    uint32_t bits = random();
    for (int i = 0; i < 8; ++i, bits >>= 4) token.push_back(digits[bits & 15]);
  }
  return token;
}

// The stored token, "" when there is no file, nothing when the file is there but unusable.
// Only a regular file is read: opened without blocking (a FIFO would wait for a writer), then
// checked.
std::optional<std::string> ReadToken(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    platform::Log::Error("Push messaging: the push token file is not a regular file: " + path);
    return std::nullopt;
  }
  char buffer[kTokenDigits + 2];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n < 0) return std::nullopt;
  std::string text(buffer, size_t(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!IsToken(text)) return std::nullopt;
  return text;
}

// A private temporary file in `dir` holding a new token, locked until it is closed so that it is
// not taken for a killed run's leftover (the atomic write's naming and lock).
struct Temporary {
  std::string path;
  int fd = -1;
  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (fd >= 0) ::close(fd);
  }
};

// Writes a new token to a temporary file; false (with `error`) on failure.
bool WriteTemporary(const std::string& dir, const std::string& token, Temporary& temporary,
                    std::string& error) {
  std::string pattern = dir + "/.push_token.tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) {
    error = SystemError("cannot create the push token file in " + dir);
    return false;
  }
  temporary.path = name.data();
  temporary.fd = fd;
  ::flock(fd, LOCK_EX | LOCK_NB);  // a new file: no one else holds it
  std::string line = token + "\n";
  bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                 ::write(fd, line.data(), line.size()) == ssize_t(line.size()) && ::fsync(fd) == 0;
  if (!written) {
    error = SystemError("cannot write the push token file in " + dir);
    ::unlink(name.data());
  }
  return written;
}

}  // namespace

std::string DeviceTokenPath(const std::string& dataDir) { return dataDir + "/push_token"; }

std::optional<DeviceToken> LoadOrCreateDeviceToken(const std::string& dataDir, std::string& error) {
  std::string path = DeviceTokenPath(dataDir);
  auto stored = ReadToken(path);
  if (stored && !stored->empty()) return DeviceToken{*stored, false};
  if (!stored)
    platform::Log::Error("Push messaging: the stored push token is unusable, making a new one");

  // Only a regular file is replaced: anything else in its place stays, and so does push
  // messaging without a token.
  if (std::error_code refused = engine::CheckReplaceable(path)) {
    error = "cannot store the push token in " + path + ": " + refused.message();
    return std::nullopt;
  }
  std::error_code ignored;
  std::filesystem::create_directories(dataDir, ignored);
  std::string token = NewToken();
  Temporary written;
  if (!WriteTemporary(dataDir, token, written, error)) return std::nullopt;
  const std::string& temporary = written.path;
  // link() never replaces: if another run stored a token meanwhile, that one is kept.
  // An unusable file is replaced.
  bool placed = stored ? ::link(temporary.c_str(), path.c_str()) == 0
                       : ::rename(temporary.c_str(), path.c_str()) == 0;
  // A file system without hard links (the browser's, FAT) takes the token by a rename.
  if (!placed && stored && (errno == EMLINK || errno == EPERM || errno == ENOSYS))
    placed = ::rename(temporary.c_str(), path.c_str()) == 0;
  int placeError = errno;
  ::unlink(temporary.c_str());
  if (placed) return DeviceToken{token, true};
  if (placeError == EEXIST) {
    if (auto winner = ReadToken(path); winner && !winner->empty())
      return DeviceToken{*winner, false};
  }
  errno = placeError;
  error = SystemError("cannot store the push token in " + path);
  return std::nullopt;
}

bool DeleteDeviceToken(const std::string& dataDir, std::string& error) {
  std::string path = DeviceTokenPath(dataDir);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = SystemError("cannot delete " + path);
  return false;
}

}  // namespace services
