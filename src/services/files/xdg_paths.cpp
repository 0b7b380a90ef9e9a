/*
 * Works out the data, cache and state folders and creates the first two when their paths are asked
 * for. The XdgPaths constructor fixes both paths once, from its arguments or the environment, so a
 * later change of a variable does not move them. The two path getters go through Ensure, which
 * creates folders; StateDir reads the environment at each call and creates nothing.
 */
#include "services/files/xdg_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/log.h"

namespace services {
namespace fs = std::filesystem;

namespace {

// An absolute folder from the environment; relative values are ignored, as XDG requires.
fs::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  fs::path p(value);
  return p.is_absolute() ? p : fs::path();
}

// Absolute, normalised, without a trailing separator.
fs::path Clean(const fs::path& dir) {
  fs::path p = fs::absolute(dir).lexically_normal();
  // "/a/b/" still ends in a separator after normalising and so has no filename; its parent path is
  // "/a/b".
  return p.has_filename() ? p : p.parent_path();
}

// With the variable unset and HOME=/home/u, the fallback ".local/share" gives
// /home/u/.local/share/onestroke.
fs::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
  fs::path base = FromEnvironment(variable);
  if (base.empty()) base = HomeFolder() / fallbackUnderHome;
  return Clean(base / XdgPaths::kAppFolder);
}

// The path is returned even when the folder could not be made; the caller gets no other sign than
// the log line.
std::string Ensure(const fs::path& dir) {
  std::error_code ec;
  MakePrivateFolders(dir, ec);
  if (ec) platform::Log::Error("Cannot create folder " + dir.string() + ": " + ec.message());
  return dir.string();
}

}  // namespace

void MakePrivateFolders(const fs::path& dir, std::error_code& ec) {
  ec.clear();
  fs::path made;
  for (const fs::path& part : dir) {
    made /= part;
    // A folder already there is left as it is (the browser's file system refuses even to try
    // making "/").
    if (std::error_code there; fs::is_directory(made, there)) continue;
    // EEXIST can mean that another process made the folder since the check above, which is fine,
    // or that something other than a folder has the name; the check after the loop catches that.
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    ec = std::error_code(errno, std::generic_category());
    return;
  }
  if (!fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

fs::path HomeFolder() {
  if (fs::path home = FromEnvironment("HOME"); !home.empty()) return home;
  // The account's folder is copied into the returned path, since the passwd entry is static
  // storage that a later lookup may overwrite.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  platform::Log::Error("No home folder found; keeping the game's files in the temporary folder");
  return fs::temp_directory_path();
}

XdgPaths::XdgPaths(fs::path dataDir, fs::path cacheDir)
    : dataDir_(dataDir.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : Clean(dataDir)),
      cacheDir_(cacheDir.empty() ? XdgFolder("XDG_CACHE_HOME", ".cache") : Clean(cacheDir)) {}

XdgPaths XdgPaths::Under(const fs::path& root) { return XdgPaths(root, root / "cache"); }

fs::path XdgPaths::StateDir() { return XdgFolder("XDG_STATE_HOME", ".local/state"); }

std::string XdgPaths::persistentDataPath() const { return Ensure(dataDir_); }
std::string XdgPaths::temporaryCachePath() const { return Ensure(cacheDir_); }

}  // namespace services
