/*
 * Runs file checks, deletes, reads and writes only on paths that resolve to somewhere below the
 * data or cache folder. Each operation first passes its path to Confine and then uses the resolved
 * path it returns, not the text it was given. An empty result means refusal and ends the operation
 * as a failure.
 */
#include "services/files/confined_files.h"

#include <algorithm>
#include <system_error>

#include "engine/storage/atomic_file.h"
#include "engine/storage/regular_file.h"
#include "platform/log.h"

namespace services {
namespace fs = std::filesystem;

namespace {

// Compares whole path components, not characters: for the root /a/b, /a/b/c is inside, while /a/bc
// and /a/b itself are not.
bool Inside(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end() && p != path.end();  // strictly below the root
}

}  // namespace

fs::path ConfinedFiles::Confine(const std::string& path, const char* operation) const {
  std::error_code ec;
  // weakly_canonical accepts a path whose last parts do not exist yet, which a first write needs.
  fs::path resolved = fs::weakly_canonical(fs::absolute(path), ec);
  if (!ec) {
    for (const std::string& root : {paths_->persistentDataPath(), paths_->temporaryCachePath()}) {
      // The root is resolved as well; if a link led to it, its unresolved form would not match the
      // start of the resolved path.
      fs::path realRoot = fs::weakly_canonical(root, ec);
      if (!ec && Inside(resolved, realRoot)) return resolved;
    }
  }
  platform::Log::Error(std::string("File ") + operation +
                       " refused outside the game's folders: " + path);
  return {};
}

bool ConfinedFiles::Exists(const std::string& path) const {
  fs::path file = Confine(path, "check");
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec);
}

bool ConfinedFiles::Delete(const std::string& path) {
  fs::path file = Confine(path, "delete");
  if (file.empty()) return false;
  std::error_code ec;
  // fs::remove would also delete an empty folder, so folders are turned away first.
  if (fs::is_directory(fs::symlink_status(file, ec))) {
    platform::Log::Error("File delete failed: " + path + " is a folder");
    return false;
  }
  // Removing a file that does not exist sets no error, so Delete returns true for it.
  fs::remove(file, ec);
  if (ec) {
    platform::Log::Error("File delete failed: " + path + ": " + ec.message());
    return false;
  }
  return true;
}

bool ConfinedFiles::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  fs::path file = Confine(path, "write");
  if (file.empty()) return false;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // This replaces any error from making the folders, so the write alone decides the result.
  if ((ec = engine::WriteFileAtomically(file, bytes))) {
    platform::Log::Error("File write failed: " + path + ": " + ec.message());
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> ConfinedFiles::ReadAllBytes(
    const std::string& path) const {
  fs::path file = Confine(path, "read");
  if (file.empty()) return std::nullopt;
  std::error_code ec;
  std::optional<std::string> bytes = engine::ReadRegularFile(file, ec);
  if (!bytes) {
    platform::Log::Error("File read failed: " + path + ": " + ec.message());
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace services
