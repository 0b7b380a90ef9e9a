#pragma once
// The font that text uses unless it names its own (from the Debian package fonts-quicksand).
#include <string>

namespace engine {

const std::string& DefaultFontFile();

}  // namespace engine
