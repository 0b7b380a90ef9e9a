#pragma once
// The grid of the contact sheet, in sheet pixels (origin top-left, y down): one block per level,
// a label strip over its unsolved and solved pictures side by side, blocks in rows of `columns`.
namespace contact_sheet {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct SheetLayout {
  int cell = 160;           // width of one picture
  int pictureHeight = 175;  // the picture's 640 x 700 aspect
  int label = 26;           // the strip with the level number
  int gap = 6;              // between the two pictures of a level
  int margin = 16;          // around the sheet and between blocks
  int columns = 10;
  int levels = 140;

  // The layout for pictures `cell` pixels wide (the other sizes follow it).
  static SheetLayout For(int cell, int levels, int columns = 10);

  int rows() const { return (levels + columns - 1) / columns; }
  int blockWidth() const { return 2 * cell + gap; }
  int blockHeight() const { return label + pictureHeight; }
  int width() const { return margin + columns * (blockWidth() + margin); }
  int height() const { return margin + rows() * (blockHeight() + margin); }

  // The parts of the block of the index-th level on the sheet (0-based).
  PixelRect Label(int index) const;
  PixelRect Unsolved(int index) const;
  PixelRect Solved(int index) const;
};

}  // namespace contact_sheet
