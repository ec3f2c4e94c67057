// SPDX-License-Identifier: GPL-3.0-or-later
// LcdImport and LcdExport against GP2.EXE images built in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "mask/lcdinout.h"
#include "tests/support/gp2_image.h"
#include "tests/support/run_as_nobody.h"
#include "tests/support/testenv.h"

namespace {

// What an import gives for a mask that shares bytes: every entry of a group
// takes the value of the last entry written.
CockpitMask WithSharedBytesSettled(CockpitMask mask) {
  // The image is built from the mask before the walk starts, so each shared byte already holds its
  // one settled value when entries are overwritten from it.
  const Gp2Image image(mask);
  // Reading back by width also reduces each value to 8 or 16 bits. No NormaliseLcdPos call is made
  // here, so a DY of 8 or more would not be carried into Y as an import does.
  ForEachMaskValue(mask, [&](const MaskValue& v) {
    *v.value = v.width == 1 ? image.bytes[v.offset] : image.WordAt(v.offset);
  });
  // The parameter is a copy, so the caller's mask keeps its unsettled values.
  return mask;
}

// Googletest builds a new fixture object for each test, so the directory and the recorded messages
// start afresh every time. Tests write an image through Write, pass the returned path to LcdImport
// or LcdExport, and then look at the mask, the file or the sink.
class Gp2Transfer : public ::testing::Test {
 protected:
  // The default name is the same for every call, so a second Write in one test targets the same
  // path as the first.
  std::string Write(const Gp2Image& image, const char* name = "GP2.EXE") {
    WriteBytes(dir.file(name), image.bytes);
    return dir.file(name);
  }
  // The leading :: is required: this member hides the free function of the same name, and an
  // unqualified call with two arguments would not compile.
  void ExpectOneFailure(const std::string& text) { ::ExpectOneFailure(sink, text); }
  TempDir dir;
  RecordingSink sink;
};

TEST_F(Gp2Transfer, ImportReadsEachValueAtItsOffset) {
  Gp2Image image;
  image.Byte(0xEA3A2, 14);
  image.Byte(0xE5486, 3);                         // LcdPos 1 X
  image.Word(0x139D7C, 300);                      // LedPos 30 X, record 33
  image.Word(0x139D80, 120);                      // LedPos 30 Y
  // These 24 bytes are three 8-byte records between LedPos 29 and LedPos 30. The filler would show
  // up in the mask if the import took LedPos 30 from record 30 instead of record 33.
  for (std::uint32_t at = 0x139D64; at <= 0x139D7B; ++at) image.Byte(at, 0x55);  // records 30..32
  image.Word(0x139C70, 9);                        // ItemSize 22 Height
  image.Word(0x139C7C, 0x1234);                   // LedPos 1 X in a 4-byte slot...
  image.Word(0x139C7E, 0xBEEF);                   // ...whose upper half is not ours
  image.Word(0xE9311, 0xFFFF);                    // AuxWords 2
  image.Byte(0xE92BD, 0xFE);                      // AuxBytes 4
  image.Word(0x139944, 3);                        // LedColours 8
  image.Word(0x13976C, 0x0102);                   // ItemSize2 22 Height
  CockpitMask mask;
  ASSERT_TRUE(LcdImport(Write(image), mask));
  EXPECT_TRUE(sink.messages.empty());

  // Whole masks are compared, so a set byte that leaks into some other value fails the test as
  // well. 65535 and 254 show that words and bytes are read as unsigned, not sign-extended.
  CockpitMask expected;
  expected.LcdShift = 14;
  expected.LcdPos[1].X = 3;
  expected.LedPos[30] = {300, 120};
  expected.ItemSize[22].Height = 9;
  expected.LedPos[1].X = 0x1234;
  expected.AuxWords[2] = 65535;
  expected.AuxBytes[4] = 254;
  expected.LedColours[8] = 3;
  expected.ItemSize2[22].Height = 0x0102;
  EXPECT_EQ(mask, expected);
}

TEST_F(Gp2Transfer, ImportGivesEveryEntryOfASharedByteTheSameValueAndNormalises) {
  Gp2Image image;
  image.Byte(0x15D3A2, 4);   // Y of entries 22 and 24
  image.Byte(0x15D3A3, 9);   // DY of entries 22 and 24: carries one row
  image.Byte(0xE4FF6, 7);    // X of 68 and 69
  image.Byte(0xE5003, 3);    // DX of 68 and 69
  image.Byte(0xE52B8, 6);    // DX of 114..120: stays 6, never carried
  image.Byte(0xE52BF, 23);   // DY of 114..120
  image.Byte(0x15D3C9, 15);  // Y of the even entries 136..150
  image.Byte(0x15D3CA, 8);   // and their DY: one whole row
  CockpitMask mask;
  ASSERT_TRUE(LcdImport(Write(image), mask));
  // The shared bytes give Y 4 and DY 9. Since 9 is one row of 8 and 1 line, Y becomes 5 and DY
  // becomes 1, once for each entry that uses the bytes.
  EXPECT_EQ(mask.LcdPos[22].Y, 5);
  EXPECT_EQ(mask.LcdPos[22].DY, 1);
  EXPECT_EQ(mask.LcdPos[24], mask.LcdPos[22]);
  EXPECT_EQ(mask.LcdPos[68].X, 7);
  EXPECT_EQ(mask.LcdPos[69].X, 7);
  EXPECT_EQ(mask.LcdPos[68].DX, 3);
  EXPECT_EQ(mask.LcdPos[69].DX, 3);
  // These seven entries share DX and DY but not Y. Their own Y bytes are not set in this test, so
  // the 2 comes from the carry alone.
  for (int n = 114; n <= 120; ++n) {
    EXPECT_EQ(mask.LcdPos[n].DX, 6) << n;
    EXPECT_EQ(mask.LcdPos[n].DY, 7) << n;
    EXPECT_EQ(mask.LcdPos[n].Y, 2) << n;  // 23 = 2 rows and 7 lines
  }
  // The step is 2 because the odd entries 137..151 use a different pair of bytes.
  for (int n = 136; n <= 150; n += 2) {
    EXPECT_EQ(mask.LcdPos[n].Y, 16) << n;  // 15 + one row from DY 8
    EXPECT_EQ(mask.LcdPos[n].DY, 0) << n;
  }
}

TEST_F(Gp2Transfer, ExportWritesLowBitsAndLeavesEveryOtherByte) {
  const Gp2Image image = Gp2Image::Patterned();
  // The copy is the reference for the bytes that the export has to leave alone.
  const Gp2Image before = image;
  const std::string path = Write(image);

  CockpitMask mask = FilledMask(1);
  mask.LedPos[1].X = -1;
  mask.ItemPos[3].Y = 70000;  // 70000 mod 65536 = 4464
  mask.LcdShift = 300;        // 300 mod 256 = 44
  mask.LcdPos[22].Y = 40;
  mask.LcdPos[24].Y = 41;     // the later entry wins the shared byte
  // Seven different values go to one byte. The walk runs in entry order, so the 120 of the last
  // entry is what remains.
  for (int n = 114; n <= 120; ++n) mask.LcdPos[n].DX = n;
  ASSERT_TRUE(LcdExport(path, mask));
  EXPECT_TRUE(sink.messages.empty());

  const std::vector<std::uint8_t> after = ReadBytes(path);
  // This has to be an ASSERT: the loop at the end indexes the earlier image with positions taken
  // from the new file's size.
  ASSERT_EQ(after.size(), Gp2Image::kSize);
  Gp2Image written;
  written.bytes = after;
  EXPECT_EQ(written.WordAt(0x139C7C), 0xFFFF);
  EXPECT_EQ(written.WordAt(0x139C7E), before.WordAt(0x139C7E));  // upper half of the slot kept
  EXPECT_EQ(written.WordAt(ItemPosOffsets[3].Y), 4464);
  EXPECT_EQ(written.bytes[0xEA3A2], 44);
  EXPECT_EQ(written.bytes[0x15D3A2], 41);
  EXPECT_EQ(written.bytes[0xE52B8], 120);

  // Collects every offset that belongs to a mask value, both bytes of each word included. The mask
  // passed in only drives the walk; its values are not used.
  std::set<std::uint32_t> ours;
  CockpitMask any;
  ForEachMaskValue(any, [&](const MaskValue& v) {
    for (int i = 0; i < v.width; ++i) ours.insert(v.offset + i);
  });
  // Differences are counted and checked once, so a badly misplaced write gives one failure instead
  // of one for each byte.
  std::size_t changedElsewhere = 0;
  for (std::uint32_t at = 0; at < after.size(); ++at)
    if (!ours.count(at) && after[at] != before.bytes[at]) ++changedElsewhere;
  EXPECT_EQ(changedElsewhere, 0u);
}

TEST_F(Gp2Transfer, ExportThenImportGivesTheMaskBack) {
  for (unsigned seed : {2u, 3u, 4u}) {
    // A new image is written for each seed, so values exported in the previous round cannot make
    // this one pass.
    const std::string path = Write(Gp2Image{});
    const CockpitMask mask = FilledMask(seed);
    ASSERT_TRUE(LcdExport(path, mask));
    CockpitMask back;
    ASSERT_TRUE(LcdImport(path, back));
    EXPECT_EQ(back, WithSharedBytesSettled(mask)) << seed;
    // Guards against a round trip that passes only because both sides are empty.
    EXPECT_NE(back, CockpitMask{});
  }
  // Out-of-range values come back modulo their width; a DY of 9 is normalised.
  CockpitMask odd;
  // As 16 bits -1 is 0xFFFF, read back as 65535, and 257 mod 256 is 1. The last entry is in the
  // order X, DX, Y, DY: its DY of 9 turns Y 3 into 4 and leaves 1, while DX stays 6.
  odd.LedPos[5].Y = -1;
  odd.AuxBytes[2] = 257;
  odd.LcdPos[1] = {1, 6, 3, 9};
  const std::string path = Write(Gp2Image{});
  ASSERT_TRUE(LcdExport(path, odd));
  CockpitMask back;
  ASSERT_TRUE(LcdImport(path, back));
  EXPECT_EQ(back.LedPos[5].Y, 65535);
  EXPECT_EQ(back.AuxBytes[2], 1);
  EXPECT_EQ(back.LcdPos[1], (LcdEntry{1, 6, 4, 1}));
}

TEST_F(Gp2Transfer, FailedImportLeavesTheMaskAsItWas) {
  const CockpitMask old = FilledMask(5);
  struct Case {
    const char* what;
    std::size_t size;  // of a GP2.EXE image; SIZE_MAX: no file at all
  };
  // A file of 0xEA3A2 bytes ends just before the byte at that offset, so the LcdShift byte is the
  // first one missing. 0x15D92D is one less than the required size, so a failure at the very end
  // of the data is covered too.
  const Case cases[] = {
      {"empty file", 0},
      {"ends before LcdShift", 0xEA3A2},
      {"ends one byte before the last value", 0x15D92D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gp2Image image;
    image.bytes.resize(c.size);
    // The mask starts with non-default content, so an import that stored values before hitting the
    // end of the file would be noticed.
    CockpitMask mask = old;
    EXPECT_FALSE(LcdImport(Write(image), mask));
    EXPECT_EQ(mask, old);
    ExpectOneFailure("LCD Import Failed\n\r\n\rError: Read beyond end of file");
  }
  // The smallest size that works: the last byte used is at 0x15D92D. The result equals a default
  // mask, which also shows that a successful import replaces what the mask held before.
  Gp2Image exact;
  exact.bytes.resize(0x15D92E);
  CockpitMask mask = old;
  EXPECT_TRUE(LcdImport(Write(exact), mask));
  EXPECT_EQ(mask, CockpitMask{});
}

TEST_F(Gp2Transfer, FailuresShowTheirBoxAndText) {
  struct Case {
    const char* what;
    std::string path;
    std::string importText, exportText;
  };
  // A directory at the given path exists but cannot be read or written as a file, which is a
  // different failure from a missing path.
  std::filesystem::create_directory(dir.file("folder"));
  const std::string error = "\n\r\n\rError: ";
  const Case cases[] = {
      {"missing file", dir.file("none.exe"), "File not found", "File not found"},
      {"missing folder", dir.file("none/GP2.EXE"), kMissingFolderText, kMissingFolderText},
      {"a folder", dir.file("folder"), "File access denied", "File access denied"},
      {"empty path", "", "No file name was given", "No file name was given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CockpitMask mask = FilledMask(6);
    const CockpitMask old = mask;
    EXPECT_FALSE(LcdImport(c.path, mask));
    ExpectOneFailure("LCD Import Failed" + error + c.importText);
    EXPECT_EQ(mask, old);
    EXPECT_FALSE(LcdExport(c.path, mask));
    ExpectOneFailure("LCD Export Failed" + error + c.exportText);
  }
  // A failed export must not create the file, as opening the path in a creating mode would do.
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.exe")));
}

TEST_F(Gp2Transfer, ExportRefusesAFileTooShortForTheMaskAndWritesNothing) {
  // Two bytes is the least that can hold the signature set below, and 0x15D92D is one byte short
  // of enough.
  for (std::size_t size : {std::size_t{2}, std::size_t{1000}, std::size_t{0x15D92D}}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes(size, 0x77);
    // With the MZ signature of a DOS executable in place, the length is what the expected message
    // complains about.
    bytes[0] = 'M';
    bytes[1] = 'Z';
    WriteBytes(dir.file("short.exe"), bytes);
    EXPECT_FALSE(LcdExport(dir.file("short.exe"), FilledMask(7)));
    ExpectOneFailure("LCD Export Failed\n\r\n\rError: File is too short to be GP2.EXE: it has " +
                     std::to_string(size) + " bytes, 1431854 bytes are required");
    // The size check has to come before the first write, otherwise a file cut off near the end
    // would already be partly changed.
    EXPECT_EQ(ReadBytes(dir.file("short.exe")), bytes);
  }
  // At exactly the required size the export succeeds, and it writes in place without making the
  // file longer.
  std::vector<std::uint8_t> exact(0x15D92E, 0);
  exact[0] = 'M';
  exact[1] = 'Z';
  WriteBytes(dir.file("exact.exe"), exact);
  EXPECT_TRUE(LcdExport(dir.file("exact.exe"), FilledMask(7)));
  EXPECT_EQ(ReadBytes(dir.file("exact.exe")).size(), exact.size());
}

TEST_F(Gp2Transfer, AWriteProtectedGp2ExeImportsButDoesNotExport) {
  Gp2Image image;
  image.Byte(0xEA3A2, 14);
  const std::string path = Write(image);
  // Each step returns its own number, so a failed comparison with 0 tells which one went wrong: 1
  // for the import, 2 for an export that succeeded, 3 for the message.
  const int result = RunWithoutWriteAccess(path, false, [&] {
    RecordingSink inner;
    CockpitMask mask;
    if (!LcdImport(path, mask) || mask.LcdShift != 14 || !inner.messages.empty()) return 1;
    if (LcdExport(path, mask)) return 2;
    // The count is tested first, so the access to the first message is only reached when there is
    // one.
    if (inner.messages.size() != 1 ||
        inner.messages[0].text != "LCD Export Failed\n\r\n\rError: File access denied")
      return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(Gp2Transfer, ProgramWideMaskFollowsTheTransfers) {
  const ScopedMask guard;
  Gp2Image image;
  image.Byte(0xEA3A2, 9);
  image.Word(0x139D80, 77);
  const std::string path = Write(image);
  // The overloads without a mask argument work on the object that Mask() returns, so the results
  // are checked there.
  ASSERT_TRUE(LcdImport(path));
  EXPECT_EQ(Mask().LcdShift, 9);
  EXPECT_EQ(Mask().LedPos[30].Y, 77);
  // An edit made through Mask() between the two calls has to reach the file. 0x1399BC is the
  // offset of ItemPos 1 X.
  Mask().ItemPos[1].X = 123;
  ASSERT_TRUE(LcdExport(path));
  Gp2Image written;
  written.bytes = ReadBytes(path);
  EXPECT_EQ(written.WordAt(0x1399BC), 123);
}

}  // namespace
