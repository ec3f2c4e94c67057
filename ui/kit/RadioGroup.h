// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A framed group of radio buttons with an item index: the index of the
// checked button, -1 when none is checked.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  // `columns` buttons side by side per row.
  RadioGroup(const QString& title, const QStringList& items, int columns,
             QWidget* parent = nullptr);

  int ItemIndex() const;
  // Indices outside the items check nothing.
  void SetItemIndex(int index);
  QRadioButton* Button(int index) const;
  int Count() const;

 signals:
  void Clicked(int index);

 private:
  QButtonGroup group_;
};
