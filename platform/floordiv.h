// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Division that rounds toward minus infinity, where C++ rounds toward zero.
// Places left of or above the picture are negative, and a zoomed drag, an
// LCD marker line or a centring must keep to the same grid there as on the
// picture: -3 / 2 is -2 here, never -1.
template <class Int>
constexpr Int FloorDiv(Int value, Int by) {
  const Int q = value / by;
  return (value % by != 0 && (value < 0) != (by < 0)) ? q - 1 : q;
}
