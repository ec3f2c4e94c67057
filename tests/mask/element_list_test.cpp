// SPDX-License-Identifier: GPL-3.0-or-later
// The element list: its rows, their values, the filter, and where the LCD
// text positions stand on the picture.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "mask/ElementList.h"

namespace {

using Key = std::pair<ElementGroup, int>;

// Checks the fixed table of mask elements, the values shown for them, the text filter and the
// grouping of LCD texts into markers. An element is known by its group and a number that starts at
// 1 within it. FieldValue and SetFieldValue use that pair to reach into a CockpitMask, while
// FilterRows returns indices into ElementRows, which are turned into such pairs here so that the
// expectations do not depend on row order. The marker test fills in all LCD positions and looks
// each entry up in the result.
std::set<Key> Matching(std::string_view filter) {
  std::set<Key> keys;
  for (std::size_t i : FilterRows(filter)) keys.insert({ElementRows()[i].group, ElementRows()[i].number});
  return keys;
}

TEST(ElementList, RowsAreItemsThenLedsThenLcdTextInTableOrder) {
  const std::vector<ElementRow>& rows = ElementRows();
  // 22 items, 39 LEDs and 155 LCD texts. A wrong size must stop the test here, since the rows are
  // then indexed up to 215 without a check.
  ASSERT_EQ(rows.size(), 216u);
  struct Case {
    std::size_t row;
    ElementGroup group;
    int number;
    const char* name;
  };
  // The first and last row of each group, where a shifted boundary would show: row 60 is LED 60 -
  // 21 = 39, row 215 is LCD text 215 - 60 = 155.
  const Case cases[] = {
      {0, ElementGroup::Items, 1, "Aid Buttons"},
      {21, ElementGroup::Items, 22, "Black flag"},
      {22, ElementGroup::Leds, 1, "Aid 1 LED"},
      {60, ElementGroup::Leds, 39, "Middle Rear Right"},
      {61, ElementGroup::LcdText, 1, "[ pos for fuel data (race) 1"},
      {215, ElementGroup::LcdText, 155, "Tyres (Lapped) ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(rows[c.row].group, c.group);
    EXPECT_EQ(rows[c.row].number, c.number);
    EXPECT_EQ(rows[c.row].name, c.name);
  }
}

TEST(ElementList, ValuesComeFromTheMaskAndAnLedShowsItsItemsSize) {
  CockpitMask mask;
  mask.LcdShift = 3;
  // 70000 does not fit in 16 bits and must come back whole.
  mask.ItemPos[12] = {-4, 70000};
  mask.ItemSize[12] = {14, 6};
  mask.LedPos[30] = {223, -1};
  // The order is X, DX, Y, DY. Top is cut towards zero: 2.4 x -163 is -391.2 and counts as -391,
  // where rounding down would give -102 instead of -101.
  mask.LcdPos[9] = {-2, -1, 10, -3};
  mask.LcdPos[10] = {3, 2, 20, 5};
  using F = ElementField;
  struct Case {
    ElementGroup group;
    int number;
    ElementField field;
    int value;
  };
  // The last two entries ask for a number just past the LEDs and one just before the items; both
  // read as 0.
  const Case cases[] = {
      {ElementGroup::Items, 12, F::X, -4},       {ElementGroup::Items, 12, F::Y, 70000},
      {ElementGroup::Items, 12, F::Width, 14},   {ElementGroup::Items, 12, F::Height, 6},
      {ElementGroup::Leds, 30, F::X, 223},       {ElementGroup::Leds, 30, F::Y, -1},
      {ElementGroup::Leds, 30, F::Width, 14},    {ElementGroup::Leds, 30, F::Height, 6},
      {ElementGroup::LcdText, 9, F::DX, -1},     {ElementGroup::LcdText, 9, F::DY, -3},
      // 10 x -2 + 2 x -1; 290 + trunc(2.4 x (8 x -5 - 3 + 33 - 153)) = 290 - 391
      {ElementGroup::LcdText, 9, F::Left, -22},  {ElementGroup::LcdText, 9, F::Top, -101},
      // 290 + trunc(2.4 x (-108 + 33)) = 290 - 180
      {ElementGroup::LcdText, 10, F::Left, 34},  {ElementGroup::LcdText, 10, F::Top, 110},
      {ElementGroup::Leds, 40, F::X, 0},         {ElementGroup::Items, 0, F::X, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FieldName(c.field)) + " of " + std::to_string(c.number));
    EXPECT_EQ(FieldValue(mask, c.group, c.number, c.field), c.value);
  }
}

TEST(ElementList, OnlyTheMasksOwnFieldsTakeATypedValue) {
  using F = ElementField;
  struct Case {
    ElementGroup group;
    ElementField field;
    bool typed;
  };
  const Case cases[] = {
      {ElementGroup::Items, F::Width, true},  {ElementGroup::Items, F::DX, false},
      {ElementGroup::Leds, F::Y, true},       {ElementGroup::Leds, F::Width, false},
      {ElementGroup::LcdText, F::DY, true},   {ElementGroup::LcdText, F::Left, false},
      {ElementGroup::LcdText, F::Top, false}, {ElementGroup::LcdText, F::Width, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FieldName(c.field));
    CockpitMask mask;
    // A refused field must leave the whole mask as it was, not just the field asked for.
    const CockpitMask before = mask;
    EXPECT_EQ(SetFieldValue(mask, c.group, 5, c.field, -7), c.typed);
    if (c.typed) {
      EXPECT_EQ(FieldValue(mask, c.group, 5, c.field), -7);
    } else {
      EXPECT_EQ(mask, before);
    }
  }
  CockpitMask mask;
  SetFieldValue(mask, ElementGroup::Items, 4, F::Height, 9);
  EXPECT_EQ(mask.ItemSize[4].Height, 9);
  EXPECT_EQ(FieldValue(mask, ElementGroup::Leds, 10, F::Height), 9);  // RPM 1 takes item 4's size
}

TEST(ElementList, TheFilterKeepsRowsWhoseNameOrNumberHoldsTheText) {
  using G = ElementGroup;
  struct Case {
    const char* filter;
    std::set<Key> rows;
  };
  // Case is ignored and the text may stand anywhere in the name or the number, so 39 also finds
  // LCD text 139. Brackets are matched as plain characters.
  const Case cases[] = {
      {"GEAR", {{G::Items, 2}, {G::Items, 3}, {G::Leds, 8}, {G::Leds, 9}}},
      {"(race) 2", {{G::LcdText, 2}, {G::LcdText, 4}, {G::LcdText, 7}, {G::LcdText, 9}}},
      {"39", {{G::Leds, 39}, {G::LcdText, 39}, {G::LcdText, 139}}},
      {"black FLAG", {{G::Items, 22}}},
      {"no such element", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(Matching(c.filter), c.rows);
  }
  EXPECT_EQ(FilterRows("").size(), 216u);
}

TEST(ElementList, EntriesThatShareBytesAndStandTogetherAreOneMarker) {
  EXPECT_TRUE(LcdEntriesShareBytes(2, 7));     // Y and DY
  EXPECT_TRUE(LcdEntriesShareBytes(68, 69));   // X and DX
  EXPECT_TRUE(LcdEntriesShareBytes(114, 120)); // DX and DY
  EXPECT_FALSE(LcdEntriesShareBytes(1, 155));
  // Entries count from 1, so 0 shares bytes with nothing.
  EXPECT_FALSE(LcdEntriesShareBytes(0, 1));

  // Every entry on a place of its own, then three pairs brought together.
  CockpitMask mask;
  mask.LcdShift = 14;
  for (std::size_t n = 1; n <= kLcdCount; ++n)
    mask.LcdPos[n] = {static_cast<int>(n % 60), static_cast<int>(n % 5), static_cast<int>(n / 3), 0};
  mask.LcdPos[7] = mask.LcdPos[2];     // shared bytes, same place: one marker
  mask.LcdPos[69] = mask.LcdPos[68];
  mask.LcdPos[69].Y += 1;              // shared bytes, another place: two
  mask.LcdPos[155] = mask.LcdPos[1];   // same place, nothing shared: two
  const std::vector<LcdMarker> markers = LcdMarkers(mask);
  // Only 2 and 7 both share bytes and stand together, so the 155 entries give one marker less.
  ASSERT_EQ(markers.size(), 154u);
  const auto markerOf = [&](int entry) {
    for (const LcdMarker& m : markers)
      for (int e : m.entries)
        if (e == entry) return &m;
    // The cast is needed because both returns of the lambda must have the same type, and a bare
    // nullptr has its own.
    return static_cast<const LcdMarker*>(nullptr);
  };
  EXPECT_EQ(markerOf(2)->entries, (std::vector<int>{2, 7}));
  EXPECT_NE(markerOf(68), markerOf(69));
  EXPECT_NE(markerOf(1), markerOf(155));
  // Also rules out a null pointer in the two inequality checks above, which one missing marker
  // would satisfy.
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    const LcdMarker* m = markerOf(static_cast<int>(n));
    ASSERT_NE(m, nullptr) << n;
    EXPECT_EQ(m->left, LcdMarkerLeft(mask.LcdPos[n])) << n;
    EXPECT_EQ(m->top, LcdMarkerTop(mask.LcdPos[n], mask.LcdShift)) << n;
  }
}

}  // namespace
