#pragma once
// Where a run keeps its saves, caches and log: the folder given by --data-dir, the player's own
// folders for the window build (the log under $XDG_STATE_HOME/onestroke), and a fresh temporary
// folder (removed at the end) for a headless run without --data-dir, so that tests and demos
// never touch a player's saves.
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "platform/files.h"

namespace app {

class DataFolder {
 public:
  explicit DataFolder(const Options& options);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // False when the folder cannot be made (the reason has been logged).
  bool ok() const { return ok_; }
  const std::shared_ptr<platform::Paths>& paths() const { return paths_; }
  std::filesystem::path dataDir() const;
  // The folder of the log file: the player's state folder, else the data folder.
  std::filesystem::path logDir() const { return logDir_; }
  // The window's remembered size and full-screen state.
  std::filesystem::path windowSettingsFile() const { return dataDir() / "window.json"; }

 private:
  std::shared_ptr<platform::Paths> paths_;
  std::filesystem::path logDir_;
  std::filesystem::path temporary_;  // removed on destruction when set
  bool ok_ = false;
};

}  // namespace app
