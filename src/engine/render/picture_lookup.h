#pragma once
// The picture file of a resource path, looked up through the Assets service once per change.
#include <string>

namespace engine {

class World;

class PictureLookup {
 public:
  // "" when `resourcePath` is empty or names no picture (logged once, naming `owner`).
  const std::string& Resolve(World& world, const std::string& resourcePath,
                             const std::string& owner);

 private:
  std::string path_;
  std::string file_;
  bool done_ = false;
};

}  // namespace engine
