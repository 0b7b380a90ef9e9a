#pragma once
// AdsInfor: one promoted game of the cross-promotion catalogue, and its stored JSON form.
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct AdsInfor {
  int32_t ID = 0;
  std::string GameUrl;
  std::string videoUrl;
  std::string NameGame;

  AdsInfor() = default;
  AdsInfor(int32_t i, std::string vurl, std::string gurl, std::string nm)
      : ID(i), GameUrl(std::move(gurl)), videoUrl(std::move(vurl)), NameGame(std::move(nm)) {}

  // {"ID":7,"GameUrl":"...","videoUrl":"...","NameGame":"..."}, fields in declaration order.
  std::string ToJson() const;
  // Nothing when the text is not that object.
  static std::optional<AdsInfor> FromJson(const std::string& text);
};

// Parses a decimal whole number as the catalogue and the remote configuration write them
// (surrounding spaces and a sign allowed); nothing when the text is anything else.
std::optional<int32_t> ParseWholeNumber(const std::string& text);

}  // namespace game
