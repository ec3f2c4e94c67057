// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/PictureOverlay.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

PictureOverlay::PictureOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void PictureOverlay::SetZoom(int zoom) {
  zoom_ = std::max(1, zoom);
  update();
}

void PictureOverlay::SetGrid(bool grid) {
  if (grid_ == grid) return;
  grid_ = grid;
  update();
}

void PictureOverlay::SetMarkersShown(bool shown) {
  if (markersShown_ == shown) return;
  markersShown_ = shown;
  update();
}

void PictureOverlay::SetMarkers(std::vector<LcdMarker> markers) {
  if (markersShown_) {
    // Only the squares that were or will be drawn are painted again.
    QRegion changed;
    for (const LcdMarker& m : markers_) changed += MarkerRect(m);
    for (const LcdMarker& m : markers) changed += MarkerRect(m);
    markers_ = std::move(markers);
    update(changed);
    return;
  }
  markers_ = std::move(markers);
}

void PictureOverlay::SetMarkerColour(const QColor& colour) {
  if (markerColour_ == colour) return;
  markerColour_ = colour;
  if (markersShown_) update();
}

QRect PictureOverlay::MarkerRect(const LcdMarker& m) const {
  return QRect(m.left * zoom_, m.top * zoom_, kMarkerWidth * zoom_, kMarkerHeight * zoom_);
}

std::vector<const LcdMarker*> PictureOverlay::MarkersAt(QPoint p) const {
  std::vector<const LcdMarker*> found;
  if (!markersShown_) return found;
  for (auto m = markers_.rbegin(); m != markers_.rend(); ++m)
    if (QRect(m->left, m->top, kMarkerWidth, kMarkerHeight).contains(p)) found.push_back(&*m);
  return found;
}

const LcdMarker* PictureOverlay::MarkerAt(QPoint p) const {
  const std::vector<const LcdMarker*> found = MarkersAt(p);
  return found.empty() ? nullptr : found.front();
}

void PictureOverlay::paintEvent(QPaintEvent* event) {
  const QRect exposed = event->rect();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (grid_ && zoom_ >= kGridZoom) {
    // One screen pixel on the first column and row of every picture pixel:
    // the squares' other pixels keep the picture's colour. Only the lines
    // through the exposed part are drawn.
    const QColor line(128, 128, 128, 120);
    const int z = zoom_;
    for (int x = (exposed.left() + z - 1) / z * z; x <= exposed.right(); x += z)
      painter.fillRect(x, exposed.top(), 1, exposed.height(), line);
    for (int y = (exposed.top() + z - 1) / z * z; y <= exposed.bottom(); y += z)
      painter.fillRect(exposed.left(), y, exposed.width(), 1, line);
  }
  if (markersShown_) {
    // A dark edge around the coloured one keeps a marker readable on light
    // and dark parts of the picture alike.
    for (const LcdMarker& m : markers_) {
      const QRect r = MarkerRect(m);
      if (!r.intersects(exposed)) continue;
      painter.setPen(QColor(0, 0, 0));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      painter.setPen(markerColour_);
      painter.drawRect(r.adjusted(1, 1, -2, -2));
    }
  }
}
