// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ColorList.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "ui/kit/ColorValue.h"

namespace {

// Fills a combo box with named colours whose packed values travel as item data, and keeps the
// chosen value apart from the current row. SetColorValue and IndexChosen both ignore an equal
// value and store a new one before emitting ColorChanged. Swatches are drawn once per pixel ratio,
// so they stay sharp on scaled screens.
constexpr QSize kSwatch(20, 11);

QPixmap Swatch(const QColor& color, qreal ratio) {
  // At ratio 1.5 this is 30 by 17 device pixels (16.5 rounded), while the painter still works in
  // 20 by 11 units.
  QPixmap pixmap(kSwatch * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 1.0));
  painter.setBrush(color);
  painter.drawRect(QRectF(0.5, 0.5, kSwatch.width() - 1.0, kSwatch.height() - 1.0));
  return pixmap;
}

QIcon SwatchIcon(const QColor& color) {
  QIcon icon;
  for (qreal ratio : {1.0, 1.5, 2.0, 3.0}) icon.addPixmap(Swatch(color, ratio));
  return icon;
}

}  // namespace

const std::array<StandardColor, 16>& ColorList::StandardColors() {
  static const std::array<StandardColor, 16> colors = {{
      {"Black", 0},           {"Maroon", 128},        {"Green", 32768},
      {"Olive", 32896},       {"Navy", 8388608},      {"Purple", 8388736},
      {"Teal", 8421376},      {"Gray", 8421504},      {"Silver", 12632256},
      {"Red", 255},           {"Lime", 65280},        {"Yellow", 65535},
      {"Blue", 16711680},     {"Fuchsia", 16711935},  {"Aqua", 16776960},
      {"White", 16777215},
  }};
  return colors;
}


ColorList::ColorList(QWidget* parent) : QComboBox(parent) {
  setIconSize(kSwatch);
  for (const StandardColor& c : StandardColors())
    addItem(SwatchIcon(ColorFromValue(c.value)), QString::fromLatin1(c.name), c.value);
  setCurrentIndex(0);
  // Connected after the filling, so IndexChosen hears only later changes of row; value_ already
  // matches row 0.
  connect(this, &QComboBox::currentIndexChanged, this, &ColorList::IndexChosen);
}

void ColorList::SetColorValue(int value) {
  if (value == value_) return;
  value_ = value;
  const int index = findData(value);
  {
    // Keeps the combo box's own index signals quiet, so listeners hear of this change through
    // ColorChanged alone.
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);  // -1 for a colour outside the 16
  }
  emit ColorChanged(value_);
}

void ColorList::IndexChosen(int index) {
  if (index < 0) return;
  const int value = itemData(index).toInt();
  if (value == value_) return;
  value_ = value;
  emit ColorChanged(value_);
}
