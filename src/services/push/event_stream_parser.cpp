/*
 * Turns an event-stream body, cut at arbitrary points, into finished events. Feed gathers bytes in
 * line_ up to a CR or LF and hands each line to Line, which builds up type_ and data_ and emits an
 * event at an empty line. This state outlives a call, so a line or event may span several chunks.
 */
#include "services/push/event_stream_parser.h"

#include <algorithm>
#include <charconv>

namespace services {

bool EventStreamParser::Feed(std::string_view bytes, std::vector<StreamEvent>& events) {
  if (!started_) {
    // A byte order mark may open the stream; wait until it can be told apart.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // Up to three bytes wait in line_: a lone "\xEF" may still become a mark, while "d" cannot and
    // starts parsing at once.
    line_.append(bytes);
    if (line_.size() < bom.size() && bom.starts_with(line_)) return true;
    started_ = true;
    std::string pending = std::move(line_);
    line_.clear();
    if (pending.starts_with(bom)) pending.erase(0, bom.size());
    return Feed(pending, events);
  }
  for (char c : bytes) {
    // In "\r\n" the CR has already ended the line; counting the LF too would make an empty line
    // and end the event early, even across two calls.
    if (c == '\n' && afterCr_) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    if (c == '\r' || c == '\n') {
      if (!Line(line_, events)) return false;
      line_.clear();
      continue;
    }
    if (line_.size() >= maxEventBytes_) return false;
    line_.push_back(c);
  }
  return true;
}

bool EventStreamParser::Line(std::string_view line, std::vector<StreamEvent>& events) {
  if (line.empty()) {
    if (!data_.empty()) {
      data_.pop_back();  // the "\n" after the last data line
      events.push_back({type_.empty() ? "message" : type_, std::move(data_), lastEventId_});
    }
    data_.clear();
    type_.clear();
    return true;
  }
  if (line.front() == ':') return true;  // a comment, e.g. a keep-alive
  auto colon = line.find(':');
  std::string_view field = line.substr(0, colon);
  std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
  if (value.starts_with(' ')) value.remove_prefix(1);

  if (field == "data") {
    // The extra 1 is the "\n" appended below: with a limit of 10, two lines of 4 bytes just fit.
    if (data_.size() + value.size() + 1 > maxEventBytes_) return false;
    data_.append(value);
    data_.push_back('\n');
  } else if (field == "event") {
    type_ = value;
  } else if (field == "id") {
    if (value.find('\0') == std::string_view::npos) lastEventId_ = value;
  } else if (field == "retry") {
    int64_t ms = 0;
    bool digits = !value.empty() && std::all_of(value.begin(), value.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
    if (digits && error == std::errc()) retry_ = std::chrono::milliseconds(ms);
  }
  return true;  // other fields are ignored
}

void EventStreamParser::Reset() {
  line_.clear();
  afterCr_ = false;
  started_ = false;
  type_.clear();
  data_.clear();
}

}  // namespace services
