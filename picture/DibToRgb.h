#pragma once
// The bitmap block that TPCX builds, turned into plain top-down RGB: three
// bytes a pixel (red, green, blue), the top row first, no padding. Used by the
// command line and by the window that shows the picture.
#include <cstdint>
#include <vector>

struct RgbPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width * Height * 3 bytes
};

// Takes a bottom-up block of 1, 4, 8 (colour table) or 24 (blue, green, red)
// bits per pixel. A block that is not such a bitmap, or is shorter than its
// header says, gives an empty picture (Width and Height 0).
RgbPicture DibToRgb(const std::vector<std::uint8_t>& dib);
