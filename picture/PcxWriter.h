// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes 256-colour PCX pictures, the layout of the game's cockpit pictures:
// version 5, 8 bits in one plane, each scan line run-length encoded on its
// own, the 256 palette colours after a marker byte 12 at the end of the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/DibToRgb.h"
#include "picture/PCX.h"

// A picture of colour indices into its own palette.
struct IndexedPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width * Height indices, the top row first
  std::array<PcxColour, 256> Palette{};
};

// The largest sides a PCX header can state: Xmax and Ymax are 16-bit words,
// and bytes per line (the width rounded up to even) is one too.
inline constexpr int kPcxMaxWidth = 65534;
inline constexpr int kPcxMaxHeight = 65536;

// The whole file. Throws std::invalid_argument for a side of 0 or beyond the
// limits above, or for a pixel count that does not match the sides.
std::vector<std::uint8_t> EncodePcx(const IndexedPicture& picture);

// Encodes and writes through WriteFileReplacing: a failure leaves whatever
// file was there untouched. Throws EInOutError.
void WritePcxFile(const std::string& path, const IndexedPicture& picture);

// Gives `rgb` a palette of its colours in the order they first appear.
// Returns the number of distinct colours; when that is more than 256,
// `indexed` is left empty, since choosing which colours to merge is a
// graphics program's job.
std::size_t IndexColours(const RgbPicture& rgb, IndexedPicture& indexed);
