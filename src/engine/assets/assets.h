#pragma once
// Assets: where the files named by resource paths live ("Levels/Level_1" ->
// <root>/Levels/Level_1.json, "ItemWin/lv_1" -> <root>/ItemWin/lv_1.svg or .png).
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace engine {

class Assets : public WorldService {
 public:
  explicit Assets(World&) {}
  explicit Assets(std::filesystem::path root) : root_(std::move(root)) {}

  void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& root() const { return root_; }

  // A resource path stays below the root: relative, '/'-separated, no empty, "." or ".." part.
  static bool IsValidResourcePath(std::string_view resourcePath);

  // The file of a template, or "" when there is none.
  std::string TemplateFile(std::string_view resourcePath) const;
  // The file of a picture: .svg first, then .png; "" when there is none.
  std::string PictureFile(std::string_view resourcePath) const;
  // The first <root>/<path><extension> that is a regular file, or "".
  std::string FindFile(std::string_view resourcePath,
                       std::initializer_list<std::string_view> extensions) const;
  // Where a file would be, whether it exists or not ("" for an invalid path).
  std::string PathFor(std::string_view resourcePath, std::string_view extension) const;

 private:
  std::filesystem::path root_ = "assets";
};

}  // namespace engine
