// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A check box drawn from two small pictures of our own (checked, unchecked)
// instead of the style's indicator: a 15-pixel box with a raised one-pixel
// bevel, the caption 5 pixels to its right.
//
// Its click event, `Click`, fires on every change of the checked state: a
// mouse click released inside the control, the Space key, or a change made
// from code (setChecked).
#include <QAbstractButton>
#include <QPixmap>

class TJCheck : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TJCheck(const QString& caption = QString(), QWidget* parent = nullptr);

  static constexpr int BoxSize = 15;
  static constexpr int CaptionGap = 5;

  // The two pictures (13 x 13, transparent where the button face would show).
  static const QPixmap& CheckedPicture();
  static const QPixmap& UncheckedPicture();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void Click(bool checked);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
