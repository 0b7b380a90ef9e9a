#pragma once
// AdsInfor: one promoted game of the cross-promotion catalogue, and its stored JSON form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct AdsInfor {
  // The catalogue comes from outside: a longer name is cut to this many bytes (it is shown and
  // logged), and an entry with a longer URL is refused (a cut URL leads elsewhere).
  static constexpr size_t kMaxNameBytes = 200;
  static constexpr size_t kMaxUrlBytes = 2048;

  int32_t ID = 0;
  std::string GameUrl;
  std::string videoUrl;
  std::string NameGame;

  AdsInfor() = default;
  AdsInfor(int32_t i, std::string vurl, std::string gurl, std::string nm)
      : ID(i), GameUrl(std::move(gurl)), videoUrl(std::move(vurl)), NameGame(std::move(nm)) {}

  // {"ID":7,"GameUrl":"...","videoUrl":"...","NameGame":"..."}, fields in declaration order.
  std::string ToJson() const;
  // Nothing when the text is not that object or a URL is too long; the name is bounded.
  static std::optional<AdsInfor> FromJson(const std::string& text);
  // An entry of these fields, its name bounded; nothing when a URL is too long.
  static std::optional<AdsInfor> Bounded(int32_t id, std::string videoUrl, std::string gameUrl,
                                         std::string name);
};

// Parses a decimal whole number as the catalogue and the remote configuration write them
// (surrounding spaces and a sign allowed); nothing when the text is anything else.
std::optional<int32_t> ParseWholeNumber(const std::string& text);

}  // namespace game
