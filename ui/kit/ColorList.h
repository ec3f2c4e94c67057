// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drop-down list of the 16 standard colours, each drawn as a swatch followed
// by its name. Colour values are 32-bit integers with red in the low byte,
// then green, then blue (255 is red), the form LCD.INI stores them in.
#include <QColor>
#include <QComboBox>
#include <array>

struct StandardColor {
  const char* name;
  int value;
};

class ColorList : public QComboBox {
  Q_OBJECT

 public:
  explicit ColorList(QWidget* parent = nullptr);

  static const std::array<StandardColor, 16>& StandardColors();

  // The chosen colour. A value that is none of the 16 is kept as it is, with
  // no entry shown, so that it is written back unchanged.
  int ColorValue() const { return value_; }
  // Selects `value`; emits ColorChanged when that changes the list's colour,
  // as a choice by the user does.
  void SetColorValue(int value);

 signals:
  void ColorChanged(int value);

 private:
  void IndexChosen(int index);

  int value_ = 0;  // Black, the first entry
};
