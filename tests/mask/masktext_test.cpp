// SPDX-License-Identifier: GPL-3.0-or-later
// The mask as text: the names of its elements, reading text back (also
// hostile text), and the element-wise and unified comparisons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mask/masktext.h"
#include "tests/support/gp2_image.h"

namespace {

// Checks the mask's text form and the two comparisons built on its names. MaskText writes a mask,
// ReadMaskText turns text into MaskTextValues or throws at the first bad line, and ApplyTo copies
// the named values into a mask. Whether all names were given is a separate question that only
// RequireEveryName asks, so a partial text is valid until then. MaskDifferences reports by element
// and UnifiedMaskDiff by line. Count moves on one character after a match, so overlapping matches
// count too.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(MaskText, CommentsNameEachElementBeforeItsValues) {
  const std::string text = MaskText(FilledMask(1), true);
  // Each string runs from the comment over the line feed to the first value name, so it is found
  // only if the comment stands directly above its element.
  for (const char* block : {"# LcdShift\nLcdShift ", "# LCD 34 Current lap in race data\nLcdPos[34].X ",
                            "# LED 12 RPM 3 LED\nLedPos[12].X ", "# Item 2 Gear\nItemSize[2].Width ",
                            "# Item 2 Gear\nItemPos[2].X ", "# LedPos2 12\nLedPos2[12].X ",
                            "# ItemSize2 3\nItemSize2[3].Width ", "# ItemPos2 3\nItemPos2[3].X ",
                            "# AuxWords 2\nAuxWords[2] ", "# AuxBytes 1\nAuxBytes[1] ",
                            "# LedColours 8\nLedColours[8] "})
    EXPECT_NE(text.find(block), std::string::npos) << block;
  // One comment per element and table: 1 + 155 + 4 + 39 + 4 + 39 + 4 * 22 + 8.
  EXPECT_EQ(Count(text, "# "), 338u);
  // Without comments, only the value lines.
  EXPECT_EQ(Count(MaskText(FilledMask(1)), "\n"), kMaskValueCount);
  EXPECT_EQ(Count(MaskText(FilledMask(1)), "#"), 0u);
}

TEST(MaskText, ReadsBackWhatItWrites) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const CockpitMask mask = FilledMask(seed);
    for (bool comments : {false, true}) {
      const MaskTextValues values = ReadMaskText(MaskText(mask, comments));
      EXPECT_NO_THROW(values.RequireEveryName());
      // Starts from zeros, so a value the text failed to carry would differ from the filled mask.
      CockpitMask read;
      values.ApplyTo(read);
      EXPECT_EQ(read, mask) << "seed " << seed << (comments ? " with comments" : "");
    }
  }
}

TEST(MaskText, PartOfAMaskReplacesOnlyTheNamedValues) {
  // One text with the oddities an editor may leave: a byte order mark, both kinds of line end,
  // blanks and tabs around names and values, and a last line without a line feed.
  const std::string text =
      "\xEF\xBB\xBF# the RPM LEDs of my cockpit\r\n"
      "\r\n"
      "  LedPos[10].X   300  \r\n"
      "\tLedPos[10].Y\t0\r\n"
      "   # indented comment\n"
      "LedColours[4] 65535";  // no line feed at the end
  const MaskTextValues values = ReadMaskText(text);
  // Blank lines, comments and the unfinished last line all count, so that line numbers in messages
  // match what an editor shows.
  EXPECT_EQ(values.lines, 6u);
  // Only seeks names that are absent. The values that were read stay usable, as ApplyTo below
  // shows.
  EXPECT_THROW(values.RequireEveryName(), EMaskTextError);
  CockpitMask mask = FilledMask(4);
  CockpitMask expected = mask;
  expected.LedPos[10] = {300, 0};
  expected.LedColours[4] = 65535;
  values.ApplyTo(mask);
  EXPECT_EQ(mask, expected);
}

// Every bad line stops the reading at once with its number and the name.
TEST(MaskText, BadLinesAreRefusedWithTheirLine) {
  struct Case {
    std::string text, message;
  };
  const std::string longName(5000, 'A');
  // Names must match exactly, case included. Control characters in an unknown name are shown as \x
  // and two hex digits, so they do not reach the output raw. The case with a zero byte gives its
  // length, 12, because the string would otherwise end at that byte. Blanks count towards the 4096
  // only when something follows them: 5000 of them before a 1 make the line too long, while 5000
  // at its end just leave the value missing.
  const Case cases[] = {
      {"LcdShift 1\nLcdShift 2\n", "line 2: LcdShift is repeated (first on line 1)"},
      {"\n#\nLcdPos[156].X 1\n", "line 3: unknown name 'LcdPos[156].X'"},
      {"lcdshift 1\n", "line 1: unknown name 'lcdshift'"},
      {"LcdShift\n", "line 1: LcdShift has no value"},
      {"LcdShift 1 2\n", "line 1: LcdShift: '1 2' is not a number"},
      {"LcdShift 0x10\n", "line 1: LcdShift: '0x10' is not a number"},
      {"LcdShift +1\n", "line 1: LcdShift: '+1' is not a number"},
      {"LcdShift -\n", "line 1: LcdShift: '-' is not a number"},
      {"LcdShift 256\n", "line 1: LcdShift: 256 does not fit in a byte (0 to 255)"},
      {"LcdShift -1\n", "line 1: LcdShift: -1 does not fit in a byte (0 to 255)"},
      {"LedPos[1].X 65536\n", "line 1: LedPos[1].X: 65536 does not fit in a word (0 to 65535)"},
      {"LedPos[1].X 99999999999999999999999\n",
       "line 1: LedPos[1].X: 99999999999999999999999 does not fit in a word (0 to 65535)"},
      {std::string("Lcd\0Shift 1\n", 12), "line 1: unknown name 'Lcd\\x00Shift'"},
      {"\x1B]0;owned\x07 1\n", "line 1: unknown name '\\x1B]0;owned\\x07'"},
      {longName + " 1\n", "line 1: longer than 4096 characters"},
      {"LcdShift" + std::string(5000, ' ') + "1\n", "line 1: longer than 4096 characters"},
      {"LcdShift" + std::string(5000, ' ') + "\n", "line 1: LcdShift has no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      ReadMaskText(c.text);
      // Reached only when nothing was thrown. Without it a bad line that is accepted would pass
      // unnoticed.
      ADD_FAILURE() << "read without complaint";
    } catch (const EMaskTextError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // An overlong comment or blank line is still only a comment or a blank.
  EXPECT_EQ(ReadMaskText("#" + longName + "\n" + std::string(9000, ' ') + "\nLcdShift 7\n").value[0], 7);
}

TEST(MaskText, MissingNamesAreCountedAtTheEnd) {
  struct Case {
    std::string text, message;
  };
  std::string allButLast = MaskText(FilledMask(5));
  allButLast.erase(allButLast.rfind("LedColours[8]"));
  // The message names the first missing value and counts the others: an empty text lacks LcdShift
  // and 968 more, 969 in all. The last case swaps the first line for a comment, which keeps the
  // line count but leaves two names out, and one left over is written as "name" in the singular.
  const Case cases[] = {
      {"", "line 1: end of the text: LcdShift is missing, and 968 more names"},
      {allButLast, "line 969: end of the text: LedColours[8] is missing"},
      {"# all but two\n" + allButLast.substr(allButLast.find('\n') + 1),
       "line 969: end of the text: LcdShift is missing, and 1 more name"},
  };
  for (const Case& c : cases) {
    try {
      ReadMaskText(c.text).RequireEveryName();
      ADD_FAILURE() << c.message;
    } catch (const EMaskTextError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A text of any length is read through a bounded buffer: fed a gigabyte of
// one line, the reader keeps only the first bytes and says so at its end.
TEST(MaskText, AnEndlessLineIsReadInBoundedMemory) {
  std::uint64_t fed = 0;
  const std::uint64_t total = std::uint64_t{1} << 30;
  try {
    // Stands in for a file: it fills the buffer and returns the number of bytes, with 0 for the
    // end. The sizes asked for must add up to exactly 2^30, as a fixed power of two does. A step
    // past the total would miss the equality and the feed would not end.
    ReadMaskText([&](char* buffer, std::size_t size) -> std::size_t {
      if (fed == total) return 0;
      std::memset(buffer, 'x', size);
      fed += size;
      return size;
    });
    ADD_FAILURE() << "read without complaint";
  } catch (const EMaskTextError& e) {
    EXPECT_EQ(std::string(e.what()), "line 1: longer than 4096 characters");
  }
  // The refusal came only after the last byte had been taken, not as soon as the limit was passed.
  EXPECT_EQ(fed, total);
}

TEST(MaskText, AMillionLinesAreRead) {
  const CockpitMask mask = FilledMask(13);
  std::string text;
  // Blank lines and comments in turn, which add to the line count but set no value.
  for (int i = 0; i < 1000000; ++i) text += i % 2 ? "#\n" : "\n";
  text += MaskText(mask);
  const MaskTextValues values = ReadMaskText(text);
  EXPECT_EQ(values.lines, 1000000 + kMaskValueCount);
  CockpitMask read;
  values.ApplyTo(read);
  EXPECT_EQ(read, mask);
  // A million value lines can only repeat a name: the second one stops it.
  std::string repeated;
  for (int i = 0; i < 1000000; ++i) repeated += "LcdShift 1\n";
  try {
    ReadMaskText(repeated);
    ADD_FAILURE() << "read without complaint";
  } catch (const EMaskTextError& e) {
    // The second line already repeats the name of the first, so the error carries 2 however long
    // the text is.
    EXPECT_EQ(e.Line, 2u);
  }
}

TEST(MaskDifferences, OneLinePerElementNamedAsTheUserSeesIt) {
  const CockpitMask base = FilledMask(6);
  struct Case {
    void (*change)(CockpitMask&);
    // Only the start of the line, up to the old value, which depends on the filled base.
    std::string line;
  };
  // Values set to what FilledMask cannot give (DY 8) or to fixed ones, so
  // each "before" is read from the base itself.
  const Case cases[] = {
      {[](CockpitMask& m) { m.LcdShift = 300; }, "LcdShift: "},
      {[](CockpitMask& m) { m.LcdPos[34].DX = 300; }, "LCD 34 Current lap in race data: DX "},
      {[](CockpitMask& m) { m.LedPos[12].Y = 70000; }, "LED 12 RPM 3 LED: Y "},
      {[](CockpitMask& m) { m.ItemPos[2].X = 70000; m.ItemSize[2].Width = 70001; }, "Item 2 Gear: X "},
      {[](CockpitMask& m) { m.AuxWords[2] = 70000; }, "AuxWords 2: "},
      {[](CockpitMask& m) { m.AuxBytes[4] = 300; }, "AuxBytes 4: "},
      {[](CockpitMask& m) { m.LedPos2[39].X = 70000; }, "LedPos2 39: X "},
      {[](CockpitMask& m) { m.ItemSize2[22].Height = 70000; }, "ItemSize2 22: Height "},
      {[](CockpitMask& m) { m.ItemPos2[1].Y = 70000; }, "ItemPos2 1: Y "},
      {[](CockpitMask& m) { m.LedColours[8] = 70000; }, "LedColours 8: "},
  };
  for (const Case& c : cases) {
    CockpitMask changed = base;
    c.change(changed);
    const std::vector<std::string> lines = MaskDifferences(base, changed);
    // The item case changes a position and a size, which live in two tables, and still has to give
    // a single line.
    ASSERT_EQ(lines.size(), 1u) << c.line;
    // Searching backwards from position 0 can match only there, so this tests that the line starts
    // with the text.
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" \u2192 "), std::string::npos) << lines[0];
  }
  CockpitMask a, b;
  a.ItemPos[2] = {100, 50};
  a.ItemSize[2] = {20, 10};
  b = a;
  b.ItemPos[2].X = 104;
  b.ItemSize[2].Width = 22;
  b.LedPos[12].Y = 81;
  // The LED was changed last but comes first, so the order is that of the elements. Fields that
  // stayed the same, such as Y 50, are left out.
  EXPECT_EQ(MaskDifferences(a, b), (std::vector<std::string>{"LED 12 RPM 3 LED: Y 0 \u2192 81",
                                                             "Item 2 Gear: X 100 \u2192 104, Width 20 \u2192 22"}));
  EXPECT_EQ(MaskDifferences(a, a), std::vector<std::string>{});

  // With `all`, every element, unchanged fields without an arrow.
  const std::vector<std::string> all = MaskDifferences(a, b, true);
  // 316 lines, 22 fewer than the 338 comments in the text, because position and size of an item
  // share one line here.
  EXPECT_EQ(all.size(), 1 + 155 + 39 + 22 + 4 + 4 + 39 + 22 + 22 + 8u);
  EXPECT_EQ(all[0], "LcdShift: 0");
  EXPECT_EQ(all[1], "LCD 1 [ pos for fuel data (race) 1: X 0, DX 0, Y 0, DY 0");
  EXPECT_NE(std::find(all.begin(), all.end(), "Item 2 Gear: X 100 \u2192 104, Y 50, Width 20 \u2192 22, Height 10"),
            all.end());
  EXPECT_EQ(all.back(), "LedColours 8: 0");
}

TEST(UnifiedMaskDiff, HunksOfThreeLinesOfContext) {
  CockpitMask a, b;
  EXPECT_EQ(UnifiedMaskDiff(a, b, "a", "b"), "");
  b.LcdShift = 1;
  EXPECT_EQ(UnifiedMaskDiff(a, b, "a.lcd", "b.txt"),
            "--- a.lcd\n+++ b.txt\n@@ -1,4 +1,4 @@\n-LcdShift 0\n+LcdShift 1\n"
            " LcdPos[1].X 0\n LcdPos[1].DX 0\n LcdPos[1].Y 0\n");
  b = a;
  b.LedColours[8] = 2;
  // The mirror case at the end: three lines of context and the last line, 969, make the hunk start
  // at 966.
  EXPECT_EQ(UnifiedMaskDiff(a, b, "a", "b"),
            "--- a\n+++ b\n@@ -966,4 +966,4 @@\n LedColours[5] 0\n LedColours[6] 0\n LedColours[7] 0\n"
            "-LedColours[8] 0\n+LedColours[8] 2\n");
  // Changes six unchanged lines apart share a hunk; seven apart do not.
  for (const auto& [apart, hunks] : {std::pair{7, 1u}, std::pair{8, 2u}}) {
    // An LED takes two lines, so LedPos[4].Y stands 3 * 2 + 1 = 7 lines below LedPos[1].X and
    // LedPos[5].X stands 8 below. Six lines between the changes are used up by three of context on
    // either side and the hunks join. A seventh belongs to neither and splits them.
    b = a;
    b.LedPos[1].X = 1;                      // line 630
    (apart == 7 ? b.LedPos[4].Y : b.LedPos[5].X) = 1;  // line 637 or 638
    EXPECT_EQ(Count(UnifiedMaskDiff(a, b, "a", "b"), "\n@@ "), hunks) << apart;
  }
  // With `all`, one hunk of every line.
  EXPECT_EQ(Count(UnifiedMaskDiff(a, b, "a", "b", true), "@@ -1,969 +1,969 @@\n"), 1u);
}

}  // namespace
