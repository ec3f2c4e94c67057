// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the binary netpbm pictures the PCX fixtures were made from (P4, P5,
// P6 with maxval 255) into top-down RGB, to compare decoded pictures with.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

struct PnmPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;
};

inline PnmPicture ReadPnm(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::size_t at = 0;
  auto token = [&]() {
    while (at < bytes.size() && (std::isspace(bytes[at]) || bytes[at] == '#')) {
      if (bytes[at] == '#')
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      else
        ++at;
    }
    std::string t;
    while (at < bytes.size() && !std::isspace(bytes[at])) t += static_cast<char>(bytes[at++]);
    return t;
  };
  PnmPicture p;
  const std::string magic = token();
  p.Width = std::stoi(token());
  p.Height = std::stoi(token());
  if (magic != "P4" && std::stoi(token()) != 255) throw std::runtime_error("maxval not 255: " + path);
  ++at;  // the one white-space byte before the raster
  const std::size_t w = static_cast<std::size_t>(p.Width), h = static_cast<std::size_t>(p.Height);
  p.Rgb.resize(w * h * 3);
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      std::uint8_t* out = &p.Rgb[(y * w + x) * 3];
      if (magic == "P6") {
        for (int k = 0; k < 3; ++k) out[k] = bytes.at(at + (y * w + x) * 3 + k);
      } else if (magic == "P5") {
        out[0] = out[1] = out[2] = bytes.at(at + y * w + x);
      } else if (magic == "P4") {
        const std::uint8_t byte = bytes.at(at + y * ((w + 7) / 8) + x / 8);
        out[0] = out[1] = out[2] = ((byte >> (7 - x % 8)) & 1) ? 0 : 255;  // 1 is black
      } else {
        throw std::runtime_error("not a binary netpbm picture: " + path);
      }
    }
  return p;
}
