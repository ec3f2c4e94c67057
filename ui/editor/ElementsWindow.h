// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Elements window: every element of the mask in one list, in three
// groups (items, LEDs, LCD text), with its values, a filter above it, and
// the selection shared with the mask window and the navigator both ways. A
// value typed into a cell is one change of the mask, made through the mask
// editor as every other change is.
#include <QWidget>
#include <vector>

#include "mask/ElementList.h"
#include "ui/editor/MaskEditor.h"

class EditorHost;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class ElementsWindow : public QWidget {
 public:
  // The list's columns: number, name, then one a value.
  enum Column { NumberColumn = 0, NameColumn = 1, FirstValueColumn = 2 };
  static constexpr ElementField kValueColumns[] = {
      ElementField::X,     ElementField::DX,     ElementField::Y,    ElementField::DY,
      ElementField::Width, ElementField::Height, ElementField::Left, ElementField::Top};

  explicit ElementsWindow(EditorHost& host, QWidget* parent = nullptr);

  // Opens the window beside the navigator (or raises the open one) and
  // records it in the host.
  static ElementsWindow* Open(EditorHost& host);
  // Whether the window is to be open, kept in LCD.INI (`Options`/`Elements`).
  static bool StoredOpen();
  static void StoreOpen(bool open);

  QLineEdit* Filter = nullptr;
  QTreeWidget* List = nullptr;

  // The row of an element (an LCD text position by its entry), or nullptr.
  QTreeWidgetItem* RowOf(const Element& element) const;
  static Element ElementOfRow(const QTreeWidgetItem* row);
  static int ColumnOf(ElementField field);

  // Keeps the rows whose name or number holds `text`, ignoring case.
  void ApplyFilter(const QString& text);
  // Every value shown again from the mask.
  void RefreshValues();
  // `value` typed into `column` of `row`: one undo step through the mask
  // editor, then the element is shown as after any change. False when the
  // cell takes no typed value or the value changes nothing.
  bool ApplyTypedValue(QTreeWidgetItem* row, int column, int value);
  // Whether the cell takes a typed value.
  static bool IsTypedCell(const QTreeWidgetItem* row, int column);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MaskEditor& Editor() const;
  void CreateList();
  // The mask window selects the row's element, as a click on its outline does.
  void ChooseRow(QTreeWidgetItem* row);
  // The keys moved onto a group's title: on to the row beyond it.
  void PassGroupTitle(QTreeWidgetItem* title, QTreeWidgetItem* before);
  // The row of the element shown everywhere becomes the current one.
  void ShowSelection(const Element& element);

  EditorHost& host_;
  std::vector<QTreeWidgetItem*> rows_;    // in the order of ElementRows()
  std::vector<QTreeWidgetItem*> groups_;  // items, LEDs, LCD text
  bool following_ = false;  // the list is being moved to the selection
};
