// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/DibToRgb.h"
#include "picture/PcxWriter.h"

#include <gtest/gtest.h>

namespace {

// Builds a zeroed block: a 40-byte header, four bytes per colour, then the pixels. Only the low
// byte of each little-endian header field is set, so width, height and bits must stay below 256.
// The pixel size is passed separately, which lets a test supply fewer bytes than the rows need.
std::vector<std::uint8_t> Block(int width, int height, int bits, std::size_t colours, std::size_t pixelBytes) {
  std::vector<std::uint8_t> b(40 + 4 * colours + pixelBytes, 0);
  b[0] = 40;
  b[4] = static_cast<std::uint8_t>(width);
  b[8] = static_cast<std::uint8_t>(height);
  b[12] = 1;
  b[14] = static_cast<std::uint8_t>(bits);
  return b;
}

TEST(DibToRgb, TwentyFourBitsBottomUpBecomesTopDownRgb) {
  // Two pixels take 6 bytes and each row is padded to 8, hence 16 for two rows.
  std::vector<std::uint8_t> b = Block(2, 2, 24, 0, 16);
  const std::uint8_t rows[16] = {1, 2, 3, 4, 5, 6, 0, 0,  // bottom row, blue green red
                                 7, 8, 9, 10, 11, 12, 0, 0};
  std::copy(rows, rows + 16, b.begin() + 40);
  const RgbPicture p = DibToRgb(b);
  EXPECT_EQ(p.Width, 2);
  EXPECT_EQ(p.Height, 2);
  EXPECT_EQ(p.Pixels, (std::vector<std::uint8_t>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
}

TEST(DibToRgb, IndexedPixelsLookUpTheColourTable) {
  // 4 bits, 3 pixels: the first pixel in the high half.
  std::vector<std::uint8_t> b = Block(3, 1, 4, 16, 4);
  // Table entries are stored blue, green, red, unused, so red sits at offset 2.
  b[40 + 4 * 1 + 2] = 200;  // entry 1: red 200
  b[40 + 4 * 15 + 0] = 50;  // entry 15: blue 50
  // 0x1F gives indices 1 and 15, 0x10 gives index 1; its low half is padding beyond the third
  // pixel.
  b[40 + 64] = 0x1F;
  b[40 + 65] = 0x10;
  const RgbPicture p = DibToRgb(b);
  EXPECT_EQ(p.Pixels, (std::vector<std::uint8_t>{200, 0, 0, 0, 0, 50, 200, 0, 0}));
}

TEST(DibToRgb, IndexedBlocksGiveTheirIndicesTopRowFirst) {
  struct Case {
    int bits;
    std::size_t colours;
    std::vector<std::uint8_t> rows;  // bottom row first, each padded to 4 bytes
    std::vector<std::uint8_t> indices;
  };
  // In the 1-bit case 0xA0 starts with bits 101 for the bottom row and 0x40 with 010 for the top,
  // so 0, 1, 0 comes out first.
  const Case cases[] = {
      {8, 256, {7, 200, 9, 0, 1, 2, 255, 0}, {1, 2, 255, 7, 200, 9}},
      {4, 16, {0x1F, 0x20, 0, 0, 0x34, 0x50, 0, 0}, {3, 4, 5, 1, 15, 2}},
      {1, 2, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}, {0, 1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // Three pixels fit in 4 bytes at each of these depths, so two rows always take 8.
    std::vector<std::uint8_t> b = Block(3, 2, c.bits, c.colours, 8);
    b[40 + 4 * 1 + 2] = 200;  // entry 1: red 200
    std::copy(c.rows.begin(), c.rows.end(), b.begin() + 40 + static_cast<long>(4 * c.colours));
    const IndexedPicture p = DibToIndexed(b);
    EXPECT_EQ(p.Width, 3);
    EXPECT_EQ(p.Height, 2);
    EXPECT_EQ(p.Pixels, c.indices);
    EXPECT_EQ(p.Palette[1].Red, 200);
  }
  // Twenty-four bits have no indices.
  EXPECT_EQ(DibToIndexed(Block(2, 2, 24, 0, 16)).Width, 0);
  EXPECT_TRUE(DibToIndexed(Block(2, 2, 24, 0, 16)).Pixels.empty());
}

TEST(DibToRgb, RejectsBlocksItCannotRead) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
  };
  // The short block needs 4 x 2 = 8 pixel bytes and has 7; the 16-bit one has its full padded row,
  // so only the depth rules it out.
  std::vector<Case> cases = {
      {"empty", {}},
      {"header only half there", std::vector<std::uint8_t>(20, 0)},
      {"rows cut short", Block(4, 2, 8, 256, 7)},
      {"16 bits per pixel", Block(1, 1, 16, 0, 4)},
      {"zero width", Block(0, 1, 8, 256, 4)},
      {"zero height", Block(1, 0, 8, 256, 4)},
  };
  // Starts from a readable layout so that the compression field alone causes the refusal.
  std::vector<std::uint8_t> compressed = Block(1, 1, 8, 256, 4);
  compressed[16] = 1;
  cases.push_back({"compressed", compressed});
  std::vector<std::uint8_t> otherHeader = Block(1, 1, 8, 256, 4);
  otherHeader[0] = 108;
  cases.push_back({"not a 40-byte header", otherHeader});
  for (const Case& c : cases) {
    // Refusal shows as an empty picture, not as an exception.
    const RgbPicture p = DibToRgb(c.block);
    EXPECT_EQ(p.Width, 0) << c.name;
    EXPECT_TRUE(p.Pixels.empty()) << c.name;
  }
}

}  // namespace
