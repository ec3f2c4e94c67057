// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole-number box with an up and a down button and no typing: only the
// buttons change it. It shows whatever value it is given, also outside its
// stepping range, so a value that the mask holds is never disguised.
#include <QWidget>

class QLineEdit;
class QToolButton;

class TSpinEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  int Value() const { return value_; }
  void SetValue(int value);
  void SetRange(int minValue, int maxValue);

  // The colour the box is painted in (the window colour or the button face).
  void SetColor(const QColor& colour);
  QColor Color() const;

  QToolButton* TopButton() const { return top_; }
  QToolButton* BottomButton() const { return bottom_; }
  QLineEdit* Edit() const { return edit_; }

 signals:
  // A press of the up button: the shown value has been raised by one, when
  // that stays within the range, and then this is emitted, always.
  void TopClick();
  // The same for the down button.
  void BottomClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Step(int delta);
  void ShowValue();
  // Pixels the box has for the number.
  int TextRoom() const;

  QLineEdit* edit_;
  QToolButton* top_;
  QToolButton* bottom_;
  int value_ = 0;
  int min_ = 0;
  int max_ = 600;
};
