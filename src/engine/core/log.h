#pragma once
// The log's sinks: stderr, a file and an in-memory capture for tests. The log itself is
// platform::Log, named here in the engine's namespace.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace engine {

using platform::Log;
using platform::LogLevel;
using platform::LogSink;

class StderrSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
};

// Appends every line to a file, flushed after each line so a crash loses nothing already logged.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool isOpen() const { return file_ != nullptr; }
  void Write(LogLevel level, std::string_view line) override;

 private:
  std::FILE* file_ = nullptr;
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
