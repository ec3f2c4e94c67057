// SPDX-License-Identifier: GPL-3.0-or-later
// Align, centre, distribute and same size over a selection of outlines, and
// the snap of a moving outline, as plain geometry.
#include <gtest/gtest.h>

#include <string>

#include "mask/Arrange.h"

namespace {

using Boxes = std::vector<Box>;

struct ArrangeCase {
  const char* what;
  ArrangeCommand command;
  Boxes boxes;
  std::size_t primary;
  Boxes expected;
};

TEST(Arrange, EachCommandOnATableOfSelections) {
  // Three outlines of different sizes; the primary is the middle one.
  const Boxes three = {{10, 20, 4, 6}, {30, 50, 10, 10}, {70, 5, 7, 3}};
  const ArrangeCase cases[] = {
      {"left", ArrangeCommand::AlignLeft, three, 1, {{30, 20, 4, 6}, {30, 50, 10, 10}, {30, 5, 7, 3}}},
      {"right", ArrangeCommand::AlignRight, three, 1,
       {{36, 20, 4, 6}, {30, 50, 10, 10}, {33, 5, 7, 3}}},
      {"top", ArrangeCommand::AlignTop, three, 1, {{10, 50, 4, 6}, {30, 50, 10, 10}, {70, 50, 7, 3}}},
      {"bottom", ArrangeCommand::AlignBottom, three, 1,
       {{10, 54, 4, 6}, {30, 50, 10, 10}, {70, 57, 7, 3}}},
      // Width 4 in 10: 3 on each side. Width 7 in 10: 1.5 rounds to 1, the
      // half pixel to the left.
      {"centre across", ArrangeCommand::CentreHorizontally, three, 1,
       {{33, 20, 4, 6}, {30, 50, 10, 10}, {31, 5, 7, 3}}},
      {"centre down", ArrangeCommand::CentreVertically, three, 1,
       {{10, 52, 4, 6}, {30, 50, 10, 10}, {70, 53, 7, 3}}},
      // A primary narrower than the others: the half pixel still goes left.
      {"centre on a narrow primary", ArrangeCommand::CentreHorizontally,
       {{0, 0, 3, 1}, {10, 0, 6, 1}}, 0, {{0, 0, 3, 1}, {-2, 0, 6, 1}}},
      {"same width", ArrangeCommand::SameWidth, three, 0, {{10, 20, 4, 6}, {30, 50, 4, 10}, {70, 5, 4, 3}}},
      {"same height", ArrangeCommand::SameHeight, three, 2,
       {{10, 20, 4, 3}, {30, 50, 10, 3}, {70, 5, 7, 3}}},
      // Left edges 10, 30, 70; widths 4 + 10 + 7 over 10 .. 77: 46 free
      // pixels, two gaps of 23.
      {"distribute across", ArrangeCommand::DistributeHorizontally, three, 0,
       {{10, 20, 4, 6}, {37, 50, 10, 10}, {70, 5, 7, 3}}},
      // Given out of order, four LEDs of 5 over 0 .. 31: 11 free pixels in
      // three gaps, 4, 4, 3 from the left.
      {"distribute with a remainder", ArrangeCommand::DistributeHorizontally,
       {{26, 0, 5, 5}, {0, 0, 5, 5}, {20, 0, 5, 5}, {6, 0, 5, 5}}, 0,
       {{26, 0, 5, 5}, {0, 0, 5, 5}, {18, 0, 5, 5}, {9, 0, 5, 5}}},
      // Tops 5, 20, 50; heights 3 + 6 + 10 over 5 .. 60: 36 free, 18 each.
      {"distribute down", ArrangeCommand::DistributeVertically, three, 0,
       {{10, 26, 4, 6}, {30, 50, 10, 10}, {70, 5, 7, 3}}},
      // Overlapping outlines leave negative gaps: -5 in two gaps, -2 then -3.
      {"distribute overlapping", ArrangeCommand::DistributeHorizontally,
       {{0, 0, 10, 1}, {3, 0, 10, 1}, {15, 0, 10, 1}}, 0,
       {{0, 0, 10, 1}, {8, 0, 10, 1}, {15, 0, 10, 1}}},
      {"distribute two stays", ArrangeCommand::DistributeHorizontally,
       {{0, 0, 1, 1}, {9, 0, 1, 1}}, 0, {{0, 0, 1, 1}, {9, 0, 1, 1}}},
      {"one outline", ArrangeCommand::AlignLeft, {{4, 5, 6, 7}}, 0, {{4, 5, 6, 7}}},
  };
  for (const ArrangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ArrangeBoxes(c.command, c.boxes, c.primary), c.expected);
  }
}

TEST(Arrange, DistributedGapsDifferByAtMostOneAndTheLargerComeFirst) {
  Boxes row;
  for (int i = 0; i < 7; ++i) row.push_back({i * i * 3, 0, 4 + i % 2, 4});
  const Boxes done = ArrangeBoxes(ArrangeCommand::DistributeHorizontally, row, 0);
  EXPECT_EQ(done.front(), row.front());
  EXPECT_EQ(done.back(), row.back());
  std::vector<int> gaps;
  for (std::size_t i = 1; i < done.size(); ++i) gaps.push_back(done[i].X - done[i - 1].Right());
  for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_TRUE(gaps[i] == gaps[i - 1] || gaps[i] == gaps[i - 1] - 1) << i;
  EXPECT_NE(gaps.front(), gaps.back());  // this row has a remainder
}

struct SnapCase {
  const char* what;
  int start, length;
  std::vector<int> lines, edges;
  int reach;
  int shift;
  int guide;  // doubled; -1: none
};

TEST(Arrange, SnapTakesTheNearestLineInReach) {
  const SnapCase cases[] = {
      // Left edge 12 is 2 pixels from a line at 10 (doubled 20), reach 4
      // pixels (8 doubled).
      {"start to a line", 12, 6, {20}, {}, 8, -2, 20},
      // The right edge 18 meets a line at 21.
      {"end to a line", 12, 6, {42, 10}, {}, 8, 3, 42},
      // Centre 15 (doubled 30) to 16 (32); the start 12 is 4 from 8 (16)
      // but the centre is nearer.
      {"centre nearer than an edge", 12, 6, {16, 32}, {}, 8, 1, 32},
      // A centre of odd length (12 + 2.5) to an edge at 15 or 14: half a
      // pixel off, the shift goes to the lower side.
      {"odd centre to an edge above", 12, 5, {30}, {}, 8, 0, 30},
      {"odd centre to an edge below", 12, 5, {28}, {}, 8, -1, 28},
      {"out of reach", 12, 6, {2}, {}, 8, 0, -1},
      {"just in reach", 12, 6, {16}, {}, 8, -4, 16},
      // Painted edges take the start and the end, never the centre.
      {"painted edge not to the centre", 12, 6, {}, {30}, 4, 0, -1},
      {"painted edge to the end", 12, 6, {}, {38}, 8, 1, 38},
      // At 4x the reach is one pixel.
      {"zoomed reach", 12, 6, {20}, {}, SnapReach(4, 4), 0, -1},
      {"zoomed reach met", 12, 6, {22}, {}, SnapReach(4, 4), -1, 22},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AxisSnap snap = SnapSpan(c.start, c.length, c.lines, c.edges, c.reach);
    EXPECT_EQ(snap.Shift, c.shift);
    EXPECT_EQ(snap.Guide ? snap.Guide->Doubled : -1, c.guide);
  }
  EXPECT_EQ(SnapReach(4, 1), 8);
  EXPECT_EQ(SnapReach(4, 3), 2);
  EXPECT_EQ(SnapReach(4, 8), 1);
}

}  // namespace
