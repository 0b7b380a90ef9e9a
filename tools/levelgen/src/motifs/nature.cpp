#include "motif.h"
namespace levelgen {
std::vector<Motif> NatureMotifs() { return {}; }
}  // namespace levelgen
