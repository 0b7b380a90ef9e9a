// The push client's input from the network: an event stream cut into chunks at arbitrary points,
// and every event's data read as a push message. The first byte sets the chunk length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/push/event_stream_parser.h"
#include "services/push/push_message_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 64 + 1;
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  services::EventStreamParser parser(4096);  // small, so the limit is reached too
  std::vector<services::StreamEvent> events;
  for (size_t at = 0; at < stream.size(); at += chunk) {
    if (!parser.Feed(stream.substr(at, chunk), events)) {
      parser.Reset();  // as on a new connection
      events.clear();
    }
    for (const auto& event : events) {
      platform::PushMessage message;
      std::string error;
      services::ParsePushMessage(event.data, message, error);
    }
    events.clear();
  }
  return 0;
}
