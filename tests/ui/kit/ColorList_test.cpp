// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-colour list: order, names, values and when it reports a change.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/kit/ColorList.h"
#include "ui/kit/ColorValue.h"

namespace {

TEST(ColorList, OffersTheSixteenStandardColoursInOrder) {
  struct Entry {
    const char* name;
    // Red sits in the low byte, green in the next and blue in the third, so Teal is 128 * 256 +
    // 128 * 65536 = 8421376.
    int value;
    int r, g, b;
  };
  const Entry entries[] = {
      {"Black", 0, 0, 0, 0},           {"Maroon", 128, 128, 0, 0},
      {"Green", 32768, 0, 128, 0},     {"Olive", 32896, 128, 128, 0},
      {"Navy", 8388608, 0, 0, 128},    {"Purple", 8388736, 128, 0, 128},
      {"Teal", 8421376, 0, 128, 128},  {"Gray", 8421504, 128, 128, 128},
      {"Silver", 12632256, 192, 192, 192}, {"Red", 255, 255, 0, 0},
      {"Lime", 65280, 0, 255, 0},      {"Yellow", 65535, 255, 255, 0},
      {"Blue", 16711680, 0, 0, 255},   {"Fuchsia", 16711935, 255, 0, 255},
      {"Aqua", 16776960, 0, 255, 255}, {"White", 16777215, 255, 255, 255},
  };
  ColorList list;
  // Stops the test on a wrong count, since the loop below pairs each row with an entry by index.
  ASSERT_EQ(list.count(), 16);
  for (int i = 0; i < 16; ++i) {
    const Entry& e = entries[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(list.itemText(i), e.name);
    EXPECT_EQ(list.itemData(i).toInt(), e.value);
    EXPECT_EQ(ColorFromValue(e.value), QColor(e.r, e.g, e.b));
    // Together with the line above, this checks the conversion in both directions.
    EXPECT_EQ(ValueFromColor(QColor(e.r, e.g, e.b)), e.value);
    // The swatch shows the colour itself.
    const QImage swatch = list.itemIcon(i).pixmap(list.iconSize()).toImage();
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(e.r, e.g, e.b));
  }
}

TEST(ColorList, ReportsAChangeOnlyWhenTheColourChanges) {
  ColorList list;
  QSignalSpy changes(&list, &ColorList::ColorChanged);
  EXPECT_EQ(list.ColorValue(), 0);
  // A new list already holds 0 (Black), so setting it again must stay silent.
  list.SetColorValue(0);
  EXPECT_EQ(changes.count(), 0);
  list.SetColorValue(255);
  // Fatal on failure, because the next line reads the first recorded signal.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].toInt(), 255);
  EXPECT_EQ(list.currentText(), "Red");
  list.SetColorValue(255);
  EXPECT_EQ(changes.count(), 1);

  // A choice by the user reports the same way.
  list.show();
  // Red is row 9, so one step down lands on row 10, Lime, whose value is 65280.
  QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[1][0].toInt(), 65280);
  EXPECT_EQ(list.ColorValue(), 65280);
}

TEST(ColorList, KeepsAColourOutsideTheList) {
  ColorList list;
  // No entry has this value, so the list has to keep it without a current row, and index -1 must
  // not lose it.
  list.SetColorValue(0x123456);
  EXPECT_EQ(list.ColorValue(), 0x123456);
  EXPECT_EQ(list.currentIndex(), -1);
  // Row 12 is Blue, 255 * 65536 = 16711680; choosing a row replaces the kept colour.
  list.setCurrentIndex(12);
  EXPECT_EQ(list.ColorValue(), 16711680);
}

}  // namespace
