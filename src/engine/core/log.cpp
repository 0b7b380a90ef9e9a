/*
 * Writes log lines to stderr, to a size-limited file and to memory. The stderr and file sinks
 * share one formatter, which stamps each line with the local time and level. The file sink tracks
 * the file's size itself: Write estimates a line's bytes, rotates first if they would pass the
 * limit, then writes and flushes. Open and Rotate leave a null file pointer on failure, and Write
 * then drops lines silently, with the reason kept in the error text. The capture sink stores raw
 * text under a mutex.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

const char* LevelTag(LogLevel level) { return level == LogLevel::Error ? "[error]" : "[info]"; }

// "2026-12-24 14:03:07.254 [info] text": local time to the millisecond, then the level.
constexpr std::uintmax_t kStampLength = 24;  // the time and the space after it
void WriteLine(std::FILE* file, LogLevel level, std::string_view line) {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(file, "%s.%03d %s %.*s\n", stamp, static_cast<int>(millis.count()), LevelTag(level),
               static_cast<int>(line.size()), line.data());
}
}  // namespace

void StderrSink::Write(LogLevel level, std::string_view line) { WriteLine(stderr, level, line); }
FileSink::FileSink(const std::string& path, std::uintmax_t sizeLimit)
    : path_(path), sizeLimit_(sizeLimit) {
  // A file exactly at the limit stays in place here; the next Write moves it.
  if (Open() && sizeLimit_ > 0 && size_ > sizeLimit_) Rotate();  // an earlier run's long log
}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

bool FileSink::Open() {
  // Checked before opening, and opened without blocking, because opening a FIFO for writing
  // waits for a reader.
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error_ = "not a regular file";
    return false;
  }
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // This also refills info from the opened descriptor, so the size taken from it below is right
  // even for a file just created.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // replaced after the check
    ::close(fd);
    error_ = "not a regular file";
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    error_ = std::strerror(errno);
    ::close(fd);
    return false;
  }
  size_ = static_cast<std::uintmax_t>(info.st_size);
  error_.clear();
  return true;
}

void FileSink::Rotate() {
  const std::string older = path_ + ".1";
  // Only a regular file is replaced: anything else at the older log's name stays.
  const std::error_code refused = CheckReplaceable(older);
  // The open stream follows the renamed file, so it stays usable until closed. When the move is
  // refused, the notice goes into the current file, even past the limit, and logging to it ends.
  if (refused || std::rename(path_.c_str(), older.c_str()) != 0) {
    std::fprintf(file_,
                 "[error] The log file is full and cannot be moved to %s (%s); nothing more "
                 "is written to it\n",
                 older.c_str(), refused ? refused.message().c_str() : std::strerror(errno));
    error_ = "full";
  } else {
    std::fclose(file_);
    file_ = nullptr;
    if (Open()) return;
  }
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void FileSink::Write(LogLevel level, std::string_view line) {
  if (!file_) return;
  // Declared outside the block because line becomes a view into it and is used until the end of
  // the function.
  std::string cut;
  // With a limit of 1000, a 1200-byte line keeps its first 500 bytes and ends in " [700 more bytes
  // not logged]".
  if (sizeLimit_ > 0 && line.size() > sizeLimit_ / 2) {  // one line never fills the file alone
    cut = std::string(line.substr(0, sizeLimit_ / 2)) + " [" +
          std::to_string(line.size() - sizeLimit_ / 2) + " more bytes not logged]";
    line = cut;
  }
  // Must match the layout WriteLine prints: "hello" at info level is 24 + 6 + 1 + 5 + 1 = 37
  // bytes. An empty file is not rotated, whatever the line's length.
  const std::uintmax_t bytes = kStampLength + std::strlen(LevelTag(level)) + 1 + line.size() + 1;
  if (sizeLimit_ > 0 && size_ > 0 && size_ + bytes > sizeLimit_) {
    Rotate();
    if (!file_) return;
  }
  WriteLine(file_, level, line);
  std::fflush(file_);
  size_ += bytes;
}

void CaptureSink::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(line)});
}
std::vector<CaptureSink::Line> CaptureSink::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
std::vector<std::string> CaptureSink::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}
// Takes no lock itself: Count locks the mutex, which is not recursive.
bool CaptureSink::Contains(std::string_view text) const { return Count(text) > 0; }
size_t CaptureSink::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::count_if(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}
void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) {
  Log::AddSink(sink_);
}
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace engine
