/*
 * Checks the JSON text of a push message and copies it into a platform::PushMessage.
 * ParsePushMessage reads the text members through ReadText, then the optional notification and
 * data objects, and stops at the first member of the wrong type with a message naming it.
 */
#include "services/push/push_message_json.h"

#include <nlohmann/json.hpp>

namespace services {

namespace {
using Json = nlohmann::ordered_json;

// Reads an optional string member; false when it is there but not a string.
bool ReadText(const Json& object, const char* name, std::string& out, std::string& error) {
  // A missing member and an explicit null count the same: `out` keeps its value and the read
  // succeeds.
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + name + "\" is not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}
}  // namespace

bool ParsePushMessage(std::string_view text, platform::PushMessage& message, std::string& error) {
  auto json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Filled aside and moved out at the end, so a failure halfway leaves the caller's message
  // untouched.
  platform::PushMessage parsed;
  if (!ReadText(json, "messageId", parsed.messageId, error) ||
      !ReadText(json, "from", parsed.from, error) || !ReadText(json, "to", parsed.to, error) ||
      !ReadText(json, "link", parsed.link, error) ||
      !ReadText(json, "collapseKey", parsed.collapseKey, error)) {
    return false;
  }
  if (auto it = json.find("notification"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"notification\" is not an object";
      return false;
    }
    platform::PushNotification notification;
    if (!ReadText(*it, "title", notification.title, error) ||
        !ReadText(*it, "body", notification.body, error)) {
      return false;
    }
    // Set even for an empty object, so "notification": {} differs from no notification.
    parsed.notification = std::move(notification);
  }
  if (auto it = json.find("data"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"data\" is not an object";
      return false;
    }
    // The ordered JSON type yields the members in the order of the text.
    for (const auto& [key, value] : it->items()) {
      if (!value.is_string()) {
        error = "data \"" + key + "\" is not a string";
        return false;
      }
      parsed.data.emplace_back(key, value.get<std::string>());
    }
  }
  message = std::move(parsed);
  return true;
}

}  // namespace services
