// SPDX-License-Identifier: GPL-3.0-or-later
#include "mask/Arrange.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/floordiv.h"

namespace {

// The outlines in the order of their start on one axis, ties kept in their
// given order.
std::vector<std::size_t> OrderBy(const std::vector<Box>& boxes, int Box::*start) {
  std::vector<std::size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return boxes[a].*start < boxes[b].*start;
  });
  return order;
}

// The member pointers choose the axis. With starts 0, 20 and 51 and lengths of 10, room is 61 - 0
// - 30 = 31, so gap is 15 and remainder 1: the middle outline moves to 10 + 16 = 26 and ends at
// 36, 15 before the last.
void Distribute(std::vector<Box>& boxes, int Box::*start, int Box::*length) {
  const std::size_t n = boxes.size();
  if (n < 3) return;
  const std::vector<std::size_t> order = OrderBy(boxes, start);
  const Box& first = boxes[order.front()];
  // Last means the greatest start, not the farthest end; a long outline before it may reach beyond
  // it.
  const Box& last = boxes[order.back()];
  int lengths = 0;
  for (const Box& box : boxes) lengths += box.*length;
  const int gaps = static_cast<int>(n) - 1;
  const int room = (last.*start + last.*length) - first.*start - lengths;
  // Room is negative when the outlines overlap. Rounding down keeps the remainder from going
  // negative: room -3 over 2 gaps gives gap -2 and remainder 1.
  const int gap = FloorDiv(room, gaps);
  int remainder = room - gap * gaps;  // 0 .. gaps - 1, one more pixel each for the first gaps
  int at = first.*start + first.*length;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    at += gap + (remainder > 0 ? 1 : 0);
    if (remainder > 0) --remainder;
    Box& box = boxes[order[i]];
    box.*start = at;
    at += box.*length;
  }
}

}  // namespace

std::vector<Box> ArrangeBoxes(ArrangeCommand command, const std::vector<Box>& boxes,
                              std::size_t primary) {
  std::vector<Box> result = boxes;
  if (boxes.empty()) return result;
  // A primary beyond the end falls back to the last outline. The loop also visits the primary
  // itself, which each command leaves as it was.
  const Box p = boxes[std::min(primary, boxes.size() - 1)];
  for (Box& box : result) {
    switch (command) {
      case ArrangeCommand::AlignLeft: box.X = p.X; break;
      case ArrangeCommand::AlignRight: box.X = p.Right() - box.Width; break;
      case ArrangeCommand::AlignTop: box.Y = p.Y; break;
      case ArrangeCommand::AlignBottom: box.Y = p.Bottom() - box.Height; break;
      // Plain division would round toward zero when the outline is wider than the primary. With
      // p.X 10 and widths 10 and 13, FloorDiv(-3, 2) is -2 and X becomes 8, not 9.
      case ArrangeCommand::CentreHorizontally: box.X = p.X + FloorDiv(p.Width - box.Width, 2); break;
      case ArrangeCommand::CentreVertically: box.Y = p.Y + FloorDiv(p.Height - box.Height, 2); break;
      case ArrangeCommand::SameWidth: box.Width = p.Width; break;
      case ArrangeCommand::SameHeight: box.Height = p.Height; break;
      // These need the whole selection at once, so they run after the loop.
      case ArrangeCommand::DistributeHorizontally:
      case ArrangeCommand::DistributeVertically: break;
    }
  }
  if (command == ArrangeCommand::DistributeHorizontally) Distribute(result, &Box::X, &Box::Width);
  if (command == ArrangeCommand::DistributeVertically) Distribute(result, &Box::Y, &Box::Height);
  return result;
}

SpanLines LinesOf(int start, int length) {
  return {2 * start, 2 * start + length, 2 * (start + length)};
}

AxisSnap SnapSpan(int start, int length, const std::vector<int>& lineTargets,
                  const std::vector<int>& edgeTargets, int reach) {
  const SpanLines lines = LinesOf(start, length);
  AxisSnap best;
  // One more than the reach, so that a target exactly at the reach still counts.
  int bestDistance = reach + 1;
  const auto consider = [&](int moving, const std::vector<int>& targets) {
    for (const int target : targets) {
      const int distance = std::abs(target - moving);
      // On equal distances the earlier candidate stays, so the order of the consider calls below
      // sets the priority: start, centre, end, with lines before edges.
      if (distance >= bestDistance) continue;
      bestDistance = distance;
      // Start 10 and length 5 give a centre of 25; a target of 30 shifts by FloorDiv(5, 2) = 2,
      // which puts the centre at 29 while the guide stays at 30.
      best.Shift = FloorDiv(target - moving, 2);
      best.Guide = SnapLine{target};
    }
  };
  consider(lines.Start, lineTargets);
  consider(lines.Start, edgeTargets);
  consider(lines.Centre, lineTargets);
  consider(lines.End, lineTargets);
  consider(lines.End, edgeTargets);
  return best;
}

// Multiplying first keeps half pixels: 3 screen pixels at zoom 2 reach 3 doubled units, where
// dividing first would give 2. A zoom below 1 counts as 1.
int SnapReach(int screenPixels, int zoom) { return 2 * screenPixels / std::max(1, zoom); }
