// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PaintedEdges.h"

#include <algorithm>

namespace {

// At least half of the pairs differ: 2 * differing >= pairs, and some pair.
bool HalfDiffer(int differing, int pairs) { return pairs > 0 && 2 * differing >= pairs; }

}  // namespace

bool IsPaintedColumn(const ColourKeys& picture, int x, int top, int bottom) {
  // At does no bounds check: for x = 0, At(-1, y) would land on the last pixel of the row above,
  // or outside Keys when y is 0.
  if (x < 1 || x >= picture.Width) return false;
  top = std::max(top, 0);
  bottom = std::min(bottom, picture.Height);
  int differing = 0;
  for (int y = top; y < bottom; ++y) differing += picture.At(x - 1, y) != picture.At(x, y);
  // A span wholly off the picture leaves bottom - top zero or negative, which HalfDiffer rejects.
  // Of 5 rows, 3 differing pass (6 >= 5) and 2 do not (4 < 5).
  return HalfDiffer(differing, bottom - top);
}

bool IsPaintedRow(const ColourKeys& picture, int y, int left, int right) {
  if (y < 1 || y >= picture.Height) return false;
  left = std::max(left, 0);
  right = std::min(right, picture.Width);
  int differing = 0;
  for (int x = left; x < right; ++x) differing += picture.At(x, y - 1) != picture.At(x, y);
  // The pair count comes from the clamped span, so columns off the picture don't dilute the half.
  return HalfDiffer(differing, right - left);
}

std::vector<int> PaintedColumns(const ColourKeys& picture, int from, int to, int top, int bottom) {
  std::vector<int> columns;
  // With Width 10, a request for -3 to 20 tests columns 1 to 9.
  for (int x = std::max(from, 1); x <= std::min(to, picture.Width - 1); ++x)
    if (IsPaintedColumn(picture, x, top, bottom)) columns.push_back(x);
  return columns;
}

std::vector<int> PaintedRows(const ColourKeys& picture, int from, int to, int left, int right) {
  std::vector<int> rows;
  for (int y = std::max(from, 1); y <= std::min(to, picture.Height - 1); ++y)
    if (IsPaintedRow(picture, y, left, right)) rows.push_back(y);
  return rows;
}
