// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PcxWriter.h"

#include <algorithm>
#include <stdexcept>

#include "platform/fileio.h"

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// One scan line at `out`, which has room for twice its length; returns the
// end of what was put. A run never crosses the line's end, so every line can
// be decoded on its own; the longest run a count byte holds is 63. A single
// byte of 0xC0 or more would read as a count, so it goes out as a run of 1.
std::uint8_t* EncodeLine(std::uint8_t* out, const std::uint8_t* line, std::size_t length) {
  for (std::size_t at = 0; at < length;) {
    const std::uint8_t value = line[at];
    std::size_t run = 1;
    while (at + run < length && run < 63 && line[at + run] == value) ++run;
    // Without a branch on the count byte, which noisy pictures mispredict:
    // the value goes over it when it is not needed.
    const bool counted = run > 1 || value >= 0xC0;
    out[0] = static_cast<std::uint8_t>(0xC0 | run);
    out[counted] = value;
    out += 1 + counted;
    at += run;
  }
  return out;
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

  // Each line is encoded into a buffer that holds its worst case, two bytes
  // for every one, and appended. Only an odd width's pad byte needs the
  // line copied first.
  std::vector<std::uint8_t> encoded(2 * bytesPerLine);
  std::vector<std::uint8_t> padded(width & 1 ? bytesPerLine : 0, 0);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* line = picture.Pixels.data() + y * width;
    if (!padded.empty()) {
      std::copy_n(line, width, padded.begin());
      line = padded.data();
    }
    const std::uint8_t* end = EncodeLine(encoded.data(), line, bytesPerLine);
    const std::uint8_t* begin = encoded.data();
    out.insert(out.end(), begin, end);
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

namespace {

// Colour (0xRRGGBB) to palette index for up to 256 colours: open addressing
// in a table four times that size, which stays in the first-level cache, so
// that a lookup is a multiply and one or two compares.
class ColourTable {
 public:
  // The index of `key`, or -1 when it is not in the table.
  int Find(std::uint32_t key, std::size_t& slot) const {
    for (slot = Hash(key);; slot = (slot + 1) & (kSlots - 1)) {
      if (keys_[slot] == key + 1) return values_[slot];
      if (keys_[slot] == 0) return -1;
    }
  }
  void Put(std::size_t slot, std::uint32_t key, std::uint8_t index) {
    keys_[slot] = key + 1;  // 0 marks an empty slot
    values_[slot] = index;
  }
  template <class Visit>
  void ForEachKey(Visit visit) const {
    for (const std::uint32_t k : keys_)
      if (k != 0) visit(k - 1);
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  static std::size_t Hash(std::uint32_t key) { return (key * 0x9E3779B1u) >> 22; }
  std::array<std::uint32_t, kSlots> keys_{};
  std::array<std::uint8_t, kSlots> values_{};
};

std::uint32_t ColourKey(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// The number of distinct colours of the pixels from `from` on together with
// those already in `table`, once there are more than 256: a bit for each of
// the 2^24 colours (2 MB).
std::size_t CountColours(const ColourTable& table, const std::uint8_t* from, const std::uint8_t* end,
                         std::size_t known) {
  std::vector<std::uint64_t> seen(std::size_t{1} << 18, 0);
  table.ForEachKey([&](std::uint32_t key) { seen[key >> 6] |= std::uint64_t{1} << (key & 63); });
  std::size_t colours = known;
  for (const std::uint8_t* p = from; p < end; p += 3) {
    const std::uint32_t key = ColourKey(p);
    std::uint64_t& word = seen[key >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (key & 63);
    if (!(word & bit)) {
      word |= bit;
      ++colours;
    }
  }
  return colours;
}

}  // namespace

std::size_t IndexColours(const RgbPicture& rgb, IndexedPicture& indexed) {
  indexed = IndexedPicture{};
  const std::size_t count = static_cast<std::size_t>(rgb.Width) * static_cast<std::size_t>(rgb.Height);
  if (rgb.Width <= 0 || rgb.Height <= 0 || rgb.Pixels.size() < count * 3) return 0;

  ColourTable table;
  std::vector<std::uint8_t> pixels(count);
  std::array<PcxColour, 256> palette{};
  std::size_t colours = 0;
  const std::uint8_t* const rgbBegin = rgb.Pixels.data();
  // Neighbouring pixels mostly share their colour: the last one is kept.
  // Keys are 24 bits, so the first pixel never matches this one.
  std::uint32_t lastKey = 0xFFFFFFFFu;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = rgbBegin + 3 * i;
    const std::uint32_t key = ColourKey(p);
    if (key != lastKey) {
      std::size_t slot = 0;
      int index = table.Find(key, slot);
      if (index < 0) {
        if (colours == 256) return CountColours(table, p, rgbBegin + 3 * count, colours);
        palette[colours] = {p[0], p[1], p[2]};
        index = static_cast<int>(colours++);
        table.Put(slot, key, static_cast<std::uint8_t>(index));
      }
      lastKey = key;
      lastIndex = static_cast<std::uint8_t>(index);
    }
    pixels[i] = lastIndex;
  }
  indexed.Width = rgb.Width;
  indexed.Height = rgb.Height;
  indexed.Pixels = std::move(pixels);
  indexed.Palette = palette;
  return colours;
}
