// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/ToolBarPicture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

void MaskOutline(QPainter& p, const QRectF& r) {
  QPen pen(QColor(220, 30, 30), 1.6);
  pen.setStyle(Qt::DashLine);
  // Dash lengths count in pen widths: 2.0 x 1.6 gives strokes of 3.2 units and 1.2 x 1.6 gaps of
  // 1.92. The empty brush keeps what lies beneath visible. Pen and brush stay changed for the
  // caller.
  pen.setDashPattern({2.0, 1.2});
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
}

void Folder(QPainter& p) {
  p.setPen(QPen(QColor(128, 90, 16), 1.2));
  p.setBrush(QColor(226, 176, 64));
  p.drawPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7.5}, {21, 7.5}, {21, 20}, {2, 20}}));
  p.setBrush(QColor(248, 210, 110));
  // The front flap is drawn last, over the back with its tab.
  p.drawPolygon(QPolygonF({{2, 20}, {5.5, 11}, {23, 11}, {20, 20}}));
}

// The game's program: a dark box with text lines.
void ProgramBox(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(30, 30, 30), 1.2));
  p.setBrush(QColor(80, 84, 92));
  p.drawRoundedRect(r, 1.5, 1.5);
  p.setPen(QPen(QColor(235, 235, 235), 1.3));
  for (int i = 0; i < 4; ++i) {
    // The spacing is fixed and does not follow the height of `r`: a box with its top at 3 gets
    // lines at 6.5, 9.7, 12.9 and 16.1. Odd lines end 2 units shorter.
    const double y = r.top() + 3.5 + i * 3.2;
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2 - (i % 2) * 2, y));
  }
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
  p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
  // The head is built along x only, so both points need the same y. For an arrow from (13, 8) to
  // (3, 8), dir is -1: the shaft stops at x = 6 and the head spans 8 to 3. Stopping short keeps
  // the shaft's round cap from showing past the tip.
  const double dir = to.x() > from.x() ? 1 : -1;
  p.drawLine(from, to - QPointF(dir * 3, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF({to, {to.x() - dir * 5, to.y() - 4.5}, {to.x() - dir * 5, to.y() + 4.5}}));
}

}  // namespace

QIcon ToolBarPicture::Icon(Kind kind) {
  // The icon's resource sits in a static library: make sure it is linked in.
  Q_INIT_RESOURCE(velmora);
  // QIcon takes ownership of the engine, so it must not be deleted here.
  return QIcon(new ToolBarPicture(kind));
}

QImage ToolBarPicture::Render(const QSize& devicePixels, QIcon::Mode mode) const {
  QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and the shapes leave much of the area uncovered.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are rewritten below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24 x 24 grid used by Draw to the requested size. Width and height scale separately,
    // so a size that is not square stretches the picture.
    p.scale(devicePixels.width() / 24.0, devicePixels.height() / 24.0);
    Draw(p);
  }
  if (mode == QIcon::Disabled) {
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        // Opaque red (220, 30, 30) becomes alpha 102 and grey 38. Grey never exceeds alpha, as the
        // premultiplied format requires, because both are scaled alike.
        const int a = qAlpha(line[x]) * 2 / 5;
        const int g = qGray(line[x]) * 2 / 5;  // premultiplied like the alpha
        line[x] = qRgba(g, g, g, a);
      }
    }
  }
  return image;
}

void ToolBarPicture::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  // `rect` is in logical units: 24 x 24 at a ratio of 2 is rendered as 48 x 48 pixels, then drawn
  // back into `rect` without losing sharpness.
  QImage image = Render(rect.size() * ratio, mode);
  image.setDevicePixelRatio(ratio);
  painter->drawImage(rect, image);
}

QPixmap ToolBarPicture::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return scaledPixmap(size, mode, state, 1.0);
}

QPixmap ToolBarPicture::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                                     qreal scale) {
  // `size` comes in device pixels already.
  QImage image = Render(size, mode);
  // The scale only labels the finished image and does not change its pixel count: 48 pixels at
  // scale 2 are shown 24 units wide.
  image.setDevicePixelRatio(scale);
  return QPixmap::fromImage(image);
}

void ToolBarPicture::Draw(QPainter& p) const {
  // The helpers leave their pen and brush behind, so a case sets its own before drawing further
  // shapes.
  switch (kind_) {
    case LoadMask:
      Folder(p);
      MaskOutline(p, QRectF(9.5, 13, 8, 4.5));
      break;
    case SaveMask:
      p.setPen(QPen(QColor(22, 50, 96), 1.2));
      p.setBrush(QColor(58, 110, 182));
      p.drawPolygon(QPolygonF({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(214, 220, 230));
      p.drawRect(QRectF(7, 3.6, 9, 5.5));
      p.setBrush(QColor(58, 110, 182));
      // Painted in the body's blue, so it looks like an opening in the light plate.
      p.drawRect(QRectF(12.5, 4.6, 2, 3.5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5.5, 11.5, 13, 8.5));
      MaskOutline(p, QRectF(7.5, 13.5, 9, 4.5));
      break;
    case ImportFromGP2:
      ProgramBox(p, QRectF(14, 3, 8.5, 17));
      MaskOutline(p, QRectF(1.5, 13, 8, 8));
      // Points from the program box to the left, above the mask outline. The export picture below
      // swaps the rows and points towards the box.
      Arrow(p, QPointF(13, 8), QPointF(3, 8), QColor(30, 150, 50));
      break;
    case ExportToGP2:
      MaskOutline(p, QRectF(1.5, 3, 8, 8));
      ProgramBox(p, QRectF(14, 3, 8.5, 17));
      Arrow(p, QPointF(2, 16), QPointF(13.5, 16), QColor(214, 110, 20));
      break;
    case LaunchGP2: {
      p.setPen(QPen(QColor(90, 60, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 3), QPointF(4, 22));
      const double cell = 4.0;
      p.setPen(Qt::NoPen);
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
          // Colours alternate by the parity of row plus column, starting with black at the top
          // left.
          p.setBrush((row + col) % 2 ? Qt::white : Qt::black);
          p.drawRect(QRectF(5 + col * cell, 3 + row * cell, cell, cell));
        }
      p.setPen(QPen(QColor(40, 40, 40), 0.8));
      p.setBrush(Qt::NoBrush);
      // Drawn after the squares, so the white ones at the border keep a visible edge.
      p.drawRect(QRectF(5, 3, 4 * cell, 3 * cell));
      break;
    }
    case LaunchGraphics: {
      QPainterPath palette;
      palette.addEllipse(QRectF(1.5, 4, 19, 15));
      QPainterPath hole;
      hole.addEllipse(QRectF(11, 12.5, 4, 3.5));
      p.setPen(QPen(QColor(120, 80, 30), 1.1));
      p.setBrush(QColor(232, 190, 120));
      // The hole is cut out of the shape, not painted, so the tool bar's background shows through
      // it.
      p.drawPath(palette.subtracted(hole));
      const QColor dots[] = {QColor(220, 30, 30), QColor(40, 90, 220), QColor(40, 170, 60),
                             QColor(250, 210, 20)};
      const QPointF places[] = {{5.5, 9}, {9.5, 6.8}, {14.5, 7}, {6, 14}};
      p.setPen(Qt::NoPen);
      // Colour and place are paired by index; both arrays need an entry for each pass.
      for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(places[i], 1.9, 1.9);
      }
      p.setPen(QPen(QColor(110, 70, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(22.5, 3), QPointF(15.5, 17));
      p.setPen(QPen(QColor(30, 30, 30), 2.8, Qt::SolidLine, Qt::RoundCap));
      // The thicker tip starts just inside the handle's lower end and covers the joint.
      p.drawLine(QPointF(15.8, 16.5), QPointF(14.5, 20.5));
      break;
    }
    case Application: {
      // The one drawing of the program's icon is resources/velmora.svg, which
      // is also installed for the desktop.
      QSvgRenderer svg(QStringLiteral(":/velmora.svg"));
      // The painter's scale applies here too, so the vector drawing is rendered directly at the
      // requested pixel size.
      svg.render(&p, QRectF(0, 0, 24, 24));
      break;
    }
  }
}
