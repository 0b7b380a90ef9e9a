#include "motif.h"
namespace levelgen {
std::vector<Motif> BuildingMotifs() { return {}; }
}  // namespace levelgen
