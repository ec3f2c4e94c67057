// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/TShape.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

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

void TShape::SetHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  update();
}

void TShape::UpdateToolTip() { setToolTip(showHint_ ? hint_ : QString()); }

void TShape::SetPenWidth(int width) {
  width = std::max(1, width);
  if (penWidth_ == width) return;
  penWidth_ = width;
  update();
}

void TShape::SetSelectionFrame(bool shown) {
  if (selectionFrame_ == shown) return;
  selectionFrame_ = shown;
  update();
}

void TShape::paintEvent(QPaintEvent* event) {
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  PaintOutline(painter, event->rect());
  if (selectionFrame_) PaintSelectionFrame(painter, event->rect());
}

void TShape::PaintOutline(QPainter& painter, const QRect& exposed) {
  // Whole pixels filled, never a stroked line: a line cut by the clip of a
  // partly hidden shape loses its end pixels.
  const int pen = penWidth_;
  const QRect inside = rect().adjusted(pen, pen, -pen, -pen);
  if (brushStyle_ == BrushStyle::Solid && !inside.isEmpty())
    painter.fillRect(inside & exposed, brushColor_);
  if (highlighted_ && !inside.isEmpty()) {
    QColor wash = penColor_;
    wash.setAlpha(60);
    painter.fillRect(inside & exposed, wash);
  }
  if (inside.isEmpty()) {  // all outline
    if (penStyle_ == PenStyle::Solid) {
      painter.fillRect(rect() & exposed, penColor_);
      return;
    }
  }
  // The four edges: top and bottom across the whole width, left and right
  // between them.
  const QRect edges[] = {
      {0, 0, width(), pen},
      {0, height() - pen, width(), pen},
      {0, pen, pen, std::max(0, height() - 2 * pen)},
      {width() - pen, pen, pen, std::max(0, height() - 2 * pen)},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const QRect part = edges[i] & rect() & exposed;
    if (part.isEmpty()) continue;
    if (penStyle_ == PenStyle::Solid) {
      painter.fillRect(part, penColor_);
      continue;
    }
    // Dotted: dots of the pen's width with gaps as wide, counted from the
    // edge's start, so a dotted outline reads as dotted at any size.
    const bool across = i < 2;
    const int from = across ? part.left() : part.top();
    const int to = across ? part.right() : part.bottom();
    for (int dot = from / (2 * pen) * (2 * pen); dot <= to; dot += 2 * pen) {
      const int begin = std::max(dot, from);
      const int end = std::min(dot + pen - 1, to);
      if (begin > end) continue;
      painter.fillRect(across ? QRect(begin, part.top(), end - begin + 1, part.height())
                              : QRect(part.left(), begin, part.width(), end - begin + 1),
                       penColor_);
    }
  }
}

void TShape::PaintSelectionFrame(QPainter& painter, const QRect& exposed) const {
  // Dashes of twice the pen's width, black and white by turns along each
  // edge, one pen width inside the outline.
  const int pen = penWidth_;
  const QRect frame = rect().adjusted(pen, pen, -pen, -pen);
  if (frame.isEmpty()) return;
  const int dash = 2 * pen;
  const auto dashes = [&](const QRect& edge, bool across) {
    const int from = across ? edge.left() : edge.top();
    const int to = across ? edge.right() : edge.bottom();
    for (int at = from; at <= to; at += dash) {
      const int length = std::min(dash, to - at + 1);
      const QRect part = across ? QRect(at, edge.top(), length, edge.height())
                                : QRect(edge.left(), at, edge.width(), length);
      painter.fillRect(part & exposed, ((at - from) / dash) % 2 ? Qt::white : Qt::black);
    }
  };
  const int w = std::min(pen, frame.width());
  const int h = std::min(pen, frame.height());
  dashes({frame.left(), frame.top(), frame.width(), h}, true);
  dashes({frame.left(), frame.bottom() - h + 1, frame.width(), h}, true);
  dashes({frame.left(), frame.top(), w, frame.height()}, false);
  dashes({frame.right() - w + 1, frame.top(), w, frame.height()}, false);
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
