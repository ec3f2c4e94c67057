// SPDX-License-Identifier: GPL-3.0-or-later
// Random run-length streams, decoded by TPCX and by a plain decoder written
// here from the format's rules alone, compared byte for byte: every layout,
// widths around every word and fast-path boundary, runs of every length,
// run values that look like run bytes, runs across line and plane ends, and
// streams cut short.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "picture/PCX.h"
#include "tests/picture/pcx_builder.h"

namespace {

using Rows = std::vector<std::vector<std::uint8_t>>;

// The rows of the bitmap, top of the picture first, RowStride bytes each with
// cleared padding; nothing when the data ends before the last line.
std::optional<Rows> ReferenceDecode(const PcxFile& f, const std::vector<std::uint8_t>& data) {
  const int width = f.Xmax - f.Xmin + 1, height = f.Ymax - f.Ymin + 1, bpl = f.BytesPerLine;
  const int bits = f.BitsPerPlane * f.Planes, line = f.Planes * bpl;
  // All lines as one byte sequence: a run simply carries on into the next line.
  std::vector<std::uint8_t> flat;
  for (std::size_t i = 0; flat.size() < std::size_t(line) * height; ++i) {
    if (i == data.size()) return std::nullopt;
    if (data[i] < 0xC0) {
      flat.push_back(data[i]);
    } else if (++i == data.size()) {
      return std::nullopt;
    } else {
      flat.insert(flat.end(), data[i - 1] - 0xC0, data[i]);
    }
  }
  const int stride = ((width * bits + 31) & ~31) / 8;
  Rows rows(height, std::vector<std::uint8_t>(stride, 0));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* l = &flat[std::size_t(y) * line];
    std::vector<std::uint8_t>& row = rows[y];
    if (f.Planes == 1) {  // bytes as they come, as far as the pixels fill them
      for (int i = 0; i < bpl && i < (width * bits + 7) / 8; ++i) row[i] = l[i];
    } else if (f.Planes == 3) {  // red, green, blue planes to blue, green, red
      for (int x = 0; x < width && x < bpl; ++x)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = l[(2 - c) * bpl + x];
    } else {  // plane p is bit p of the pixel's 4-bit index
      for (int x = 0; x < width && x / 8 < bpl; ++x)
        for (int p = 0; p < 4; ++p)
          if (l[p * bpl + x / 8] & (0x80 >> (x % 8))) row[x / 2] |= (1 << p) << (x % 2 ? 0 : 4);
    }
  }
  return rows;
}

struct Layout {
  std::uint8_t bitsPerPlane, planes;
};
constexpr Layout kLayouts[] = {{8, 1}, {1, 1}, {4, 1}, {24, 1}, {1, 4}, {8, 3}};

// A random stream that decodes to at least `bytes` bytes: literal bytes below
// 0xC0, runs of 0 to 63 with any value (0xC0 and up too), the last token
// possibly running past the end. Short and long runs and literal stretches
// come in spells, so both the byte-wise and the word-wise paths see them.
std::vector<std::uint8_t> RandomStream(std::mt19937& rng, std::size_t bytes) {
  std::vector<std::uint8_t> data;
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::size_t decoded = 0;
  while (decoded < bytes) {
    const int spell = pick(0, 3), length = pick(1, 24);
    for (int t = 0; t < length && decoded < bytes; ++t) {
      const bool literal = spell == 0 || (spell == 3 && pick(0, 1));
      if (literal) {
        data.push_back(static_cast<std::uint8_t>(pick(0, 0xBF)));
        ++decoded;
        continue;
      }
      const int count = spell == 1 ? pick(0, 16) : pick(1, 63);
      data.push_back(static_cast<std::uint8_t>(0xC0 + count));
      data.push_back(static_cast<std::uint8_t>(pick(0, 3) ? pick(0, 255) : pick(0xC0, 0xFF)));
      decoded += count;
    }
  }
  return data;
}

TEST(PcxDifferential, RandomStreamsDecodeAsTheFormatSays) {
  std::vector<int> widths = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 640, 700};
  std::mt19937 rng(20261224);
  for (int i = 0; i < 20; ++i) widths.push_back(std::uniform_int_distribution<int>(1, 700)(rng));
  std::vector<bool> runLengthsSeen(64, false);
  int decodedCount = 0, cutShortCount = 0;
  for (const Layout& layout : kLayouts) {
    for (const int width : widths) {
      for (int variant = 0; variant < 3; ++variant) {
        PcxFile f;
        f.BitsPerPlane = layout.bitsPerPlane;
        f.Planes = layout.planes;
        f.Size(width, std::uniform_int_distribution<int>(1, 4)(rng));
        const int needed = (width * layout.bitsPerPlane + 7) / 8;
        // Lines that just fit, or end a little short of or past the pixels.
        const int bpl = std::max(1, needed + (variant == 0 ? 0 : std::uniform_int_distribution<int>(-2, 3)(rng)));
        f.BytesPerLine = static_cast<std::uint16_t>(bpl);
        const std::size_t bytes = std::size_t(layout.planes) * bpl * (f.Ymax + 1);
        f.Data = RandomStream(rng, bytes);
        if (variant == 2) f.Data.resize(std::uniform_int_distribution<std::size_t>(0, f.Data.size())(rng));
        for (std::size_t k = 0; k + 1 < f.Data.size(); ++k)
          if (f.Data[k] >= 0xC0) runLengthsSeen[f.Data[k] - 0xC0] = true, ++k;

        SCOPED_TRACE(testing::Message() << int(layout.bitsPerPlane) << " bits x " << int(layout.planes)
                                        << " planes, " << width << " x " << f.Ymax + 1 << ", " << bpl
                                        << " bytes per line, " << f.Data.size() << " bytes");
        const std::optional<Rows> expected = ReferenceDecode(f, f.Data);
        const std::vector<std::uint8_t> file = f.Bytes();
        TPCX pcx;
        const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(file.data(), file.size());
        if (!expected) {
          EXPECT_TRUE(dib.empty());
          EXPECT_EQ(pcx.Status, 1);
          ++cutShortCount;
          continue;
        }
        ASSERT_EQ(pcx.Status, 0) << PcxOutcomeText(pcx.Outcome);
        ++decodedCount;
        const std::size_t at = 40 + 4u * pcx.PaletteCount;
        Rows rows;
        for (int y = pcx.Height - 1; y >= 0; --y)
          rows.emplace_back(dib.begin() + at + std::size_t(y) * pcx.RowStride,
                            dib.begin() + at + std::size_t(y + 1) * pcx.RowStride);
        ASSERT_EQ(rows, *expected);
      }
    }
  }
  // The streams did reach what they are meant to reach.
  for (int n = 1; n < 64; ++n) EXPECT_TRUE(runLengthsSeen[n]) << n;
  EXPECT_GT(decodedCount, 200);
  EXPECT_GT(cutShortCount, 20);
}

}  // namespace
