#pragma once
// The game's folders: ($XDG_DATA_HOME or ~/.local/share)/onestroke for lasting data and
// ($XDG_CACHE_HOME or ~/.cache)/onestroke for the cache, each replaceable by an explicit folder
// (the --data-dir option, tests). Folders are created, private, when asked for.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace services {

// The user's home folder: $HOME when it is absolute, else the account's, else (with an error line)
// the temporary folder.
std::filesystem::path HomeFolder();

// Makes the folder and its missing parents, each mode 0700 as XDG asks: a player's progress,
// tokens and logs are theirs alone. Folders that exist keep their mode.
void MakePrivateFolders(const std::filesystem::path& dir, std::error_code& ec);

class XdgPaths : public platform::Paths {
 public:
  // Empty arguments take the XDG folders.
  explicit XdgPaths(std::filesystem::path dataDir = {}, std::filesystem::path cacheDir = {});
  // Both folders under one root: <root> for data, <root>/cache for the cache.
  static XdgPaths Under(const std::filesystem::path& root);
  // ($XDG_STATE_HOME or ~/.local/state)/onestroke, not created: where a player's log goes.
  static std::filesystem::path StateDir();

  std::string persistentDataPath() const override;
  std::string temporaryCachePath() const override;

  // The folders without creating them.
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& cacheDir() const { return cacheDir_; }

  static constexpr const char* kAppFolder = "onestroke";

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path cacheDir_;
};

}  // namespace services
