// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the tool bar buttons and the program's icon, drawn as
// vector shapes on a 24 x 24 grid, so they stay sharp at 23 x 23 and on
// high-density screens alike. A disabled picture is drawn grey and faint.
#include <QIcon>
#include <QIconEngine>

class ToolBarPicture : public QIconEngine {
 public:
  enum Kind {
    LoadMask,        // folder with a mask outline
    SaveMask,        // disk with a mask outline
    ImportFromGP2,   // arrow from the game's program into the outline
    ExportToGP2,     // arrow from the outline into the game's program
    LaunchGP2,       // chequered flag
    LaunchGraphics,  // palette and brush
    Application,     // the program's icon: a steering wheel
  };

  explicit ToolBarPicture(Kind kind) : kind_(kind) {}
  static QIcon Icon(Kind kind);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QIconEngine* clone() const override { return new ToolBarPicture(kind_); }
  QString key() const override { return QStringLiteral("ToolBarPicture"); }

 private:
  void Draw(QPainter& p) const;  // on the 24 x 24 grid
  QImage Render(const QSize& devicePixels, QIcon::Mode mode) const;
  Kind kind_;
};
