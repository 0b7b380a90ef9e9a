/*
 * Parses the text with exceptions turned off and collects the members into a local list, which is
 * moved to the caller only after the last one has proved to be a string.
 */
#include "services/remote_config/config_document.h"

#include <nlohmann/json.hpp>

namespace services {

bool ParseConfigDocument(std::string_view text, ConfigValues& values, std::string& error) {
  // The ordered variant keeps members as the document lists them; the plain json type would sort
  // them by key.
  auto document = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!document.is_object()) {
    error = "not a JSON object";
    return false;
  }
  ConfigValues parsed;
  for (const auto& [key, value] : document.items()) {
    if (!value.is_string()) {
      error = "the value of \"" + key + "\" is not a string";
      return false;
    }
    parsed.emplace_back(key, value.get<std::string>());
  }
  values = std::move(parsed);
  return true;
}

}  // namespace services
