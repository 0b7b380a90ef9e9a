#pragma once
// The window's size and full-screen state, remembered between runs in a small JSON file in the
// data folder ({"width": 540, "height": 960, "fullscreen": false}).
#include <filesystem>

namespace app {

struct WindowSettings {
  int width = 0, height = 0;  // in points; 0 x 0: not remembered
  bool fullscreen = false;
  bool operator==(const WindowSettings&) const = default;
};

// The remembered settings; the defaults when there are none, and after logging a line when the
// file cannot be read as settings.
WindowSettings LoadWindowSettings(const std::filesystem::path& file);
// Replaces the file as a whole (written beside it, then renamed); logs when that fails.
void SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings);

}  // namespace app
