#pragma once
// The name of the screen showing, for the frame statistics: "curtain" while the curtain is
// drawn, else "win dialog", "level list", "menu" or "level".
#include <string>

namespace app {

std::string ScreenLabel();

}  // namespace app
