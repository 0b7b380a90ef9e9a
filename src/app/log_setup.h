#pragma once
// The log sinks of a run: stderr from the start, and a file in the data folder once it is known
// ("game.log"; once it would grow past 1 MB, also within a run, it is moved to "game.log.1" and a
// new one is started).
#include <filesystem>
#include <memory>

#include "engine/core/log.h"

namespace app {

class LogSetup {
 public:
  LogSetup();
  ~LogSetup();
  LogSetup(const LogSetup&) = delete;
  LogSetup& operator=(const LogSetup&) = delete;

  void AddFile(const std::filesystem::path& dataDir);

 private:
  std::shared_ptr<engine::LogSink> stderr_;
  std::shared_ptr<engine::LogSink> file_;
};

}  // namespace app
