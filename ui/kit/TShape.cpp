// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/TShape.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

TShape::TShape(QWidget* parent) : QWidget(parent) {
  // Nothing but the outline and, when asked, the fill is painted.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void TShape::SetPenColor(const QColor& colour) {
  if (penColor_ == colour) return;
  penColor_ = colour;
  update();
}

void TShape::SetPenStyle(PenStyle style) {
  if (penStyle_ == style) return;
  penStyle_ = style;
  update();
}

void TShape::SetBrushColor(const QColor& colour) {
  if (brushColor_ == colour) return;
  brushColor_ = colour;
  update();
}

void TShape::SetBrushStyle(BrushStyle style) {
  if (brushStyle_ == style) return;
  brushStyle_ = style;
  update();
}

void TShape::SetHint(const QString& hint) {
  hint_ = hint;
  UpdateToolTip();
}

void TShape::SetShowHint(bool show) {
  showHint_ = show;
  UpdateToolTip();
}

void TShape::UpdateToolTip() { setToolTip(showHint_ ? hint_ : QString()); }

void TShape::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // A one-pixel pen on the outermost pixels of the rectangle; the fill
  // covers what lies inside the pen.
  if (brushStyle_ == BrushStyle::Solid && width() > 2 && height() > 2)
    painter.fillRect(1, 1, width() - 2, height() - 2, brushColor_);
  QPen pen(penColor_);
  pen.setWidth(0);
  pen.setCosmetic(true);
  if (penStyle_ == PenStyle::Dot) {
    // Every other pixel, so a dotted outline reads as dotted at any size.
    pen.setDashPattern({1.0, 1.0});
  }
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  if (width() == 1 || height() == 1)
    painter.drawLine(0, 0, width() - 1, height() - 1);
  else
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void TShape::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(this, event);
  event->accept();
}

void TShape::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(this, event);
  event->accept();
}

void TShape::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(this, event);
  event->accept();
}
