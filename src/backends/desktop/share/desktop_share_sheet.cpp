/*
 * Keeps a copy of a shared picture under a time-stamped name and starts a viewer on that copy.
 * Share drives the sequence: it collects ended viewers, checks the source file, copies it through
 * Keep and passes the resulting path to OpenViewer. The process ids of started viewers stay in a
 * list until ReapViewers finds them ended. Failures are logged instead of returned, and an empty
 * kept path tells the caller that no copy was made.
 */
#include "backends/desktop/share/desktop_share_sheet.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "engine/storage/real_folder.h"
#include "platform/log.h"
#include "services/files/xdg_paths.h"

extern char** environ;

namespace backends::desktop {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNamePrefix = "onestroke-";
// Bounds the search in Keep, so a folder full of matching names ends in an error line, not an
// endless loop.
constexpr int kMostNamesPerSecond = 1000;

// The folder a user-dirs.dirs line gives for XDG_PICTURES_DIR: "$HOME/..." or an absolute path.
fs::path PicturesEntry(std::string line) {
  static constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  const size_t start = line.find_first_not_of(" \t");
  // The first non-blank text must be the key with its '=', so commented lines and other folders'
  // entries give an empty path.
  if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) return {};
  std::string value = line.substr(start + kKey.size());
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  static constexpr std::string_view kHome = "$HOME";
  // `"$HOME/Bilder"` loses its quotes here above, then `$HOME` and the slash, and becomes Bilder
  // under the home folder. `$HOMEX/a` is refused because no slash follows the variable. The
  // leading slashes must go: joining a path with an absolute one would discard the home folder.
  if (value.compare(0, kHome.size(), kHome) == 0) {
    std::string rest = value.substr(kHome.size());
    if (!rest.empty() && rest.front() != '/') return {};
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    // A bare `$HOME` counts as no entry, so the caller falls back to its default and does not use
    // the home folder itself.
    return rest.empty() ? fs::path() : services::HomeFolder() / rest;
  }
  return value.starts_with('/') ? fs::path(value) : fs::path();
}

// "onestroke-20261223-074058" from the local time.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp takes 15 characters and a terminator, well within the buffer; the prefix is joined
  // afterwards.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return kNamePrefix + std::string(text);
}

}  // namespace

fs::path UserPicturesFolder() {
  fs::path config;
  // A relative value is ignored, as is an unset or empty one.
  if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && *value == '/')
    config = value;
  else
    config = services::HomeFolder() / ".config";
  std::ifstream dirs(config / "user-dirs.dirs");
  fs::path found;
  // A later valid entry replaces an earlier one, while lines that give no path leave the last
  // found folder in place.
  for (std::string line; std::getline(dirs, line);)
    if (fs::path entry = PicturesEntry(line); !entry.empty()) found = entry;
  return found.empty() ? services::HomeFolder() / "Pictures" : found.lexically_normal();
}

// Viewers still running are left alone, so closing the game does not wait for the player to close
// a picture.
DesktopShareSheet::~DesktopShareSheet() { ReapViewers(); }

void DesktopShareSheet::Share(const platform::ShareContent& content) {
  ReapViewers();
  // Cleared before the checks, so a failed Share does not leave the path of an earlier picture
  // behind.
  lastKept_.clear();
  std::error_code ec;
  const fs::path file = content.filePath;
  if (file.empty() || !fs::is_regular_file(file, ec)) {
    platform::Log::Error("Share sheet: there is no file to share: " + content.filePath);
    return;
  }
  lastKept_ = Keep(file);
  if (lastKept_.empty()) return;
  platform::Log::Info("Share sheet: \"" + content.title + "\", subject \"" + content.subject +
                      "\", text \"" + content.text + "\", picture " + lastKept_.string());
  OpenViewer(lastKept_);
}

void DesktopShareSheet::RemoveUnfinishedPictures() const {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder fails this test too and nothing
  // behind it is removed.
  if (settings_.ownFolder && !fs::is_directory(fs::symlink_status(settings_.picturesDir, ec)))
    return;  // nothing of the game's is there (Share says why)
  // Only the game's own: its pictures' temporary files (".onestroke-<time>.png.tmp-XXXXXX", and
  // ".onestroke-<time>.png.XXXXXX" of earlier versions). The player's pictures folder holds other
  // programs' files too.
  engine::RemoveStaleTemporaryFilesOf(settings_.picturesDir, [](const std::string& name) {
    return name.starts_with(std::string(".") + kNamePrefix);
  });
}

fs::path DesktopShareSheet::Keep(const fs::path& file) const {
  std::error_code ec;
  const fs::path folder = fs::absolute(settings_.picturesDir, ec);
  if (settings_.ownFolder)
    ec = engine::MakeRealFolder(folder);
  else
    fs::create_directories(folder, ec);
  if (ec) {
    platform::Log::Error("Share sheet: the pictures folder cannot be made: " + folder.string() +
                         ": " + ec.message());
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (!in) {
    platform::Log::Error("Share sheet: the picture cannot be read: " + file.string());
    return {};
  }
  const std::string stamp = TimeStamp();
  const std::string extension = file.extension().string();
  // The first picture of a second gets the plain stamp, the next ones "-2", "-3" and so on up to
  // "-1000".
  for (int n = 1; n <= kMostNamesPerSecond; ++n) {
    fs::path target = folder / (stamp + (n == 1 ? "" : "-" + std::to_string(n)) + extension);
    // Written whole or not at all; an existing file is kept and the next name is tried.
    ec = engine::WriteFileAtomically(target, bytes, engine::AtomicWrite::KeepExisting);
    if (!ec) return target;
    // Only a taken name is worth another try; another error, such as a full disk, would probably
    // meet the next name too.
    if (ec != std::errc::file_exists) {
      platform::Log::Error("Share sheet: the picture cannot be kept as " + target.string() + ": " +
                           ec.message());
      return {};
    }
  }
  platform::Log::Error("Share sheet: no free name for the picture in " + folder.string());
  return {};
}

void DesktopShareSheet::OpenViewer(const fs::path& picture) {
  if (settings_.viewer.empty()) {
    platform::Log::Info("Share sheet: no picture viewer in this run; the picture stays at " +
                        picture.string());
    return;
  }
  std::string program = settings_.viewer;
  std::string argument = picture.string();
  // argv needs writable strings and a closing null pointer, hence the local copies of both texts.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The picture's path is one argument as it stands: no shell sees it.
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    platform::Log::Error("Share sheet: the picture viewer could not be started (" + program +
                         "): " + std::strerror(error) + "; the picture stays at " +
                         picture.string());
    return;
  }
  // Remembered so that ReapViewers can collect the process; an ended child that is not waited for
  // stays as a zombie.
  viewers_.push_back(pid);
}

void DesktopShareSheet::ReapViewers(bool wait) {
  std::erase_if(viewers_, [this, wait](pid_t pid) {
    int status = 0;
    pid_t done;
    // With WNOHANG a result of 0 means the viewer still runs and its id is kept. A failure other
    // than an interrupted wait drops the id, since asking again would bring nothing.
    do done = waitpid(pid, &status, wait ? 0 : WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0) return false;  // still running
    if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
      platform::Log::Error("Share sheet: the picture viewer (" + settings_.viewer +
                           ") ended with status " + std::to_string(WEXITSTATUS(status)));
    return true;
  });
}

}  // namespace backends::desktop
