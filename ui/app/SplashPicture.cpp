// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/SplashPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// A top-to-bottom blend from `top` at y0 to `bottom` at y1, as every shaded
// part of the picture is drawn.
QLinearGradient Vertical(qreal x, qreal y0, qreal y1, const QColor& top, const QColor& bottom) {
  // Both ends share the same x, so the blend runs straight down and x has no effect on the
  // colours. Above y0 and below y1 the end colours simply continue.
  QLinearGradient g(x, y0, x, y1);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

}  // namespace

QPixmap DrawSplashPicture(qreal ratio) {
  const QSize size(200, 150);
  // Everything below is drawn in 200 x 150 units. With a ratio of 1.5 the pixmap holds 300 x 225
  // pixels. The ratio must be set before the painter starts, which then scales the units itself.
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::black);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  // Sky, grass and the track running to the horizon.
  p.fillRect(QRectF(0, 0, 200, 78), Vertical(0, 0, 78, QColor(8, 18, 48), QColor(64, 112, 170)));
  // The grass starts at 74, over the last 4 units of the sky, so no gap shows at the horizon.
  p.fillRect(QRectF(0, 74, 200, 76), Vertical(0, 74, 150, QColor(44, 96, 40), QColor(24, 64, 24)));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(88, 90, 96));
  p.drawPolygon(QPolygonF({{93, 74}, {107, 74}, {196, 150}, {4, 150}}));
  // Kerbs along both edges.
  for (int i = 0; i < 8; ++i) {
    // Strip i covers the part t0 to t1 of the way from horizon to bottom edge, along the track's
    // own corners: 93 - 89 = 4, 107 + 89 = 196, 74 + 76 = 150. For i = 4, t0 is 0.5, so the strip
    // starts at y 112 with edges at 48.5 and 151.5 and is 4 wide. Change the track polygon and
    // these numbers together.
    const double t0 = i / 8.0, t1 = (i + 1) / 8.0;
    p.setBrush(i % 2 ? QColor(240, 240, 240) : QColor(210, 30, 30));
    const double y0 = 74 + 76 * t0, y1 = 74 + 76 * t1;
    const double l0 = 93 - 89 * t0, l1 = 93 - 89 * t1, r0 = 107 + 89 * t0, r1 = 107 + 89 * t1;
    const double w0 = 1 + 6 * t0, w1 = 1 + 6 * t1;
    p.drawPolygon(QPolygonF({{l0, y0}, {l0 + w0, y0}, {l1 + w1, y1}, {l1, y1}}));
    p.drawPolygon(QPolygonF({{r0 - w0, y0}, {r0, y0}, {r1, y1}, {r1 - w1, y1}}));
  }

  // The cockpit: the monocoque's rim, the mirrors, the wheel with its LEDs
  // and the LCD.
  QPainterPath body;
  body.moveTo(0, 150);
  body.lineTo(0, 108);
  // Both curves meet at (100, 90) with level control points, which keeps the rim smooth at its
  // top.
  body.cubicTo(34, 94, 62, 90, 100, 90);
  body.cubicTo(138, 90, 166, 94, 200, 108);
  body.lineTo(200, 150);
  body.closeSubpath();
  p.setBrush(Vertical(0, 90, 150, QColor(58, 62, 70), QColor(14, 14, 18)));
  p.setPen(QPen(QColor(170, 20, 24), 2.0));
  p.drawPath(body);

  for (double x : {6.0, 166.0}) {
    // Set again in each pass, because the glass of the first mirror switches the pen off.
    p.setPen(QPen(QColor(20, 20, 24), 1.5));
    p.setBrush(QColor(170, 20, 24));
    p.drawRoundedRect(QRectF(x, 86, 28, 13), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(x, 88, 97, QColor(150, 190, 230), QColor(60, 90, 120)));
    p.drawRoundedRect(QRectF(x + 3, 88.5, 22, 8), 3.5, 3.5);
  }

  QPainterPath wheel;
  wheel.addRoundedRect(QRectF(50, 100, 100, 46), 16, 16);
  QPainterPath grips;
  grips.addRoundedRect(QRectF(44, 108, 18, 34), 7, 7);
  grips.addRoundedRect(QRectF(138, 108, 18, 34), 7, 7);
  p.setPen(QPen(QColor(110, 112, 120), 1.2));
  p.setBrush(QColor(28, 28, 32));
  p.drawPath(wheel);
  p.setBrush(QColor(46, 46, 52));
  p.drawPath(grips);

  const QColor leds[] = {QColor(40, 220, 80), QColor(40, 220, 80), QColor(40, 220, 80),
                         QColor(250, 200, 20), QColor(250, 200, 20), QColor(240, 40, 40),
                         QColor(240, 40, 40)};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    p.setBrush(leds[i]);
    // Centres run from 73 to 127, symmetric about x = 100. The loop count must match the array.
    p.drawEllipse(QPointF(73 + i * 9, 106.5), 2.6, 2.6);
  }

  const QRectF lcd(74, 113, 52, 22);
  p.setPen(QPen(QColor(120, 124, 130), 1.0));
  p.setBrush(QColor(14, 40, 18));
  p.drawRect(lcd);
  QFont lcdFont("DejaVu Sans Mono");
  lcdFont.setPixelSize(9);
  lcdFont.setBold(true);
  p.setFont(lcdFont);
  p.setPen(QColor(120, 255, 110));
  // The insets split the display into two rows of 10 units, y 114 to 124 and 124 to 134. "P1" and
  // "6" share the lower one, aligned to opposite sides.
  p.drawText(lcd.adjusted(3, 1, -3, -11), Qt::AlignLeft | Qt::AlignVCenter, "LAP 12");
  p.drawText(lcd.adjusted(3, 11, -3, -1), Qt::AlignLeft | Qt::AlignVCenter, "P1");
  p.drawText(lcd.adjusted(3, 11, -3, -1), Qt::AlignRight | Qt::AlignVCenter, "6");
  p.setPen(QPen(QColor(210, 210, 215), 1.0));
  p.setBrush(QColor(200, 30, 30));
  p.drawEllipse(QPointF(62, 124), 3, 3);
  p.setBrush(QColor(40, 90, 220));
  p.drawEllipse(QPointF(138, 124), 3, 3);

  // The product name.
  QFont title("DejaVu Sans");
  title.setPixelSize(31);
  title.setBold(true);
  title.setItalic(true);
  QPainterPath name;
  name.addText(0, 0, title, "Velmora");
  const QRectF bounds = name.boundingRect();
  // Centred by its measured outline, so the name stays in the middle whatever font is substituted;
  // its baseline lands on y = 38.
  name.translate(100 - bounds.center().x(), 38);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  // The shadow goes first, so that the name covers all but its offset edge.
  p.drawPath(name.translated(1.5, 1.5));
  p.setBrush(Vertical(0, 14, 40, QColor(255, 255, 255), QColor(196, 208, 224)));
  p.setPen(QPen(QColor(170, 20, 24), 1.0));
  p.drawPath(name);

  QFont sub("DejaVu Sans");
  sub.setPixelSize(9);
  sub.setBold(true);
  sub.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(sub);
  p.setPen(QColor(250, 200, 60));
  p.drawText(QRectF(0, 43, 200, 12), Qt::AlignHCenter | Qt::AlignVCenter, "PROFESSIONAL");
  return pixmap;
}
