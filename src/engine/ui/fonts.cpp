/*
 * Keeps the default font path in a function-local static, so the returned reference stays valid.
 */
#include "engine/ui/fonts.h"

namespace engine {

const std::string& DefaultFontFile() {
  static const std::string file = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
  return file;
}

}  // namespace engine
