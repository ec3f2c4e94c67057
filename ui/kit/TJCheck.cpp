// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/TJCheck.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Draws a check box by hand: a raised bevel, a picture inside it, a caption and a focus frame. The
// two pictures are painted once and shared by all controls, and paintEvent picks one by the
// checked state that QAbstractButton keeps. Box and caption positions come from BoxSize and
// CaptionGap, which sizeHint uses too, so the two methods must change together.
constexpr int kPictureSize = TJCheck::BoxSize - 2;  // inside the bevel

QPixmap DrawPicture(bool checked) {
  QPixmap picture(kPictureSize, kPictureSize);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The well: white, with a thin dark inner frame.
  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, 0.5, kPictureSize - 1, kPictureSize - 1));
  if (checked) {
    // A bold tick, dark green, corner to corner.
    QPainterPath tick;
    // The points are fixed pixels within the picture, so they do not follow a change of BoxSize.
    tick.moveTo(2.5, 6.5);
    tick.lineTo(5.2, 9.5);
    tick.lineTo(10.5, 2.8);
    p.setPen(QPen(QColor(0, 110, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  }
  return picture;
}

}  // namespace

TJCheck::TJCheck(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
  setText(caption);
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  // toggled also fires when code calls setChecked, so Click follows every change of state and not
  // just the mouse.
  connect(this, &QAbstractButton::toggled, this, &TJCheck::Click);
}

const QPixmap& TJCheck::CheckedPicture() {
  static const QPixmap picture = DrawPicture(true);
  return picture;
}

const QPixmap& TJCheck::UncheckedPicture() {
  static const QPixmap picture = DrawPicture(false);
  return picture;
}

QSize TJCheck::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const int textWidth = metrics.horizontalAdvance(text());
  // The 2 extra pixels of width leave room for the focus frame, which reaches one pixel past the
  // text on either side.
  return QSize(BoxSize + CaptionGap + textWidth + 2, qMax(BoxSize, metrics.height()) + 2);
}

// A layout may squeeze the caption away, but not the box.
QSize TJCheck::minimumSizeHint() const { return QSize(BoxSize, BoxSize); }

void TJCheck::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int boxTop = (height() - BoxSize) / 2;
  const QRect box(0, boxTop, BoxSize, BoxSize);

  // Raised bevel, one pixel: light on top and left, dark on bottom and right.
  const QPalette& pal = palette();
  p.fillRect(box, pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(box.topLeft(), box.topRight());
  p.drawLine(box.topLeft(), box.bottomLeft());
  // Drawn after the light edges, so the dark tone wins at the two corners they share.
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(box.bottomLeft(), box.bottomRight());
  p.drawLine(box.topRight(), box.bottomRight());

  const QPixmap& picture = isChecked() ? CheckedPicture() : UncheckedPicture();
  p.drawPixmap(box.left() + 1, box.top() + 1, picture);
  // A translucent black over the picture shows the press; the inset of 1 leaves the bevel
  // unshaded.
  if (isDown()) p.fillRect(box.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 40));

  const QRect textRect(BoxSize + CaptionGap, 0, width() - BoxSize - CaptionGap, height());
  p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());

  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Hugs the text, but is capped at the caption area when the control is narrower than its text.
    focus.rect = QRect(textRect.left() - 1, textRect.top() + 1,
                       qMin(textWidth + 2, textRect.width()), textRect.height() - 2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
}
