/*
 * Blends two "#rrggbb" colours channel by channel: Channel reads a pair of hex digits, and Mix
 * rounds each weighted sum and prints the three as lowercase hex.
 */
#include "style.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace levelgen {

namespace {
int Channel(const std::string& c, int i) {
  // For i = 1 this reads the two digits from position 3, the green pair.
  return std::strtol(c.substr(1 + 2 * i, 2).c_str(), nullptr, 16);
}
}  // namespace

std::string Mix(const std::string& a, const std::string& b, double t) {
  char buf[8];
  int v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = static_cast<int>(std::lround(Channel(a, i) * (1 - t) + Channel(b, i) * t));
  }
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", v[0], v[1], v[2]);
  return buf;
}

}  // namespace levelgen
