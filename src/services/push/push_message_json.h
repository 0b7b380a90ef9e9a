#pragma once
// The JSON form of one push message, as the "data:" of an event-stream event:
// {"messageId": "...", "from": "...", "to": "...", "link": "...", "collapseKey": "...",
//  "notification": {"title": "...", "body": "..."}, "data": {"key": "value", ...}}
// Every member is optional; data values are strings and keep their order.
#include <string>
#include <string_view>

#include "platform/push_messaging.h"

namespace services {

// False, with `error` telling why, when `text` is not such a message.
bool ParsePushMessage(std::string_view text, platform::PushMessage& message, std::string& error);

}  // namespace services
