// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

// Builds a grid of radio buttons whose button group ids are their positions in the item list. That
// shared numbering lets the group answer for the checked index, look up buttons and report clicks
// without a separate table.
RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(title, parent) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 2, 8, 2);
  layout->setVerticalSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_.addButton(button, i);
    // Fills row by row: with 2 columns, item 3 lands in row 1, column 1. The column count must not
    // be 0.
    layout->addWidget(button, i / columns, i % columns);
  }
  // idClicked follows clicks, not setChecked, so SetItemIndex does not raise Clicked.
  connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::Clicked);
}

int RadioGroup::ItemIndex() const { return group_.checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = group_.button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group never lets the last checked button go by itself.
  group_.setExclusive(false);
  for (QAbstractButton* button : group_.buttons()) button->setChecked(false);
  group_.setExclusive(true);
}

QRadioButton* RadioGroup::Button(int index) const {
  return static_cast<QRadioButton*>(group_.button(index));
}

int RadioGroup::Count() const { return static_cast<int>(group_.buttons().size()); }
