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
  ScalePicture();
  update();
}

void TImage::SetZoom(int zoom) {
  zoom = std::max(1, zoom);
  if (zoom_ == zoom) return;
  zoom_ = zoom;
  ScalePicture();
  update();
}

void TImage::ScalePicture() {
  if (zoom_ == 1 || picture_.isNull()) {
    zoomed_ = QImage();
    return;
  }
  // Each pixel repeated zoom_ times along its row, each row zoom_ times:
  // exact squares, whatever a scaler would do at the edges.
  const int z = zoom_;
  zoomed_ = QImage(picture_.width() * z, picture_.height() * z, QImage::Format_RGB32);
  for (int y = 0; y < picture_.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
    auto* first = reinterpret_cast<QRgb*>(zoomed_.scanLine(y * z));
    for (int x = 0; x < picture_.width(); ++x)
      std::fill_n(first + static_cast<std::ptrdiff_t>(x) * z, z, from[x]);
    for (int r = 1; r < z; ++r)
      std::memcpy(zoomed_.scanLine(y * z + r), first, static_cast<std::size_t>(zoomed_.bytesPerLine()));
  }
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
  // Only what is exposed: a drag repaints the strip the outline left.
  const QImage& shown = zoomed_.isNull() ? picture_ : zoomed_;
  const QRect exposed = event->rect() & shown.rect();
  painter.drawImage(exposed.topLeft(), shown, exposed);
}
