#pragma once
// Orders the motifs' parts into the 140 levels, easiest first.
#include <vector>

#include "level.h"

namespace levelgen {

struct Candidate {
  const Motif* motif = nullptr;
  int part = 0;
  double score = 0;  // how demanding the stroke is: length, turning, closing the loop
};

// Every part of every motif, scored.
std::vector<Candidate> Candidates();
double StrokeScore(const Path& stroke);
// The levels 1 to 140: each part used once, difficulty rising, and the same motif never within
// a few levels of itself.
std::vector<LevelPlan> PlanLevels();

}  // namespace levelgen
