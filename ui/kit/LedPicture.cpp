// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/LedPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Paints round lamps from three tones each: a highlight, a body colour and a rim. PaintLed does
// the drawing for both users: DrawLed, which makes the single pictures that Led caches, and
// Background, which puts unlit lamps straight onto a panel. A lamp picture and a socket therefore
// line up pixel for pixel when placed at the same corner.
struct Tones {
  QColor highlight, body, rim;
};

Tones TonesOf(LedPicture::Colour colour) {
  switch (colour) {
    case LedPicture::Colour::Green: return {QColor(200, 255, 200), QColor(20, 210, 40), QColor(0, 80, 10)};
    case LedPicture::Colour::Amber: return {QColor(255, 245, 190), QColor(255, 170, 0), QColor(120, 60, 0)};
    case LedPicture::Colour::Red: return {QColor(255, 200, 200), QColor(235, 20, 20), QColor(100, 0, 0)};
    case LedPicture::Colour::Unlit: break;
  }
  return {QColor(110, 110, 110), QColor(55, 55, 55), QColor(20, 20, 20)};
}

void PaintLed(QPainter& p, QPointF topLeft, LedPicture::Colour colour) {
  const Tones tones = TonesOf(colour);
  const qreal size = LedPicture::Size;
  // The half-pixel inset keeps the one-pixel outline inside the lamp's square: at size 11 the
  // ellipse runs from 0.5 to 10.5.
  const QRectF body(topLeft.x() + 0.5, topLeft.y() + 0.5, size - 1, size - 1);
  // Light falls from the upper left: the hot spot sits off centre.
  QRadialGradient gradient(body.center(), size / 2.0,
                           body.center() - QPointF(size * 0.18, size * 0.18));
  gradient.setColorAt(0.0, tones.highlight);
  gradient.setColorAt(0.45, tones.body);
  gradient.setColorAt(1.0, tones.rim);
  p.setBrush(gradient);
  p.setPen(QPen(QColor(15, 15, 15), 1));
  p.drawEllipse(body);
}

QPixmap DrawLed(LedPicture::Colour colour) {
  QPixmap picture(LedPicture::Size, LedPicture::Size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, true);
  PaintLed(p, QPointF(0, 0), colour);
  return picture;
}

}  // namespace

const QPixmap& LedPicture::Led(Colour colour) {
  // All four are drawn on the first call and live until the program ends, so the returned
  // references stay valid. That call needs a running QGuiApplication, as QPixmap does.
  static const QPixmap green = DrawLed(Colour::Green);
  static const QPixmap amber = DrawLed(Colour::Amber);
  static const QPixmap red = DrawLed(Colour::Red);
  static const QPixmap unlit = DrawLed(Colour::Unlit);
  switch (colour) {
    case Colour::Green: return green;
    case Colour::Amber: return amber;
    case Colour::Red: return red;
    case Colour::Unlit: break;
  }
  return unlit;
}

QPixmap LedPicture::Background(QSize size, const std::vector<QPoint>& sockets) {
  QPixmap picture(size);
  QPainter p(&picture);
  QLinearGradient panel(0, 0, 0, size.height());
  panel.setColorAt(0.0, QColor(52, 52, 58));
  panel.setColorAt(1.0, QColor(22, 22, 26));
  // A new QPixmap of a given size has undefined contents, so the gradient must cover all of it.
  p.fillRect(picture.rect(), panel);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const QPoint& socket : sockets) {
    // A faint bezel around each lamp, then the dark lamp itself.
    p.setPen(Qt::NoPen);
    // Set again for each socket, because PaintLed leaves its own pen and brush behind.
    p.setBrush(QColor(10, 10, 12));
    p.drawEllipse(QRectF(socket.x() - 1, socket.y() - 1, Size + 2, Size + 2));
    PaintLed(p, socket, Colour::Unlit);
  }
  return picture;
}
