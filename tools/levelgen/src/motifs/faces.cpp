#include "motif.h"
namespace levelgen {
std::vector<Motif> FaceMotifs() { return {}; }
}  // namespace levelgen
