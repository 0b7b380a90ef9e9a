#pragma once
// The contact sheet: every level's picture as loaded and as solved, drawn by the game's own
// runtime. Each level template is instantiated twice on one canvas laid out in sheet pixels; the
// second copy swaps its poses as the win does (or runs the whole win presentation, overlay
// included), and the engine's renderer draws the whole sheet in one frame on the given device.
#include <filesystem>
#include <vector>

#include "platform/render_device.h"
#include "sheet_layout.h"

namespace contact_sheet {

struct SheetRequest {
  std::filesystem::path assetDir;  // holds Levels/ and the pictures
  int firstLevel = 1;              // the levels on the sheet, in order
  int lastLevel = 140;
  // The solved copies run the level's win presentation to its end, its glow and twinkles over the
  // solved picture, as the player sees it; otherwise the solved picture is shown alone.
  bool winOverlay = false;
};

// Draws the sheet onto the device's screen, which must be layout.width() x layout.height().
// Returns the numbers of the levels that could not be loaded (their blocks stay labelled but
// empty, after the loader's error line).
std::vector<int> DrawSheet(platform::RenderDevice& device, const SheetLayout& layout,
                           const SheetRequest& request);

// Reads the device's screen back and writes it as a PNG file; false after an error line.
bool WriteSheet(platform::RenderDevice& device, const std::filesystem::path& file);

}  // namespace contact_sheet
