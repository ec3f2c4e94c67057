// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rectangle outline drawn with a pen and a brush, as the mask window's
// element outlines are: it paints exactly what its settings say and nothing
// else, so a clear brush leaves the picture beneath visible.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QMouseEvent;
class QPainter;

class TShape : public QWidget {
 public:
  enum class PenStyle { Solid, Dot };
  enum class BrushStyle { Solid, Clear };

  explicit TShape(QWidget* parent = nullptr);

  QColor PenColor() const { return penColor_; }
  void SetPenColor(const QColor& colour);
  PenStyle PenStyleValue() const { return penStyle_; }
  void SetPenStyle(PenStyle style);
  QColor BrushColor() const { return brushColor_; }
  void SetBrushColor(const QColor& colour);
  BrushStyle BrushStyleValue() const { return brushStyle_; }
  void SetBrushStyle(BrushStyle style);
  // The outline's width in screen pixels, inside the shape's rectangle.
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int width);

  // One of several selected outlines: a second frame just inside the
  // outline, in black and white dashes, so it reads on light and dark
  // pictures alike.
  bool SelectionFrame() const { return selectionFrame_; }
  void SetSelectionFrame(bool shown);

  // The hint is the element's name; it shows as a tooltip only while
  // ShowHint is on.
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);

  // A faint wash of the pen colour inside the outline: the shape under the
  // mouse, the one a click would take.
  bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool highlighted);

  // Mouse hooks: the owner of the shape decides what a press, a move and a
  // release mean. Positions are those of the event.
  std::function<void(TShape*, QMouseEvent*)> OnMouseDown;
  std::function<void(TShape*, QMouseEvent*)> OnMouseMove;
  std::function<void(TShape*, QMouseEvent*)> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdateToolTip();
  void PaintOutline(QPainter& painter, const QRect& exposed);
  void PaintSelectionFrame(QPainter& painter, const QRect& exposed) const;

  QColor penColor_{Qt::white};
  PenStyle penStyle_ = PenStyle::Solid;
  QColor brushColor_{Qt::white};
  BrushStyle brushStyle_ = BrushStyle::Clear;
  int penWidth_ = 1;
  bool selectionFrame_ = false;
  QString hint_;
  bool showHint_ = true;
  bool highlighted_ = false;
};
