#include "motif.h"
namespace levelgen {
std::vector<Motif> ToolMotifs() { return {}; }
}  // namespace levelgen
