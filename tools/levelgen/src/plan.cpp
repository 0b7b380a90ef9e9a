/*
 * Turns the motif library into a fixed sequence of levels. Each part that may be missing is drawn
 * once to obtain its stroke and a score; the surplus is then trimmed, the rest sorted by score,
 * and the levels filled one by one after the fixed openers. Trimming relies on library order, so
 * it has to come before the sort.
 */
#include "plan.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace levelgen {

namespace {
constexpr int kMotifGap = 5;   // a motif does not come back within this many levels
constexpr int kLookAhead = 6;  // how far down the difficulty order a level may reach

// The first levels teach the game: a short, plain stroke whose gap is obvious at a glance.
const std::vector<std::pair<std::string, std::string>> kOpeners = {{"lollipop", "stick"},
                                                                   {"apple", "stem"}};

bool IsOpener(const Candidate& c, size_t i) {
  return c.motif->name == kOpeners[i].first && c.motif->parts[c.part].name == kOpeners[i].second;
}
}  // namespace

// Only the first flattened line counts. A straight open stroke 190 long scores 190; bends add to
// that, and closing the loop adds 80.
double StrokeScore(const Path& stroke) {
  auto lines = stroke.Flatten(2);
  if (lines.empty()) return 0;
  double score = PolylineLength(lines.front()) + 25 * TotalTurning(lines.front());
  return stroke.closed() ? score + 80 : score;
}

std::vector<Candidate> Candidates() {
  std::vector<Candidate> out;
  for (const Motif& m : AllMotifs()) {
    for (int k = 0; k < static_cast<int>(m.parts.size()); ++k) {
      if (!m.parts[k].canBeMissing) continue;
      Canvas canvas(k);
      Rng rng(Seed(m.name, 0));
      m.draw(canvas, rng);
      // A drawing function that never passes number k to Part leaves no solution, so a mismatch
      // with the motif's list stops the run here.
      if (!canvas.solution())
        throw std::runtime_error("motif " + m.name + " draws no part " + m.parts[k].name);
      out.push_back({&m, k, StrokeScore(*canvas.solution())});
    }
  }
  return out;
}

std::vector<LevelPlan> PlanLevels() {
  std::vector<Candidate> pool = Candidates();
  if (pool.size() < kLevelCount) {
    throw std::runtime_error("only " + std::to_string(pool.size()) + " motif parts for " +
                             std::to_string(kLevelCount) + " levels");
  }
  // Too many parts: leave out the last-listed part of the motif that has the most.
  while (pool.size() > kLevelCount) {
    std::map<const Motif*, int> count;
    for (const Candidate& c : pool) ++count[c.motif];
    const Motif* most = nullptr;
    // Walks the library and not the map, whose order follows addresses and could differ between
    // runs. With >=, a tie goes to the later motif.
    for (const Motif& m : AllMotifs()) {
      if (count.count(&m) && (!most || count[&m] >= count[most])) most = &m;
    }
    auto last = std::find_if(pool.rbegin(), pool.rend(), [&](const Candidate& c) {
      return c.motif == most && !IsOpener(c, 0) && !IsOpener(c, 1);
    });
    // base() of a reverse iterator points one past its element, so the step by next is what makes
    // erase hit the found part.
    pool.erase(std::next(last).base());
  }
  std::stable_sort(pool.begin(), pool.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score < b.score; });

  std::vector<LevelPlan> plan;
  std::vector<bool> used(pool.size(), false);
  for (size_t i = 0; i < kOpeners.size(); ++i) {
    auto it =
        std::find_if(pool.begin(), pool.end(), [&](const Candidate& c) { return IsOpener(c, i); });
    if (it == pool.end())
      throw std::runtime_error("no opening level " + kOpeners[i].first + "/" + kOpeners[i].second);
    used[it - pool.begin()] = true;
    plan.push_back({static_cast<int>(i) + 1, it->motif, it->part});
  }
  for (int number = static_cast<int>(plan.size()) + 1; number <= kLevelCount; ++number) {
    // plan[i] holds level i + 1, so for level 10 this looks at indices 4 to 8, levels 5 to 9.
    auto recent = [&](const Motif* m) {
      for (int i = std::max(0, number - 1 - kMotifGap); i < number - 1; ++i) {
        if (plan[i].motif == m) return true;
      }
      return false;
    };
    int choice = -1, seen = 0;
    for (int i = 0; i < static_cast<int>(pool.size()) && seen < kLookAhead; ++i) {
      if (used[i]) continue;
      if (choice < 0) choice = i;  // the easiest left, if every near one is too recent
      if (!recent(pool[i].motif)) {
        choice = i;
        break;
      }
      ++seen;
    }
    // A choice always exists: the pool was trimmed to exactly kLevelCount parts and each level
    // uses up one.
    used[choice] = true;
    plan.push_back({number, pool[choice].motif, pool[choice].part});
  }
  return plan;
}

}  // namespace levelgen
