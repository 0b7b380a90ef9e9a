/*
 * Turns resource paths into file paths below the root. PathFor and FindFile check the path first;
 * a refused one is logged and gives "", the same result as a file that is not found. TemplateFile
 * and PictureFile only choose which extensions FindFile tries.
 */
#include "engine/assets/assets.h"

#include <system_error>

#include "engine/core/log.h"

namespace engine {

bool Assets::IsValidResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the
  // size, and finds an empty part.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string Assets::PathFor(std::string_view resourcePath, std::string_view extension) const {
  if (!IsValidResourcePath(resourcePath)) {
    Log::Error("Resource path refused: \"" + std::string(resourcePath) + "\"");
    return "";
  }
  return (root_ / (std::string(resourcePath) + std::string(extension))).string();
}

std::string Assets::FindFile(std::string_view resourcePath,
                             std::initializer_list<std::string_view> extensions) const {
  if (!IsValidResourcePath(resourcePath)) {
    Log::Error("Resource path refused: \"" + std::string(resourcePath) + "\"");
    return "";
  }
  for (std::string_view ext : extensions) {
    std::filesystem::path file = root_ / (std::string(resourcePath) + std::string(ext));
    // With an error code the check does not throw; a file that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file.string();
  }
  return "";
}

std::string Assets::TemplateFile(std::string_view resourcePath) const {
  return FindFile(resourcePath, {".json"});
}

std::string Assets::PictureFile(std::string_view resourcePath) const {
  return FindFile(resourcePath, {".svg", ".png"});
}

}  // namespace engine
