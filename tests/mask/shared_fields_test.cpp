// SPDX-License-Identifier: GPL-3.0-or-later
// The LCD text positions that share bytes of GP2.EXE, read off the offset
// table, and an edit of one of them reaching every entry of its group.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "mask/SharedFields.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace {

using Group = std::pair<LcdField, std::vector<int>>;

std::vector<int> EveryOther(int first, int last) {
  std::vector<int> entries;
  for (int n = first; n <= last; n += 2) entries.push_back(n);
  return entries;
}

// The groups as the layout of GP2.EXE documents them, written out by hand:
// which fields of which entries share a byte.
std::set<Group> DocumentedGroups() {
  std::set<Group> groups;
  auto add = [&](std::vector<LcdField> fields, std::vector<int> entries) {
    for (const LcdField field : fields) groups.insert({field, entries});
  };
  add({LcdField::X, LcdField::DX}, {68, 69});
  add({LcdField::DX, LcdField::DY}, {114, 115, 116, 117, 118, 119, 120});
  for (const auto& pair : std::vector<std::vector<int>>{{2, 7}, {4, 9}, {11, 12}, {22, 24}, {23, 25},
                                                        {52, 54}, {53, 55}, {75, 77}, {76, 78}, {95, 97},
                                                        {96, 98}, {152, 154}, {153, 155}})
    add({LcdField::Y, LcdField::DY}, pair);
  for (const auto& run : {EveryOther(124, 134), EveryOther(125, 135), EveryOther(136, 150),
                          EveryOther(137, 151)})
    add({LcdField::Y, LcdField::DY}, run);
  return groups;
}

TEST(SharedLcdFields, DerivedGroupsAreTheDocumentedOnes) {
  std::set<Group> derived;
  std::set<std::uint32_t> offsets;
  for (const SharedField& group : SharedLcdFields()) {
    derived.insert({group.field, group.entries});
    offsets.insert(group.offset);
    for (const int n : group.entries)
      EXPECT_EQ(OffsetOf(LcdOffsets[std::size_t(n)], group.field), group.offset)
          << "LcdPos[" << n << "]." << LcdFieldName(group.field);
  }
  EXPECT_EQ(derived, DocumentedGroups());
  EXPECT_EQ(offsets.size(), SharedLcdFields().size());  // one group per byte

  // 532 distinct offsets back the 620 fields.
  std::set<std::uint32_t> all;
  for (std::size_t n = 1; n <= kLcdCount; ++n)
    for (const LcdField field : kLcdFields) all.insert(OffsetOf(LcdOffsets[n], field));
  EXPECT_EQ(all.size(), 532u);
}

TEST(SharedLcdFields, PartnersNameTheOtherEntriesAndTheirFields) {
  struct Case {
    int entry;
    std::vector<LcdPartners> partners;
  };
  const Case cases[] = {
      {2, {{{7}, {LcdField::Y, LcdField::DY}}}},
      {7, {{{2}, {LcdField::Y, LcdField::DY}}}},
      {69, {{{68}, {LcdField::X, LcdField::DX}}}},
      {116, {{{114, 115, 117, 118, 119, 120}, {LcdField::DX, LcdField::DY}}}},
      {137, {{{139, 141, 143, 145, 147, 149, 151}, {LcdField::Y, LcdField::DY}}}},
      {1, {}},
      {154, {{{152}, {LcdField::Y, LcdField::DY}}}},
  };
  for (const Case& c : cases) {
    const std::vector<LcdPartners> partners = PartnersOf(c.entry);
    ASSERT_EQ(partners.size(), c.partners.size()) << "entry " << c.entry;
    for (std::size_t i = 0; i < partners.size(); ++i) {
      EXPECT_EQ(partners[i].entries, c.partners[i].entries) << "entry " << c.entry;
      EXPECT_EQ(partners[i].fields, c.partners[i].fields) << "entry " << c.entry;
    }
  }
}

TEST(SharedLcdFields, AnEditReachesEveryEntryOfItsGroupAndNoOther) {
  struct Case {
    const char* what;
    void (*edit)(CockpitMask&);
    void (*expect)(CockpitMask&);  // applied to the mask before the edit
  };
  const Case cases[] = {
      {"Y of 2 moves Y of 7", [](CockpitMask& m) { m.LcdPos[2].Y += 3; },
       [](CockpitMask& m) { m.LcdPos[2].Y += 3;
         m.LcdPos[7].Y = m.LcdPos[2].Y; }},
      {"X of 2 is its own", [](CockpitMask& m) { m.LcdPos[2].X += 1; },
       [](CockpitMask& m) { m.LcdPos[2].X += 1; }},
      {"a step with a carry: X of 116 alone, DX of all seven",
       [](CockpitMask& m) { m.LcdPos[116].X -= 1;
         m.LcdPos[116].DX = 4;
       },
       [](CockpitMask& m) {
         m.LcdPos[116].X -= 1;
         for (std::size_t n = 114; n <= 120; ++n) m.LcdPos[n].DX = 4;
       }},
      {"X of 69 moves X of 68", [](CockpitMask& m) { m.LcdPos[69].X = -1; },
       [](CockpitMask& m) { m.LcdPos[68].X = m.LcdPos[69].X = -1; }},
      {"two entries of a group edited apart: the higher wins",
       [](CockpitMask& m) { m.LcdPos[22].Y = 40;
         m.LcdPos[24].Y = 41;
       },
       [](CockpitMask& m) { m.LcdPos[22].Y = m.LcdPos[24].Y = 41; }},
      {"entry 1 shares nothing", [](CockpitMask& m) { m.LcdPos[1] = {9, 9, 9, 9}; },
       [](CockpitMask& m) { m.LcdPos[1] = {9, 9, 9, 9}; }},
      {"an LED is no LCD field", [](CockpitMask& m) { m.LedPos[3].X += 5; },
       [](CockpitMask& m) { m.LedPos[3].X += 5; }},
  };
  // Groups that disagree from the start, as an LCD file made elsewhere may
  // hold them: a field the edit leaves alone keeps both values.
  CockpitMask start = FilledMask(7);
  for (const Case& c : cases) {
    CockpitMask after = start;
    c.edit(after);
    SpreadSharedFields(start, after);
    CockpitMask expected = start;
    c.expect(expected);
    EXPECT_EQ(after, expected) << c.what;
  }
}

TEST(SharedLcdFields, AnEditedGroupSurvivesExportAndImport) {
  TempDir dir;
  RecordingSink sink;
  const std::string gp2 = dir.file("GP2.EXE");
  // The mask as an import gives it: every group agrees.
  CockpitMask mask = FilledMask(3);
  WriteBytes(gp2, Gp2Image(mask).bytes);
  ASSERT_TRUE(LcdImport(gp2, mask));
  for (const SharedField& group : SharedLcdFields()) {
    CockpitMask edited = mask;
    // The first entry's field, which an export writes before the others'.
    std::int32_t& field = FieldOf(edited.LcdPos[std::size_t(group.entries.front())], group.field);
    field = (field + 3) % (group.field == LcdField::DY ? 8 : 200);
    SpreadSharedFields(mask, edited);
    ASSERT_TRUE(LcdExport(gp2, edited));
    CockpitMask back;
    ASSERT_TRUE(LcdImport(gp2, back));
    EXPECT_EQ(back, edited) << "LcdPos[" << group.entries.front() << "]." << LcdFieldName(group.field);
    mask = back;
  }
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
