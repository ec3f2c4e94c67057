// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PCX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "picture/DibToRgb.h"
#include "tests/picture/pcx_builder.h"
#include "platform/fileio.h"
#include "tests/support/testenv.h"

namespace {

using Rows = std::vector<std::vector<std::uint8_t>>;

// bytesPerLine is given apart from width, so that a case can have lines shorter or longer than its
// pixels need. The header field has 16 bits, which makes 65535 the largest value that survives the
// cast.
PcxFile File(std::uint8_t bitsPerPlane, std::uint8_t planes, int width, int height, int bytesPerLine,
             std::vector<std::uint8_t> data) {
  PcxFile f;
  f.BitsPerPlane = bitsPerPlane;
  f.Planes = planes;
  f.Size(width, height);
  f.BytesPerLine = static_cast<std::uint16_t>(bytesPerLine);
  f.Data = std::move(data);
  return f;
}

// The pixel rows of a decoded block, top of the picture first, each with its
// padding.
Rows TopDownRows(const std::vector<std::uint8_t>& dib, const TPCX& pcx) {
  Rows rows;
  // The pixels follow a 40-byte header and 4 bytes for each palette entry, so with 256 entries
  // they start at byte 1064.
  const std::size_t bits = 40 + 4u * pcx.PaletteCount;
  // The block holds the bottom row first, so y runs down from Height - 1 to give the top row
  // first. RowStride, not Width, is the step between rows, which is why the padding comes along
  // and can be checked.
  for (int y = pcx.Height - 1; y >= 0; --y) {
    const auto* row = dib.data() + bits + static_cast<std::size_t>(y) * pcx.RowStride;
    rows.emplace_back(row, row + pcx.RowStride);
  }
  return rows;
}

std::vector<std::uint8_t> Decode(TPCX& pcx, const std::vector<std::uint8_t>& bytes) {
  return pcx.LoadPcxBitmap(bytes.data(), bytes.size());
}

// PcxPalette lives outside the decoder and keeps its colours from one load to the next. Setting it
// to black before each test keeps the results independent of the order the tests run in.
class PcxTest : public ::testing::Test {
 protected:
  void SetUp() override { PcxPalette.fill({0, 0, 0}); }
};

// The status alone does not say why a load failed, since NotPcx, NoPicture, BeyondData and
// DataCutShort all go with status 1; the outcome tells them apart.
struct DecodeCase {
  const char* name;
  PcxFile file;
  std::uint8_t status;
  PcxOutcome outcome;
  Rows rows;  // top row first, RowStride bytes each; for status 0
};

// Sets both ends of the window, replacing what Size put there. The width is xmax - xmin + 1, so
// 300 and 301 give 2 pixels, while 5 and 4 give 0 and must be refused.
PcxFile WithXmin(PcxFile f, std::uint16_t xmin, std::uint16_t xmax) {
  f.Xmin = xmin;
  f.Xmax = xmax;
  return f;
}
PcxFile WithYmin(PcxFile f, std::uint16_t ymin, std::uint16_t ymax) {
  f.Ymin = ymin;
  f.Ymax = ymax;
  return f;
}
PcxFile WithManufacturer(PcxFile f, std::uint8_t m) {
  f.Manufacturer = m;
  return f;
}

// Has to stand above kDecodeCases: objects in one file are initialised from top to bottom, and the
// table copies this vector while it is being built.
const std::vector<std::uint8_t> k4000Literals(4000, 1);

// Fills one line of exactly 20 bytes: a run of 3, 14 literals and a run of 3. The picture it is
// used for is 40 pixels wide, so the line ends halfway along the row.
std::vector<std::uint8_t> ShortLineRuns() {
  std::vector<std::uint8_t> d = {0xC3, 5};
  d.insert(d.end(), 14, 6);
  d.insert(d.end(), {0xC3, 7});
  return d;
}

// Lines of 64 bytes and more take the word-wise path: literal stretches that
// end inside a word, a run whose value looks like a run byte, a run of 0,
// four short runs in a row, a run of 63 across the line end, a last run cut
// off.
std::vector<std::uint8_t> WideLineData() {
  std::vector<std::uint8_t> d;
  for (std::uint8_t v = 0; v < 10; ++v) d.push_back(v);
  // 0xD4 is 0xC0 + 20, so it puts twenty bytes of 0xC5; that 0xC5 is a value here and must not be
  // read as a count. The pair 0xC0, 0x77 has count 0: it puts nothing, but its value byte still
  // has to be consumed.
  d.insert(d.end(), {0xD4, 0xC5, 0xC0, 0x77});
  for (std::uint8_t v = 10; v < 17; ++v) d.push_back(v);
  d.insert(d.end(), {0xC3, 1, 0xC2, 2, 0xC5, 0xC9, 0xD0, 4});
  // Six runs of 63. The third starts at byte 189 of the first line, so 11 of its bytes finish that
  // line and 52 open the next. The last run starts at byte 178 of the second line, and only 22 of
  // its 63 bytes fit.
  d.insert(d.end(), {0xFF, 0x42, 0xFF, 0x43, 0xFF, 0xD0, 0xFF, 0x44, 0xFF, 0x44, 0xFF, 0x45});
  return d;
}
Rows WideLineRows() {
  std::vector<std::uint8_t> first, second;
  for (std::uint8_t v = 0; v < 10; ++v) first.push_back(v);
  first.insert(first.end(), 20, 0xC5);
  for (std::uint8_t v = 10; v < 17; ++v) first.push_back(v);
  first.insert(first.end(), 3, 1);
  first.insert(first.end(), 2, 2);
  first.insert(first.end(), 5, 0xC9);
  first.insert(first.end(), 16, 4);
  first.insert(first.end(), 63, 0x42);
  first.insert(first.end(), 63, 0x43);
  // The pieces above add up to 10 + 20 + 7 + 3 + 2 + 5 + 16 + 63 + 63 = 189 bytes, which leaves 11
  // of the 200 for the start of this run.
  first.insert(first.end(), 11, 0xD0);
  second.insert(second.end(), 52, 0xD0);
  second.insert(second.end(), 126, 0x44);
  second.insert(second.end(), 22, 0x45);
  return {first, second};
}

// Three planes of 30 pixels, more than one step of the 16-pixel interleave:
// red literals and a run into the green plane, blue literals.
std::vector<std::uint8_t> WidePlanesData() {
  std::vector<std::uint8_t> d;
  for (std::uint8_t v = 100; v < 120; ++v) d.push_back(v);
  // Red has 20 literals and needs 30 bytes, so the first run of 20 gives red its last 10 bytes and
  // green its first 10. The second run of 20 completes green.
  d.insert(d.end(), {0xD4, 7, 0xD4, 2});
  for (std::uint8_t v = 0; v < 30; ++v) d.push_back(v);
  return d;
}
Rows WidePlanesRows() {
  // 30 pixels take 90 bytes, and rows are padded to a multiple of 4, hence 92; the last two bytes
  // must stay 0.
  std::vector<std::uint8_t> row(92, 0);
  for (int x = 0; x < 30; ++x) {
    // Planes arrive as red, green, blue, but a DIB pixel is stored blue first. Pixel 25, for
    // example, is 25, 2, 7: its red comes from the run of 7 that goes on into green.
    row[3 * x] = static_cast<std::uint8_t>(x);
    row[3 * x + 1] = x < 10 ? 7 : 2;
    row[3 * x + 2] = static_cast<std::uint8_t>(x < 20 ? 100 + x : 7);
  }
  return {row};
}

// The cases go by status: 0, then 1, then 3. Data bytes of 0xC0 and above are counts, so a literal
// 0xFF has to be written as 0xC1, 0xFF, as in the case of 4 planes. Two data bytes give at most 63
// values, which is why a 64-pixel line from 0xFF, 7 is BeyondData before any decoding. The
// unsupported layouts include products that wrap in 8 bits: 8 x 32 = 256 and 64 x 68 = 4352 both
// leave 0.
const std::vector<DecodeCase> kDecodeCases = {
    {"a line wide enough for the word-wise path", File(8, 1, 200, 2, 200, WideLineData()), 0, PcxOutcome::Good,
     WideLineRows()},
    {"3 planes wide enough for the word-wise path", File(8, 3, 30, 1, 30, WidePlanesData()), 0, PcxOutcome::Good,
     WidePlanesRows()},
    {"top line goes into the last row", File(8, 1, 4, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}), 0, PcxOutcome::Good,
     {{1, 2, 3, 4}, {5, 6, 7, 8}}},
    {"count 0 puts nothing", File(8, 1, 4, 1, 4, {0xC0, 0xAA, 1, 2, 3, 4}), 0, PcxOutcome::Good, {{1, 2, 3, 4}}},
    {"run byte 255 puts 63 values", File(8, 1, 63, 1, 63, {0xFF, 7}), 0, PcxOutcome::Good,
     {[] { std::vector<std::uint8_t> r(64, 7); r[63] = 0; return r; }()}},
    {"run crosses a line end", File(8, 1, 4, 2, 4, {0xC6, 9, 1, 2}), 0, PcxOutcome::Good,
     {{9, 9, 9, 9}, {9, 9, 1, 2}}},
    {"run spans several short lines", File(8, 1, 1, 5, 1, {0xC5, 7}), 0, PcxOutcome::Good,
     {{7, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}}},
    {"run crosses plane ends, red green blue to blue green red", File(8, 3, 2, 1, 2, {0xC3, 0x10, 0x20, 0xC2, 0x30}),
     0, PcxOutcome::Good, {{0x30, 0x10, 0x10, 0x30, 0x20, 0x10, 0, 0}}},
    {"bytes past the width are dropped, padding stays 0", File(8, 1, 3, 2, 4, {1, 2, 3, 99, 4, 5, 6, 98}), 0,
     PcxOutcome::Good, {{1, 2, 3, 0}, {4, 5, 6, 0}}},
    {"short lines leave the rest of the row cleared", File(8, 1, 6, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}), 0,
     PcxOutcome::Good, {{1, 2, 3, 4, 0, 0, 0, 0}, {5, 6, 7, 8, 0, 0, 0, 0}}},
    {"short lines with runs near their end", File(8, 1, 40, 1, 20, ShortLineRuns()), 0, PcxOutcome::Good,
     {[] {
       // Only bytes 0 to 19 come from the file; bytes 20 to 39 have no source and must read 0.
       std::vector<std::uint8_t> r(40, 0);
       std::fill(r.begin(), r.begin() + 3, 5);
       std::fill(r.begin() + 3, r.begin() + 17, 6);
       std::fill(r.begin() + 17, r.begin() + 20, 7);
       return r;
     }()}},
    {"bytes after the last row are ignored", File(8, 1, 2, 1, 2, {1, 2, 3, 0xC5}), 0, PcxOutcome::Good,
     {{1, 2, 0, 0}}},
    {"a run past the last row is cut off", File(8, 1, 2, 1, 2, {0xC9, 4}), 0, PcxOutcome::Good, {{4, 4, 0, 0}}},
    {"1 bit keeps the bytes the pixels fill", File(1, 1, 10, 2, 3, {0xA5, 0x80, 0x33, 0x0F, 0x3C, 0x44}), 0,
     PcxOutcome::Good, {{0xA5, 0x80, 0, 0}, {0x0F, 0x3C, 0, 0}}},
    {"4 bits in one plane", File(4, 1, 3, 1, 2, {0x12, 0x34}), 0, PcxOutcome::Good, {{0x12, 0x34, 0, 0}}},
    // Pixels 1..8 and 15; the bits of pixels 9..15 in the second byte are set
    // and must be dropped.
    {"4 planes of 1 bit", File(1, 4, 9, 1, 2, {0xAA, 0xC1, 0xFF, 0x66, 0xBF, 0x1E, 0x80, 0x01, 0x81}), 0,
     PcxOutcome::Good, {{0x12, 0x34, 0x56, 0x78, 0xF0, 0, 0, 0}}},
    {"3 planes shorter than the width leave the rest of the row cleared",
     File(8, 3, 3, 1, 2, {1, 2, 3, 4, 5, 6}), 0, PcxOutcome::Good, {{5, 3, 1, 6, 4, 2, 0, 0, 0, 0, 0, 0}}},
    {"24 bits in one plane are copied as they come", File(24, 1, 2, 1, 6, {1, 2, 3, 4, 5, 6}), 0, PcxOutcome::Good,
     {{1, 2, 3, 4, 5, 6, 0, 0}}},
    {"Xmin and Ymin far from 0", WithYmin(WithXmin(File(8, 1, 0, 0, 2, {5, 6}), 300, 301), 900, 900), 0,
     PcxOutcome::Good, {{5, 6, 0, 0}}},

    {"data ends inside the last line", File(8, 1, 4, 2, 4, {1, 2, 3, 4, 5, 6}), 1, PcxOutcome::DataCutShort, {}},
    {"run byte without its value", File(8, 1, 4, 1, 4, {1, 2, 0xC2}), 1, PcxOutcome::DataCutShort, {}},
    {"4 planes cut short", File(1, 4, 9, 1, 2, {0xAA, 0, 0x66, 0, 0x1E, 0, 0x01}), 1, PcxOutcome::DataCutShort, {}},
    {"no scan-line data", File(8, 1, 4, 1, 4, {}), 1, PcxOutcome::BeyondData, {}},
    {"one byte more than two bytes can give", File(8, 1, 64, 1, 64, {0xFF, 7}), 1, PcxOutcome::BeyondData, {}},
    {"65535 x 65535 from two bytes", File(8, 1, 65535, 65535, 65535, {0xFF, 0}), 1, PcxOutcome::BeyondData, {}},
    {"24 bits, 3 planes, largest header", File(8, 3, 65535, 65535, 65535, {0xFF, 0}), 1, PcxOutcome::BeyondData, {}},
    {"lines of one byte under rows of 65535", File(8, 1, 65535, 4000, 1, k4000Literals), 1, PcxOutcome::BeyondData,
     {}},
    {"Xmax below Xmin", WithXmin(File(8, 1, 4, 1, 4, {1, 2, 3, 4}), 5, 4), 1, PcxOutcome::NoPicture, {}},
    {"Xmax far below Xmin", WithXmin(File(8, 1, 4, 1, 4, {1, 2, 3, 4}), 65535, 0), 1, PcxOutcome::NoPicture, {}},
    {"Ymax below Ymin", WithYmin(File(8, 1, 4, 1, 4, {1, 2, 3, 4}), 1, 0), 1, PcxOutcome::NoPicture, {}},
    {"no bytes per line", File(8, 1, 4, 1, 0, {1, 2, 3, 4}), 1, PcxOutcome::NoPicture, {}},
    {"manufacturer byte not 10", WithManufacturer(File(8, 1, 4, 1, 4, {1, 2, 3, 4}), 11), 1, PcxOutcome::NotPcx, {}},

    {"2 bits in one plane", File(2, 1, 4, 1, 1, {0x1B}), 3, PcxOutcome::Unsupported, {}},
    {"8 bits in 2 planes", File(8, 2, 4, 1, 4, std::vector<std::uint8_t>(8, 1)), 3, PcxOutcome::Unsupported, {}},
    {"1 bit in 2 planes", File(1, 2, 8, 1, 1, {1, 1}), 3, PcxOutcome::Unsupported, {}},
    {"1 bit in 3 planes", File(1, 3, 8, 1, 1, {1, 1, 1}), 3, PcxOutcome::Unsupported, {}},
    {"1 bit in 8 planes", File(1, 8, 8, 1, 1, std::vector<std::uint8_t>(8, 1)), 3, PcxOutcome::Unsupported, {}},
    {"8 bits in 4 planes", File(8, 4, 4, 1, 4, std::vector<std::uint8_t>(16, 1)), 3, PcxOutcome::Unsupported, {}},
    {"8 bits in 32 planes wraps to 0 bits", File(8, 32, 1, 1, 1, std::vector<std::uint8_t>(32, 1)), 3,
     PcxOutcome::Unsupported, {}},
    {"16 bits in one plane", File(16, 1, 1, 1, 2, {1, 1}), 3, PcxOutcome::Unsupported, {}},
    {"0 bits in 17 planes", File(0, 17, 8, 1, 1, std::vector<std::uint8_t>(17, 1)), 3, PcxOutcome::Unsupported,
     {}},
    {"64 bits in 68 planes wraps to 0 bits", File(64, 68, 1, 1, 1, std::vector<std::uint8_t>(68, 1)), 3,
     PcxOutcome::Unsupported, {}},
};

TEST_F(PcxTest, DecodesTheTableOfCases) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    // A new decoder for each case keeps the fields of one load out of the next. The shared palette
    // does carry over, but the rows compared here hold pixel bytes, not colours.
    TPCX pcx;
    const std::vector<std::uint8_t> dib = Decode(pcx, c.file.Bytes());
    EXPECT_EQ(pcx.Status, c.status);
    EXPECT_EQ(pcx.Outcome, c.outcome);
    // A failed load must return an empty block, so there are no rows to compare.
    if (c.status != 0) {
      EXPECT_TRUE(dib.empty());
      continue;
    }
    // Has to be an ASSERT: TopDownRows walks the block by raw pointer, using the decoder's Height
    // and RowStride, and would read outside a block that is too small.
    ASSERT_EQ(dib.size(), static_cast<std::size_t>(pcx.DibSize));
    EXPECT_EQ(TopDownRows(dib, pcx), c.rows);
  }
}

// Each good case is decoded again into memory that last held 0xAA bytes (the
// allocator hands a freed block of the same size out next), so a byte of the
// block that the decoder neither writes nor clears shows up as 0xAA.
TEST_F(PcxTest, NoByteOfTheBlockComesFromEarlierMemory) {
  // Only a block that lands where the dirty one was shows anything; which
  // block the allocator hands out is its own business.
  int landedOnDirtyMemory = 0;
  for (const DecodeCase& c : kDecodeCases) {
    if (c.status != 0) continue;
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = c.file.Bytes();
    // This first decode only finds out how large the block is, so that the dirty allocation below
    // can have the same size.
    TPCX sizing;
    const std::size_t size = Decode(sizing, bytes).size();
    ASSERT_GT(size, 0u);
    // The same allocator type that std::vector uses by default, so the freed memory goes back to
    // where the decoder's vector will ask for its own.
    std::allocator<std::uint8_t> heap;
    std::uint8_t* earlier = heap.allocate(size);
    volatile std::uint8_t* fill = earlier;  // volatile: the stores before the free must happen
    for (std::size_t i = 0; i < size; ++i) fill[i] = 0xAA;
    // The address is kept as an integer taken before the free, because the pointer's value may no
    // longer be used once its memory is released.
    const auto dirtyAddress = reinterpret_cast<std::uintptr_t>(earlier);
    heap.deallocate(earlier, size);

    TPCX pcx;
    const std::vector<std::uint8_t> dib = Decode(pcx, bytes);
    ASSERT_EQ(dib.size(), size);
    // The comparison adds 1 when the block landed on the dirty memory and 0 otherwise. The checks
    // below run either way, since the expected bytes are the same.
    landedOnDirtyMemory += reinterpret_cast<std::uintptr_t>(dib.data()) == dirtyAddress;
    EXPECT_EQ(TopDownRows(dib, pcx), c.rows);
    // Header bytes no field sets, and the fourth byte of every colour.
    for (std::size_t at : {13, 15, 16, 17, 18, 19}) EXPECT_EQ(dib[at], 0) << at;
    // Bytes 24 to 39 are the four header fields after the image size, which the decoder is
    // expected to leave at 0.
    for (std::size_t at = 24; at < 40; ++at) EXPECT_EQ(dib[at], 0) << at;
    for (std::size_t i = 0; i < pcx.PaletteCount; ++i) EXPECT_EQ(dib[40 + 4 * i + 3], 0) << i;
  }
  // If no block was reused, the checks above passed without proving anything, so the test reports
  // itself as skipped instead of passed.
  if (landedOnDirtyMemory == 0)
    GTEST_SKIP() << "the allocator never handed the dirty block back to the decoder, so no "
                    "case could show a byte from earlier memory";
}

TEST_F(PcxTest, HeaderShorterThan128Bytes) {
  for (std::size_t size : {0, 1, 127}) {
    // Filled with 10, the manufacturer byte of a PCX file, so that the length is the only thing
    // wrong. 127 is the largest size that still falls short of the header.
    std::vector<std::uint8_t> bytes(size, 10);
    TPCX pcx;
    EXPECT_TRUE(Decode(pcx, bytes).empty());
    EXPECT_EQ(pcx.Status, 1);
    EXPECT_EQ(pcx.Outcome, PcxOutcome::HeaderShort);
  }
  TPCX pcx;
  // A null pointer with length 0 must be handled as a header that is too short and not be read.
  EXPECT_TRUE(pcx.LoadPcxBitmap(nullptr, 0).empty());
  EXPECT_EQ(pcx.Status, 1);
}

// Reads four bytes with the lowest first. The top byte is cast before the shift because as a plain
// int a value of 0x80 or more would be shifted into the sign bit.
std::uint32_t Dword(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A 640x480 cockpit-sized picture with the palette marker: line y holds y in
// its left half and x & 0x7F in its right half.
PcxFile Cockpit640(bool marker) {
  PcxFile f = File(8, 1, 640, 480, 640, {});
  std::vector<std::uint8_t> line(640);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) line[x] = static_cast<std::uint8_t>(x < 320 ? y : (x & 0x7F));
    EncodeLine(f.Data, line.data(), line.size());
  }
  f.TrailingPalette = marker;
  // The cast keeps the value modulo 256. Entry k takes bytes 3k to 3k + 2, which makes it red 21k,
  // green 21k + 7, blue 21k + 14; CockpitSizedBlock computes its expected colours from the same
  // formula.
  for (int i = 0; i < 768; ++i) f.Palette[i] = static_cast<std::uint8_t>(i * 7);
  return f;
}

TEST_F(PcxTest, CockpitSizedBlock) {
  TPCX pcx;
  const std::vector<std::uint8_t> dib = Decode(pcx, Cockpit640(true).Bytes());
  ASSERT_EQ(pcx.Status, 0);
  EXPECT_EQ(pcx.RowStride, 640);
  EXPECT_EQ(pcx.DibSize, 40 + 1024 + 640 * 480);
  ASSERT_EQ(dib.size(), 40u + 1024 + 640 * 480);
  // BITMAPINFOHEADER: size, width, positive height, 1 plane, 8 bits, no
  // compression, image size, every other field 0.
  EXPECT_EQ(Dword(dib, 0), 40u);
  EXPECT_EQ(Dword(dib, 4), 640u);
  EXPECT_EQ(Dword(dib, 8), 480u);
  EXPECT_EQ(dib[12] | (dib[13] << 8), 1);
  EXPECT_EQ(dib[14] | (dib[15] << 8), 8);
  EXPECT_EQ(Dword(dib, 16), 0u);
  EXPECT_EQ(Dword(dib, 20), 640u * 480);
  for (std::size_t at = 24; at < 40; at += 4) EXPECT_EQ(Dword(dib, at), 0u) << at;
  // Colour table: blue, green, red, 0 from the trailing palette.
  for (int i = 0; i < 256; ++i) {
    // Must follow the palette formula in Cockpit640; entry 1 is red 21, green 28, blue 35 and is
    // stored as 35, 28, 21, 0.
    const std::uint8_t r = static_cast<std::uint8_t>(21 * i), g = static_cast<std::uint8_t>(21 * i + 7),
                       b = static_cast<std::uint8_t>(21 * i + 14);
    ASSERT_EQ(std::vector<std::uint8_t>(dib.begin() + 40 + 4 * i, dib.begin() + 44 + 4 * i),
              (std::vector<std::uint8_t>{b, g, r, 0}))
        << i;
  }
  // The first line of the file is the last row in memory.
  const std::uint8_t* last = dib.data() + 1064 + 479 * 640;
  const std::uint8_t* first = dib.data() + 1064;
  EXPECT_EQ(last[0], 0);
  EXPECT_EQ(last[330], 330 & 0x7F);
  EXPECT_EQ(first[0], 479 & 0xFF);
  EXPECT_EQ(first[639], 639 & 0x7F);
}

TEST_F(PcxTest, BytesPerLine641DropsTheLastByteOfEveryLine) {
  PcxFile f = File(8, 1, 640, 3, 641, {});
  std::vector<std::uint8_t> line(641);
  for (int y = 0; y < 3; ++y) {
    // Values stay at 190 or below, so 0xEE can come only from the extra byte. If that byte reached
    // the picture, or were not skipped, it would show up or shift the lines after it.
    for (int x = 0; x < 640; ++x) line[x] = static_cast<std::uint8_t>((x * 3 + y) % 191);
    line[640] = 0xEE;
    EncodeLine(f.Data, line.data(), line.size());
  }
  TPCX pcx;
  const std::vector<std::uint8_t> dib = Decode(pcx, f.Bytes());
  ASSERT_EQ(pcx.Status, 0);
  ASSERT_EQ(pcx.RowStride, 640);
  const Rows rows = TopDownRows(dib, pcx);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(rows[y][x], (x * 3 + y) % 191) << x << "," << y;
}

// Turns the colour table back into PcxColour order: an entry is stored as blue, green, red, 0, so
// red is its third byte. The caller must pass a count no larger than the table, since nothing here
// checks the size of the block.
std::vector<PcxColour> Table(const std::vector<std::uint8_t>& dib, int count) {
  std::vector<PcxColour> t;
  for (int i = 0; i < count; ++i) t.push_back({dib[40 + 4 * i + 2], dib[40 + 4 * i + 1], dib[40 + 4 * i]});
  return t;
}

TEST_F(PcxTest, MissingMarkerKeepsTheEarlierPalette) {
  PcxFile plain = Cockpit640(false);
  // The added bytes are all 0x11, so the byte 769 from the end, where the marker 12 would be, is
  // 0x11 and no trailing palette is taken.
  plain.Data.resize(plain.Data.size() + 800, 0x11);  // long enough for a palette, marker absent
  TPCX first;
  std::vector<std::uint8_t> dib = Decode(first, plain.Bytes());
  ASSERT_EQ(first.Status, 0);
  EXPECT_EQ(Table(dib, 256), std::vector<PcxColour>(256, PcxColour{0, 0, 0}));  // black in a fresh run

  TPCX withPalette;
  // This load has the marker and replaces the shared PcxPalette, which is the state the next
  // decoder is meant to find.
  dib = Decode(withPalette, Cockpit640(true).Bytes());
  ASSERT_EQ(withPalette.Status, 0);
  const std::vector<PcxColour> colours = Table(dib, 256);
  // Makes sure the colours really changed; had they stayed black, the last comparison would hold
  // without showing anything.
  EXPECT_EQ(colours[1], (PcxColour{21, 28, 35}));

  // A third decoder object, so the colours it reports can only have come through the shared
  // palette and not through a field of withPalette.
  TPCX again;
  dib = Decode(again, plain.Bytes());
  ASSERT_EQ(again.Status, 0);
  EXPECT_EQ(Table(dib, 256), colours);
}

TEST_F(PcxTest, PaletteOnlyInFilesLongerThan769Bytes) {
  // 769 bytes: no palette is read, whatever the bytes, and decoding runs.
  PcxFile f = File(8, 1, 1, 1, 1, {5});
  // 128 header bytes and 641 data bytes make 769. The filler is 12, the marker's own value, so a
  // wrong limit would find a marker and overwrite the palette.
  f.Data.resize(769 - 128, 12);
  PcxPalette[0] = {1, 2, 3};
  TPCX pcx;
  std::vector<std::uint8_t> dib = Decode(pcx, f.Bytes());
  ASSERT_EQ(pcx.Status, 0);
  EXPECT_EQ(PcxPalette[0], (PcxColour{1, 2, 3}));
  EXPECT_EQ(TopDownRows(dib, pcx), (Rows{{5, 0, 0, 0}}));

  // 770 bytes: the marker is byte 1 (here the version), the palette starts at byte 2.
  f.Version = 12;
  // One byte more moves the marker position, 769 from the end, to byte 770 - 769 = 1, the version
  // byte. The palette then runs from byte 2 to byte 769, so its first entry is made of header
  // bytes and its last of the filler.
  f.Data.resize(770 - 128, 12);
  std::vector<std::uint8_t> bytes = f.Bytes();
  dib = Decode(pcx, bytes);
  ASSERT_EQ(pcx.Status, 0);
  EXPECT_EQ(PcxPalette[0], (PcxColour{bytes[2], bytes[3], bytes[4]}));
  EXPECT_EQ(PcxPalette[255], (PcxColour{12, 12, 12}));
}

TEST_F(PcxTest, HeaderPaletteAndVersion3Palettes) {
  const std::vector<PcxColour> stock = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},     {128, 0, 128},
      {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
      {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0}};
  std::vector<PcxColour> header;
  PcxFile base;
  // Bytes 100 to 147 make header entry i equal to 100 + 3i, 101 + 3i, 102 + 3i. None of these is a
  // stock colour, so a table taken from the wrong source cannot pass.
  for (int i = 0; i < 48; ++i) base.HeaderPalette[i] = static_cast<std::uint8_t>(100 + i);
  for (int i = 0; i < 16; ++i)
    header.push_back({static_cast<std::uint8_t>(100 + 3 * i), static_cast<std::uint8_t>(101 + 3 * i),
                      static_cast<std::uint8_t>(102 + 3 * i)});

  struct PaletteCase {
    const char* name;
    std::uint8_t version, bitsPerPlane, planes;
    std::vector<std::uint8_t> data;
    std::vector<PcxColour> table;
  };
  // Version 3 ignores the header palette: 1-bit pictures become black and white and 16-colour ones
  // get the stock table. The version 2 and 5 cases use the same layouts to show that the header
  // palette is taken there.
  const std::vector<PaletteCase> cases = {
      {"version 3, 1 bit: black and white", 3, 1, 1, {0x80}, {{0, 0, 0}, {255, 255, 255}}},
      {"version 5, 1 bit: header palette", 5, 1, 1, {0x80}, {header[0], header[1]}},
      {"version 3, 4 planes: stock colours", 3, 1, 4, {0, 0, 0, 0}, stock},
      {"version 3, 4 bits: stock colours", 3, 4, 1, {0x12, 0x34, 0x56, 0x78}, stock},
      {"version 2, 4 planes: header palette", 2, 1, 4, {0, 0, 0, 0}, header},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    PcxFile f = base;
    f.Version = c.version;
    f.BitsPerPlane = c.bitsPerPlane;
    f.Planes = c.planes;
    f.Size(8, 1);
    // 8 pixels need 4 bytes at 4 bits in one plane, and 1 byte per plane in the other cases, which
    // have 1 bit per plane.
    f.BytesPerLine = c.planes == 1 && c.bitsPerPlane == 4 ? 4 : 1;
    f.Data = c.data;
    TPCX pcx;
    const std::vector<std::uint8_t> dib = Decode(pcx, f.Bytes());
    ASSERT_EQ(pcx.Status, 0);
    // Asserted before Table runs, because PaletteCount sets how far Table reads into the block.
    ASSERT_EQ(pcx.PaletteCount, c.table.size());
    EXPECT_EQ(Table(dib, pcx.PaletteCount), c.table);
  }

  // 5 to 8 bits: the header palette is not taken.
  PcxPalette.fill({0, 0, 0});
  PcxFile f = base;
  f.Size(1, 1);
  f.BytesPerLine = 1;
  f.Data = {0};
  TPCX pcx;
  const std::vector<std::uint8_t> dib = Decode(pcx, f.Bytes());
  ASSERT_EQ(pcx.Status, 0);
  // Black is what the palette was just filled with; had the header palette been taken, entry 0
  // would be 100, 101, 102.
  EXPECT_EQ(Table(dib, 256), std::vector<PcxColour>(256, PcxColour{0, 0, 0}));
}

TEST_F(PcxTest, ReadByteStopsAtTheEndOfTheStream) {
  const std::uint8_t bytes[2] = {7, 8};
  TPCX pcx;
  // Sets the stream by hand, as bytes, length and position, so that ReadByte can be tried without
  // a header or a load.
  pcx.Stream = {bytes, 2, 0};
  std::uint8_t b = 0;
  EXPECT_TRUE(pcx.ReadByte(b));
  EXPECT_EQ(b, 7);
  EXPECT_TRUE(pcx.ReadByte(b));
  EXPECT_EQ(b, 8);
  // The read past the end returns false and sets Status to 1, and Position stays at the length
  // instead of moving beyond it.
  EXPECT_FALSE(pcx.ReadByte(b));
  EXPECT_EQ(pcx.Status, 1);
  EXPECT_EQ(pcx.Stream.Position, 2u);
}

TEST_F(PcxTest, FileOverload) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = File(8, 1, 2, 2, 2, {1, 2, 3, 4}).Bytes();
  WriteBytes(dir.file("a.pcx"), bytes);
  TPCX fromFile, fromMemory;
  const std::vector<std::uint8_t> dib = fromFile.LoadPcxBitmap(dir.file("a.pcx"));
  EXPECT_EQ(fromFile.Status, 0);
  EXPECT_EQ(dib, Decode(fromMemory, bytes));

  // Four names that do not lead to a file: one that is absent, one that goes through a regular
  // file as if it were a directory, a directory, and the empty name. All of them give FileMissing
  // and an empty block, not an exception.
  for (const std::string& missing : {dir.file("none.pcx"), dir.file("a.pcx/x"), dir.path().string(), std::string()}) {
    SCOPED_TRACE(missing);
    TPCX pcx;
    EXPECT_TRUE(pcx.LoadPcxBitmap(missing).empty());
    EXPECT_EQ(pcx.Status, 1);
    EXPECT_EQ(pcx.Outcome, PcxOutcome::FileMissing);
  }
}

TEST_F(PcxTest, FileThatExistsButCannotBeReadThrows) {
  // A socket exists as a name but cannot be opened as a file.
  TempDir dir;
  const std::string name = dir.file("socket.pcx");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path is an array of fixed size, and a long temporary directory could make the name too
  // long for it. The strict comparison leaves room for the ending zero that the copy below
  // includes.
  ASSERT_LT(name.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, name.c_str(), name.size() + 1);
  // Binding is what creates the name in the file system; until then the load would only find a
  // missing file and would not throw.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  TPCX pcx;
  try {
    pcx.LoadPcxBitmap(name);
    // Reached only when the load returns normally; without it a missing exception would let the
    // test pass.
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + name);
  }
  ::close(fd);
}

// Each unpack on its own, into a row of 0xEE bytes: the bytes it writes and
// the bytes it leaves alone.
TEST(PcxUnpack, EachLayoutOnItsOwn) {
  struct Case {
    const char* name;
    PcxUnpack unpack;
    // The three numbers given in the cases are the bytes per line of one plane, the pixels in a
    // row, and the bytes those pixels fill in the output. For 9 pixels in 4 planes that is 2, 9,
    // 5.
    PcxLineShape shape;
    std::vector<std::uint8_t> line, row;
  };
  // Marks the bytes an unpack must not touch. In the cases with short lines the rest of the row
  // keeps this value, so clearing it is not the unpack's job, although rows that have been through
  // a whole load show 0 there.
  const std::uint8_t E = 0xEE;
  std::vector<std::uint8_t> red(20), green(20), blue(20), wide;
  for (std::uint8_t x = 0; x < 20; ++x) red[x] = 100 + x, green[x] = 50 + x, blue[x] = x;
  wide.insert(wide.end(), red.begin(), red.end());
  wide.insert(wide.end(), green.begin(), green.end());
  wide.insert(wide.end(), blue.begin(), blue.end());
  // Room for 18 pixels while only 17 are unpacked, so the last 3 bytes show any write past the end
  // of the row.
  std::vector<std::uint8_t> wideRow(3 * 18, E);
  // Each plane has 20 bytes, so the last 3 of each must be skipped; otherwise green and blue would
  // be read from the wrong place.
  for (int x = 0; x < 17; ++x) wideRow[3 * x] = blue[x], wideRow[3 * x + 1] = green[x], wideRow[3 * x + 2] = red[x];
  const std::vector<Case> cases = {
      {"one plane: the bytes the pixels fill", PcxUnpackBytes, {5, 3, 3}, {1, 2, 3, 4, 5}, {1, 2, 3, E, E}},
      {"one plane: a line shorter than the row", PcxUnpackBytes, {2, 3, 3}, {1, 2}, {1, 2, E, E}},
      // Pixel k's index has bit p from bit 7 - k of plane p's byte; pixels 0..8
      // of 9, the bits for pixels 9..15 are dropped.
      {"4 planes: 9 pixels", PcxUnpackPlanes4, {2, 9, 5}, {0xAA, 0xFF, 0x66, 0xBF, 0x1E, 0x80, 0x01, 0x81},
       {0x12, 0x34, 0x56, 0x78, 0xF0, E}},
      {"4 planes: a line shorter than the row", PcxUnpackPlanes4, {1, 12, 6}, {0xFF, 0, 0, 0xFF},
       {0x99, 0x99, 0x99, 0x99, E, E}},
      {"3 planes: red, green, blue to blue, green, red", PcxUnpackPlanes24, {2, 2, 6}, {1, 2, 3, 4, 5, 6},
       {5, 3, 1, 6, 4, 2, E}},
      {"3 planes: 17 of 20 pixels, past one 16-pixel step", PcxUnpackPlanes24, {20, 17, 51}, wide, wideRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> row(c.row.size(), E);
    c.unpack(c.line.data(), row.data(), c.shape);
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(PcxTest, MaxPixelsRefusesLargerPicturesBeforeAllocating) {
  const std::vector<std::uint8_t> bytes = File(8, 1, 4, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}).Bytes();
  TPCX refused;
  // The picture has 4 x 2 = 8 pixels. A limit of 7 refuses it and leaves DibSize at 0, while a
  // limit of exactly 8 lets it through, so the limit itself is allowed.
  refused.MaxPixels = 7;
  EXPECT_TRUE(Decode(refused, bytes).empty());
  EXPECT_EQ(refused.Outcome, PcxOutcome::OverPixelLimit);
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(refused.DibSize, 0);
  TPCX exact;
  exact.MaxPixels = 8;
  // TopDownRows takes the decoder by reference, so it sees the Height and RowStride that the
  // Decode in its first argument has just set.
  EXPECT_EQ(TopDownRows(Decode(exact, bytes), exact), (Rows{{1, 2, 3, 4}, {5, 6, 7, 8}}));
}

TEST_F(PcxTest, HeaderFieldsFromMemoryAndFromAFile) {
  // The window 3 to 641 by 2 to 9 is 639 x 8 pixels. Each line has 4 planes of 2 bytes, so 8 lines
  // use exactly the 64 data bytes.
  PcxFile f = WithYmin(WithXmin(File(1, 4, 0, 0, 2, std::vector<std::uint8_t>(64, 0)), 3, 641), 2, 9);
  f.Version = 2;
  const std::vector<std::uint8_t> bytes = f.Bytes();
  TPCX pcx;
  ASSERT_FALSE(Decode(pcx, bytes).empty());
  const PcxHeader& h = pcx.HeaderFields;
  EXPECT_EQ(h.Manufacturer, 10);
  EXPECT_EQ(h.Version, 2);
  EXPECT_EQ(h.BitsPerPlane, 1);
  EXPECT_EQ(h.NPlanes, 4);
  EXPECT_EQ(h.BytesPerLine, 2);
  EXPECT_EQ(h.Length, 128u);
  EXPECT_EQ(std::vector<int>({h.Xmin, h.Ymin, h.Xmax, h.Ymax, h.Width(), h.Height()}),
            std::vector<int>({3, 2, 641, 9, 639, 8}));
  // The next load of the same decoder starts from no header.
  EXPECT_TRUE(Decode(pcx, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 50)).empty());
  EXPECT_EQ(pcx.HeaderFields.Length, 0u);
  EXPECT_EQ(pcx.HeaderFields.Xmax, 0);

  TempDir dir;
  WriteBytes(dir.file("a.pcx"), bytes);
  // Reads only the header and is more lenient than a load: it accepts any file that reaches Xmax
  // and reports in Length how many bytes it got.
  const PcxHeader read = ReadPcxHeader(dir.file("a.pcx"));
  EXPECT_EQ(std::vector<int>({read.Xmax, read.Ymax, read.NPlanes, static_cast<int>(read.Length)}),
            std::vector<int>({641, 9, 4, 128}));
  // Ten bytes reach Xmax; the fields past them are 0.
  WriteBytes(dir.file("ten.pcx"), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10));
  const PcxHeader ten = ReadPcxHeader(dir.file("ten.pcx"));
  // Xmax is in bytes 8 and 9, and 641 needs both of them. Ymax starts at byte 10, so it and the
  // plane count stay 0.
  EXPECT_EQ(std::vector<int>({ten.Xmax, ten.Ymax, ten.NPlanes, static_cast<int>(ten.Length)}),
            std::vector<int>({641, 0, 0, 10}));

  struct Refused {
    std::string name;
    int code;
  };
  WriteBytes(dir.file("nine.pcx"), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 9));
  // Nine bytes cut Xmax in half, which is refused with code 100, while a name that does not exist
  // gives code 2. Only the code tells the two apart, as both arrive as EInOutError.
  for (const Refused& r : {Refused{dir.file("nine.pcx"), 100}, Refused{dir.file("none.pcx"), 2}}) {
    SCOPED_TRACE(r.name);
    try {
      ReadPcxHeader(r.name);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, r.code);
    }
  }
}

TEST_F(PcxTest, OutcomeAndStatusTexts) {
  // EXPECT_STREQ compares the characters and not the pointers, so changing the wording of a
  // message means changing it here too.
  EXPECT_STREQ(PcxStatusText(0), "good");
  EXPECT_STREQ(PcxStatusText(1), "file missing, too short or not PCX");
  EXPECT_STREQ(PcxStatusText(2), "file unreadable or memory exhausted");
  EXPECT_STREQ(PcxStatusText(3), "layout not supported");
  EXPECT_STREQ(PcxOutcomeText(PcxOutcome::DataCutShort), "scan-line data cut short");
}

}  // namespace
