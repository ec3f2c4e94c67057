// SPDX-License-Identifier: GPL-3.0-or-later
// Painted edges of a small drawn picture: a column (row) is an edge for an
// outline when at least half of the pixel pairs across it differ over the
// rows (columns) the outline covers.
#include <gtest/gtest.h>

#include <string>

#include "picture/PaintedEdges.h"

namespace {

// A picture from rows of characters, one colour key a character.
ColourKeys Drawn(const std::vector<std::string>& rows) {
  ColourKeys picture;
  picture.Height = static_cast<int>(rows.size());
  picture.Width = static_cast<int>(rows.front().size());
  for (const std::string& row : rows)
    for (const char c : row) picture.Keys.push_back(static_cast<unsigned char>(c));
  return picture;
}

// A hole of colour 'h' at columns 3 to 6, rows 1 to 4, and a stray pixel.
const ColourKeys kHole = Drawn({
    "..........",
    "...hhhh...",
    "...hhhh...",
    "...hhhh..x",
    "...hhhh...",
    "..........",
});

TEST(PaintedEdges, ColumnsAndRowsWhereHalfThePairsDiffer) {
  struct Case {
    const char* what;
    bool column;
    int at, from, to;
    bool painted;
  };
  const Case cases[] = {
      {"left of the hole over its rows", true, 3, 1, 5, true},
      {"right of the hole over its rows", true, 7, 1, 5, true},
      {"inside the hole", true, 5, 1, 5, false},
      // Rows 0 to 5: 4 of 6 pairs differ.
      {"over more rows than the hole", true, 3, 0, 6, true},
      // Rows 0 to 7 of a 6-row picture: rows off the picture do not count.
      {"rows past the foot", true, 3, 0, 8, true},
      // Rows 3 to 6 at column 9: 1 of 3 pairs (the stray pixel) differs.
      {"fewer than half", true, 9, 3, 6, false},
      // Rows 3 to 4: 1 of 1.
      {"exactly the stray row", true, 9, 3, 4, true},
      // Rows 2 to 4 at column 9: 1 of 2 is half.
      {"half is enough", true, 9, 2, 4, true},
      {"no column 0", true, 0, 0, 6, false},
      {"no column past the edge", true, 10, 0, 6, false},
      {"no rows", true, 3, 7, 9, false},
      {"top of the hole", false, 1, 3, 7, true},
      {"foot of the hole", false, 5, 3, 7, true},
      {"inside the hole across", false, 3, 3, 7, false},
      // Columns 2 to 8 at row 1: 4 of 6.
      {"wider than the hole", false, 1, 2, 8, true},
      // Columns 0 to 10 at row 1: 4 of 10, fewer than half.
      {"much wider than the hole", false, 1, 0, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.column ? IsPaintedColumn(kHole, c.at, c.from, c.to)
                       : IsPaintedRow(kHole, c.at, c.from, c.to),
              c.painted);
  }
}

TEST(PaintedEdges, ListsEveryEdgeInAWindow) {
  EXPECT_EQ(PaintedColumns(kHole, -5, 20, 1, 5), (std::vector<int>{3, 7}));
  EXPECT_EQ(PaintedColumns(kHole, 4, 6, 1, 5), (std::vector<int>{}));
  EXPECT_EQ(PaintedRows(kHole, 0, 5, 3, 7), (std::vector<int>{1, 5}));
  EXPECT_EQ(PaintedColumns(kHole, 0, 9, 3, 4), (std::vector<int>{3, 7, 9}));
}

}  // namespace
