#pragma once
// A small seeded generator (splitmix64) with its own mappings, so the output is the same on
// every standard library and every run.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace levelgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Int(int n) { return static_cast<int>(Unit() * n); }  // [0, n)
  bool Chance(double p) { return Unit() < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Int(static_cast<int>(items.size()))];
  }
  std::string Pick(std::initializer_list<const char*> items) {
    return *(items.begin() + Int(static_cast<int>(items.size())));
  }

 private:
  uint64_t state_;
};

// A stable seed from a name and a number (FNV-1a), independent of std::hash.
inline uint64_t Seed(const std::string& name, uint64_t n) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return (h ^ n) * 1099511628211ull;
}

}  // namespace levelgen
