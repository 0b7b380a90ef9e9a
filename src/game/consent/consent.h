#pragma once
// Consent: the player's choice about analytics and personalised ads, stored in the saved
// settings and handed to the SDKs. Until the player has chosen, both are off: the analytics,
// attribution and social SDKs record nothing and the ad SDK requests nothing.
#include <string_view>

#include "engine/core/world.h"

namespace game {

struct ConsentChoice {
  bool analytics = false;        // analytics, attribution and the social SDK's reports
  bool personalisedAds = false;  // refused: non-personalised ads only

  bool operator==(const ConsentChoice&) const = default;
};

class Consent {
 public:
  // One key, so a choice is stored whole: bit 0 analytics, bit 1 personalised ads.
  static constexpr std::string_view Key = "ConsentChoice";

  static bool Chosen();
  // The stored choice; both off when none is stored.
  static ConsentChoice Choice();
  // Stores the choice and hands it to the world's SDKs.
  static void Choose(engine::World& world, ConsentChoice choice);
  // Hands the stored choice to the world's SDKs: collection and tracking on or off, and the
  // ad SDK's consent once a choice exists (before that it may request nothing).
  static void Apply(engine::World& world);
};

}  // namespace game
