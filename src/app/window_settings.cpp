/*
 * Keeps the window state as JSON between runs, dropping an implausible size on loading and leaving
 * the old file in place when a write fails.
 */
#include "app/window_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"

namespace app {
namespace {

// A remembered size outside these bounds is not a window anyone would want back.
constexpr int kMinSide = 100, kMaxSide = 16384;

bool Plausible(int side) { return side >= kMinSide && side <= kMaxSide; }

}  // namespace

WindowSettings LoadWindowSettings(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return {};
  WindowSettings settings;
  try {
    nlohmann::json json = nlohmann::json::parse(in);
    int width = json.at("width").get<int>(), height = json.at("height").get<int>();
    // Both sides count together: 540 x 50 leaves the size at 0 x 0, while the full-screen flag
    // below is still read.
    if (Plausible(width) && Plausible(height)) {
      settings.width = width;
      settings.height = height;
    }
    settings.fullscreen = json.at("fullscreen").get<bool>();
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error("Window settings " + file.string() +
                       " unreadable, using the defaults: " + e.what());
    // A fresh value, since the size may already be set when the flag turns out to be missing.
    return {};
  }
  return settings;
}

void SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings) {
  nlohmann::json json = {
      {"width", settings.width}, {"height", settings.height}, {"fullscreen", settings.fullscreen}};
  std::filesystem::path temporary = file;
  temporary += ".new";
  std::error_code ec;
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << json.dump() << "\n";
    // Buffered output can fail as late as here, so the stream is tested after the flush.
    out.flush();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // Logged before the removal, which overwrites ec.
    engine::Log::Error("Cannot save the window settings " + file.string() + ": " + ec.message());
    std::filesystem::remove(temporary, ec);
  }
}

}  // namespace app
