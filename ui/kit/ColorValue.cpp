// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ColorValue.h"

// Converts between packed integers and QColor, dropping alpha; 8388736 (0x800080) gives red 128,
// green 0, blue 128.
QColor ColorFromValue(int value) {
  const auto v = static_cast<unsigned>(value);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

int ValueFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}
