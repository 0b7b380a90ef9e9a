#pragma once
// The log's sinks: stderr, a file and an in-memory capture for tests. The log itself is
// platform::Log, named here in the engine's namespace.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace engine {

using platform::EscapeControlCharacters;
using platform::Log;
using platform::LogLevel;
using platform::LogSink;

class StderrSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
};

// Appends every line to a file, flushed after each line so a crash loses nothing already logged.
// Only a regular file is opened (a FIFO or a device in its place is refused without blocking).
// With a size limit, a file that would grow past it is first moved to `path` + ".1" (replacing
// the older one) and a new file is started, so the log never takes more than twice the limit.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path, std::uintmax_t sizeLimit = 0);
  ~FileSink() override;
  bool isOpen() const { return file_ != nullptr; }
  // Why the file is not open; empty while it is.
  const std::string& error() const { return error_; }
  void Write(LogLevel level, std::string_view line) override;

 private:
  bool Open();
  void Rotate();

  std::string path_;
  std::uintmax_t sizeLimit_ = 0, size_ = 0;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Keeps the lines in memory, for tests.
class CaptureSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view line) override;
  std::vector<Line> lines() const;
  std::vector<std::string> texts() const;
  bool Contains(std::string_view text) const;  // some line contains text
  size_t Count(std::string_view text) const;   // lines that contain text
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

// Installs a CaptureSink for the lifetime of the object.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  CaptureSink& operator*() { return *sink_; }
  CaptureSink* operator->() { return sink_.get(); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace engine
