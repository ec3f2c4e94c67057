// SPDX-License-Identifier: GPL-3.0-or-later
// The PCX writer, read back by our own decoder, and the committed pictures
// it made, which netpbm's pcxtoppm checked when they were made.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "picture/DibToRgb.h"
#include "picture/PCX.h"
#include "picture/PcxWriter.h"
#include "picture/Ppm.h"
#include "tests/picture/pnm.h"

namespace {

// Sends indexed pictures through EncodePcx and back through TPCX, with Picture computing the
// pixels and ExpectDecodesTo comparing the colours. A round trip shows only that encoder and
// decoder agree, so other tests pin the exact bytes of small files and compare the output with
// committed fixtures. The remaining tests cover ParsePpm and IndexColours, which the fixture test
// runs ahead of EncodePcx to turn a PPM into an indexed picture.
const std::string kDir = std::string(VELMORA_FIXTURES) + "/pcx/";

// A palette in which every index has its own colour, so the decoded RGB
// names the index it came from.
std::array<PcxColour, 256> DistinctPalette() {
  std::array<PcxColour, 256> palette{};
  // Red is the index itself, which already makes the entries differ. Green and blue vary in other
  // ways, so swapped channels show up as well.
  for (int i = 0; i < 256; ++i)
    palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                            static_cast<std::uint8_t>(i * 7)};
  return palette;
}

// Calls index for each pixel, left to right and top to bottom, and keeps the low 8 bits of its
// result. The palette is the distinct one whichever indices are used.
IndexedPicture Picture(int width, int height, const std::function<int(int x, int y)>& index) {
  IndexedPicture p;
  p.Width = width;
  p.Height = height;
  p.Palette = DistinctPalette();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.Pixels.push_back(static_cast<std::uint8_t>(index(x, y)));
  return p;
}

// A failed ASSERT in here returns only from this helper, so the calling loop goes on with its next
// picture; the caller's SCOPED_TRACE names the one that failed.
void ExpectDecodesTo(const std::vector<std::uint8_t>& file, const IndexedPicture& expected) {
  TPCX pcx;
  const RgbPicture decoded = DibToRgb(pcx.LoadPcxBitmap(file.data(), file.size()));
  ASSERT_EQ(pcx.Status, 0);
  EXPECT_EQ(pcx.HeaderFields.Version, 5);
  EXPECT_EQ(pcx.BitsPerPixel, 8);
  EXPECT_EQ(pcx.NPlanes, 1);
  ASSERT_EQ(decoded.Width, expected.Width);
  ASSERT_EQ(decoded.Height, expected.Height);
  for (std::size_t i = 0; i < expected.Pixels.size(); ++i) {
    const PcxColour& c = expected.Palette[expected.Pixels[i]];
    const std::uint8_t* d = &decoded.Pixels[3 * i];
    ASSERT_TRUE(d[0] == c.Red && d[1] == c.Green && d[2] == c.Blue)
        << "pixel " << i % static_cast<std::size_t>(expected.Width) << ","
        << i / static_cast<std::size_t>(expected.Width);
  }
}

TEST(PcxWriter, DecoderReadsEveryPictureBackPixelForPixel) {
  struct Case {
    const char* what;
    int width, height;
    std::function<int(int, int)> index;
  };
  // The widths sit around the limits of the run code. A count goes up to 63, so 127 equal pixels
  // need runs of 63, 63 and 1, and 128 need 63, 63 and 2. Values of 0xC0 and above would look like
  // counts, so even a single one, such as the lone pixel 0xC7, has to be written as a run.
  const Case cases[] = {
      {"one pixel", 1, 1, [](int, int) { return 0xC7; }},
      {"odd width, one pad byte a line", 3, 5, [](int x, int y) { return x + y; }},
      {"run of 63", 63, 2, [](int, int y) { return 9 + y; }},
      {"run of 64 is split 63 + 1", 64, 2, [](int, int y) { return 0xC0 + y; }},
      {"runs of 127 and 128 of a literal value", 128, 2, [](int x, int y) { return x < 127 + y ? 0xFF : 4; }},
      {"literals of 0xC0 and more, never repeated", 129, 3, [](int x, int y) { return 0xC0 + (x + y) % 64; }},
      {"every index", 256, 1, [](int x, int) { return x; }},
      {"cockpit size", 640, 480, [](int x, int y) { return (x / 50 + y / 40) % 256; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IndexedPicture picture = Picture(c.width, c.height, c.index);
    ExpectDecodesTo(EncodePcx(picture), picture);
  }
}

TEST(PcxWriter, RandomPicturesOfRunsAndLiteralsComeBackWhole) {
  // Runs of random lengths (1 to 200) of random values, so runs cross the
  // 63 limit and the line ends in every way; a fixed seed keeps it repeatable.
  std::mt19937 random(20261224);
  for (int round = 0; round < 200; ++round) {
    // The generator gives the same numbers everywhere, but the standard leaves the method of
    // uniform_int_distribution open, so another standard library may produce other pictures from
    // this seed.
    const int width = std::uniform_int_distribution<int>(1, 300)(random);
    const int height = std::uniform_int_distribution<int>(1, 6)(random);
    std::vector<std::uint8_t> indices;
    // The last run may go past width x height; the surplus is never read, because y * width + x
    // stays below that product.
    while (indices.size() < static_cast<std::size_t>(width * height)) {
      const auto value = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
      indices.insert(indices.end(), static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 200)(random)), value);
    }
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " round " + std::to_string(round));
    const IndexedPicture picture =
        Picture(width, height, [&](int x, int y) { return indices[static_cast<std::size_t>(y * width + x)]; });
    ExpectDecodesTo(EncodePcx(picture), picture);
  }
}

TEST(PcxWriter, WritesTheHeaderRunsAndPaletteAsTheFormatHasThem) {
  // 3 x 2: a run of three 5s, then 0xC0, 0x10, 0xC0. Each line of 3 gets a
  // pad byte 0 to make bytes per line even.
  IndexedPicture p = Picture(3, 2, [](int x, int y) { return y == 0 ? 5 : (x == 1 ? 0x10 : 0xC0); });
  const std::vector<std::uint8_t> file = EncodePcx(p);
  // The header, 3 bytes for the first line, 6 for the second, then the marker and 768 palette
  // bytes.
  ASSERT_EQ(file.size(), 128u + 3 + 6 + 769);
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  // The header holds the last column and row, not the size, so a width of 3 is stored as 2.
  EXPECT_EQ(file[8] | file[9] << 8, 2);    // Xmax
  EXPECT_EQ(file[10] | file[11] << 8, 1);  // Ymax
  EXPECT_EQ(file[65], 1);
  EXPECT_EQ(file[66] | file[67] << 8, 4);  // bytes per line
  const std::vector<std::uint8_t> lines(file.begin() + 128, file.begin() + 137);
  EXPECT_EQ(lines, (std::vector<std::uint8_t>{0xC3, 5, 0, 0xC1, 0xC0, 0x10, 0xC1, 0xC0, 0}));
  const std::size_t marker = 137;
  EXPECT_EQ(file[marker], 12);
  EXPECT_EQ(file[marker + 1 + 3 * 255], 255);      // red of entry 255
  EXPECT_EQ(file[marker + 1 + 3 * 255 + 1], 0);    // green
  EXPECT_EQ(file[marker + 1 + 3 * 255 + 2], 249);  // blue: 255 * 7 mod 256

  // A run of 64 of 0xC5: the longest count (63), then a run of one.
  const std::vector<std::uint8_t> wide = EncodePcx(Picture(64, 1, [](int, int) { return 0xC5; }));
  EXPECT_EQ(std::vector<std::uint8_t>(wide.begin() + 128, wide.end() - 769),
            (std::vector<std::uint8_t>{0xFF, 0xC5, 0xC1, 0xC5}));
}

TEST(PcxWriter, RefusesSidesAHeaderCannotHold) {
  // Covers a zero in each side, a negative width and the first width above kPcxMaxWidth.
  for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{kPcxMaxWidth + 1, 1}, std::pair{-3, 2}}) {
    IndexedPicture p;
    p.Width = w;
    p.Height = h;
    EXPECT_THROW(EncodePcx(p), std::invalid_argument) << w << "x" << h;
  }
  IndexedPicture mismatch = Picture(4, 4, [](int, int) { return 0; });
  // Leaves 15 indices for a 4 x 4 picture: the sides are valid, so the refusal must come from the
  // pixel count.
  mismatch.Pixels.pop_back();
  EXPECT_THROW(EncodePcx(mismatch), std::invalid_argument);
}

TEST(PcxWriter, CommittedPicturesMatchTheirSourcesAndTheWriterStillMakesThem) {
  for (auto [pcx, source] : {std::pair{"writer_runs.pcx", "writer_runs.ppm"},
                             std::pair{"writer_8bit.pcx", "colours256.ppm"}}) {
    SCOPED_TRACE(pcx);
    const std::vector<std::uint8_t> committed = ReadBytes(kDir + pcx);
    TPCX decoder;
    const RgbPicture decoded = DibToRgb(decoder.LoadPcxBitmap(committed.data(), committed.size()));
    const PnmPicture expected = ReadPnm(kDir + source);
    ASSERT_EQ(decoded.Width, expected.Width);
    ASSERT_EQ(decoded.Height, expected.Height);
    EXPECT_TRUE(decoded.Pixels == expected.Rgb);

    // Bytes that change here need a new check by pcxtoppm: remake the
    // fixtures with make_fixtures.sh.
    IndexedPicture indexed;
    // The file bytes depend on the order of the palette as well as on the pixels, so a change in
    // how IndexColours numbers the colours also makes this comparison fail.
    IndexColours(ParsePpm(ReadBytes(kDir + source)), indexed);
    EXPECT_TRUE(EncodePcx(indexed) == committed);
  }
}

TEST(IndexColours, PaletteInOrderOfFirstUseAndCountBeyond256) {
  RgbPicture rgb;
  rgb.Width = 4;
  rgb.Height = 1;
  rgb.Pixels = {9, 9, 9, 1, 2, 3, 9, 9, 9, 0, 0, 0};
  IndexedPicture indexed;
  // Four pixels with three colours: the first and third share index 0, 1, 2, 3 becomes index 1 and
  // black becomes index 2. Entry 3 is unused and must be black.
  EXPECT_EQ(IndexColours(rgb, indexed), 3u);
  EXPECT_EQ(indexed.Pixels, (std::vector<std::uint8_t>{0, 1, 0, 2}));
  EXPECT_EQ(indexed.Palette[1], (PcxColour{1, 2, 3}));
  EXPECT_EQ(indexed.Palette[3], (PcxColour{0, 0, 0}));

  for (int colours : {256, 257, 300}) {
    RgbPicture many;
    many.Width = colours;
    many.Height = 2;
    // Red and green hold the low and high byte of i, so even 300 colours all differ. The second
    // row repeats them and must not raise the count.
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < colours; ++i)
        many.Pixels.insert(many.Pixels.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7});
    EXPECT_EQ(IndexColours(many, indexed), static_cast<std::size_t>(colours));
    // With 257 colours the true count is still returned, but no pixels are. The same object was
    // filled by the round with 256, so this also shows that old pixels are removed.
    EXPECT_EQ(indexed.Pixels.empty(), colours > 256) << colours;
  }
}

TEST(ParsePpm, ReadsHeadersWithCommentsAndScalesSmallMaxval) {
  const std::string text = "P6 # made by hand\n2 1\n# maxval next\n15\n";
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // With a maxval of 15 each sample is scaled by 255 / 15 = 17, so 7 becomes 119 and 15 becomes
  // 255.
  bytes.insert(bytes.end(), {15, 0, 7, 1, 2, 3});
  const RgbPicture p = ParsePpm(bytes);
  EXPECT_EQ(p.Width, 2);
  EXPECT_EQ(p.Height, 1);
  EXPECT_EQ(p.Pixels, (std::vector<std::uint8_t>{255, 0, 119, 17, 34, 51}));
}

TEST(ParsePpm, ACommentRightAfterMaxvalEndsTheHeaderWithItsLineEnd) {
  // netpbm and ImageMagick read "255#..." so: the raster follows the comment's
  // line end, whose byte would otherwise be taken for a sample.
  const std::string text = "P6\n2 1\n255# written by a paint program\n";
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // The first sample is 10, the same byte as a line end, so a reader that skips more white space
  // after the comment would lose it.
  bytes.insert(bytes.end(), {10, 20, 30, 40, 50, 60});
  const RgbPicture p = ParsePpm(bytes);
  EXPECT_EQ(p.Width, 2);
  EXPECT_EQ(p.Pixels, (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60}));
}

TEST(ParsePpm, RefusesWhatItCannotRead) {
  const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // The 65535 case has six bytes, enough for one pixel of two-byte samples, so it is refused for
  // its maxval and not for its length. The 2 x 2 case has 3 bytes where 12 are needed, and the
  // huge sides must be refused although their product is near 10 to the power of 16.
  for (const char* text : {"P3\n1 1\n255\n1 2 3", "P6\n2 2\n255\nabc", "P6\n1 1\n65535\n123456",
                           "P6\n0 4\n255\n", "P6\n99999999 99999999\n255\n", "P6\n1 1\n255",
                           "P6\n1 1\n255# no line end", "P6"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParsePpm(bytes(text)), EPpmError);
  }
}

}  // namespace
