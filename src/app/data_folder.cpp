/*
 * Prepares the folders of one run in its constructor and removes a temporary one in its
 * destructor. The constructor works in stages and returns early on failure, so ok_ turns true only
 * at the end. paths_ is set once the data folder exists, and dataDir() is empty until then.
 */
#include "app/data_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "services/files/xdg_paths.h"

namespace app {
namespace {

// mkdtemp makes the folder and writes its final name over the X's in place, so the pattern it was
// given is the result.
std::filesystem::path MakeTemporaryFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "onestroke-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// The player's state folder, made; empty when it cannot be made.
std::filesystem::path PlayerStateFolder() {
  std::filesystem::path folder = services::XdgPaths::StateDir();
  std::error_code ec;
  services::MakePrivateFolders(folder, ec);
  if (ec) {
    engine::Log::Error("Cannot make the log folder " + folder.string() + ": " + ec.message());
    return {};
  }
  return folder;
}

}  // namespace

DataFolder::DataFolder(const Options& options) {
  using services::XdgPaths;
  std::filesystem::path root = options.dataDir;
  if (root.empty() && options.headless) {
    // Kept in the member before anything else can fail, so the destructor also removes it after a
    // later early return.
    temporary_ = MakeTemporaryFolder();
    if (temporary_.empty()) {
      engine::Log::Error("Cannot make a temporary data folder");
      return;
    }
    root = temporary_;
  }
  auto paths = std::make_shared<XdgPaths>(root.empty() ? XdgPaths() : XdgPaths::Under(root));
  std::error_code ec;
  services::MakePrivateFolders(paths->dataDir(), ec);
  if (ec) {
    engine::Log::Error("Cannot make the data folder " + paths->dataDir().string() + ": " +
                       ec.message());
    return;
  }
  paths_ = paths;
  // A state folder that cannot be made does not fail the run: the log goes to the data folder
  // instead.
  if (options.dataDir.empty() && !options.headless) logDir_ = PlayerStateFolder();
  if (logDir_.empty()) logDir_ = dataDir();
  ok_ = true;
}

DataFolder::~DataFolder() {
  if (temporary_.empty()) return;
  std::error_code ec;
  // The error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(temporary_, ec);
}

std::filesystem::path DataFolder::dataDir() const {
  return paths_ ? std::filesystem::path(paths_->persistentDataPath()) : std::filesystem::path();
}

}  // namespace app
