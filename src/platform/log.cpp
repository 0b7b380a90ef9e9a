/*
 * Escapes each log line and delivers it to the registered sinks. Info and Error both go through
 * Write, which escapes the line once and gives the same text to each sink in the order added. One
 * mutex guards the sink list and is held during delivery, so sinks receive lines one at a time and
 * a sink's Write must not call back into Log.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {
// The length of the well-formed UTF-8 sequence that `text` starts with (`codePoint` set), or 0.
size_t Utf8Sequence(std::string_view text, uint32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked, so `text` must not be empty; the loop in
  // EscapeControlCharacters ensures that.
  const unsigned char lead = byte(0);
  size_t length = 0;
  // The smallest code point that needs this length; it rejects overlong forms, e.g. C0 8A decodes
  // to 0x0A, below 0x80.
  uint32_t least = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C2 85 gives 0x02, then (0x02 << 6) | 0x05 = 0x85.
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return codePoint < least || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

// The embeddings, overrides and isolates, which reorder the text after them on the screen.
bool IsBidiControl(uint32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::mutex& SinkMutex() {
  // Built on first use, so logging works even during another file's static initialisation.
  static std::mutex m;
  return m;
}
std::vector<std::shared_ptr<LogSink>>& Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks;
  return sinks;
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[16];  // "\u%04x" of any unsigned fits, as the fortified snprintf checks
  while (!text.empty()) {
    uint32_t c = 0;
    size_t length = Utf8Sequence(text, c);
    if (length == 0) {  // a byte outside well-formed UTF-8, e.g. a raw 8-bit control
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[0]));
      out += escape;
      // Skips just one byte, so a valid character right after a broken sequence is still decoded.
      text.remove_prefix(1);
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
      out += escape;
    } else if ((c >= 0x80 && c <= 0x9F) || IsBidiControl(c)) {
      // Four digits suffice: the largest value reaching here is 0x2069.
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view line) {
  // Done before locking, so threads don't wait on each other's escaping.
  const std::string escaped = EscapeControlCharacters(line);
  std::lock_guard lock(SinkMutex());
  for (auto& s : Sinks()) s->Write(level, escaped);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(SinkMutex());
  Sinks().push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(SinkMutex());
  auto& v = Sinks();
  // Matches by pointer: drops every registration of this sink, and does nothing if there is none.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::ClearSinks() {
  std::lock_guard lock(SinkMutex());
  Sinks().clear();
}

}  // namespace platform
