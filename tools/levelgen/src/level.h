#pragma once
// One level: its pictures and its template, built from a motif with one part left out.
#include <string>
#include <vector>

#include "motif.h"
#include "win_model.h"

namespace levelgen {

inline constexpr int kLevelCount = 140;

// How demanding a level is; everything narrows or grows with the level number.
struct Difficulty {
  double bandWidth = 0;         // full width of the drawing band, reference pixels
  double checkpointRadius = 0;  // never more than half the band
  int checkpoints = 0;
  int hintDots = 0;
};
Difficulty DifficultyFor(int number, double strokeLength, bool closed);

struct LevelPlan {
  int number = 0;
  const Motif* motif = nullptr;
  int part = 0;
};

struct CarelessStroke {
  std::string name;
  std::vector<Vec> stroke;  // level space, sampled like the solution
};

struct Level {
  LevelPlan plan;
  Difficulty difficulty;
  bool closed = false;
  double length = 0;
  double tolerance = 0;       // SidewaysTolerance of the solution
  double shiftTolerance = 0;  // ShiftTolerance of the solution
  std::vector<Vec> solution;  // level space, every ~4 px
  LevelShape shape;           // band and checkpoints, level space
  std::vector<Vec> hintDots;  // level space, in drawing order
  Vec focus;
  double tutorialTime = 0;
  std::vector<CarelessStroke> careless;
  // File contents.
  std::string templateJson, beforeSvg, afterSvg, winSvg, itemSvg;
};

// How far sideways, in whole reference pixels, the solution stroke may be drawn off its line and
// still win: every offset up to it, to either side, wins.
double SidewaysTolerance(const LevelShape& shape, const std::vector<Vec>& solution);

// How far, in whole reference pixels, the whole solution stroke may be shifted, in any of
// kShiftDirections directions, and still win: a finger that misses moves the whole stroke. It is
// never more than `atMost` (searching below a known bound is faster).
inline constexpr int kShiftDirections = 32;
double ShiftTolerance(const LevelShape& shape, const std::vector<Vec>& solution, int atMost = 80);

// The least tolerance, sideways and shifted, a level may have: 25 px at level 1, narrowing evenly
// to 18 px at the last level.
double MinSidewaysTolerance(int number);

// Builds the level; throws std::runtime_error when the result breaks a rule of the game
// (the solution must win, the picture must fit the screen).
Level BuildLevel(const LevelPlan& plan);

}  // namespace levelgen
