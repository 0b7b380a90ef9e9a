/*
 * Turns a JSON catalogue into HouseAd records, keeping the order of the file. Bad input gives
 * fewer ads or none instead of an exception, so a caller has to be ready for an empty list.
 */
#include "services/ads/house_ad_catalogue.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace services {

std::vector<HouseAd> LoadHouseAdCatalogue(const std::filesystem::path& file) {
  std::vector<HouseAd> ads;
  std::ifstream in(file);
  if (!in) {
    platform::Log::Error("House ads: catalogue not found: " + file.string());
    return ads;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the check
  // below catches.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("ads") || !doc["ads"].is_array()) {
    platform::Log::Error("House ads: catalogue is not {\"ads\": [...]}: " + file.string());
    return ads;
  }
  // A missing key and a value of another type both read as an empty string, so optional texts need
  // no case of their own.
  auto text = [](const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const auto& entry : doc["ads"]) {
    if (!entry.is_object()) continue;
    HouseAd ad{text(entry, "id"),          text(entry, "title"),    text(entry, "tagline"),
               text(entry, "picture"),     text(entry, "banner"),   text(entry, "storeUrl"),
               text(entry, "appStoreUrl"), text(entry, "backdrop"), text(entry, "header")};
    // A negative height becomes 0, which means no band.
    if (auto it = entry.find("headerHeight"); it != entry.end() && it->is_number())
      ad.headerHeight = std::max(0.0f, it->get<float>());
    if (ad.id.empty() || ad.picture.empty()) {
      platform::Log::Error("House ads: catalogue entry without id or picture skipped");
      continue;
    }
    ads.push_back(std::move(ad));
  }
  return ads;
}

}  // namespace services
