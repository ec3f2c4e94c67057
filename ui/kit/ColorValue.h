// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour values as LCD.INI stores them: a 32-bit integer with red in the low
// byte, then green, then blue (255 is red, 16711680 blue).
#include <QColor>

QColor ColorFromValue(int value);
int ValueFromColor(const QColor& color);
