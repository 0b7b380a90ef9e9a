#pragma once
// GlobalVariable: run-time tuning that is not stored; every run starts from these values.
namespace game {

struct GlobalVariable {
  // The minimum number of seconds between two interstitial ads; remote configuration may
  // replace it ("adduration").
  static inline float timerad = 15;
};

}  // namespace game
