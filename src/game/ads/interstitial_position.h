/*
 * Numbers the places in the game that can ask for an interstitial and turns each into a text,
 * which Bridge writes to its log.
 */
#pragma once
// The points of the game at which an interstitial is requested.
#include <cstdint>
#include <string_view>

namespace game {

enum class InterstitialPosition : int32_t {
  LoadLevel = 0,
  NextButtonClick = 1,
  ReplayButtonClick = 2,
  ShowWinPopup = 3,
  ShowLose = 4,
  BackButtonClick = 5,
};

constexpr std::string_view InterstitialPositionName(InterstitialPosition position) {
  switch (position) {
    case InterstitialPosition::LoadLevel:
      return "LoadLevel";
    case InterstitialPosition::NextButtonClick:
      return "NextButtonClick";
    case InterstitialPosition::ReplayButtonClick:
      return "ReplayButtonClick";
    case InterstitialPosition::ShowWinPopup:
      return "ShowWinPopup";
    case InterstitialPosition::ShowLose:
      return "ShowLose";
    case InterstitialPosition::BackButtonClick:
      return "BackButtonClick";
  }
  // Reached only by a value cast from outside 0 to 5; without a default case, compilers can warn
  // when a new position lacks a name.
  return "Unknown";
}

}  // namespace game
