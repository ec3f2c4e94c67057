// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds PCX files byte by byte for the tests: a header with the fields the
// decoder reads, the scan-line bytes as given, an optional trailing palette.
#include <array>
#include <cstdint>
#include <vector>

struct PcxFile {
  std::uint8_t Manufacturer = 10;
  std::uint8_t Version = 5;
  std::uint8_t BitsPerPlane = 8;
  std::uint8_t Planes = 1;
  std::uint16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
  std::uint16_t BytesPerLine = 0;
  std::array<std::uint8_t, 48> HeaderPalette{};
  std::vector<std::uint8_t> Data;  // scan lines, already run-length encoded
  bool TrailingPalette = false;
  std::array<std::uint8_t, 768> Palette{};

  PcxFile& Size(int width, int height) {
    Xmax = static_cast<std::uint16_t>(Xmin + width - 1);
    Ymax = static_cast<std::uint16_t>(Ymin + height - 1);
    return *this;
  }

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(128, 0);
    b[0] = Manufacturer;
    b[1] = Version;
    b[2] = 1;
    b[3] = BitsPerPlane;
    auto word = [&b](std::size_t at, std::uint16_t v) {
      b[at] = static_cast<std::uint8_t>(v);
      b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    word(4, Xmin);
    word(6, Ymin);
    word(8, Xmax);
    word(10, Ymax);
    for (std::size_t i = 0; i < 48; ++i) b[16 + i] = HeaderPalette[i];
    b[65] = Planes;
    word(66, BytesPerLine);
    b.insert(b.end(), Data.begin(), Data.end());
    if (TrailingPalette) {
      b.push_back(12);
      b.insert(b.end(), Palette.begin(), Palette.end());
    }
    return b;
  }
};

// A plain run-length encoder for test pictures: each line on its own, runs of
// up to 63, single bytes below 0xC0 as themselves.
inline void EncodeLine(std::vector<std::uint8_t>& out, const std::uint8_t* line, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    std::size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 + run));
    out.push_back(line[i]);
    i += run;
  }
}
