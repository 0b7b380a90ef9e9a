#pragma once
// Pictures every level shares: the hint marker and the tutorial hand.
#include <string>

namespace levelgen {

std::string HintDotSvg();  // 40 x 40
std::string HandSvg();     // 96 x 120, fingertip at 30 % from the left, 6 % from the top

}  // namespace levelgen
