/*
 * Remembers the last lookup, failures included, so a missing picture is searched for and logged
 * once until the path changes.
 */
#include "engine/render/picture_lookup.h"

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

const std::string& PictureLookup::Resolve(World& world, const std::string& resourcePath,
                                          const std::string& owner) {
  // done_ tells a cached empty path from no lookup yet, since path_ starts out empty too.
  if (done_ && path_ == resourcePath) return file_;
  done_ = true;
  path_ = resourcePath;
  file_ = resourcePath.empty() ? std::string() : world.Service<Assets>().PictureFile(resourcePath);
  if (!resourcePath.empty() && file_.empty())
    Log::Error("Picture not found: " + resourcePath + " (" + owner + ")");
  return file_;
}

}  // namespace engine
