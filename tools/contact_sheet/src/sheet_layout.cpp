/*
 * Derives all sizes of the grid from the picture width, then places each block by its index, the
 * pictures being positioned from their label.
 */
#include "sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace contact_sheet {

namespace {
constexpr double kPictureAspect = 700.0 / 640.0;  // height over width of every level picture
}

SheetLayout SheetLayout::For(int cell, int levels, int columns) {
  SheetLayout l;
  l.cell = cell;
  l.pictureHeight = static_cast<int>(std::lround(cell * kPictureAspect));
  // The minimums keep small sheets readable: at cell 40 the label would be 6 pixels and becomes
  // 14, and the gap of 1 becomes 2.
  l.label = std::max(14, static_cast<int>(std::lround(cell * 0.16)));
  l.gap = std::max(2, cell / 25);
  l.margin = std::max(4, cell / 10);
  l.columns = std::max(1, columns);
  l.levels = levels;
  return l;
}

PixelRect SheetLayout::Label(int index) const {
  // Index 12 in 10 columns is column 2, row 1; at cell 160 that puts the block at x = 16 + 2 * 342
  // = 700.
  const int column = index % columns, row = index / columns;
  return {margin + column * (blockWidth() + margin), margin + row * (blockHeight() + margin),
          blockWidth(), label};
}

PixelRect SheetLayout::Unsolved(int index) const {
  const PixelRect top = Label(index);
  return {top.x, top.y + label, cell, pictureHeight};
}

PixelRect SheetLayout::Solved(int index) const {
  const PixelRect left = Unsolved(index);
  return {left.x + cell + gap, left.y, cell, pictureHeight};
}

}  // namespace contact_sheet
