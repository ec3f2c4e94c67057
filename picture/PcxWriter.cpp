// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PcxWriter.h"

#include <stdexcept>
#include <unordered_map>

#include "platform/fileio.h"

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// One scan line. A run never crosses the line's end, so every line can be
// decoded on its own; the longest run a count byte holds is 63. A single
// byte of 0xC0 or more would read as a count, so it goes out as a run of 1.
void EncodeLine(std::vector<std::uint8_t>& out, const std::uint8_t* line, std::size_t length) {
  for (std::size_t at = 0; at < length;) {
    const std::uint8_t value = line[at];
    std::size_t run = 1;
    while (at + run < length && run < 63 && line[at + run] == value) ++run;
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    out.push_back(value);
    at += run;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePcx(const IndexedPicture& picture) {
  if (picture.Width < 1 || picture.Width > kPcxMaxWidth || picture.Height < 1 ||
      picture.Height > kPcxMaxHeight)
    throw std::invalid_argument("PCX picture sides out of range");
  const std::size_t width = static_cast<std::size_t>(picture.Width);
  const std::size_t height = static_cast<std::size_t>(picture.Height);
  if (picture.Pixels.size() != width * height)
    throw std::invalid_argument("PCX picture pixel count does not match its sides");

  // Bytes per line must be even; an odd width gets one pad byte a line.
  const std::size_t bytesPerLine = width + (width & 1);

  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version 5: a 256-colour palette follows the data
  out[2] = 1;   // run-length encoded
  out[3] = 8;   // bits per pixel in each plane
  PutWord(out, 8, static_cast<unsigned>(width - 1));    // Xmax (Xmin, Ymin stay 0)
  PutWord(out, 10, static_cast<unsigned>(height - 1));  // Ymax
  PutWord(out, 12, 72);                                  // resolution, dots per inch
  PutWord(out, 14, 72);
  // The header palette holds the first 16 colours, for readers that look there.
  for (std::size_t i = 0; i < 16; ++i) {
    out[16 + 3 * i] = picture.Palette[i].Red;
    out[17 + 3 * i] = picture.Palette[i].Green;
    out[18 + 3 * i] = picture.Palette[i].Blue;
  }
  out[65] = 1;  // planes
  PutWord(out, 66, static_cast<unsigned>(bytesPerLine));
  PutWord(out, 68, 1);  // palette information: colour

  std::vector<std::uint8_t> line(bytesPerLine, 0);
  for (std::size_t y = 0; y < height; ++y) {
    const auto row = picture.Pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
    std::copy(row, row + static_cast<std::ptrdiff_t>(width), line.begin());
    EncodeLine(out, line.data(), bytesPerLine);
  }

  out.push_back(12);
  for (const PcxColour& c : picture.Palette) {
    out.push_back(c.Red);
    out.push_back(c.Green);
    out.push_back(c.Blue);
  }
  return out;
}

void WritePcxFile(const std::string& path, const IndexedPicture& picture) {
  WriteFileReplacing(path, EncodePcx(picture));
}

std::size_t IndexColours(const RgbPicture& rgb, IndexedPicture& indexed) {
  indexed = IndexedPicture{};
  const std::size_t count = static_cast<std::size_t>(rgb.Width) * static_cast<std::size_t>(rgb.Height);
  if (rgb.Width <= 0 || rgb.Height <= 0 || rgb.Pixels.size() < count * 3) return 0;

  // Which of the 2^24 colours were seen (2 MB), and the index of the first 256.
  std::vector<std::uint64_t> seen(std::size_t{1} << 18, 0);
  std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
  std::vector<std::uint8_t> pixels(count);
  std::array<PcxColour, 256> palette{};
  std::size_t colours = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &rgb.Pixels[3 * i];
    const std::uint32_t key = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    std::uint64_t& word = seen[key >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (key & 63);
    if (!(word & bit)) {
      word |= bit;
      if (colours < 256) {
        palette[colours] = {p[0], p[1], p[2]};
        indexOf[key] = static_cast<std::uint8_t>(colours);
      }
      ++colours;
    }
    if (colours <= 256) pixels[i] = indexOf[key];  // beyond 256 only the count goes on
  }
  if (colours > 256) return colours;
  indexed.Width = rgb.Width;
  indexed.Height = rgb.Height;
  indexed.Pixels = std::move(pixels);
  indexed.Palette = palette;
  return colours;
}
