// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the modder painted an edge: the boundaries between picture columns
// (or rows) along which the colour changes. An outline snaps to them, so an
// LED outline lands exactly over the hole painted for it.
#include <cstdint>
#include <vector>

// One colour key a pixel, the top row first: the palette index of an 8-bit
// picture, the colour itself of a picture without a palette.
struct ColourKeys {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Keys;  // Width * Height
  std::uint32_t At(int x, int y) const {
    return Keys[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                static_cast<std::size_t>(x)];
  }
};

// Column x (the boundary between pixel columns x - 1 and x) is a painted
// edge for the rows from `top` to `bottom` (exclusive) when at least half of
// the pixel pairs (x - 1, x) on those rows differ. Rows off the picture do
// not count; with none left, or x not inside the picture (1 to Width - 1),
// it is no edge.
bool IsPaintedColumn(const ColourKeys& picture, int x, int top, int bottom);
// The same across: row y against row y - 1, over the columns from `left` to
// `right` (exclusive).
bool IsPaintedRow(const ColourKeys& picture, int y, int left, int right);

// Every painted column from `from` to `to` (both included) for those rows,
// in increasing order.
std::vector<int> PaintedColumns(const ColourKeys& picture, int from, int to, int top, int bottom);
std::vector<int> PaintedRows(const ColourKeys& picture, int from, int to, int left, int right);
