/*
 * Turns an image's sprite path into a file through its own lookup_, passing the object's name
 * along.
 */
#include "engine/ui/image.h"

#include "engine/core/game_object.h"

namespace engine {

const std::string& Image::spriteFile() const {
  return lookup_.Resolve(world(), sprite, gameObject().name);
}

}  // namespace engine
