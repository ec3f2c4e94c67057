// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/TSpinEdit.h"

#include <QFontMetrics>
#include <QStyle>

#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

namespace {

// A small filled triangle, pointing up or down, for the step buttons.
QIcon StepArrow(bool up) {
  QIcon icon;
  for (const auto mode : {QIcon::Normal, QIcon::Disabled}) {
    QPixmap pixmap(7, 4);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor colour = mode == QIcon::Normal ? QColor(Qt::black) : QColor(128, 128, 128);
    for (int row = 0; row < 4; ++row) {
      const int y = up ? row : 3 - row;
      painter.setPen(colour);
      painter.drawLine(3 - row, y, 3 + row, y);
    }
    icon.addPixmap(pixmap, mode);
  }
  return icon;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QWidget(parent) {
  edit_ = new QLineEdit(this);
  edit_->setObjectName("Edit");
  // Read-only: there is no typing, so no length limit either (a limit would
  // cut what is shown, and the box shows the mask's value whatever it is).
  edit_->setReadOnly(true);
  edit_->setFocusPolicy(Qt::NoFocus);
  edit_->setContextMenuPolicy(Qt::NoContextMenu);
  edit_->setTextMargins(0, 0, 0, 0);
  top_ = new QToolButton(this);
  top_->setObjectName("TopButton");
  top_->setIcon(StepArrow(true));
  top_->setIconSize(QSize(7, 4));
  top_->setFocusPolicy(Qt::NoFocus);
  bottom_ = new QToolButton(this);
  bottom_->setObjectName("BottomButton");
  bottom_->setIcon(StepArrow(false));
  bottom_->setIconSize(QSize(7, 4));
  bottom_->setFocusPolicy(Qt::NoFocus);
  connect(top_, &QToolButton::clicked, this, [this] {
    Step(+1);
    emit TopClick();
  });
  connect(bottom_, &QToolButton::clicked, this, [this] {
    Step(-1);
    emit BottomClick();
  });
  resize(49, 21);
  ShowValue();
}

void TSpinEdit::SetValue(int value) {
  value_ = value;
  ShowValue();
}

void TSpinEdit::SetRange(int minValue, int maxValue) {
  min_ = minValue;
  max_ = maxValue;
}

void TSpinEdit::Step(int delta) {
  const long next = static_cast<long>(value_) + delta;
  if (next >= min_ && next <= max_) SetValue(static_cast<int>(next));
}

// The box is 34 pixels wide, as the navigator's layout gives it; a value of
// five digits or more would scroll out of sight, so the font steps down until
// the whole number fits.
void TSpinEdit::ShowValue() {
  const QString text = QString::number(value_);
  QFont font = this->font();
  const int room = TextRoom();
  for (int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
       px > 6 && QFontMetrics(font).horizontalAdvance(text) > room; --px)
    font.setPixelSize(px - 1);
  edit_->setFont(font);
  edit_->setText(text);
  edit_->setCursorPosition(0);
}

int TSpinEdit::TextRoom() const {
  // What QLineEdit leaves for text: its contents less the frame and the
  // two-pixel side margins it always keeps.
  return edit_->contentsRect().width() - 2 * 2 - 2 * edit_->style()->pixelMetric(
                                                      QStyle::PM_DefaultFrameWidth, nullptr, edit_);
}

void TSpinEdit::SetColor(const QColor& colour) {
  QPalette palette = edit_->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, colour);
  edit_->setPalette(palette);
}

QColor TSpinEdit::Color() const { return edit_->palette().color(QPalette::Active, QPalette::Base); }

void TSpinEdit::resizeEvent(QResizeEvent*) {
  const int buttonWidth = 15;
  const int editWidth = width() - buttonWidth;
  edit_->setGeometry(0, 0, editWidth, height());
  const int upper = height() / 2;
  top_->setGeometry(editWidth, 0, buttonWidth, upper);
  bottom_->setGeometry(editWidth, upper, buttonWidth, height() - upper);
  ShowValue();
}

