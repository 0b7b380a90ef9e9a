/*
 * Keeps the log's sinks registered for as long as the object lives and removes them on
 * destruction.
 */
#include "app/log_setup.h"

namespace app {

constexpr std::uintmax_t kLogFileLimit = 1 << 20;

LogSetup::LogSetup() : stderr_(std::make_shared<engine::StderrSink>()) {
  engine::Log::AddSink(stderr_);
}

LogSetup::~LogSetup() {
  if (file_) engine::Log::RemoveSink(file_);
  engine::Log::RemoveSink(stderr_);
}

void LogSetup::AddFile(const std::filesystem::path& dataDir) {
  std::filesystem::path path = dataDir / "game.log";
  auto sink = std::make_shared<engine::FileSink>(path.string(), kLogFileLimit);
  if (!sink->isOpen()) {
    // Reaches stderr, whose sink the constructor added.
    engine::Log::Error("Cannot open the log file " + path.string() + ": " + sink->error());
    return;
  }
  // A second call replaces the earlier file, but only once the new one is open.
  if (file_) engine::Log::RemoveSink(file_);
  file_ = sink;
  engine::Log::AddSink(file_);
}

}  // namespace app
