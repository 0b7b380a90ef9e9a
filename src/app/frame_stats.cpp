/*
 * Keeps every frame's two times in a series per screen and works out the figures only when
 * Report() is called. Adding a frame is therefore cheap, while memory grows with the length of the
 * run. The map finds a screen's series and order_ remembers when each was first seen.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

void FrameStats::Add(const std::string& screen, double frameMs, double updateMs) {
  auto [it, added] = screens_.try_emplace(screen);
  if (added) order_.push_back(screen);
  it->second.frameMs.push_back(static_cast<float>(frameMs));
  it->second.updateMs.push_back(static_cast<float>(updateMs));
}

// Takes a copy because nth_element reorders it. For 10 values and q 0.95 the rank is ceil(9.5) =
// 10, so index 9, the largest; q 0 gives rank 0, which the clamp raises to 1, the smallest.
double FrameStats::Quantile(std::vector<float> values, double q) {
  if (values.empty()) return 0;
  auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  size_t index = std::clamp<size_t>(rank, 1, values.size()) - 1;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
  return values[index];
}

std::string FrameStats::Report() const {
  std::string out;
  char line[256];
  for (const std::string& name : order_) {
    // Cannot throw: Add puts a name in order_ only when it also makes its series.
    const Series& s = screens_.at(name);
    std::snprintf(line, sizeof line,
                  "%s: %zu frames, frame p50 %.2f p95 %.2f max %.2f ms, %zu over %.1f ms, update "
                  "p50 %.2f p95 %.2f max %.2f ms\n",
                  name.empty() ? "(none)" : name.c_str(), s.frameMs.size(),
                  Quantile(s.frameMs, 0.5), Quantile(s.frameMs, 0.95), Quantile(s.frameMs, 1),
                  static_cast<size_t>(std::count_if(s.frameMs.begin(), s.frameMs.end(),
                                                    [&](float ms) { return ms > budgetMs_; })),
                  budgetMs_, Quantile(s.updateMs, 0.5), Quantile(s.updateMs, 0.95),
                  Quantile(s.updateMs, 1));
    out += line;
  }
  return out;
}

}  // namespace app
