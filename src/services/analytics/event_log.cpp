#include "services/analytics/event_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>
#include <system_error>

#include "engine/storage/atomic_file.h"
#include "engine/storage/real_folder.h"
#include "platform/log.h"

namespace services {
namespace fs = std::filesystem;

namespace {

std::string SystemError() { return std::strerror(errno); }

std::string UtcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms.count()));
  return text;
}

void SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool ReadAt(int fd, uint64_t offset, char* out, size_t n) {
  while (n > 0) {
    ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    n -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

// The length of the file without a torn last line: up to and including its last '\n'.
uint64_t CompleteLength(int fd, uint64_t size) {
  char buffer[4096];
  uint64_t end = size;
  while (end > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof buffer, end));
    if (!ReadAt(fd, end - n, buffer, n)) return 0;
    for (size_t i = n; i-- > 0;)
      if (buffer[i] == '\n') return end - n + i + 1;
    end -= n;
  }
  return 0;
}

// 128 bits from the system's random source, as 32 hex digits: unique across records, runs and
// devices, so a collector can drop a record it has seen (a generator seeded with 32 bits repeats
// its ids from one run or device to another). std::random_device reads the kernel's source on
// Linux and the browser's crypto source on the web.
std::string RecordId() {
  thread_local std::random_device device;
  unsigned char bytes[16];
  for (size_t i = 0; i < sizeof bytes; i += 4) {
    const uint32_t word = device();
    for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id.push_back(kHex[b >> 4]);
    id.push_back(kHex[b & 15]);
  }
  return id;
}

}  // namespace

std::shared_ptr<EventLog> EventLog::Open(const fs::path& file, uint64_t mostBytes) {
  if (std::error_code ec = engine::MakeRealFolder(file.parent_path())) {
    platform::Log::Error("Event log folder could not be made: " + file.parent_path().string() +
                         ": " + ec.message());
    return nullptr;
  }
  // A copy cut off by a killed run while the oldest records were dropped.
  engine::RemoveStaleTemporaryFiles(file.parent_path());
  std::error_code ec;
  bool existed = fs::exists(file, ec);
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    platform::Log::Error("Event log could not be opened: " + file.string() + ": " + SystemError());
    return nullptr;
  }
  if (!existed) SyncFolder(file.parent_path());
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    platform::Log::Error("Event log could not be read: " + file.string() + ": " + SystemError());
    ::close(fd);
    return nullptr;
  }
  // A FIFO would take the records until it fills and then hold up every write; a device would
  // swallow them.
  if (!S_ISREG(info.st_mode)) {
    platform::Log::Error("Event log could not be opened: " + file.string() +
                         ": is not a regular file");
    ::close(fd);
    return nullptr;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  uint64_t complete = CompleteLength(fd, size);
  if (complete != size) {
    platform::Log::Error("Event log: cut off a torn last record of " +
                         std::to_string(size - complete) + " bytes");
    if (::ftruncate(fd, static_cast<off_t>(complete)) != 0 || ::fsync(fd) != 0) {
      platform::Log::Error("Event log could not be repaired: " + SystemError());
      ::close(fd);
      return nullptr;
    }
  }
  return std::shared_ptr<EventLog>(new EventLog(file, fd, complete, mostBytes));
}

EventLog::EventLog(fs::path path, int fd, uint64_t size, uint64_t mostBytes)
    : path_(std::move(path)), fd_(fd), size_(size), mostBytes_(mostBytes) {
  overBound_ = size_ > mostBytes_;  // an older version's log, or a smaller bound
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  flusher_ = std::thread([this] { FlushWhenWritten(); });
#endif
  if (!flusher_.joinable() && overBound_) DropOldest();
}

EventLog::~EventLog() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  written_.notify_one();
  if (flusher_.joinable()) flusher_.join();
  if (fd_ >= 0) ::close(fd_);
}

void EventLog::Flush() const {
  if (::fdatasync(fd_) != 0)
    platform::Log::Error("Event log flush failed: " + path_.string() + ": " + SystemError());
}

void EventLog::FlushWhenWritten() {
  std::unique_lock lock(mutex_);
  for (;;) {
    written_.wait(lock, [&] { return unflushed_ || overBound_ || closing_; });
    if (unflushed_) {
      unflushed_ = false;
      lock.unlock();
      Flush();
    } else if (overBound_ && !closing_) {  // a log cut short at the next start rather than now
      overBound_ = false;
      lock.unlock();
      DropOldest();
    } else {
      return;  // closing, everything flushed
    }
    lock.lock();
  }
}

bool EventLog::CopyTo(int fd, uint64_t from, uint64_t to) const {
  char buffer[1 << 16];
  while (from < to) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof buffer, to - from));
    if (!ReadAt(fd_, from, buffer, n)) return false;
    for (size_t done = 0; done < n;) {
      ssize_t wrote = ::write(fd, buffer + done, n - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      done += static_cast<size_t>(wrote);
    }
    from += n;
  }
  return true;
}

void EventLog::DropOldest() {
  std::unique_lock lock(mutex_);
  const uint64_t size = size_, rewrites = rewrites_;
  if (size <= mostBytes_) return;
  // Records are only ever added at the end, so the copy of what is there now is made unlocked;
  // what is added meanwhile is copied after it, locked; a log emptied meanwhile is kept as it is.
  lock.unlock();
  // The first record that starts at or after `keepFrom`, and how many come before it.
  const uint64_t keepFrom = size - mostBytes_ / 4 * 3;
  uint64_t cut = size, records = 0;
  char buffer[1 << 16];
  for (uint64_t at = 0; at < size && cut == size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof buffer, size - at));
    if (!ReadAt(fd_, at, buffer, n)) return;
    for (size_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') continue;
      ++records;
      if (at + i + 1 >= keepFrom) {
        cut = at + i + 1;
        break;
      }
    }
    at += n;
  }
  const fs::path folder = path_.parent_path();
  std::string temporary = (folder / ("." + path_.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(temporary.data(), O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    platform::Log::Error("Event log over its bound, and no copy could be made: " + SystemError());
    return;
  }
  ::flock(fd, LOCK_EX | LOCK_NB);  // held while it is written: not a killed run's leftover
  bool copied = CopyTo(fd, cut, size) && ::fdatasync(fd) == 0;
  lock.lock();
  const bool emptied = rewrites_ != rewrites;  // then nothing is to be dropped, and it is kept
  if (copied && !emptied) {
    // Flushed before the rename, so the new name never holds less than was flushed.
    copied = (size_ == size || (CopyTo(fd, size, size_) && ::fdatasync(fd) == 0)) &&
             ::rename(temporary.c_str(), path_.c_str()) == 0;
    if (copied) {
      SyncFolder(folder);
      ::close(fd_);
      fd_ = fd;
      size_ -= cut;
      dropped_ += cut;
      ++rewrites_;
      platform::Log::Info("Event log over its " + std::to_string(mostBytes_) +
                          " bytes: dropped the " + std::to_string(records) + " oldest records (" +
                          std::to_string(cut) + " bytes)");
      return;
    }
  }
  if (!emptied)
    platform::Log::Error("Event log over its bound, and no copy could be made: " + path_.string() +
                         ": " + SystemError());
  ::unlink(temporary.c_str());
  ::close(fd);
}

bool EventLog::Append(const nlohmann::ordered_json& record) {
  std::unique_lock lock(mutex_);
  nlohmann::ordered_json line = {{"id", RecordId()}, {"time", UtcNow()}};
  for (const auto& [key, value] : record.items()) line[key] = value;
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (left > 0) {
    platform::Log::Error("Event log append failed: " + path_.string() + ": " + SystemError());
    // Take back a partial line so the next record starts on a line of its own.
    if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
      platform::Log::Error("Event log could not take back a partial line: " + path_.string());
    return false;
  }
  size_ += text.size();
  const bool over = size_ > mostBytes_;
  if (!flusher_.joinable()) {  // a browser build without threads flushes and drops at once
    Flush();
    lock.unlock();
    if (over) DropOldest();
    return true;
  }
  unflushed_ = true;
  overBound_ = overBound_ || over;
  written_.notify_one();
  return true;
}

EventLog::Chunk EventLog::Read(uint64_t offset, size_t maxRecords, size_t maxBytes) const {
  std::lock_guard lock(mutex_);
  Chunk chunk;
  chunk.end = offset;
  chunk.dropped = dropped_;
  if (offset >= size_ || maxRecords == 0) return chunk;
  std::string buffer(static_cast<size_t>(std::min<uint64_t>(size_ - offset, maxBytes)), '\0');
  if (!ReadAt(fd_, offset, buffer.data(), buffer.size())) {
    platform::Log::Error("Event log read failed: " + path_.string() + ": " + SystemError());
    return chunk;
  }
  size_t used = 0;
  for (size_t pos = 0; chunk.count < maxRecords;) {
    size_t newline = buffer.find('\n', pos);
    if (newline == std::string::npos) break;
    used = newline + 1;
    pos = used;
    ++chunk.count;
  }
  if (chunk.count == 0) {
    // A line longer than maxBytes goes alone.
    uint64_t at = offset + buffer.size();
    char c = 0;
    while (at < size_ && ReadAt(fd_, at, &c, 1)) {
      buffer.push_back(c);
      ++at;
      if (c == '\n') {
        used = buffer.size();
        chunk.count = 1;
        break;
      }
    }
  }
  buffer.resize(used);
  chunk.lines = std::move(buffer);
  chunk.end = offset + used;
  return chunk;
}

uint64_t EventLog::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

uint64_t EventLog::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::string EventLog::FirstId() const {
  std::lock_guard lock(mutex_);
  // Every record starts {"id":"<32 hex digits>".
  constexpr std::string_view kStart = "{\"id\":\"";
  char line[kStart.size() + 32];
  if (size_ < sizeof line || !ReadAt(fd_, 0, line, sizeof line)) return {};
  const std::string_view text(line, sizeof line);
  return text.starts_with(kStart) ? std::string(text.substr(kStart.size())) : std::string();
}

bool EventLog::ClearIfSize(uint64_t expectedSize) {
  std::lock_guard lock(mutex_);
  if (size_ != expectedSize) return false;
  if (::ftruncate(fd_, 0) != 0 || ::fsync(fd_) != 0) {
    platform::Log::Error("Event log could not be emptied: " + path_.string() + ": " +
                         SystemError());
    return false;
  }
  size_ = 0;
  ++rewrites_;
  return true;
}

}  // namespace services
