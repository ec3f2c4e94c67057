// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Binary PPM pictures (netpbm's P6), the plain RGB form that every painting
// program can export and that velmora-cli takes in.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "picture/DibToRgb.h"

class EPpmError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first picture of a P6 file, its samples scaled to 0..255. Throws
// EPpmError with the reason: not P6, a malformed header, samples of two
// bytes (maxval above 255), or fewer raster bytes than the header asks for.
// Nothing is allocated before the raster is known to be there.
RgbPicture ParsePpm(const std::vector<std::uint8_t>& bytes);
// The same, keeping the samples in the file's own buffer.
RgbPicture ParsePpm(std::vector<std::uint8_t>&& bytes);
