// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/TImage.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture) {
  // 32-bit colour: an 8-bit picture maps every index to its palette entry
  // exactly, and painting never dithers.
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  update();
}

void TImage::SetZoom(int zoom) {
  zoom = std::max(1, zoom);
  if (zoom_ == zoom) return;
  zoom_ = zoom;
  update();
}

void TImage::SetStretch(bool stretch) {
  if (stretch_ == stretch) return;
  stretch_ = stretch;
  update();
}

void TImage::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (stretch_) {
    painter.drawImage(rect(), picture_);
    return;
  }
  // Only what is exposed: a drag repaints the strip the outline left, a
  // zoomed view the part that is scrolled into sight.
  const QRect exposed = event->rect() & QRect(0, 0, picture_.width() * zoom_, picture_.height() * zoom_);
  if (exposed.isEmpty()) return;
  if (zoom_ == 1) {
    painter.drawImage(exposed.topLeft(), picture_, exposed);
    return;
  }
  PaintZoomed(painter, exposed);
}

void TImage::PaintZoomed(QPainter& painter, const QRect& exposed) {
  // Scaled while painting, one picture row at a time: the row's exposed
  // pixels each repeated zoom_ times, that line repeated for the screen
  // rows the picture row covers. Exact squares, whatever a scaler would do
  // at the edges of a clipped rectangle, and no copy of the whole picture
  // at the zoomed size (at 8x that is 78 MB, of which a fifth is on screen).
  const int z = zoom_;
  const int width = exposed.width();
  if (band_.width() < width || band_.height() < z) band_ = QImage(width, z, QImage::Format_RGB32);
  const int firstColumn = exposed.left() / z;
  const int lastColumn = exposed.right() / z;
  for (int top = exposed.top(); top <= exposed.bottom();) {
    const int row = top / z;
    const int rows = std::min((row + 1) * z, exposed.bottom() + 1) - top;
    const auto* from = reinterpret_cast<const QRgb*>(picture_.constScanLine(row));
    auto* line = reinterpret_cast<QRgb*>(band_.scanLine(0));
    QRgb* at = line;
    for (int column = firstColumn; column <= lastColumn; ++column) {
      // The first and the last column may be cut by the exposed edges.
      const int begin = std::max(column * z, exposed.left());
      const int end = std::min((column + 1) * z, exposed.right() + 1);
      at = std::fill_n(at, end - begin, from[column]);
    }
    const auto lineBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    for (int r = 1; r < rows; ++r) std::memcpy(band_.scanLine(r), line, lineBytes);
    painter.drawImage(QPoint(exposed.left(), top), band_, QRect(0, 0, width, rows));
    top += rows;
  }
}
