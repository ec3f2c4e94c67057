// SPDX-License-Identifier: GPL-3.0-or-later
// Where the LCD text marker stands, and which entry a dropped marker means.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mask/lcdinout.h"

namespace {

TEST(LcdMarker, PlacementFromTheEntryAndTheShift) {
  struct Case {
    LcdEntry pos;
    int shift, left, top;
  };
  const Case cases[] = {
      {{3, 2, 20, 5}, 0, 34, 31},         // 290 + trunc(2.4 * -108) = 290 - 259
      {{3, 2, 20, 5}, 14, 34, 400},       // 290 + trunc(2.4 * 46) = 290 + 110
      {{3, 2, 20, 5}, 1, 34, 58},         // trunc(2.4 * -97) = -232
      {{0, 0, 15, 0}, 0, 0, 290 - 367},   // bracket -153: -367.2 cut toward zero
      {{0, 0, 0, 1}, 0, 0, 290 - 652},    // bracket -272: -652.8 cut toward zero
      {{34, 6, 34, 6}, 0, 352, 302},      // bracket 5: exactly 12, never 11.999...
      {{0, 0, 33, 4}, 0, 0, 278},         // bracket -5: exactly -12
      {{63, 4, 40, 7}, 30, 638, 1211},    // bracket 384: 921.6
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LcdMarkerLeft(c.pos), c.left);
    EXPECT_EQ(LcdMarkerTop(c.pos, c.shift), c.top) << c.pos.X << ' ' << c.pos.Y << ' ' << c.shift;
  }
}

TEST(LcdMarker, HorizontalDropRoundsHalfColumnsToEven) {
  const int dx[10] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4};
  for (int rest = 0; rest < 10; ++rest) {
    EXPECT_EQ(LcdMarkerFromDrop(120 + rest, 300, 14).X, 12) << rest;
    EXPECT_EQ(LcdMarkerFromDrop(120 + rest, 300, 14).DX, dx[rest]) << rest;
  }
  // Left of the picture the remainder keeps the sign of the place.
  EXPECT_EQ(LcdMarkerFromDrop(-7, 300, 14).X, 0);
  EXPECT_EQ(LcdMarkerFromDrop(-7, 300, 14).DX, -4);
  EXPECT_EQ(LcdMarkerFromDrop(-13, 300, 14).X, -1);
  EXPECT_EQ(LcdMarkerFromDrop(-13, 300, 14).DX, -2);
  EXPECT_EQ(LcdMarkerFromDrop(-1, 300, 14).DX, 0);
}

TEST(LcdMarker, DropInPlaceKeepsEveryEntryForEveryShift) {
  long long checked = 0, moved = 0;
  for (int shift = 0; shift <= 30; ++shift)
    for (int y = 0; y <= 40; ++y)
      for (int dy = 0; dy <= 7; ++dy)
        for (int x = 0; x <= 63; ++x)
          for (int dx = 0; dx <= 4; ++dx) {
            const LcdEntry pos{x, dx, y, dy};
            const int top = LcdMarkerTop(pos, shift);
            if (top < 0 || top > 479) continue;
            ++checked;
            const LcdEntry back = LcdMarkerFromDrop(LcdMarkerLeft(pos), top, shift);
            if (!(back == pos)) {
              if (moved++ < 5)
                ADD_FAILURE() << "shift " << shift << " entry " << x << ',' << dx << ',' << y << ','
                              << dy << " came back as " << back.X << ',' << back.DX << ',' << back.Y
                              << ',' << back.DY;
            }
          }
  EXPECT_EQ(moved, 0);
  EXPECT_GT(checked, 100000);
}

TEST(LcdMarker, DropBetweenTwoLinesTakesTheNearestLineAndTiesGoUp) {
  for (int shift : {0, 7, 14, 30}) {
    for (int top = -40; top <= 520; ++top) {
      const LcdEntry got = LcdMarkerFromDrop(0, top, shift);
      ASSERT_GE(got.DY, 0);
      ASSERT_LE(got.DY, 7);
      // The best line by brute force over the placement.
      int bestTop = 0;
      long bestDistance = -1;
      for (int y = -60; y <= 80; ++y)
        for (int dy = 0; dy <= 7; ++dy) {
          const int t = LcdMarkerTop({0, 0, y, dy}, shift);
          const long d = std::labs(long(t) - top);
          if (bestDistance < 0 || d < bestDistance || (d == bestDistance && t < bestTop)) {
            bestDistance = d;
            bestTop = t;
          }
        }
      EXPECT_EQ(LcdMarkerTop(got, shift), bestTop) << "shift " << shift << " top " << top;
    }
  }
  // Lines 2 pixels apart with a top dropped halfway: the upper line. With
  // LcdShift 14, Y 15 DY 0 stands at 290 + trunc(2.4 * 1) = 292 and DY 1 at
  // 290 + trunc(2.4 * 2) = 294.
  EXPECT_EQ(LcdMarkerFromDrop(0, 293, 14), (LcdEntry{0, 0, 15, 0}));
  // 3 pixels apart (294 then 297): one pixel off goes to the nearer line.
  EXPECT_EQ(LcdMarkerFromDrop(0, 295, 14), (LcdEntry{0, 0, 15, 1}));
  EXPECT_EQ(LcdMarkerFromDrop(0, 296, 14), (LcdEntry{0, 0, 15, 2}));
}

}  // namespace
