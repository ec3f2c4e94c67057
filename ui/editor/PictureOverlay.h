// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the mask window draws over the picture and under the outlines: the
// pixel grid at zoom 4x and above, and a small marker at the place of every
// LCD text position. It takes no mouse events: the mask window finds the
// marker under the mouse with MarkerAt.
#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>
#include <vector>

#include "mask/ElementList.h"

class PictureOverlay : public QWidget {
 public:
  // The grid is drawn from this zoom up; below it the lines would hide the
  // picture.
  static constexpr int kGridZoom = 4;
  // A marker's size in picture pixels.
  static constexpr int kMarkerWidth = 8;
  static constexpr int kMarkerHeight = 6;

  explicit PictureOverlay(QWidget* parent = nullptr);

  void SetZoom(int zoom);
  bool Grid() const { return grid_; }
  void SetGrid(bool grid);
  bool MarkersShown() const { return markersShown_; }
  void SetMarkersShown(bool shown);
  // The markers to draw, in picture pixels; the chosen entry is left out by
  // the caller, since the LCDText marker stands for it.
  void SetMarkers(std::vector<LcdMarker> markers);
  const std::vector<LcdMarker>& Markers() const { return markers_; }
  // A colour apart from the outlines' own.
  void SetMarkerColour(const QColor& colour);
  QColor MarkerColour() const { return markerColour_; }

  // The marker whose square holds the picture point, the last drawn (the
  // one on top) first; nullptr where there is none or markers are hidden.
  const LcdMarker* MarkerAt(QPoint picturePoint) const;
  // Every marker whose square holds the point, top first.
  std::vector<const LcdMarker*> MarkersAt(QPoint picturePoint) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect MarkerRect(const LcdMarker& marker) const;
  void ShowWhenDrawing();
  // One band of grid lines, one picture row high, at least `width` wide.
  const QImage& GridTile(int width);

  int zoom_ = 1;
  bool grid_ = false;
  bool markersShown_ = false;
  std::vector<LcdMarker> markers_;
  QColor markerColour_{0, 230, 230};
  QImage gridTile_;
};
