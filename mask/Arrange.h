// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The geometry of arranging outlines on the picture: align, centre,
// distribute and same size over a selection, and the snap of a moving
// outline to the lines of others. Everything is in whole picture pixels;
// the windows only apply what comes back.
#include <cstddef>
#include <optional>
#include <vector>

// An outline on the picture: left, top, width and height in picture pixels.
struct Box {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return X + Width; }
  int Bottom() const { return Y + Height; }
  bool operator==(const Box&) const = default;
};

enum class ArrangeCommand {
  AlignLeft,
  AlignRight,
  AlignTop,
  AlignBottom,
  CentreHorizontally,  // centres on the primary's vertical centre line
  CentreVertically,    // centres on the primary's horizontal centre line
  DistributeHorizontally,
  DistributeVertically,
  SameWidth,
  SameHeight,
};

// `boxes` after `command`, in the same order; `primary` is the index of the
// primary outline, the one the others are aligned to or sized from (unused
// by the two distributions).
//
// - Align: each edge becomes the primary's.
// - Centre: the centre lines meet the primary's; where the difference of
//   the widths (heights) is odd the outline stands half a pixel left of
//   (above) the exact centre.
// - Distribute: in the order of the left (top) edges, the first and the
//   last stay; the gaps between neighbours become equal, and a remainder of
//   pixels goes to the first gaps. Fewer than three outlines stay.
// - Same size: each takes the primary's width (height); places stay.
std::vector<Box> ArrangeBoxes(ArrangeCommand command, const std::vector<Box>& boxes,
                              std::size_t primary);

// The snap of one axis of a moving outline. Positions are doubled, so that
// a centre line of an odd width is a whole number: the left edge of a box is
// 2 X, its centre 2 X + Width, its right edge 2 (X + Width).
struct SnapLine {
  int Doubled = 0;  // the line snapped to, doubled
};

struct AxisSnap {
  int Shift = 0;                  // picture pixels to add to the position
  std::optional<SnapLine> Guide;  // the line snapped to, if any
};

// The three lines of a span on one axis (start, centre, end), doubled.
struct SpanLines {
  int Start = 0;
  int Centre = 0;
  int End = 0;
};
SpanLines LinesOf(int start, int length);

// The nearest target to the moving span within `reach` doubled units:
// `lineTargets` (the lines of other outlines) against the span's start,
// centre and end, `edgeTargets` (painted edges of the picture) against its
// start and end only. The shift is the whole pixels that bring the moving
// line onto the target; a target half a pixel off a whole shift (a centre
// against an edge of odd length) takes the shift toward the lower side. No
// target in reach: no shift, no guide.
AxisSnap SnapSpan(int start, int length, const std::vector<int>& lineTargets,
                  const std::vector<int>& edgeTargets, int reach);

// The reach of a snap in doubled picture units for `screenPixels` at `zoom`
// screen pixels a picture pixel.
int SnapReach(int screenPixels, int zoom);
