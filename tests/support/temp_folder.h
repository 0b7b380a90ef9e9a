#pragma once
// A fresh, empty folder for one test, removed with all it holds when the object goes. Its name
// holds the prefix, the process, the running test and a counter, so parallel test programs,
// repeated tests and several folders in one test never share one.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) : path_(UniquePath(prefix)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  static std::filesystem::path UniquePath(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::string name = prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
      name += "_" + CaseName(test->name());
    return std::filesystem::temp_directory_path() / name;
  }

  std::filesystem::path path_;
};

}  // namespace test
