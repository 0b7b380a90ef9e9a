/*
 * Finds a font's file through the world's Assets service, accepting the .ttf and .otf extensions.
 */
#include "engine/assets/template_support.h"

#include "engine/assets/assets.h"
#include "engine/core/world.h"

namespace engine {

std::string FontFile(World& world, std::string_view resourcePath) {
  return world.Service<Assets>().FindFile(resourcePath, {".ttf", ".otf"});
}

}  // namespace engine
