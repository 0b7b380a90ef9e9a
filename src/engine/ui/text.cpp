/*
 * Picks the label's own font file, or the default when font is empty.
 */
#include "engine/ui/text.h"

#include "engine/ui/fonts.h"

namespace engine {

const std::string& Text::fontFile() const { return font.empty() ? DefaultFontFile() : font; }

}  // namespace engine
