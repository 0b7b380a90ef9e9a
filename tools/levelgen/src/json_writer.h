#pragma once
// Writes JSON the way the level files keep it: objects one key a line, short arrays and point
// lists inline (point lists wrapped every few points), numbers with at most two decimals.
#include <nlohmann/json.hpp>
#include <string>

namespace levelgen {

std::string WriteJson(const nlohmann::ordered_json& j);

}  // namespace levelgen
