// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/DibToRgb.h"

#include <cstring>

#include "picture/PcxWriter.h"

namespace {

// Checks an uncompressed bottom-up bitmap block once, then gives out its rows from the top as RGB
// or as colour indices. The DibRgbRows constructor does the checking and leaves Width at 0 when it
// refuses a block. Row and RowIndices check nothing, so Width has to be tested first, as DibToRgb
// and DibToIndexed do before they size their buffers and fill them row by row.
std::uint32_t Dword(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

DibRgbRows::DibRgbRows(const std::vector<std::uint8_t>& dib) {
  // The size test comes first, so that the header reads below stay inside the block.
  if (dib.size() < 40 || Dword(dib.data()) != 40) return;
  const auto width = static_cast<std::int32_t>(Dword(dib.data() + 4));
  const auto height = static_cast<std::int32_t>(Dword(dib.data() + 8));
  const unsigned bits = dib[14] | (dib[15] << 8);
  // A negative height, which marks a top-down bitmap, is refused because the row lookup counts
  // from the bottom.
  if (width <= 0 || height <= 0 || Dword(dib.data() + 16) != 0) return;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return;
  const std::size_t colours = bits <= 8 ? (std::size_t{1} << bits) : 0;
  // Rows are padded to whole four-byte units: 5 pixels of 24 bits are 120 bits, rounded up to 128,
  // so 16 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) & ~31ull) / 8;
  const std::uint64_t offset = 40 + 4 * colours;
  // Worked out in 64 bits, where even the largest width and height at 24 bits do not overflow. Row
  // reads depend on this test.
  if (offset + stride * static_cast<std::uint64_t>(height) > dib.size()) return;

  // The colour table as red, green, blue triples.
  for (std::size_t i = 0; i < colours; ++i) {
    table_[3 * i + 0] = dib[40 + 4 * i + 2];
    table_[3 * i + 1] = dib[40 + 4 * i + 1];
    table_[3 * i + 2] = dib[40 + 4 * i + 0];
  }
  // Members are set only after every check has passed, so a refused block leaves Width at 0.
  rows_ = dib.data() + offset;
  stride_ = static_cast<std::size_t>(stride);
  bits_ = bits;
  Width = width;
  Height = height;
}

void DibRgbRows::RowIndices(std::int32_t y, std::uint8_t* out) const {
  const std::uint8_t* src = rows_ + static_cast<std::size_t>(Height - 1 - y) * stride_;
  const std::size_t w = static_cast<std::size_t>(Width);
  switch (bits_) {
    case 8:
      std::memcpy(out, src, w);
      break;
    case 4:
      // The left pixel of each pair is the high half: 0xA3 gives 10, then 3.
      for (std::size_t x = 0; x < w; ++x) out[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
      break;
    case 1:
      // The leftmost pixel is the top bit: pixel 9 is bit 6 of byte 1.
      for (std::size_t x = 0; x < w; ++x) out[x] = (src[x / 8] >> (7 - (x & 7))) & 1;
      break;
  }
}

void DibRgbRows::Row(std::int32_t y, std::uint8_t* out) const {
  // The block is bottom-up: the top row is the last in memory.
  const std::uint8_t* src = rows_ + static_cast<std::size_t>(Height - 1 - y) * stride_;
  const std::size_t w = static_cast<std::size_t>(Width);
  switch (bits_) {
    case 24:
      for (std::size_t x = 0; x < w; ++x) {
        out[3 * x + 0] = src[3 * x + 2];
        out[3 * x + 1] = src[3 * x + 1];
        out[3 * x + 2] = src[3 * x + 0];
      }
      break;
    case 8:
      for (std::size_t x = 0; x < w; ++x) std::memcpy(out + 3 * x, table_ + 3 * src[x], 3);
      break;
    case 4:
      for (std::size_t x = 0; x < w; ++x) {
        const unsigned index = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
        std::memcpy(out + 3 * x, table_ + 3 * index, 3);
      }
      break;
    case 1:
      for (std::size_t x = 0; x < w; ++x) {
        const unsigned index = (src[x / 8] >> (7 - (x & 7))) & 1;
        std::memcpy(out + 3 * x, table_ + 3 * index, 3);
      }
      break;
  }
}

RgbPicture DibToRgb(const std::vector<std::uint8_t>& dib) {
  RgbPicture picture;
  const DibRgbRows rows(dib);
  if (rows.Width == 0) return picture;
  const std::size_t rowBytes = static_cast<std::size_t>(rows.Width) * 3;
  picture.Width = rows.Width;
  picture.Height = rows.Height;
  picture.Pixels.resize(rowBytes * static_cast<std::size_t>(rows.Height));
  for (std::int32_t y = 0; y < rows.Height; ++y) rows.Row(y, picture.Pixels.data() + static_cast<std::size_t>(y) * rowBytes);
  return picture;
}

IndexedPicture DibToIndexed(const std::vector<std::uint8_t>& dib) {
  IndexedPicture picture;
  const DibRgbRows rows(dib);
  if (rows.Width == 0 || rows.Bits() > 8) return picture;
  const std::size_t w = static_cast<std::size_t>(rows.Width);
  picture.Width = rows.Width;
  picture.Height = rows.Height;
  picture.Pixels.resize(w * static_cast<std::size_t>(rows.Height));
  for (std::int32_t y = 0; y < rows.Height; ++y)
    rows.RowIndices(y, picture.Pixels.data() + static_cast<std::size_t>(y) * w);
  const std::uint8_t* table = rows.Table();
  // Entries beyond the block's own colours come out black, since the reader's table starts zeroed.
  for (std::size_t i = 0; i < picture.Palette.size(); ++i)
    picture.Palette[i] = {table[3 * i], table[3 * i + 1], table[3 * i + 2]};
  return picture;
}
