#pragma once
// The library of picture motifs. A motif draws one subject in motif space (centre at the
// origin, about 500 x 500, y down) and names the parts of it that a level can leave out.
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "rng.h"

namespace levelgen {

// The shape of a missing part, for variety across the levels.
enum class Kind { Line, Curve, Arc, Loop, ZigZag };
const char* KindName(Kind k);

struct MotifPart {
  std::string name;
  Kind kind;
  // False for a part whose absence does not read plainly (the picture looks complete without
  // it, or its shape is a guess): it is always drawn and no level leaves it out.
  bool canBeMissing = true;
};

struct Motif {
  std::string name;
  std::string category;  // object, animal, face, vehicle, building, tool, food, nature
  std::vector<MotifPart> parts;
  // Draws the subject; colours come from `rng`, geometry never does, so a part's stroke is the
  // same in every level that uses it.
  std::function<void(Canvas&, Rng&)> draw;
  bool mirrorable = true;  // may be drawn mirrored
};

std::vector<Motif> FoodMotifs();
std::vector<Motif> AnimalMotifs();
std::vector<Motif> ObjectMotifs();
std::vector<Motif> VehicleMotifs();
std::vector<Motif> BuildingMotifs();
std::vector<Motif> NatureMotifs();
std::vector<Motif> ToolMotifs();
std::vector<Motif> FaceMotifs();

// The string key of the sentence that says what a level leaving out `part` of `motif` lacks
// ("The lollipop needs its stick."): "level.missing.<motif>.<part>", spaces as underscores. The
// sentences are whole translations in the string catalogue, one a part, so every language can
// decline and agree them.
std::string MissingTextKey(const Motif& motif, int part);

// Every motif, in a fixed order.
const std::vector<Motif>& AllMotifs();

}  // namespace levelgen
