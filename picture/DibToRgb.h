// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bitmap block that TPCX builds, turned into plain top-down RGB: three
// bytes a pixel (red, green, blue), the top row first, no padding. Used by the
// command line and by the window that shows the picture.
#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width * Height * 3 bytes
};

// A bitmap block read as RGB one row at a time, the top row first, so a
// caller that writes rows out never holds the whole RGB copy. Width and
// Height are 0 when the block is not convertible (see DibToRgb). The block
// must outlive the reader.
class DibRgbRows {
 public:
  explicit DibRgbRows(const std::vector<std::uint8_t>& dib);
  // Row y (0 is the top) as Width * 3 bytes at `out`.
  void Row(std::int32_t y, std::uint8_t* out) const;
  // Row y as Width colour indices, one byte each; only for a block with a
  // colour table (Bits() 1, 4 or 8).
  void RowIndices(std::int32_t y, std::uint8_t* out) const;
  unsigned Bits() const { return bits_; }
  // The colour table as red, green, blue triples (256 of them, unused ones 0).
  const std::uint8_t* Table() const { return table_; }

  std::int32_t Width = 0;
  std::int32_t Height = 0;

 private:
  const std::uint8_t* rows_ = nullptr;
  std::size_t stride_ = 0;
  unsigned bits_ = 0;
  std::uint8_t table_[256 * 3] = {};
};

// Takes a bottom-up block of 1, 4, 8 (colour table) or 24 (blue, green, red)
// bits per pixel. A block that is not such a bitmap, or is shorter than its
// header says, gives an empty picture (Width and Height 0).
RgbPicture DibToRgb(const std::vector<std::uint8_t>& dib);

// The same block as colour indices with its colour table (IndexedPicture,
// picture/PcxWriter.h). Empty (Width and Height 0) for a 24-bit block, which
// has no indices, and for any block DibToRgb refuses.
struct IndexedPicture;
IndexedPicture DibToIndexed(const std::vector<std::uint8_t>& dib);
