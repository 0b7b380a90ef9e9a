#pragma once
// Reads a text/event-stream body as it arrives: lines ended by CR LF, LF or CR; "data:", "event:",
// "id:" and "retry:" fields; comments after ":"; an empty line ends an event.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

struct StreamEvent {
  std::string type;  // "message" unless the event names another
  std::string data;  // the data lines joined by "\n"
  std::string id;    // the last event id seen on the stream
};

class EventStreamParser {
 public:
  explicit EventStreamParser(size_t maxEventBytes = 64 << 10) : maxEventBytes_(maxEventBytes) {}

  // Appends every event completed by `bytes`. False when a line or an event outgrows the limit;
  // the stream is then unusable until Reset.
  bool Feed(std::string_view bytes, std::vector<StreamEvent>& events);
  // For a new connection: drops a partial line or event, keeps the last event id and retry.
  void Reset();

  const std::string& lastEventId() const { return lastEventId_; }
  std::optional<std::chrono::milliseconds> retry() const { return retry_; }

 private:
  bool Line(std::string_view line, std::vector<StreamEvent>& events);

  size_t maxEventBytes_;
  std::string line_;
  bool afterCr_ = false;  // the last byte was a CR, so a following LF ends no new line
  bool started_ = false;  // past a leading byte order mark
  std::string type_, data_;
  std::string lastEventId_;
  std::optional<std::chrono::milliseconds> retry_;
};

}  // namespace services
