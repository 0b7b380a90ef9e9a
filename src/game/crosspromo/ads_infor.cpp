/*
 * Converts catalogue entries to and from JSON and parses the whole numbers that come as text.
 * FromJson checks types and the ID's range, then hands over to Bounded, so stored entries meet the
 * same length limits as those built from separate fields. Bad input gives an empty optional.
 */
#include "game/crosspromo/ads_infor.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/text/bounded_text.h"

namespace game {

std::string AdsInfor::ToJson() const {
  nlohmann::ordered_json j;
  j["ID"] = ID;
  j["GameUrl"] = GameUrl;
  j["videoUrl"] = videoUrl;
  j["NameGame"] = NameGame;
  return j.dump();
}

std::optional<AdsInfor> AdsInfor::FromJson(const std::string& text) {
  // With exceptions turned off, malformed text yields a discarded value, which fails the object
  // test below.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto id = j.find("ID");
  if (id == j.end() || !id->is_number_integer()) return std::nullopt;
  int64_t value = id->get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  AdsInfor out;
  out.ID = static_cast<int32_t>(value);
  for (auto [key, field] :
       {std::pair{"GameUrl", &out.GameUrl}, std::pair{"videoUrl", &out.videoUrl},
        std::pair{"NameGame", &out.NameGame}}) {
    auto it = j.find(key);
    if (it == j.end()) continue;  // an absent field reads as empty
    // A field of the wrong type refuses the whole entry, unlike an absent one.
    if (!it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  return Bounded(out.ID, std::move(out.videoUrl), std::move(out.GameUrl), std::move(out.NameGame));
}

std::optional<AdsInfor> AdsInfor::Bounded(int32_t id, std::string videoUrl, std::string gameUrl,
                                          std::string name) {
  if (videoUrl.size() > kMaxUrlBytes || gameUrl.size() > kMaxUrlBytes) return std::nullopt;
  return AdsInfor(id, std::move(videoUrl), std::move(gameUrl),
                  engine::BoundedText(name, kMaxNameBytes));
}

std::optional<int32_t> ParseWholeNumber(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::nullopt;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  // from_chars accepts a minus but no plus, so the plus is stepped over. "+-5" keeps its plus and
  // is refused.
  if (*first == '+' && first + 1 < last && first[1] != '-') ++first;
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // "12a" stops before the end, and 2147483648 reports out of range.
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  return value;
}

}  // namespace game
