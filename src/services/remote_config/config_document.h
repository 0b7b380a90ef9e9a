#pragma once
// The remote configuration document: one JSON object whose members are the keys, each with a
// string value, e.g. {"adduration": "30", "ad_inhouse": "..."}. Member order is kept.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

using ConfigValues = std::vector<std::pair<std::string, std::string>>;

// False, with `error` telling why, when `text` is not such a document; `values` is then untouched.
bool ParseConfigDocument(std::string_view text, ConfigValues& values, std::string& error);

}  // namespace services
