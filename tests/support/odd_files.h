#pragma once
// Things other than a regular file that can sit where the game reads or writes one, and things
// other than a real folder where it keeps files: each made at a path that is free, for tests that
// the game neither waits on, replaces, writes through nor uses them.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test {

struct OddFile {
  const char* name;
  std::filesystem::file_type type;  // as symlink_status sees it
  void (*make)(const std::filesystem::path& at);
};

inline const std::vector<OddFile>& OddFiles() {
  namespace fs = std::filesystem;
  static const std::vector<OddFile> odd = {
      {"FIFO", fs::file_type::fifo, [](const fs::path& at) { ::mkfifo(at.c_str(), 0644); }},
      {"folder", fs::file_type::directory, [](const fs::path& at) { fs::create_directory(at); }},
      {"link to a device", fs::file_type::symlink,
       [](const fs::path& at) { fs::create_symlink("/dev/null", at); }},
  };
  return odd;
}

// In place of a folder. The link to a folder points at "<at>.target", made empty beside it, which
// the game must leave empty.
inline const std::vector<OddFile>& OddFolders() {
  namespace fs = std::filesystem;
  static const std::vector<OddFile> odd = {
      {"FIFO", fs::file_type::fifo, [](const fs::path& at) { ::mkfifo(at.c_str(), 0644); }},
      {"file", fs::file_type::regular, [](const fs::path& at) { std::ofstream(at) << "x"; }},
      {"link to a folder", fs::file_type::symlink,
       [](const fs::path& at) {
         fs::create_directory(at.string() + ".target");
         fs::create_directory_symlink(at.filename().string() + ".target", at);
       }},
      {"link to a device", fs::file_type::symlink,
       [](const fs::path& at) { fs::create_symlink("/dev/null", at); }},
  };
  return odd;
}

}  // namespace test
