// SPDX-License-Identifier: GPL-3.0-or-later
// Our LCD mask files (MaskFileSave, MaskFileLoad) and the VLX LED import.
#include <gtest/gtest.h>

#include <filesystem>

#include "mask/lcdinout.h"
#include "tests/support/gp2_image.h"
#include "tests/support/run_as_nobody.h"
#include "tests/support/testenv.h"

namespace {

// Exercises saving and loading LCD files and importing LED places from VLX files, with files in a
// temporary folder. The layout tests compare single bytes at known offsets, and the round trips
// compare whole masks. The failure tests start from a filled mask or an existing file and check
// that it is unchanged and that one message with the right text arrived. FilesIn counts the
// entries directly in a folder, subfolders included, so that a temporary file left behind by a
// save shows up as one too many.
std::size_t FilesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.exists();
  return count;
}

class MaskFile : public ::testing::Test {
 protected:
  // The leading :: is needed: without it the name would find this member again, which takes only
  // one argument.
  void ExpectOneFailure(const std::string& text) { ::ExpectOneFailure(sink, text); }
  TempDir dir;
  // The file functions are not handed a sink, yet the tests read their messages here, so it has to
  // exist before the first call.
  RecordingSink sink;
};

TEST_F(MaskFile, SaveWritesTheFixedLayout) {
  ASSERT_TRUE(MaskFileSave(dir.file("zero.lcd"), CockpitMask{}));
  // 1313 bytes of values and 1000 more that stay zero make up the 2313.
  EXPECT_EQ(ReadBytes(dir.file("zero.lcd")), std::vector<std::uint8_t>(2313, 0));

  CockpitMask mask;
  // The values below differ from each other and mostly sit on the first or last element of a
  // table, so a table that moves or changes its length shows up at a known offset.
  mask.LcdShift = 14;
  mask.LcdPos[1] = {3, 2, 20, 5};
  mask.LcdPos[155].DY = 0x99;
  mask.AuxWords[1] = 0x0A0B;
  mask.LedPos[1].X = 300;
  mask.LedPos[39].Y = -1;
  // Does not fit in a byte: only the low eight bits, 0xFF, are written.
  mask.AuxBytes[1] = 0x1FF;
  mask.LedPos2[1].X = 0x2122;
  mask.ItemSize[1].Width = 0x3132;
  mask.ItemSize2[1].Width = 0x4142;
  mask.ItemPos[1].X = 0x5152;
  mask.ItemPos2[1].X = 0x6162;
  mask.LedColours[1] = 0x7172;
  mask.LedColours[8] = 0x8182;
  ASSERT_TRUE(MaskFileSave(dir.file("a.lcd"), mask));
  const std::vector<std::uint8_t> bytes = ReadBytes(dir.file("a.lcd"));
  ASSERT_EQ(bytes.size(), 2313u);
  struct Case {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
  };
  // The offsets follow from the sizes before them. LcdShift takes byte 0 and an LcdPos entry four
  // bytes, so LcdPos[155].DY is at 1 + 154 * 4 + 3 = 620. Words are stored low byte first: 300 is
  // 0x012C and gives 2C 01. The last word, LedColours[8], is at 1297 + 7 * 2 = 1311 and ends the
  // values at 1313.
  const Case cases[] = {
      {0, {0x0E, 0x03, 0x02, 0x14, 0x05}},
      {620, {0x99}},         {621, {0x0B, 0x0A}},  {629, {0x2C, 0x01}},
      {783, {0xFF, 0xFF}},   {785, {0xFF}},        {789, {0x22, 0x21}},
      {945, {0x32, 0x31}},   {1033, {0x42, 0x41}}, {1121, {0x52, 0x51}},
      {1209, {0x62, 0x61}},  {1297, {0x72, 0x71}}, {1311, {0x82, 0x81}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + c.offset, bytes.begin() + c.offset + c.bytes.size()),
              c.bytes)
        << "offset " << c.offset;
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1313, bytes.end()), std::vector<std::uint8_t>(1000, 0));

  // The same check with a filled mask: the values must not run over into the last 1000 bytes.
  ASSERT_TRUE(MaskFileSave(dir.file("full.lcd"), FilledMask(1)));
  const std::vector<std::uint8_t> full = ReadBytes(dir.file("full.lcd"));
  ASSERT_EQ(full.size(), 2313u);
  EXPECT_EQ(std::vector<std::uint8_t>(full.begin() + 1313, full.end()), std::vector<std::uint8_t>(1000, 0));
}

TEST_F(MaskFile, SaveThenLoadGivesTheMaskBackWithoutNormalising) {
  CockpitMask mask = FilledMask(2);
  mask.LcdPos[7] = {1, 6, 3, 9};  // no carry on an LCD file
  ASSERT_TRUE(MaskFileSave(dir.file("a.lcd"), mask));
  CockpitMask back;
  ASSERT_TRUE(MaskFileLoad(dir.file("a.lcd"), back));
  EXPECT_EQ(back, mask);
  EXPECT_EQ(back.LcdPos[7], (LcdEntry{1, 6, 3, 9}));

  // Values too big or negative are cut to the width of their field and come back unsigned: -1 as
  // 65535, 65541 as 5 and -2 as 254. The cut is silent, as the empty sink at the end shows.
  CockpitMask odd;
  odd.LedPos[2].X = -1;
  odd.ItemSize[4].Height = 65536 + 5;
  odd.LcdShift = -2;
  ASSERT_TRUE(MaskFileSave(dir.file("odd.lcd"), odd));
  ASSERT_TRUE(MaskFileLoad(dir.file("odd.lcd"), back));
  EXPECT_EQ(back.LedPos[2].X, 65535);
  EXPECT_EQ(back.ItemSize[4].Height, 5);
  EXPECT_EQ(back.LcdShift, 254);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(MaskFile, LoadReadsTheFirst1313BytesOnly) {
  // The bytes to be read count upwards modulo 256 and the rest are 0xEE, so a value taken from
  // beyond 1313 would stand out.
  std::vector<std::uint8_t> bytes(5000, 0xEE);
  for (std::size_t i = 0; i < 1313; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  for (std::size_t size : {std::size_t{1313}, std::size_t{2313}, std::size_t{5000}}) {
    SCOPED_TRACE(size);
    WriteBytes(dir.file("a.lcd"), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size));
    CockpitMask mask;
    ASSERT_TRUE(MaskFileLoad(dir.file("a.lcd"), mask));
    EXPECT_EQ(mask.LcdShift, 0);
    EXPECT_EQ(mask.LcdPos[1], (LcdEntry{1, 2, 3, 4}));
    // Bytes 1311 and 1312 hold 31 and 32, which gives 31 + 32 * 256 = 8223.
    EXPECT_EQ(mask.LedColours[8], (1311 & 0xFF) | ((1312 & 0xFF) << 8));
  }
}

TEST_F(MaskFile, FailedLoadLeavesTheMaskAsItWas) {
  std::filesystem::create_directory(dir.file("folder"));
  WriteBytes(dir.file("empty.lcd"), {});
  // One byte less than a load needs. The ones would show in the mask if fields were set before the
  // length was known to be enough.
  WriteBytes(dir.file("short.lcd"), std::vector<std::uint8_t>(1312, 1));
  struct Case {
    std::string path, text;
  };
  const Case cases[] = {
      {dir.file("empty.lcd"), "Read beyond end of file"},
      {dir.file("short.lcd"), "Read beyond end of file"},
      {dir.file("none.lcd"), "File not found"},
      {dir.file("folder"), "File access denied"},
      {"", "No file name was given"},
  };
  const CockpitMask old = FilledMask(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CockpitMask mask = old;
    EXPECT_FALSE(MaskFileLoad(c.path, mask));
    EXPECT_EQ(mask, old);
    ExpectOneFailure("File Load Failed\n\r\n\rError: " + c.text);
  }
}

TEST_F(MaskFile, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    std::string path, text;
  };
  const Case cases[] = {
      {dir.file("none/a.lcd"), kMissingFolderText},
      {dir.file("folder"), "File access denied"},
      {"", "No file name was given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(MaskFileSave(c.path, FilledMask(4)));
    ExpectOneFailure("File Save Failed\n\r\n\rError: " + c.text);
  }
  EXPECT_EQ(FilesIn(dir.path()), 1u);  // only "folder"
  // A save aimed at a folder must not put anything inside it either.
  EXPECT_EQ(FilesIn(dir.file("folder")), 0u);

  // A write-protected LCD file is neither replaced nor changed.
  const std::vector<std::uint8_t> old(2313, 0x5A);
  WriteBytes(dir.file("kept.lcd"), old);
  const std::string kept = dir.file("kept.lcd");
  // The callback's number comes back as the result: 1 means the save went through, 2 that the
  // message was wrong or not the only one, 0 that it was refused as expected.
  const int result = RunWithoutWriteAccess(kept, true, [&] {
    RecordingSink inner;
    if (MaskFileSave(kept, FilledMask(5))) return 1;
    if (inner.messages.size() != 1 ||
        inner.messages[0].text != "File Save Failed\n\r\n\rError: File access denied")
      return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(kept), old);
  // "folder" and kept.lcd: the refused save has left no temporary file.
  EXPECT_EQ(FilesIn(dir.path()), 2u);
}

TEST_F(MaskFile, SaveReplacesAnExistingFileWhole) {
  // Longer than an LCD file, so writing over the start without cutting the rest would leave 0x33
  // bytes at the end.
  WriteBytes(dir.file("a.lcd"), std::vector<std::uint8_t>(9000, 0x33));
  ASSERT_TRUE(MaskFileSave(dir.file("a.lcd"), CockpitMask{}));
  EXPECT_EQ(ReadBytes(dir.file("a.lcd")), std::vector<std::uint8_t>(2313, 0));
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST_F(MaskFile, AWriteProtectedLcdFileLoads) {
  ASSERT_TRUE(MaskFileSave(dir.file("a.lcd"), FilledMask(6)));
  const std::string path = dir.file("a.lcd");
  const int result = RunWithoutWriteAccess(path, false, [&] {
    RecordingSink inner;
    CockpitMask mask;
    return MaskFileLoad(path, mask) && mask == FilledMask(6) && inner.messages.empty() ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

// ---------------------------------------------------------------------------

std::vector<std::uint8_t> VlxBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  // 13 is odd, so the bytes repeat only after 256 places, and a value read from a slightly wrong
  // offset does not match by chance.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return bytes;
}

// Writes the low byte first. Both at and at + 1 must lie inside the vector, as nothing checks
// them.
void PokeWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST_F(MaskFile, VlxImportTakesTheFirst29LedPlaces) {
  // 474 is the shortest length that works: the records are 8 bytes long from 244 on, and Y of LED
  // 29 ends at 244 + 8 * 28 + 5 = 473.
  std::vector<std::uint8_t> bytes = VlxBytes(474);
  // LED 1 by hand: 0x012C is X 300 and 0x00C8 is Y 200.
  bytes[244] = 0x2C, bytes[245] = 0x01, bytes[248] = 0xC8, bytes[249] = 0x00;
  PokeWord(bytes, 244 + 8 * 5, 0xFFFF);  // LED 6 X
  PokeWord(bytes, 244 + 8 * 28, 17);     // LED 29 X
  PokeWord(bytes, 248 + 8 * 28, 4242);   // LED 29 Y, bytes 472 and 473
  WriteBytes(dir.file("a.vlx"), bytes);

  CockpitMask mask = FilledMask(7);
  const CockpitMask old = mask;
  ASSERT_TRUE(VlxFileImport(dir.file("a.vlx"), mask));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(mask.LedPos[1], (MaskPoint{300, 200}));
  EXPECT_EQ(mask.LedPos[6].X, 65535);
  EXPECT_EQ(mask.LedPos[29], (MaskPoint{17, 4242}));
  for (std::size_t n = 2; n <= 28; ++n) {
    // X is the first word of a record and Y the third, four bytes on.
    const std::size_t at = 244 + 8 * (n - 1);
    EXPECT_EQ(mask.LedPos[n].X, bytes[at] | (bytes[at + 1] << 8)) << n;
    EXPECT_EQ(mask.LedPos[n].Y, bytes[at + 4] | (bytes[at + 5] << 8)) << n;
  }
  // Everything but LedPos 1..29 is as it was.
  CockpitMask rest = mask;
  // With the old places put back, one comparison of the whole mask shows that nothing else was
  // touched.
  for (std::size_t n = 1; n <= 29; ++n) rest.LedPos[n] = old.LedPos[n];
  EXPECT_EQ(rest, old);

  // Bytes outside 244..473 and the unread halves of each record do not count.
  std::vector<std::uint8_t> other = bytes;
  for (std::size_t i = 0; i < 244; ++i) other[i] = 0;
  // Has to come before the loop below, whose last word goes to bytes 474 and 475, just past the
  // original length.
  other.resize(2000, 0x99);
  for (std::size_t n = 0; n < 29; ++n) PokeWord(other, 246 + 8 * n, 0), PokeWord(other, 250 + 8 * n, 0);
  WriteBytes(dir.file("b.vlx"), other);
  CockpitMask again = old;
  ASSERT_TRUE(VlxFileImport(dir.file("b.vlx"), again));
  EXPECT_EQ(again, mask);
}

TEST_F(MaskFile, FailedVlxImportLeavesTheMaskAsItWas) {
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    std::string name;
    std::size_t size;
    std::string text;
  };
  const Case cases[] = {
      {"473.vlx", 473, "Read beyond end of file"},
      {"244.vlx", 244, "Read beyond end of file"},
      {"0.vlx", 0, "Read beyond end of file"},
  };
  const CockpitMask old = FilledMask(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.file(c.name), VlxBytes(c.size));
    CockpitMask mask = old;
    EXPECT_FALSE(VlxFileImport(dir.file(c.name), mask));
    EXPECT_EQ(mask, old);
    ExpectOneFailure("VLX File Import Failed\n\r\n\rError: " + c.text);
  }
  // These paths stand apart from the table because its loop writes a file for each case. The first
  // pair spells out its type so that the type of the list can be deduced.
  for (const auto& [path, text] : {std::pair<std::string, std::string>{dir.file("none.vlx"), "File not found"},
                                   {dir.file("folder"), "File access denied"},
                                   {"", "No file name was given"}}) {
    CockpitMask mask = old;
    EXPECT_FALSE(VlxFileImport(path, mask));
    EXPECT_EQ(mask, old);
    ExpectOneFailure("VLX File Import Failed\n\r\n\rError: " + text);
  }
}

TEST_F(MaskFile, AWriteProtectedVlxFileImports) {
  std::vector<std::uint8_t> bytes = VlxBytes(474);
  PokeWord(bytes, 244, 321);
  WriteBytes(dir.file("a.vlx"), bytes);
  const std::string path = dir.file("a.vlx");
  const int result = RunWithoutWriteAccess(path, false, [&] {
    RecordingSink inner;
    CockpitMask mask;
    return VlxFileImport(path, mask) && mask.LedPos[1].X == 321 && inner.messages.empty() ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(MaskFile, ProgramWideMaskFollowsTheFileTransfers) {
  const ScopedMask guard(FilledMask(9));
  // The calls without a mask argument work on Mask(), which is why it is cleared before the load:
  // a load that did nothing would then leave zeros and fail.
  ASSERT_TRUE(MaskFileSave(dir.file("a.lcd")));
  const CockpitMask written = Mask();
  Mask() = CockpitMask{};
  ASSERT_TRUE(MaskFileLoad(dir.file("a.lcd")));
  EXPECT_EQ(Mask(), written);
  std::vector<std::uint8_t> bytes = VlxBytes(474);
  PokeWord(bytes, 244, 555);
  WriteBytes(dir.file("a.vlx"), bytes);
  ASSERT_TRUE(VlxFileImport(dir.file("a.vlx")));
  EXPECT_EQ(Mask().LedPos[1].X, 555);
}

}  // namespace
