// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/ElementsWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "ui/editor/EditorHost.h"
#include "ui/editor/navigator.h"
#include "ui/editor/sec.h"
#include "platform/IniFile.h"
#include "ui/kit/guard.h"

namespace {

// Shows the mask's elements as rows under three group titles and keeps the rows in step with the
// shared MaskEditor. A typed value goes from the cell's delegate to ApplyTypedValue, which changes
// the mask as an undo step, and the list then reads the mask again. A chosen row is passed to the
// mask window, while a selection reported by the editor comes back through ShowSelection;
// following_ keeps the second path from setting off the first. rows_ has the order of
// ElementRows(), so one index serves both.
constexpr int kKindRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr QSize kClientSize(560, 430);
constexpr int kGap = 10;  // from the navigator

ElementKind KindOf(ElementGroup group) {
  switch (group) {
    case ElementGroup::Items: return ElementKind::Item;
    case ElementGroup::Leds: return ElementKind::Led;
    case ElementGroup::LcdText: return ElementKind::LcdText;
  }
  return ElementKind::None;
}

// Whatever is neither Item nor Led comes out as LcdText, ElementKind::None included, so the
// element has to pass IsInTable before its group means anything.
ElementGroup GroupOf(ElementKind kind) {
  return kind == ElementKind::Item  ? ElementGroup::Items
         : kind == ElementKind::Led ? ElementGroup::Leds
                                    : ElementGroup::LcdText;
}

// The enumerator's value is used as the index into groups_, so CreateList must add the titles in
// the order of the enumerators.
std::size_t GroupIndex(ElementGroup group) { return static_cast<std::size_t>(group); }

// A cell is edited as a whole number, negative allowed; Enter applies it,
// Escape leaves it. The editor never writes the list: the value goes into
// the mask, and the list shows the mask.
class TypedValueDelegate : public QStyledItemDelegate {
 public:
  // The list becomes the delegate's parent and destroys it; setItemDelegate takes no ownership.
  // List must therefore exist before the delegate is made.
  explicit TypedValueDelegate(ElementsWindow& window) : QStyledItemDelegate(window.List), window_(window) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const QTreeWidgetItem* row = ItemOf(index);
    // The rows are flagged editable as a whole, so this is where the number, the name and fields
    // that the group does not type are kept from opening an editor.
    if (!row || !ElementsWindow::IsTypedCell(row, index.column())) return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("ValueEditor");
    editor->setValidator(new QIntValidator(editor));
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = static_cast<QLineEdit*>(editor);
    line->setText(index.data().toString());
    line->selectAll();
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    bool ok = false;
    // The validator lets unfinished text such as a lone minus stand while typing; if that is
    // committed, toInt fails and the mask stays as it was.
    const int value = static_cast<QLineEdit*>(editor)->text().toInt(&ok);
    QTreeWidgetItem* row = ItemOf(index);
    if (ok && row) Guarded([&] { window_.ApplyTypedValue(row, index.column(), value); });
  }

 private:
  QTreeWidgetItem* ItemOf(const QModelIndex& index) const {
    // The item of an index of the list's own model.
    QTreeWidget* list = window_.List;
    // The tree is two levels deep: the parent's row is the group and the index's own row the
    // element within it. A group title has no valid parent and gives nullptr.
    QTreeWidgetItem* parent = index.parent().isValid() ? list->topLevelItem(index.parent().row()) : nullptr;
    return parent ? parent->child(index.row()) : nullptr;
  }
  ElementsWindow& window_;
};

}  // namespace

ElementsWindow::ElementsWindow(EditorHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("FormElements");
  setWindowTitle("Elements");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  Filter = new QLineEdit(this);
  Filter->setObjectName("ElementsFilter");
  Filter->setPlaceholderText("Filter by name or number");
  Filter->setClearButtonEnabled(true);
  column->addWidget(Filter);
  CreateList();
  column->addWidget(List, 1);
  connect(Filter, &QLineEdit::textChanged, this,
          [this](const QString& text) { Guarded([&] { ApplyFilter(text); }); });
  Filter->installEventFilter(this);

  // The editor outlives single changes of the mask, so each signal leads to a full reread instead
  // of a patch. One step may raise several of them; the repeats cost little because RefreshValues
  // rewrites only cells whose text differs.
  MaskEditor& editor = Editor();
  connect(&editor, &MaskEditor::ElementShown, this, [this](Element element) {
    Guarded([&] {
      RefreshValues();
      ShowSelection(element);
    });
  });
  connect(&editor, &MaskEditor::MaskRestored, this, guarded([this] { RefreshValues(); }));
  connect(&editor, &MaskEditor::OutlinesPlacementRequested, this, guarded([this] { RefreshValues(); }));
  connect(editor.UndoStack(), &QUndoStack::indexChanged, this, guarded([this] { RefreshValues(); }));
  RefreshValues();
  const Element selected = editor.Selected();
  // For LCD text the row to show is given by the editor's current entry, not by the number in the
  // selection, so the element is put together from that entry.
  ShowSelection(selected.kind == ElementKind::LcdText
                    ? Element{ElementKind::LcdText, editor.Entry(ElementKind::LcdText)}
                    : selected);
}

MaskEditor& ElementsWindow::Editor() const { return host_.Editor(); }

void ElementsWindow::CreateList() {
  List = new QTreeWidget(this);
  List->setObjectName("ElementsList");
  QStringList headers{"No.", "Name"};
  for (ElementField field : kValueColumns) headers << FieldName(field);
  List->setHeaderLabels(headers);
  List->setRootIsDecorated(false);  // the groups stay open
  List->setUniformRowHeights(true);
  List->setAllColumnsShowFocus(true);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setEditTriggers(QAbstractItemView::DoubleClicked);
  List->setItemDelegate(new TypedValueDelegate(*this));
  List->header()->setStretchLastSection(false);
  // Wide enough for "155" beside the tree's indent and for every value,
  // narrow enough that the list never scrolls sideways.
  List->setColumnWidth(NumberColumn, 60);
  List->setColumnWidth(NameColumn, 150);
  for (ElementField field : kValueColumns) {
    const bool size = field == ElementField::Width || field == ElementField::Height;
    const bool place = field == ElementField::Left || field == ElementField::Top;
    List->setColumnWidth(ColumnOf(field), size ? 44 : place ? 36 : 34);
  }

  for (const char* title : {"Items", "LEDs", "LCD text"}) {
    auto* group = new QTreeWidgetItem(List, QStringList{title});
    // A title, not a row: Up and Down pass over it (PassGroupTitle).
    group->setFlags(Qt::ItemIsEnabled);
    QFont bold = group->font(NumberColumn);
    bold.setBold(true);
    group->setFont(NumberColumn, bold);
    // The span is stored in the view, so it can be set only once the title belongs to the list.
    group->setFirstColumnSpanned(true);
    groups_.push_back(group);
  }
  // Rows are appended in table order, which must be items, then LEDs, then LCD text, each numbered
  // from 1 without gaps: RowOf computes its index from that.
  for (const ElementRow& element : ElementRows()) {
    auto* row = new QTreeWidgetItem(groups_[GroupIndex(element.group)]);
    row->setText(NumberColumn, QString::number(element.number));
    row->setText(NameColumn, QString::fromStdString(element.name));
    // Kind and number travel with the row in the first column's data, so ElementOfRow can name the
    // element without searching or parsing the shown text.
    row->setData(NumberColumn, kKindRole, static_cast<int>(KindOf(element.group)));
    row->setData(NumberColumn, kNumberRole, element.number);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    for (int c = FirstValueColumn; c < List->columnCount(); ++c)
      row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    rows_.push_back(row);
  }
  List->expandAll();

  // Connected after the rows are in place, so filling the list chooses nothing. A null row also
  // goes to ChooseRow, which ignores it.
  connect(List, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* row, QTreeWidgetItem* before) {
            Guarded([&] {
              if (!row || row->parent())
                ChooseRow(row);
              else
                PassGroupTitle(row, before);
            });
          });
  // Clicking the row that is already current does not raise currentItemChanged, yet the mask's
  // selection may have moved off it; this connection chooses it again. When a click raises both
  // signals, ChooseRow drops the second call if the element is selected by then.
  connect(List, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* row) { Guarded([&] { ChooseRow(row); }); });
  List->installEventFilter(this);
}

ElementsWindow* ElementsWindow::Open(EditorHost& host) {
  // At most one window per host: a second call only raises the one on record.
  if (auto* open = static_cast<ElementsWindow*>(host.FormElements())) {
    EditorFrame(open)->raise();
    return open;
  }
  auto* form = new ElementsWindow(host);
  // The client size has to be fixed before AddEditorWindow, which fits the frame around it.
  form->setFixedSize(kClientSize);
  host.SetFormElements(form);
  QWidget* frame = AddEditorWindow(host.MdiArea(), form, kCloseOnlyFrame);
  // Beside the navigator; where that is past the area's edge, left of the
  // mask window; else in the area's bottom right corner.
  if (QMdiArea* area = host.MdiArea()) {
    const QSize room = area->viewport()->size();
    const QWidget* navigator = EditorFrame(host.FormNavigator());
    const QWidget* mask = EditorFrame(host.FormSec());
    const int besideNavigator = navigator ? navigator->x() + navigator->width() + kGap : room.width();
    // For a navigator at x 400, 200 wide, the left edge would be 400 + 200 + 10 = 610; a frame 570
    // wide then ends at 1180, which fits an area 1280 wide but not one 1100 wide.
    if (navigator && besideNavigator + frame->width() <= room.width())
      frame->move(besideNavigator, navigator->y());
    else if (mask && mask->x() - kGap - frame->width() >= 0)
      frame->move(mask->x() - kGap - frame->width(), mask->y());
    else
      frame->move(std::max(0, room.width() - frame->width()), std::max(0, room.height() - frame->height()));
  }
  frame->show();
  return form;
}

bool ElementsWindow::StoredOpen() { return IniFile().ReadBool("Options", "Elements", false); }

void ElementsWindow::StoreOpen(bool open) { IniFile().WriteBool("Options", "Elements", open); }

// The host's reference tells the two kinds of close apart. Code that closes this window along with
// the picture must clear the reference first, or the stored option is switched off and the window
// does not come back.
void ElementsWindow::closeEvent(QCloseEvent* event) {
  // Closed by the user, not with the picture: it stays closed.
  if (host_.FormElements() == this) {
    // Cleared before ElementsWindowClosed, so the host already finds no Elements window when it is
    // told.
    host_.SetFormElements(nullptr);
    Guarded([] { StoreOpen(false); });
    host_.ElementsWindowClosed();
  }
  event->accept();
}

// Turns an element into its place in rows_. LED 29 gives 28 + kItemCount; LCD text 2 passes both
// additions and gives 1 + kItemCount + kLedCount. The IsInTable test must come first, because
// number 0 would wrap round in the unsigned subtraction.
QTreeWidgetItem* ElementsWindow::RowOf(const Element& element) const {
  if (!IsInTable(element)) return nullptr;
  std::size_t index = static_cast<std::size_t>(element.number) - 1;
  if (element.kind != ElementKind::Item) index += kItemCount;
  if (element.kind == ElementKind::LcdText) index += kLedCount;
  return rows_[index];
}

// Null and group titles give a default Element, which callers sort out with IsInTable.
Element ElementsWindow::ElementOfRow(const QTreeWidgetItem* row) {
  if (!row || !row->parent()) return {};
  return {static_cast<ElementKind>(row->data(NumberColumn, kKindRole).toInt()),
          row->data(NumberColumn, kNumberRole).toInt()};
}

// The third entry of kValueColumns gives FirstValueColumn + 2. A field that is not listed there
// would give a column one past the last.
int ElementsWindow::ColumnOf(ElementField field) {
  const auto at = std::find(std::begin(kValueColumns), std::end(kValueColumns), field);
  return FirstValueColumn + static_cast<int>(at - std::begin(kValueColumns));
}

bool ElementsWindow::IsTypedCell(const QTreeWidgetItem* row, int column) {
  const Element element = ElementOfRow(row);
  // Negative for the number and name columns, so the range test has to precede the lookup in
  // kValueColumns.
  const int field = column - FirstValueColumn;
  if (!IsInTable(element) || field < 0 || field >= static_cast<int>(std::size(kValueColumns)))
    return false;
  return FieldIsTyped(GroupOf(element.kind), kValueColumns[field]);
}

void ElementsWindow::ApplyFilter(const QString& text) {
  const std::vector<std::size_t> kept = FilterRows(text.toStdString());
  std::vector<bool> shown(rows_.size(), false);
  for (std::size_t i : kept) shown[i] = true;
  std::array<bool, 3> groupShown{};
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // isHidden() equal to shown means the row is in the wrong state; only those rows are touched.
    // A title stays visible as long as one of its rows does.
    if (rows_[i]->isHidden() == shown[i]) rows_[i]->setHidden(!shown[i]);
    if (shown[i]) groupShown[GroupIndex(ElementRows()[i].group)] = true;
  }
  for (std::size_t g = 0; g < groups_.size(); ++g) groups_[g]->setHidden(!groupShown[g]);
}

void ElementsWindow::RefreshValues() {
  const CockpitMask& mask = Mask();
  const std::vector<ElementRow>& elements = ElementRows();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ElementRow& element = elements[i];
    // Only the fields the group has are written; the other value columns of its rows stay blank.
    for (ElementField field : GroupFields(element.group)) {
      const QString value = QString::number(FieldValue(mask, element.group, element.number, field));
      const int column = ColumnOf(field);
      if (rows_[i]->text(column) != value) rows_[i]->setText(column, value);
    }
  }
}

bool ElementsWindow::ApplyTypedValue(QTreeWidgetItem* row, int column, int value) {
  if (!IsTypedCell(row, column)) return false;
  const Element element = ElementOfRow(row);
  const ElementGroup group = GroupOf(element.kind);
  const ElementField field = kValueColumns[column - FirstValueColumn];
  // Confirming a cell without changing its number must not leave an empty undo step.
  if (FieldValue(Mask(), group, element.number, field) == value) return false;
  // No merge key: every typed value is an undo step of its own.
  Editor().Step(element, QString(), QString("Set %1 of").arg(FieldName(field)),
                [&](CockpitMask& mask) { SetFieldValue(mask, group, element.number, field, value); });
  // Shown as after a step: the navigator's values, the outline's place.
  Editor().ShowInNavigator(element);
  // Reads back what SetFieldValue stored, so the cell shows the mask's value and not the typed
  // text.
  RefreshValues();
  return true;
}

// Moves the current row off a title that the keyboard has reached. With no previous row, or a
// title as the previous one, there is no direction to go on in and nothing moves.
void ElementsWindow::PassGroupTitle(QTreeWidgetItem* title, QTreeWidgetItem* before) {
  if (following_ || !before || !before->parent()) return;
  // Down from the group above lands on this group's first shown row, Up
  // from this group's first row on the last shown row of the group above.
  const int group = List->indexOfTopLevelItem(title);
  // Coming from Items (0) onto the LEDs title (1), 0 < 1 means down; coming from an LED, 1 < 1 is
  // false and the search runs upwards.
  const bool down = List->indexOfTopLevelItem(before->parent()) < group;
  QTreeWidgetItem* next = nullptr;
  if (down) {
    for (int i = 0; i < title->childCount() && !next; ++i)
      if (!title->child(i)->isHidden()) next = title->child(i);
  } else {
    // Goes on past groups that the filter has emptied, up to the first title if need be.
    for (int g = group - 1; g >= 0 && !next; --g) {
      QTreeWidgetItem* above = List->topLevelItem(g);
      for (int i = above->childCount() - 1; i >= 0 && !next; --i)
        if (!above->isHidden() && !above->child(i)->isHidden()) next = above->child(i);
    }
  }
  // With no shown row in that direction the previous row becomes current again. Either way the
  // target has a parent, so the signal raised here ends in ChooseRow and not in this method again.
  List->setCurrentItem(next ? next : before);
}

// Hands the row's element to the mask window and does not set the selection itself. Without a mask
// window nothing happens.
void ElementsWindow::ChooseRow(QTreeWidgetItem* row) {
  if (following_) return;
  const Element element = ElementOfRow(row);
  if (!IsInTable(element)) return;
  const Element selected = Editor().Selected();
  // LCD text counts as chosen only when both the kind and the editor's current entry match, since
  // the selection alone does not tell which entry is meant.
  const bool chosen = element.kind == ElementKind::LcdText
                          ? selected.kind == ElementKind::LcdText &&
                                Editor().Entry(ElementKind::LcdText) == element.number
                          : selected == element;
  if (chosen) return;
  if (TFormSec* sec = host_.FormSec()) sec->ChooseElement(element);
}

// An element outside the table leaves the current row as it is.
void ElementsWindow::ShowSelection(const Element& element) {
  QTreeWidgetItem* row = RowOf(element);
  if (!row || List->currentItem() == row) return;
  // setCurrentItem raises currentItemChanged before it returns; the flag makes ChooseRow and
  // PassGroupTitle ignore it, or showing a selection would choose it anew.
  following_ = true;
  List->setCurrentItem(row);
  List->scrollToItem(row);
  // Only up and down: the number and the name stay in sight.
  List->horizontalScrollBar()->setValue(0);
  following_ = false;
}

bool ElementsWindow::eventFilter(QObject* watched, QEvent* event) {
  // Down or Enter in the filter goes on to the rows it kept.
  if (watched == Filter && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
      List->setFocus();
      QTreeWidgetItem* current = List->currentItem();
      // A current row that the filter still shows is kept. Otherwise the first shown row becomes
      // current, which also selects its element in the mask window.
      if (!current || current->isHidden() || (current->parent() && current->parent()->isHidden())) {
        const auto shown = std::find_if(rows_.begin(), rows_.end(), [](const QTreeWidgetItem* row) {
          return !row->isHidden() && !row->parent()->isHidden();
        });
        if (shown != rows_.end()) List->setCurrentItem(*shown);
      }
      return true;
    }
  }
  // Enter shows the element: a zoomed mask window scrolls to it. (While a
  // cell is edited the keys go to its editor, where Enter applies the value.)
  if (watched == List && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const Element element = ElementOfRow(List->currentItem());
      TFormSec* sec = host_.FormSec();
      if (sec && IsInTable(element)) Guarded([&] { sec->ScrollToElement(element); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
