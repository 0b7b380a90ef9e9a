// FrameStats: nearest-rank percentiles and the per-screen report --stats prints.
#include <gtest/gtest.h>

#include "app/frame_stats.h"

namespace {

TEST(FrameStatsTest, QuantilesByNearestRank) {
  std::vector<float> hundred;
  // The values go in from 100 down to 1, so the cases hold only if Quantile does not rely on
  // sorted input. Nearest rank rounds q times the count up: 0.95 of four values is 3.8, so the
  // 4th, 40.
  for (int i = 100; i >= 1; --i) hundred.push_back(static_cast<float>(i));
  struct Case {
    std::vector<float> values;
    double q, expected;
  };
  const Case cases[] = {
      {{}, 0.5, 0},      {{7}, 0.95, 7},      {hundred, 0.5, 50},        {hundred, 0.95, 95},
      {hundred, 1, 100}, {{3, 1, 2}, 0.5, 2}, {{1, 2, 3, 40}, 0.95, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FrameStats::Quantile(c.values, c.q), c.expected);
}

TEST(FrameStatsTest, ReportsEachScreenInTheOrderFirstShown) {
  app::FrameStats stats(8);
  // Frames of 1 to 20 ms plus the later 100 make 21: p50 is the 11th and p95 the 20th. Over 8 ms
  // are 9 to 20 and 100, so 13; 8 itself does not count.
  for (int i = 1; i <= 20; ++i) stats.Add("menu", i, i / 10.0);
  stats.Add("level", 2.5, 0.25);
  stats.Add("menu", 100, 50);
  EXPECT_EQ(stats.Report(),
            "menu: 21 frames, frame p50 11.00 p95 20.00 max 100.00 ms, 13 over 8.0 ms, update p50 "
            "1.10 p95 2.00 max 50.00 ms\n"
            "level: 1 frames, frame p50 2.50 p95 2.50 max 2.50 ms, 0 over 8.0 ms, update p50 0.25 "
            "p95 0.25 max 0.25 ms\n");
}

}  // namespace
