#include "motif.h"
namespace levelgen {
std::vector<Motif> ObjectMotifs() { return {}; }
}  // namespace levelgen
