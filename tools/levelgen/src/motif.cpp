/*
 * Turns motif data into names, text keys and one shared library: a kind becomes a lower-case word,
 * a motif and part index become a string key, and the group functions fill a single list in the
 * order they are named here.
 */
#include "motif.h"

#include <algorithm>

namespace levelgen {

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Line:
      return "line";
    case Kind::Curve:
      return "curve";
    case Kind::Arc:
      return "arc";
    case Kind::Loop:
      return "loop";
    case Kind::ZigZag:
      return "zigzag";
  }
  return "line";
}

// `part` must be a valid index, as it is not checked. Part 0 of "snail", "shell spiral", gives
// "level.missing.snail.shell_spiral".
std::string MissingTextKey(const Motif& motif, int part) {
  std::string key = "level.missing." + motif.name + "." + motif.parts[part].name;
  std::replace(key.begin(), key.end(), ' ', '_');
  return key;
}

// Built on the first call and then shared, so pointers to its motifs stay valid.
const std::vector<Motif>& AllMotifs() {
  static const std::vector<Motif> all = [] {
    std::vector<Motif> out;
    for (auto group : {FoodMotifs, AnimalMotifs, ObjectMotifs, VehicleMotifs, BuildingMotifs,
                       NatureMotifs, ToolMotifs, FaceMotifs}) {
      for (Motif& m : group()) out.push_back(std::move(m));
    }
    return out;
  }();
  return all;
}

}  // namespace levelgen
