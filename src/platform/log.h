#pragma once
// The diagnostic log: information and error lines, sent to every installed sink. Thread-safe.
// Every layer may write to it; the engine provides the sinks (stderr, file, capture).
#include <memory>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

class Log {
 public:
  static void Info(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Sinks are shared so a caller may keep one to read or remove it.
  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
};

}  // namespace platform
