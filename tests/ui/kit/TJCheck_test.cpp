// SPDX-License-Identifier: GPL-3.0-or-later
// The picture check box of the driver aids.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "ui/kit/TJCheck.h"

namespace {

TEST(TJCheck, ClickFiresOnEveryChangeOfItsState) {
  TJCheck box(QStringLiteral("Auto Brakes"));
  box.setGeometry(0, 0, 81, 20);
  box.show();
  QSignalSpy clicks(&box, &TJCheck::Click);
  const QPoint inside = box.rect().center();

  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_TRUE(box.isChecked());
  // Released outside the control: no change, no event.
  QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
  EXPECT_TRUE(box.isChecked());
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_FALSE(box.isChecked());
  box.setChecked(true);   // from code
  box.setChecked(true);   // no change, no event
  ASSERT_EQ(clicks.count(), 3);
  EXPECT_EQ(clicks[0][0].toBool(), true);
  EXPECT_EQ(clicks[1][0].toBool(), false);
  EXPECT_EQ(clicks[2][0].toBool(), true);
  box.close();
}

TEST(TJCheck, DrawsItsBoxFromTwoPictures) {
  const QImage checked = TJCheck::CheckedPicture().toImage();
  const QImage unchecked = TJCheck::UncheckedPicture().toImage();
  ASSERT_EQ(checked.size(), QSize(13, 13));
  EXPECT_NE(checked, unchecked);

  // The control shows the picture of its state, and its caption beside it.
  TJCheck box(QStringLiteral("Ideal Line"));
  box.resize(81, 20);
  const QImage off = box.grab().toImage();
  box.setChecked(true);
  const QImage on = box.grab().toImage();
  EXPECT_NE(on.copy(0, 0, TJCheck::BoxSize, 20), off.copy(0, 0, TJCheck::BoxSize, 20));
  EXPECT_EQ(on.copy(TJCheck::BoxSize, 0, 81 - TJCheck::BoxSize, 20),
            off.copy(TJCheck::BoxSize, 0, 81 - TJCheck::BoxSize, 20));
}

}  // namespace
