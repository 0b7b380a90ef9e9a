#pragma once
// The desktop's share sheet: a shared picture is kept in the player's pictures folder under a
// name of its own (earlier pictures are never overwritten) and shown with the system's viewer,
// from which the player can pass it on. The viewer is started directly, never through a shell,
// with the kept file as its only argument; a viewer that is missing or fails is logged and the
// kept picture stays. The texts that go with the file are written to the log.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/share_sheet.h"

namespace backends::desktop {

struct ShareSheetSettings {
  std::filesystem::path picturesDir;  // where shared pictures are kept; created when missing
  std::string viewer = "xdg-open";    // the program that shows a kept picture; "": none
  // A folder of the game's own (in its data folder, not the player's): used only when it is a
  // real folder, not a link or anything else.
  bool ownFolder = false;
};

// The player's pictures folder: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs), else ~/Pictures.
std::filesystem::path UserPicturesFolder();

class DesktopShareSheet : public platform::ShareSheet {
 public:
  explicit DesktopShareSheet(ShareSheetSettings settings) : settings_(std::move(settings)) {}
  ~DesktopShareSheet() override;
  DesktopShareSheet(const DesktopShareSheet&) = delete;
  DesktopShareSheet& operator=(const DesktopShareSheet&) = delete;

  void Share(const platform::ShareContent& content) override;

  // Removes the unfinished copies a killed run left in the pictures folder; called at start.
  void RemoveUnfinishedPictures() const;
  // The copy that the last Share kept; empty when it kept none.
  const std::filesystem::path& lastKept() const { return lastKept_; }
  // Collects the viewers that have ended (with `wait`, waits for every one to end), logging
  // those that failed. Share and the destructor collect without waiting.
  void ReapViewers(bool wait = false);

 private:
  // Copies `file` into the pictures folder under a new name; empty (after an error line) when
  // that fails.
  std::filesystem::path Keep(const std::filesystem::path& file) const;
  void OpenViewer(const std::filesystem::path& picture);

  ShareSheetSettings settings_;
  std::vector<pid_t> viewers_;
  std::filesystem::path lastKept_;
};

}  // namespace backends::desktop
