#pragma once
// FrameStats: the time of every frame (input, update, drawing and presenting; with vsync the
// present also waits for the display) and of its update alone, grouped by the screen showing, for
// the report --stats prints at exit.
#include <map>
#include <string>
#include <vector>

namespace app {

class FrameStats {
 public:
  // Frames longer than `budgetMs` are counted.
  explicit FrameStats(double budgetMs) : budgetMs_(budgetMs) {}

  void Add(const std::string& screen, double frameMs, double updateMs);
  // One line per screen in order of first appearance:
  // "menu: 412 frames, frame p50 0.41 p95 0.77 max 3.20 ms, 0 over 8.0 ms, update p50 0.02 p95
  // 0.05 max 0.31 ms"
  std::string Report() const;

  // The q-quantile (0..1) of `values` by the nearest rank; 0 for none.
  static double Quantile(std::vector<float> values, double q);

 private:
  struct Series {
    std::vector<float> frameMs, updateMs;
  };
  double budgetMs_;
  std::vector<std::string> order_;
  std::map<std::string, Series> screens_;
};

}  // namespace app
