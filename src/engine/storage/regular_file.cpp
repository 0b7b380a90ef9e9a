/*
 * Reads a whole file into memory once the opened descriptor proves to be a regular file. A path
 * that fails this check is reported through an error category of its own, so its message can be
 * logged like a system error's.
 */
#include "engine/storage/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

class NotRegularCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "file type"; }
  std::string message(int) const override { return "is not a regular file"; }
};

}  // namespace

std::error_code NotRegularFileError() {
  // An error_code points to its category and compares it by address, so one static instance serves
  // every call.
  static const NotRegularCategory category;
  return {1, category};
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file,
                                           std::error_code& error) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = {errno, std::generic_category()};
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = NotRegularFileError();
    return std::nullopt;
  }
  std::string bytes;
  // The size only sets the reservation; the loop reads until read returns 0, even if the file has
  // grown since.
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = {errno, std::generic_category()};
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  error.clear();
  return bytes;
}

}  // namespace engine
