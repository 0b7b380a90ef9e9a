#pragma once
// The diagnostic log: information and error lines, sent to every installed sink. Thread-safe.
// Every layer may write to it; the engine provides the sinks (stderr, file, capture).
// Lines often carry outside text (server replies, pushed messages, URLs): every line is escaped
// before any sink sees it, so no text can break a line, forge one or reach a terminal as a
// control sequence.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Error };

// The text with every control character (C0, DEL, C1, and the bidirectional embeddings,
// overrides and isolates that would reorder the line on screen) and every byte that is not UTF-8
// written as a visible escape: a backslash and "n", "r", "t", "x1b", "u0085" or "u202e". Other
// text is unchanged.
std::string EscapeControlCharacters(std::string_view text);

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
