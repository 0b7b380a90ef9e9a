#include "motif.h"
namespace levelgen {
std::vector<Motif> VehicleMotifs() { return {}; }
}  // namespace levelgen
