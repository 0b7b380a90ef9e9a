/*
 * Keeps the window's size and full-screen flag as a small JSON object. A missing file quietly
 * gives the defaults, while an unreadable or malformed one gives them after a log line.
 */
#include "app/window_settings.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/regular_file.h"

namespace app {
namespace {

// A remembered size outside these bounds is not a window anyone would want back.
constexpr int kMinSide = 100, kMaxSide = 16384;

bool Plausible(int side) { return side >= kMinSide && side <= kMaxSide; }

}  // namespace

WindowSettings LoadWindowSettings(const std::filesystem::path& file) {
  std::error_code error;
  std::optional<std::string> text = engine::ReadRegularFile(file, error);
  if (!text) {
    if (error != std::errc::no_such_file_or_directory)
      engine::Log::Error("Window settings " + file.string() +
                         " unreadable, using the defaults: " + error.message());
    return {};
  }
  WindowSettings settings;
  try {
    nlohmann::json json = nlohmann::json::parse(*text);
    int width = json.at("width").get<int>(), height = json.at("height").get<int>();
    // Both sides count or neither does: 540 x 50 leaves the size at 0 x 0, yet the full-screen
    // flag is still read.
    if (Plausible(width) && Plausible(height)) {
      settings.width = width;
      settings.height = height;
    }
    // A missing key or a flag that is not a boolean throws, and the handler then returns fresh
    // defaults, dropping a size already stored above.
    settings.fullscreen = json.at("fullscreen").get<bool>();
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error("Window settings " + file.string() +
                       " unreadable, using the defaults: " + e.what());
    return {};
  }
  return settings;
}

void SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings) {
  nlohmann::json json = {
      {"width", settings.width}, {"height", settings.height}, {"fullscreen", settings.fullscreen}};
  const std::string text = json.dump() + "\n";
  // A failed save is only logged; the caller gets no sign of it.
  if (std::error_code ec = engine::WriteFileAtomically(
          file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}))
    engine::Log::Error("Cannot save the window settings " + file.string() + ": " + ec.message());
}

}  // namespace app
