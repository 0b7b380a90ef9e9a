#include "engine/storage/real_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace engine {

namespace {

class NotRealFolderCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "folder type"; }
  std::string message(int) const override { return "is not a real folder"; }
};

std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code NotRealFolderError() {
  static const NotRealFolderCategory category;
  return {1, category};
}

std::error_code MakeRealFolder(const std::filesystem::path& path) {
  // "a/b/" would look through a link at "a/b".
  const std::filesystem::path folder = path.has_filename() ? path : path.parent_path();
  const std::filesystem::path parent = folder.parent_path();
  std::error_code error;
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (error) return error;
  // mkdir never follows a link at the path: whatever is there stays, and is looked at below.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return LastError();
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return LastError();
  return S_ISDIR(info.st_mode) ? std::error_code{} : NotRealFolderError();
}

}  // namespace engine
