// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/PictureOverlay.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

PictureOverlay::PictureOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  ShowWhenDrawing();
}

void PictureOverlay::SetZoom(int zoom) {
  zoom_ = std::max(1, zoom);
  ShowWhenDrawing();
  update();
}

void PictureOverlay::SetGrid(bool grid) {
  if (grid_ == grid) return;
  grid_ = grid;
  ShowWhenDrawing();
  update();
}

void PictureOverlay::SetMarkersShown(bool shown) {
  if (markersShown_ == shown) return;
  markersShown_ = shown;
  ShowWhenDrawing();
  update();
}

void PictureOverlay::ShowWhenDrawing() {
  // With nothing to draw the layer is hidden: the picture and the outlines
  // are painted exactly as without it.
  setVisible(markersShown_ || (grid_ && zoom_ >= kGridZoom));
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

const QImage& PictureOverlay::GridTile(int width) {
  const int z = zoom_;
  if (gridTile_.height() == z && gridTile_.width() >= width) return gridTile_;
  const QColor line(128, 128, 128, 120);
  gridTile_ = QImage(std::max(width, gridTile_.width()), z, QImage::Format_ARGB32_Premultiplied);
  gridTile_.fill(Qt::transparent);
  QPainter painter(&gridTile_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(0, 0, gridTile_.width(), 1, line);
  for (int x = 0; x < gridTile_.width(); x += z) painter.fillRect(x, 1, 1, z - 1, line);
  return gridTile_;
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
    // the squares' other pixels keep the picture's colour. The lines are
    // laid as bands of one picture row each, cut from one prepared tile: a
    // translucent line one pixel wide costs the painter a span per screen
    // row, about 20 times the whole tile.
    const int z = zoom_;
    const int left = exposed.left() / z * z;
    const int width = exposed.right() + 1 - left;
    const QImage& tile = GridTile(width);
    for (int top = exposed.top() / z * z; top <= exposed.bottom(); top += z)
      painter.drawImage(QPoint(left, top), tile, QRect(0, 0, width, z));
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
