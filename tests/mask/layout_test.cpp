// SPDX-License-Identifier: GPL-3.0-or-later
// The mask order, the GP2.EXE offset tables and the name tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mask/lcdinout.h"
#include "tests/support/led_size_item.h"

namespace {

// Holds a visited value without its pointer, because the mask it points into is local to Walk and
// gone once Walk returns.
struct Walked {
  std::string name;
  int width;
  std::uint32_t offset;
};

// Offsets and widths do not depend on the mask's contents, so a default mask is enough to list
// them.
std::vector<Walked> Walk() {
  CockpitMask mask;
  std::vector<Walked> all;
  ForEachMaskValue(mask, [&](const MaskValue& v) { all.push_back({v.name, v.width, v.offset}); });
  return all;
}

// Pins the order of the walk, on which the transfer depends: where entries share a byte, the later
// one in this order decides what an export leaves there.
TEST(MaskOrder, Walks969ValuesOnceEachInTableOrder) {
  CockpitMask mask;
  std::vector<std::int32_t*> seen;
  std::vector<std::string> names;
  int bytes = 0, words = 0;
  ForEachMaskValue(mask, [&](const MaskValue& v) {
    seen.push_back(v.value);
    names.push_back(v.name);
    (v.width == 1 ? bytes : words) += 1;
  });
  // Must stop the test on a mismatch, since the checks below index the collected names by fixed
  // positions.
  ASSERT_EQ(seen.size(), kMaskValueCount);
  // One LcdShift, 155 LCD entries of four fields, and four AuxBytes make 625 single bytes.
  EXPECT_EQ(bytes, 1 + 620 + 4);
  // Four AuxWords, two tables of 39 LED points, four tables of 22 item pairs and eight LedColours
  // make 344 words. With the 625 bytes that gives 969.
  EXPECT_EQ(words, 4 + 78 + 78 + 44 + 44 + 44 + 44 + 8);
  // A set drops duplicates, so a full-sized set proves that no field is visited twice. The next
  // check does the same for names.
  EXPECT_EQ(std::set<std::int32_t*>(seen.begin(), seen.end()).size(), kMaskValueCount);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), kMaskValueCount);

  // Number every value by its place in the walk and read the tables back.
  for (std::size_t i = 0; i < seen.size(); ++i) *seen[i] = static_cast<std::int32_t>(i);
  // Each expected number is a position in the walk. LcdPos 155 starts at 1 + 154 * 4 = 617, and
  // LedPos 39 at 625 + 38 * 2 = 701. A table moved, or two fields swapped, changes these numbers.
  EXPECT_EQ(mask.LcdShift, 0);
  EXPECT_EQ(mask.LcdPos[1], (LcdEntry{1, 2, 3, 4}));
  EXPECT_EQ(mask.LcdPos[155], (LcdEntry{617, 618, 619, 620}));
  EXPECT_EQ(mask.AuxWords[1], 621);
  EXPECT_EQ(mask.AuxWords[4], 624);
  EXPECT_EQ(mask.LedPos[1], (MaskPoint{625, 626}));
  EXPECT_EQ(mask.LedPos[39], (MaskPoint{701, 702}));
  EXPECT_EQ(mask.AuxBytes[1], 703);
  EXPECT_EQ(mask.LedPos2[1], (MaskPoint{707, 708}));
  EXPECT_EQ(mask.ItemSize[1], (MaskSize{785, 786}));
  EXPECT_EQ(mask.ItemSize2[1], (MaskSize{829, 830}));
  EXPECT_EQ(mask.ItemPos[1], (MaskPoint{873, 874}));
  EXPECT_EQ(mask.ItemPos2[22], (MaskPoint{959, 960}));
  EXPECT_EQ(mask.LedColours[1], 961);
  EXPECT_EQ(mask.LedColours[8], 968);

  EXPECT_EQ(names.front(), "LcdShift");
  EXPECT_EQ(names[1], "LcdPos[1].X");
  EXPECT_EQ(names[2], "LcdPos[1].DX");
  EXPECT_EQ(names[622], "AuxWords[2]");
  EXPECT_EQ(names[625], "LedPos[1].X");
  EXPECT_EQ(names[785], "ItemSize[1].Width");
  EXPECT_EQ(names[828], "ItemSize[22].Height");
  EXPECT_EQ(names.back(), "LedColours[8]");
}

// Checks mostly the first and last entries of each table and the places where the spacing breaks.
// ItemPos 22 Y, for example, is 0x1399BC + 21 * 32 + 4 = 0x139C60. LedColours does not rise
// throughout: entry 5 is at 0x139950 and entry 8 at 0x139944.
TEST(Gp2Layout, OffsetAndWidthOfValues) {
  struct Case {
    const char* name;
    std::uint32_t offset;
    int width;
  };
  // Offsets worked out by hand from the record layouts: LED records are 8
  // bytes from 139C7C with records 30..32 unused; item records 32 bytes.
  const Case cases[] = {
      {"LcdShift", 0xEA3A2, 1},
      {"LcdPos[1].X", 0xE5486, 1},
      {"LcdPos[1].DY", 0xE549B, 1},
      {"LcdPos[22].Y", 0x15D3A2, 1},
      {"LcdPos[24].DY", 0x15D3A3, 1},
      {"LcdPos[114].DX", 0xE52B8, 1},
      {"LcdPos[155].DY", 0x15D3F6, 1},
      {"AuxWords[1]", 0xE92FD, 2},
      {"AuxWords[2]", 0xE9311, 2},
      {"AuxWords[3]", 0xE92F2, 2},
      {"AuxWords[4]", 0xE9306, 2},
      {"LedPos[1].X", 0x139C7C, 2},
      {"LedPos[1].Y", 0x139C80, 2},
      {"LedPos[29].Y", 0x139D60, 2},
      {"LedPos[30].X", 0x139D7C, 2},
      {"LedPos[30].Y", 0x139D80, 2},
      {"LedPos[39].Y", 0x139DC8, 2},
      {"AuxBytes[1]", 0xE92B7, 1},
      {"AuxBytes[2]", 0xE92C8, 1},
      {"AuxBytes[3]", 0xE92AB, 1},
      {"AuxBytes[4]", 0xE92BD, 1},
      {"LedPos2[1].X", 0x139778, 2},
      {"LedPos2[30].X", 0x139878, 2},
      {"LedPos2[39].Y", 0x1398C4, 2},
      {"ItemSize[1].Width", 0x1399CC, 2},
      {"ItemSize[22].Height", 0x139C70, 2},
      {"ItemSize2[1].Width", 0x1394C8, 2},
      {"ItemSize2[22].Height", 0x13976C, 2},
      {"ItemPos[1].X", 0x1399BC, 2},
      {"ItemPos[22].Y", 0x139C60, 2},
      {"ItemPos2[1].X", 0x1394B8, 2},
      {"ItemPos2[22].Y", 0x13975C, 2},
      {"LedColours[1]", 0x139934, 2},
      {"LedColours[4]", 0x139940, 2},
      {"LedColours[5]", 0x139950, 2},
      {"LedColours[8]", 0x139944, 2},
  };
  std::map<std::string, Walked> byName;
  for (const Walked& w : Walk()) byName[w.name] = w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lookup with [] below would insert an empty entry for an unknown name, so a misspelt or
    // missing name has to stop the test here.
    ASSERT_TRUE(byName.count(c.name));
    EXPECT_EQ(byName[c.name].offset, c.offset);
    EXPECT_EQ(byName[c.name].width, c.width);
  }
  EXPECT_EQ(LedOffsets[30].X, 0x139D7Cu);
  // These offsets use the same 8-byte spacing from a base of 244: entry 29 Y is 244 + 28 * 8 + 4 =
  // 472.
  EXPECT_EQ(VlxLedOffsets[1].X, 244u);
  EXPECT_EQ(VlxLedOffsets[1].Y, 248u);
  EXPECT_EQ(VlxLedOffsets[29].Y, 472u);
  // The required size is one more than the highest offset used, 0x15D92D.
  EXPECT_EQ(Gp2ExeRequiredSize(), 0x15D92Eu);  // LcdPos 74 DY is the last byte
}

TEST(Gp2Layout, UnusedLedRecordsAndUpperSlotHalvesAreNeverTouched) {
  // One flag for each file offset. 0x160000 is above the required size of 0x15D92E, so every
  // offset of the walk fits.
  std::vector<bool> touched(0x160000, false);
  for (const Walked& w : Walk())
    for (int i = 0; i < w.width; ++i) touched[w.offset + i] = true;
  // The three skipped records of LedPos, 24 bytes. The next line checks the same gap in LedPos2,
  // which starts at 0x139778 + 29 * 8 = 0x139860.
  for (std::uint32_t at = 0x139D64; at <= 0x139D7B; ++at) EXPECT_FALSE(touched[at]) << std::hex << at;
  for (std::uint32_t at = 0x139860; at <= 0x139877; ++at) EXPECT_FALSE(touched[at]) << std::hex << at;
  // A coordinate is a 2-byte value at the start of a 4-byte slot, so the bytes at +2 and +3 must
  // belong to no value.
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    EXPECT_FALSE(touched[LedOffsets[n].X + 2] || touched[LedOffsets[n].X + 3]) << n;
    EXPECT_FALSE(touched[LedOffsets[n].Y + 2] || touched[LedOffsets[n].Y + 3]) << n;
  }
  for (std::size_t n = 1; n <= kItemCount; ++n) {
    EXPECT_FALSE(touched[ItemPosOffsets[n].X + 2] || touched[ItemSizeOffsets[n].Height + 3]) << n;
  }
  // Nothing but LcdPos shares a byte.
  std::map<std::uint32_t, int> users;
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // leaves the LcdPos entries out of the count.
  for (const Walked& w : Walk())
    if (w.name.rfind("LcdPos", 0) != 0)
      for (int i = 0; i < w.width; ++i) ++users[w.offset + i];
  for (const auto& [offset, count] : users) EXPECT_EQ(count, 1) << std::hex << offset;
}

// Turns the offset table round, from byte to the fields and entries using it, and compares the
// groups found with a list written by hand. An edit to LcdOffsets that adds, drops or splits a
// group fails here.
TEST(Gp2Layout, LcdPositionsShareExactlyTheKnownBytes) {
  // field index 0..3 = X, DX, Y, DY; every group of entries sharing one byte.
  std::map<std::uint32_t, std::set<std::pair<int, int>>> users;
  for (int n = 1; n <= int(kLcdCount); ++n) {
    const LcdEntryOffsets& o = LcdOffsets[n];
    const std::uint32_t fields[4] = {o.X, o.DX, o.Y, o.DY};
    for (int f = 0; f < 4; ++f) users[fields[f]].insert({f, n});
  }
  // 155 entries of four fields would need 620 bytes. Each group saves its size minus one for each
  // of its two fields, 88 in all, which leaves 532.
  EXPECT_EQ(users.size(), 532u);

  std::set<std::pair<int, std::set<int>>> actual;
  for (const auto& [offset, group] : users) {
    // A byte with one user is not shared and belongs to no group.
    if (group.size() < 2) continue;
    std::set<int> fields, entries;
    for (const auto& [f, n] : group) fields.insert(f), entries.insert(n);
    // Sharing is only allowed between the same field of different entries. A byte serving, say,
    // both Y of one entry and DY of another would be overwritten with an unrelated value on
    // export.
    EXPECT_EQ(fields.size(), 1u) << "byte " << std::hex << offset << " backs two fields";
    // The offset is dropped here: the comparison is about which entries share a field, while the
    // offsets themselves are checked in the test above.
    actual.insert({*fields.begin(), entries});
  }

  std::set<std::pair<int, std::set<int>>> expected;
  // Every group shares two fields, so one call adds two expected sets: X and DX for 68 and 69, DX
  // and DY for 114..120, Y and DY for the rest.
  auto both = [&](int fa, int fb, std::set<int> entries) {
    expected.insert({fa, entries});
    expected.insert({fb, entries});
  };
  both(0, 1, {68, 69});
  both(1, 3, {114, 115, 116, 117, 118, 119, 120});
  const std::set<int> pairs[] = {{2, 7},    {4, 9},    {11, 12},  {22, 24},   {23, 25},
                                 {52, 54},  {53, 55},  {75, 77},  {76, 78},   {95, 97},
                                 {96, 98},  {152, 154}, {153, 155}};
  for (const auto& p : pairs) both(2, 3, p);
  // Counts in steps of two because even and odd entries form separate groups: 124 to 134 gives
  // 124, 126 and so on, six entries.
  auto run = [](int from, int to) {
    std::set<int> s;
    for (int n = from; n <= to; n += 2) s.insert(n);
    return s;
  };
  both(2, 3, run(124, 134));
  both(2, 3, run(125, 135));
  both(2, 3, run(136, 150));
  both(2, 3, run(137, 151));
  EXPECT_EQ(actual, expected);
}

TEST(MaskNames, TablesHoldTheGivenTexts) {
  EXPECT_STREQ(LcdNames[1], "[ pos for fuel data (race) 1");
  EXPECT_STREQ(LcdNames[10], "< -  + > text (fuel)");
  EXPECT_STREQ(LcdNames[67], "FUEL(LAPS ) text ].............");
  EXPECT_STREQ(LcdNames[113], "TIMES DISQUA text Pos");
  EXPECT_STREQ(LcdNames[155], "Tyres (Lapped) ]");
  EXPECT_STREQ(LedNames[1], "Aid 1 LED");
  EXPECT_STREQ(LedNames[23], "Human/Computer LED");
  EXPECT_STREQ(LedNames[29], "Damage");
  EXPECT_STREQ(LedNames[39], "Middle Rear Right");
  EXPECT_STREQ(ItemNames[4], "Engine RTM");
  EXPECT_STREQ(ItemNames[11], "Realisator Logo");
  EXPECT_STREQ(ItemNames[22], "Black flag");
  // The tables are used from index 1, so the loop starts there and includes the last entry.
  for (std::size_t n = 1; n <= kLcdCount; ++n) EXPECT_NE(LcdNames[n], nullptr);

  // LEDs 30..39 take the sizes of items 12..21; items 9, 10, 11, 22 have no LED.
  for (int n = 30; n <= 39; ++n) EXPECT_EQ(LedSizeItem[n], n - 18);
  EXPECT_EQ(LedSizeItem[8], 2);
  EXPECT_EQ(LedSizeItem[23], 4);
  EXPECT_EQ(LedSizeItem[29], 8);
  for (std::size_t n = 1; n <= kLedCount; ++n)
    for (int none : {9, 10, 11, 22}) EXPECT_NE(LedSizeItem[n], none);
}

// Derives the item from the name texts and compares it with LedSizeItem, so a change to either
// table that breaks the match is found for every LED, not just for the ones listed above.
TEST(MaskNames, EachLedTakesTheSizeOfTheItemItsNameBelongsTo) {
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    SCOPED_TRACE(LedNames[n]);
    // Items are numbered from 1, so 0 cannot be a valid result. Stopping here keeps it from being
    // used as an index into ItemNames.
    ASSERT_NE(SizeItemFromNames(n), 0u);
    EXPECT_EQ(static_cast<std::size_t>(LedSizeItem[n]), SizeItemFromNames(n))
        << "item " << ItemNames[SizeItemFromNames(n)];
  }
}

// A row is 8 lines: DY 23 adds 2 to Y and leaves 7, and 255 adds 31 and leaves 7. Values from 0 to
// 7 stay as they are. A negative DY such as -9 is also left alone, where plain division would have
// moved Y.
TEST(NormaliseLcdPos, CarriesWholeRowsOfDyIntoY) {
  struct Case {
    LcdEntry in, out;
  };
  const Case cases[] = {
      {{1, 2, 10, 8}, {1, 2, 11, 0}},  {{1, 2, 10, 15}, {1, 2, 11, 7}},
      {{1, 2, 10, 23}, {1, 2, 12, 7}}, {{1, 2, 10, 7}, {1, 2, 10, 7}},
      {{1, 6, 10, 0}, {1, 6, 10, 0}},  {{1, 2, 10, -9}, {1, 2, 10, -9}},
      {{0, 0, 0, 255}, {0, 0, 31, 7}},
  };
  CockpitMask mask;
  // Cases go into entries 1 upwards, so a single call handles them all, and each entry must be
  // changed by its own DY only.
  for (std::size_t i = 0; i < std::size(cases); ++i) mask.LcdPos[i + 1] = cases[i].in;
  // The last entry of the table is filled too, so a loop ending one short would leave its DY at 9
  // instead of 1.
  mask.LcdPos[155] = {4, 4, 4, 9};
  NormaliseLcdPos(mask);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(mask.LcdPos[i + 1], cases[i].out) << i;
  EXPECT_EQ(mask.LcdPos[155], (LcdEntry{4, 4, 5, 1}));
}

}  // namespace
