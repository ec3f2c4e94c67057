// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture control: it paints its picture exactly as it is, at its natural
// size from the top-left corner or, with Stretch on, scaled to the control
// without smoothing. Unlike a label it never greys its picture when it or
// its window is disabled (a tool window disables the main window while it
// is open), so the colours on screen are always the picture's own.
#include <QImage>
#include <QWidget>

class QPainter;

class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent = nullptr);

  QImage Picture() const { return picture_; }
  // A null picture leaves the control empty (nothing painted).
  void SetPicture(const QImage& picture);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  // Without Stretch: every picture pixel drawn as a square of `zoom` by
  // `zoom` screen pixels (nearest neighbour, no smoothing).
  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintZoomed(QPainter& painter, const QRect& exposed);

  QImage picture_;
  // One picture row at the zoom, as wide as the widest exposed part painted
  // so far: the only zoomed pixels kept.
  QImage band_;
  bool stretch_ = false;
  int zoom_ = 1;
};
