#pragma once
// The promotions the house-ad network shows: the studio's games, with their art (resource paths
// under the asset folder) and texts, read from a JSON file shipped with the game.
#include <filesystem>
#include <string>
#include <vector>

namespace services {

struct HouseAd {
  std::string id;             // the ad instance name in impression reports
  std::string title;          // the promoted game's name
  std::string tagline;        // one line under the name: a key of the string catalogue
  std::string picture;        // full-screen art, e.g. "ads/promo_paint_pop"
  std::string banner;         // banner art, e.g. "ads/banner_paint_pop"
  std::string storeUrl;       // opened when the ad is clicked; may be empty
  std::string appStoreUrl{};  // opened instead where the App Store is the player's store
  // The poster's own colours at its edges, which fill the screen around it on other shapes: its
  // ground, and the band across its top (`headerHeight` reference pixels; 0: none).
  std::string backdrop{};  // "#rrggbb"; empty: the paper colour
  std::string header{};
  float headerHeight = 0;
};

// The catalogue in `file`: {"ads":[{"id":..,"title":..,"tagline":..,"picture":..,"banner":..,
// "storeUrl":.., "appStoreUrl":.., "backdrop":.., "header":.., "headerHeight":..}, ...]}. Entries
// without an id or a picture are skipped with an error line; an unreadable file gives an empty list
// after an error line.
std::vector<HouseAd> LoadHouseAdCatalogue(const std::filesystem::path& file);

}  // namespace services
