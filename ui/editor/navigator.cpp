// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/navigator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "ui/editor/EditorHost.h"
#include "mask/SharedFields.h"
#include "mask/lcdinout.h"
#include "platform/IniFile.h"
#include "platform/paths.h"
#include "ui/kit/TSpinEdit.h"
#include "ui/kit/guard.h"

namespace {

// Lays out the navigator's controls at fixed places and edits one LCD text position, LED or item
// rectangle of the mask at a time. A step handler hands its change to the mask editor, then runs
// the list handler of that kind, which reads the mask again, refills the edits and has the editor
// show the element. Requests from the mask window arrive as editor signals and end in the same
// list handlers. The controls must exist before anything is connected, and FormShow fills the
// lists only after the import. List rows count from 0 and mask entries from 1, so crossing between
// them adds or takes one.
enum class Arrow { Left, Up, Right, Down };

// A small black triangle; the disabled image is the same triangle in grey
// with a white shadow, the way a disabled picture button looks.
QIcon ArrowIcon(Arrow arrow) {
  // The points lie between 0 and 8, so the copy shifted by (1, 1) for the shadow still ends at
  // pixel 9, the last of the 10 x 10 pixmap.
  auto triangle = [arrow](QPoint offset) {
    QPolygon p;
    switch (arrow) {
      case Arrow::Left: p << QPoint(5, 0) << QPoint(5, 8) << QPoint(1, 4); break;
      case Arrow::Right: p << QPoint(2, 0) << QPoint(2, 8) << QPoint(6, 4); break;
      case Arrow::Up: p << QPoint(0, 5) << QPoint(8, 5) << QPoint(4, 1); break;
      case Arrow::Down: p << QPoint(0, 2) << QPoint(8, 2) << QPoint(4, 6); break;
    }
    p.translate(offset);
    return p;
  };
  auto draw = [&](bool enabled) {
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The shadow goes first: the grey triangle then covers most of it and leaves white only along
    // the lower right edges.
    if (!enabled) {
      painter.setPen(Qt::white);
      painter.setBrush(Qt::white);
      painter.drawPolygon(triangle(QPoint(1, 1)));
    }
    const QColor colour = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(triangle(QPoint(0, 0)));
    return pixmap;
  };
  QIcon icon;
  icon.addPixmap(draw(true), QIcon::Normal);
  icon.addPixmap(draw(false), QIcon::Disabled);
  return icon;
}

// The palette is asked on every call, and for the Active group, so the colour follows the
// application's palette but not whether the window has the focus.
QColor WindowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor ButtonFaceColour() {
  return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

// Base and Button are both set because a style may paint a list that cannot be edited from either.
// All three groups get the colour, so it does not change when the window loses the focus or the
// list is disabled.
void PaintList(QComboBox* list, bool white) {
  QPalette palette = list->palette();
  const QColor colour = white ? WindowColour() : ButtonFaceColour();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, colour);
    palette.setColor(group, QPalette::Button, colour);
  }
  list->setPalette(palette);
}

void SetListState(QComboBox* list, bool enabled) {
  PaintList(list, enabled);
  list->setEnabled(enabled);
}

// Works as SetListState does for the lists: the colour is set along with the enabled state, so an
// edit that has no meaning for the chosen kind takes the button face colour.
void SetSpinState(TSpinEdit* edit, bool enabled) {
  edit->setEnabled(enabled);
  edit->SetColor(enabled ? WindowColour() : ButtonFaceColour());
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(left, top);
  // No layout sizes the label, so it is measured here from its text and the font it inherits. That
  // is why the window's font must be set before any label is made.
  label->adjustSize();
  return label;
}

// Qt draws a titled group's frame lower than the old toolkit did, so
// contents placed for the old frame sit on its line. They move down
// together, keeping their places to each other, until `firstRow` is inside
// the area the style keeps clear of the frame, and the group grows by as
// much at its foot.
void MoveClearOfFrame(QGroupBox* group, int firstRow) {
  // With a contents top of 22 and a first row at 16, room is 6: a child at 32 goes to 38 and a
  // group 149 high becomes 155. A first row already clear of the frame gives 0, and nothing moves.
  const int room = std::max(0, group->contentsRect().top() - firstRow);
  if (room == 0) return;
  // Only direct children are moved: a widget nested in one of them travels with its parent and
  // would be shifted twice. The caller must have made every child before this runs.
  for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->move(child->x(), child->y() + room);
  group->resize(group->width(), group->height() + room);
}

// One range serves place, step and size alike. The narrower ends of DX (0 to 4) and DY (0 to 7)
// come from the carries in the step handlers, not from here.
TSpinEdit* MakeSpin(QWidget* parent, const char* name, int left, int top) {
  auto* edit = new TSpinEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(left, top, 49, 21);
  edit->SetRange(0, 600);
  return edit;
}

QToolButton* MakeArrow(QWidget* parent, const char* name, Arrow arrow, int left, int top) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setGeometry(left, top, 18, 18);
  button->setIcon(ArrowIcon(arrow));
  button->setIconSize(QSize(10, 10));
  // Without focus on click, pressing an arrow leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QComboBox* MakeList(QWidget* parent, const char* name, int left, int top) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setGeometry(left, top, 108, 21);
  list->setEditable(false);
  return list;
}

// "115, 116, 118 to 120": runs of three or more in a row shortened.
QString EntryNumbers(const std::vector<int>& entries) {
  // The numbers are expected in rising order; a number that is not exactly one above its neighbour
  // ends the run. An empty list gives an empty string.
  QStringList parts;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t last = i;
    while (last + 1 < entries.size() && entries[last + 1] == entries[last] + 1) ++last;
    // For 115, 116, 118, 119, 120 the first run has i = 0 and last = 1, short of i + 2, so both
    // numbers are written out. The next has i = 2 and last = 4 and becomes "118 to 120".
    if (last >= i + 2) {
      parts << QString("%1 to %2").arg(entries[i]).arg(entries[last]);
    } else {
      for (std::size_t k = i; k <= last; ++k) parts << QString::number(entries[k]);
    }
    i = last + 1;
  }
  return parts.join(", ");
}

QString FieldNames(const std::vector<LcdField>& fields) {
  QStringList names;
  for (const LcdField field : fields) names << LcdFieldName(field);
  return names.join(", ");
}

}  // namespace

// Makes one group for each set of partners and joins them with semicolons. An entry without
// partners gives an empty string, which clears the line left by the entry shown before.
QString SharedBytesText(int entry) {
  QStringList groups;
  for (const LcdPartners& partners : PartnersOf(entry)) {
    // One partner by number and name; more by their numbers, which the
    // tool tip names.
    const QString who = partners.entries.size() == 1
                            ? QString("%1 %2").arg(partners.entries.front()).arg(
                                  QString::fromUtf8(LcdNames[std::size_t(partners.entries.front())]))
                            : EntryNumbers(partners.entries);
    groups << who + " (" + FieldNames(partners.fields) + ")";
  }
  return groups.isEmpty() ? QString() : "Moves with " + groups.join("; ");
}

// Writes one line for each partner instead of shortening runs, so every number gets its name here.
// A partner that occurs in two sets gets two lines, each with the fields of its set. An empty
// result means no tool tip is shown.
QString SharedBytesToolTip(int entry) {
  QStringList lines;
  for (const LcdPartners& partners : PartnersOf(entry))
    for (const int n : partners.entries)
      lines << QString("%1 %2 (%3)").arg(n).arg(QString::fromUtf8(LcdNames[std::size_t(n)])).arg(FieldNames(partners.fields));
  return lines.isEmpty() ? QString() : "These share bytes of GP2.EXE with it:\n" + lines.join("\n");
}

// Building and connecting are separate halves: the delegated constructor makes the controls, and
// connectEditor ties them to the mask editor. Prepare stops after the first half, and Create then
// does the second.
TFormNavigator::TFormNavigator(EditorHost& host, QWidget* parent)
    : TFormNavigator(host, Unconnected{}) {
  if (parent) setParent(parent);
  connectEditor();
}

TFormNavigator::TFormNavigator(EditorHost& host, Unconnected) : QWidget(nullptr), host_(host) {
  setObjectName("FormNavigator");
  setWindowTitle("Navigator");
  // Set before the groups are made, since the labels take their size from the inherited font as
  // they are created. A later change would leave them with the old size.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  createMoveGroup();
  createValuesGroup();
  createKindGroup();
  connectControls();

  setFixedSize(kWidth, kHeight);
}

// The arrows step the chosen element; the panel below them shows the
// place it would move to.
void TFormNavigator::createMoveGroup() {
  GBMove = new QGroupBox(" Move ", this);
  GBMove->setObjectName("GBMove");
  GBMove->setGeometry(4, 4, 141, 121);
  SBUp = MakeArrow(GBMove, "SBUp", Arrow::Up, 60, 20);
  SBLeft = MakeArrow(GBMove, "SBLeft", Arrow::Left, 40, 40);
  Button1 = new QPushButton(GBMove);
  Button1->setObjectName("Button1");
  Button1->setGeometry(60, 40, 18, 18);
  Button1->setEnabled(false);
  SBRight = MakeArrow(GBMove, "SBRight", Arrow::Right, 80, 40);
  SBDown = MakeArrow(GBMove, "SBDown", Arrow::Down, 60, 60);
  Label3 = MakeLabel(GBMove, "Label3", "X", 12, 76);
  Label4 = MakeLabel(GBMove, "Label4", "Y", 124, 76);
  Panel1 = new QFrame(GBMove);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::NoFrame);
  Panel1->setGeometry(4, 88, 133, 25);
  Panel1->setEnabled(false);
  // Panel1 is disabled and its edits with it, so they only display. The Disabled group must be
  // given black text too, or the style would grey the numbers.
  for (QLineEdit** edit : {&EditNewX, &EditNewY}) {
    *edit = new QLineEdit(Panel1);
    QPalette palette = (*edit)->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::Base, ButtonFaceColour());
      palette.setColor(group, QPalette::Text, Qt::black);
    }
    (*edit)->setPalette(palette);
  }
  EditNewX->setObjectName("EditNewX");
  EditNewX->setGeometry(8, 4, 49, 21);
  EditNewY->setObjectName("EditNewY");
  EditNewY->setGeometry(76, 4, 49, 21);
}

// The spin edits of the element's values: place, step and size.
void TFormNavigator::createValuesGroup() {
  GBValues = new QGroupBox(" Values ", this);
  GBValues->setObjectName("GBValues");
  GBValues->setGeometry(4, 132, 141, 149);
  Lx = MakeLabel(GBValues, "Lx", "X:", 12, 16);
  Ly = MakeLabel(GBValues, "Ly", "Y:", 116, 16);
  SEditX = MakeSpin(GBValues, "SEditX", 12, 32);
  SEditY = MakeSpin(GBValues, "SEditY", 80, 32);
  Label1 = MakeLabel(GBValues, "Label1", "dX:", 12, 60);
  Label2 = MakeLabel(GBValues, "Label2", "dY:", 112, 60);
  SEditDX = MakeSpin(GBValues, "SEditDX", 12, 76);
  SEditDY = MakeSpin(GBValues, "SEditDY", 80, 76);
  Label5 = MakeLabel(GBValues, "Label5", "H:", 12, 104);
  Label6 = MakeLabel(GBValues, "Label6", "W:", 112, 104);
  SEditH = MakeSpin(GBValues, "SEditH", 12, 120);
  SEditW = MakeSpin(GBValues, "SEditW", 80, 120);
  // Comes last because it moves the children that exist by now. Lx stands in the topmost row, so
  // its y is the first row that has to clear the frame.
  MoveClearOfFrame(GBValues, Lx->y());
}

// The kind of element, one radio item for each, with the list of its
// entries beside it.
void TFormNavigator::createKindGroup() {
  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  RadioGroup1->setGeometry(4, 288, 141, 101);
  RadioGroup1Items = new QButtonGroup(RadioGroup1);
  const char* captions[] = {" ", " ", "  "};
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(captions[i], RadioGroup1);
    item->setObjectName(QString("RadioGroup1Item%1").arg(i));
    item->setGeometry(8, 16 + 28 * i, 18, 21);
    // The button's id is its ElementKind value: checkedId returns it and RadioGroup1Click casts it
    // back. A new kind needs an item whose id matches.
    RadioGroup1Items->addButton(item, i);
  }
  // setChecked does not emit idClicked, so this runs no handler; FormShow applies the kind later.
  RadioGroup1Items->button(0)->setChecked(true);
  // The lists stand beside the radio items, above the group.
  ComboBoxLCD = MakeList(this, "ComboBoxLCD", 32, 304);
  // Each list is level with its radio item: the group starts at 288 and item 1 stands at 16 + 28 =
  // 44 inside it, which gives 332. Moving the group means moving the lists as well, as they are
  // not its children.
  ComboBoxVLX = MakeList(this, "ComboBoxVLX", 32, 332);
  ComboBoxStringLCD = MakeList(this, "ComboBoxStringLCD", 32, 360);
  LabelSharedBytes = new QLabel(this);
  LabelSharedBytes->setObjectName("LabelSharedBytes");
  LabelSharedBytes->setGeometry(6, 392, 137, 42);
  LabelSharedBytes->setWordWrap(true);
  LabelSharedBytes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFormNavigator::connectControls() {
  // SBUp runs SBDownClick and SBDown SBUpClick on purpose: the handlers are
  // named after the Y value, which grows downward on the screen.
  connect(SBUp, &QToolButton::clicked, this, guarded([this] { SBDownClick(); }));
  connect(SBLeft, &QToolButton::clicked, this, guarded([this] { SBLeftClick(); }));
  connect(SBRight, &QToolButton::clicked, this, guarded([this] { SBRightClick(); }));
  connect(SBDown, &QToolButton::clicked, this, guarded([this] { SBUpClick(); }));
  // The DX and DY edits share the arrows' handlers and so carry into X and Y in the same way. The
  // DY edit's top click goes with SBUp and lowers DY, while the Y edit's top click raises Y.
  connect(SEditDX, &TSpinEdit::BottomClick, this, guarded([this] { SBLeftClick(); }));
  connect(SEditDX, &TSpinEdit::TopClick, this, guarded([this] { SBRightClick(); }));
  connect(SEditDY, &TSpinEdit::TopClick, this, guarded([this] { SBDownClick(); }));
  connect(SEditDY, &TSpinEdit::BottomClick, this, guarded([this] { SBUpClick(); }));
  connect(SEditX, &TSpinEdit::TopClick, this, guarded([this] { SEditXTopClick(); }));
  connect(SEditX, &TSpinEdit::BottomClick, this, guarded([this] { SEditXBottomClick(); }));
  connect(SEditY, &TSpinEdit::TopClick, this, guarded([this] { SEditYTopClick(); }));
  connect(SEditY, &TSpinEdit::BottomClick, this, guarded([this] { SEditYBottomClick(); }));
  connect(SEditH, &TSpinEdit::TopClick, this, guarded([this] { SEditHTopClick(); }));
  connect(SEditH, &TSpinEdit::BottomClick, this, guarded([this] { SEditHBottomClick(); }));
  connect(SEditW, &TSpinEdit::TopClick, this, guarded([this] { SEditWTopClick(); }));
  connect(SEditW, &TSpinEdit::BottomClick, this, guarded([this] { SEditWBottomClick(); }));
  // activated comes only from the user's choice, not from setCurrentIndex. Code that sets a row
  // itself must run the list handler afterwards, as ShowEntry does through ListChange.
  connect(ComboBoxLCD, &QComboBox::activated, this, guarded([this] { ComboBoxLCDChange(); }));
  connect(ComboBoxVLX, &QComboBox::activated, this, guarded([this] { ComboBoxVLXChange(); }));
  connect(ComboBoxStringLCD, &QComboBox::activated, this,
          guarded([this] { ComboBoxStringLCDChange(); }));
  connect(RadioGroup1Items, &QButtonGroup::idClicked, this,
          guarded([this] { RadioGroup1Click(); }));
}

// What the mask editor keeps and what the mask window asks of the navigator.
void TFormNavigator::connectEditor() {
  // The mask editor keeps the chosen entries; the lists show them.
  for (const ElementKind kind : {ElementKind::LcdText, ElementKind::Led, ElementKind::Item}) {
    // Unlike activated, currentIndexChanged also comes when the program changes the row, so the
    // editor's entry keeps up with every way of choosing. A list that loses its rows goes to index
    // -1, which is passed on as entry 0, none chosen.
    connect(ListOf(kind), &QComboBox::currentIndexChanged, this,
            [this, kind](int index) { Editor().SetEntry(kind, index + 1); });
  }
  MaskEditor& editor = Editor();
  connect(&editor, &MaskEditor::NavigatorSwitchRequested, this,
          [this](Element element) { Guarded([&] { SwitchTo(element); }); });
  connect(&editor, &MaskEditor::NavigatorShowRequested, this,
          [this](Element element) { Guarded([&] { ShowEntry(element); }); });
  connect(&editor, &MaskEditor::FirstEntriesRequested, this,
          guarded([this] { ChooseFirstEntries(); }));
  connect(&editor, &MaskEditor::KeyStepsRequested, this,
          [this](int dx, int dy, int count) { Guarded([&] { StepByKeys(dx, dy, count); }); });
}

TFormNavigator* TFormNavigator::Create(EditorHost& host) {
  // A prepared navigator still lacks its editor connections and gets them here. A new one has made
  // them in its constructor; connecting it again would run each request twice.
  TFormNavigator* form = host.TakePreparedNavigator();
  if (form)
    form->connectEditor();
  else
    form = new TFormNavigator(host);
  // Recorded before the frame is shown, so whatever FormShow sets off already finds this navigator
  // in the host.
  host.SetFormNavigator(form);
  QWidget* frame = AddEditorWindow(host.MdiArea(), form,
                                   Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  frame->show();
  return form;
}

void TFormNavigator::Prepare(EditorHost& host) {
  // A second call keeps the navigator already waiting and builds nothing.
  if (host.HasPreparedNavigator()) return;
  // The constructor used here is private, so std::make_unique could not reach it. The pointer owns
  // the form until the host takes it over.
  auto form = std::unique_ptr<TFormNavigator>(new TFormNavigator(host, Unconnected{}));
  // Applies the style now, which would otherwise wait until the first show.
  form->ensurePolished();
  host.KeepPreparedNavigator(std::move(form));
}

MaskEditor& TFormNavigator::Editor() const { return host_.Editor(); }

// Gives -1 when no item is checked, but createKindGroup checks item 0 and the button group keeps
// exactly one checked from then on.
int TFormNavigator::RadioGroup1ItemIndex() const { return RadioGroup1Items->checkedId(); }

void TFormNavigator::SetKind(ElementKind kind) { SetRadioGroup1ItemIndex(static_cast<int>(kind)); }

// Gives nullptr for a kind without a list, so callers that take an element from outside must test
// the result.
QComboBox* TFormNavigator::ListOf(ElementKind kind) const {
  switch (kind) {
    case ElementKind::LcdText: return ComboBoxLCD;
    case ElementKind::Led: return ComboBoxVLX;
    case ElementKind::Item: return ComboBoxStringLCD;
    case ElementKind::None: break;
  }
  return nullptr;
}

// Runs the handler that a user's choice in this list would run, for rows set by the program.
void TFormNavigator::ListChange(ElementKind kind) {
  switch (kind) {
    case ElementKind::LcdText: ComboBoxLCDChange(); break;
    case ElementKind::Led: ComboBoxVLXChange(); break;
    case ElementKind::Item: ComboBoxStringLCDChange(); break;
    case ElementKind::None: break;
  }
}

// The row is set first and the kind second, so that RadioGroup1Click fills the edits from the new
// entry. For LED 5 the row is 4. A number of 0 or less keeps the row already chosen, and a kind
// without a list just applies the current kind again.
void TFormNavigator::SwitchTo(const Element& element) {
  if (QComboBox* list = ListOf(element.kind)) {
    if (element.number > 0) list->setCurrentIndex(element.number - 1);
    SetKind(element.kind);
  }
  RadioGroup1Click();
}

// Changes the entry and shows it, but unlike SwitchTo leaves the radio items and the enabled state
// of the controls as they are.
void TFormNavigator::ShowEntry(const Element& element) {
  QComboBox* list = ListOf(element.kind);
  if (!list || element.number <= 0) return;
  list->setCurrentIndex(element.number - 1);
  ListChange(element.kind);
}

void TFormNavigator::ChooseFirstEntries() {
  ComboBoxLCD->setCurrentIndex(0);
  ComboBoxVLX->setCurrentIndex(0);
  ComboBoxStringLCD->setCurrentIndex(0);
  // Called directly because the row may have been 0 already, and setting it again would report
  // nothing. Only the LCD text entry is shown; the other two lists are merely set.
  ComboBoxLCDChange();
}

// An index without an item is ignored. Checking an item here does not apply the kind: the caller
// has to run RadioGroup1Click for that.
void TFormNavigator::SetRadioGroup1ItemIndex(int index) {
  if (QAbstractButton* item = RadioGroup1Items->button(index)) item->setChecked(true);
}

int TFormNavigator::Entry(const QComboBox* list) { return list->currentIndex() + 1; }

void TFormNavigator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window
  // returns, and must not import the mask again over the user's edits.
  if (shown_ || event->spontaneous()) return;
  // Set before FormShow runs, so another show event during it, or a failure inside it, does not
  // start the import a second time.
  shown_ = true;
  Guarded([this] { FormShow(); });
}

void TFormNavigator::FormShow() {
  // 1. Beside the mask window, centred on its height.
  const QRect mask = host_.MaskWindowPlace();
  // A null rectangle means there is no mask window to stand beside, and the frame stays where it
  // is.
  if (!mask.isNull()) {
    QWidget* frame = EditorFrame(this);
    // For a top-level window height() leaves out the title bar, so frameGeometry is needed; a
    // frame inside the area already counts its own border. With the mask at y 100 and 600 high, a
    // frame 460 high goes to 100 + 140 / 2 = 170.
    const int height = frame->isWindow() ? frame->frameGeometry().height() : frame->height();
    frame->move(mask.x() + mask.width() + 10, mask.y() + (mask.height() - height) / 2);
  }
  // 2. The whole mask from the game, GP2.EXE in whatever letter case it is
  // found; a failure has been reported by the import.
  LcdImport(FindGameFile(IniFile().ReadString("Paths", "GP2", "")));
  // 3. The lists.
  ComboBoxLCD->clear();
  ComboBoxVLX->clear();
  ComboBoxStringLCD->clear();
  // The name arrays are read from index 1, like the mask's arrays, so entry i lands in row i - 1.
  // Entry and SetCurrentIndex callers rely on this order; sorting a list would break it.
  for (std::size_t i = 1; i <= kLcdCount; ++i) ComboBoxLCD->addItem(QString::fromUtf8(LcdNames[i]));
  for (std::size_t n = 1; n <= kLedCount; ++n) ComboBoxVLX->addItem(QString::fromUtf8(LedNames[n]));
  for (std::size_t n = 1; n <= kItemCount; ++n)
    ComboBoxStringLCD->addItem(QString::fromUtf8(ItemNames[n]));
  for (QComboBox* list : {ComboBoxLCD, ComboBoxVLX, ComboBoxStringLCD})
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 24);
  // 4. Every outline from the mask.
  Editor().PlaceOutlines();
  // 5.-7. Entry 1 everywhere, the marker shown, the kind applied.
  ChooseFirstEntries();
  // Must follow the filling of the lists: it enables the controls of the checked kind and refills
  // the edits from the chosen entry.
  RadioGroup1Click();
}

void TFormNavigator::closeEvent(QCloseEvent* event) {
  Guarded([this] { FormClose(); });
  event->accept();
}

void TFormNavigator::FormClose() {
  // FormClose can be called directly and again by closeEvent; only the first call does the work.
  if (closed_) return;
  closed_ = true;
  for (const ElementKind kind : {ElementKind::LcdText, ElementKind::Led, ElementKind::Item})
    Editor().SetEntry(kind, 0);
  // Another navigator may have been recorded since, and its record must stay.
  if (host_.FormNavigator() == this) host_.SetFormNavigator(nullptr);
}

// --- the lists and the kind -----------------------------------------------

void TFormNavigator::ComboBoxLCDChange() {
  const int i = Entry(ComboBoxLCD);
  // An empty list gives entry 0, for which there is nothing to show; the edits keep their values.
  if (i <= 0) return;
  host_.SetStatusPanel(1, "LCDText : " + ComboBoxLCD->currentText());
  const CockpitMask& mask = Mask();
  const LcdEntry pos = mask.LcdPos[static_cast<std::size_t>(i)];
  SEditX->SetValue(pos.X);
  SEditDX->SetValue(pos.DX);
  SEditY->SetValue(pos.Y);
  SEditDY->SetValue(pos.DY);
  // The marker's place is worked out from all of the position's values, and its top also from the
  // mask's LcdShift. The two lower edits therefore show a place, not simply X and Y again.
  const int left = LcdMarkerLeft(pos);
  const int top = LcdMarkerTop(pos, mask.LcdShift);
  Editor().ShowElement({ElementKind::LcdText, i});
  EditNewX->setText(QString::number(left));
  EditNewY->setText(QString::number(top));
  LabelSharedBytes->setText(SharedBytesText(i));
  LabelSharedBytes->setToolTip(SharedBytesToolTip(i));
}

void TFormNavigator::ComboBoxVLXChange() {
  const int n = Entry(ComboBoxVLX);
  if (n <= 0) return;
  const MaskPoint pos = Mask().LedPos[static_cast<std::size_t>(n)];
  SEditX->SetValue(pos.X);
  SEditY->SetValue(pos.Y);
  // An LED has no DX or DY, so values left over from an LCD text position are cleared. H and W are
  // not touched here; DisableWidthHeigth has set them to 0.
  SEditDX->SetValue(0);
  SEditDY->SetValue(0);
  Editor().ShowElement({ElementKind::Led, n});
  EditNewY->setText(QString::number(pos.Y));
  EditNewX->setText(QString::number(pos.X));
}

void TFormNavigator::ComboBoxStringLCDChange() {
  const int n = Entry(ComboBoxStringLCD);
  if (n <= 0) return;
  const CockpitMask& mask = Mask();
  const MaskPoint pos = mask.ItemPos[static_cast<std::size_t>(n)];
  const MaskSize size = mask.ItemSize[static_cast<std::size_t>(n)];
  SEditX->SetValue(pos.X);
  SEditY->SetValue(pos.Y);
  SEditDX->SetValue(0);
  SEditDY->SetValue(0);
  // The only list handler that fills H and W. SizeStep runs it after each change so that the edits
  // show the new size.
  SEditH->SetValue(size.Height);
  SEditW->SetValue(size.Width);
  EditNewY->setText(QString::number(pos.Y));
  EditNewX->setText(QString::number(pos.X));
  Editor().ShowElement({ElementKind::Item, n});
}

void TFormNavigator::RadioGroup1Click() {
  switch (static_cast<ElementKind>(RadioGroup1ItemIndex())) {
    case ElementKind::LcdText:
      // Each kind sets the state of every list and edit, since any other kind may have been active
      // before. The handler comes last because EnableDeltaXY sets DX and DY to 0, and
      // ComboBoxLCDChange puts the real values back.
      EnableDeltaXY();
      DisableWidthHeigth();
      SetListState(ComboBoxLCD, true);
      LabelSharedBytes->setEnabled(true);
      SetListState(ComboBoxVLX, false);
      SetListState(ComboBoxStringLCD, false);
      ComboBoxLCDChange();
      break;
    case ElementKind::Led:
      DisableDeltaXY();
      DisableWidthHeigth();
      SetListState(ComboBoxLCD, false);
      LabelSharedBytes->setEnabled(false);
      SetListState(ComboBoxVLX, true);
      SetListState(ComboBoxStringLCD, false);
      ComboBoxVLXChange();
      break;
    case ElementKind::Item:
      DisableDeltaXY();
      EnableWidthHeigth();
      SetListState(ComboBoxLCD, false);
      LabelSharedBytes->setEnabled(false);
      SetListState(ComboBoxVLX, false);
      SetListState(ComboBoxStringLCD, true);
      ComboBoxStringLCDChange();
      break;
    case ElementKind::None:
      break;
  }
}

void TFormNavigator::EnableDeltaXY() {
  SEditDX->SetValue(0);
  SEditDY->SetValue(0);
  SetSpinState(SEditDX, true);
  SetSpinState(SEditDY, true);
}

// Leaves the values alone, because the LED and item handlers that follow set them to 0.
void TFormNavigator::DisableDeltaXY() {
  SetSpinState(SEditDX, false);
  SetSpinState(SEditDY, false);
}

void TFormNavigator::EnableWidthHeigth() {
  SetSpinState(SEditW, true);
  SetSpinState(SEditH, true);
}

// Clears the values as well, since neither the LCD text handler nor the LED handler writes H or W
// and the last item's size would stay visible.
void TFormNavigator::DisableWidthHeigth() {
  SEditW->SetValue(0);
  SEditH->SetValue(0);
  SetSpinState(SEditW, false);
  SetSpinState(SEditH, false);
}

// --- the steps ---------------------------------------------------------------

template <class MarkerStep>
void TFormNavigator::Step(const char* value, MarkerStep marker, int dx, int dy) {
  // The run name tells the editor which steps belong together for undo. Key steps share one name,
  // so going left and then up stays one undo step, while clicks are kept apart as "x" and "y".
  const QString run = keyStep_ ? QString("keys") : QString(value);
  // The kind comes from the editor's selection, not from the radio items, and the number from that
  // kind's list. Each change goes through the editor's Step, and the list handler runs after it so
  // that it reads the changed mask.
  switch (Editor().Selected().kind) {
    case ElementKind::LcdText:
      if (const int i = Entry(ComboBoxLCD); i > 0) {
        Editor().Step({ElementKind::LcdText, i}, run, "Move", [&](CockpitMask& mask) {
          marker(mask.LcdPos[static_cast<std::size_t>(i)]);
        });
        ComboBoxLCDChange();
      }
      break;
    case ElementKind::Item:
      if (const int n = Entry(ComboBoxStringLCD); n > 0) {
        Editor().Step({ElementKind::Item, n}, run, "Move", [&](CockpitMask& mask) {
          // Items and LEDs have no DX or DY to carry from, so every step moves them by a whole
          // unit and `marker` is not used.
          mask.ItemPos[static_cast<std::size_t>(n)].X += dx;
          mask.ItemPos[static_cast<std::size_t>(n)].Y += dy;
        });
        ComboBoxStringLCDChange();
      }
      break;
    case ElementKind::Led:
      if (const int n = Entry(ComboBoxVLX); n > 0) {
        Editor().Step({ElementKind::Led, n}, run, "Move", [&](CockpitMask& mask) {
          mask.LedPos[static_cast<std::size_t>(n)].X += dx;
          mask.LedPos[static_cast<std::size_t>(n)].Y += dy;
        });
        ComboBoxVLXChange();
      }
      break;
    case ElementKind::None:
      break;
  }
}

// Both directions may be set at once, which gives a diagonal. From X 50, DX 1, three steps left
// give DX 0, then X 49 with DX 4, then DX 3.
void TFormNavigator::StepByKeys(int dx, int dy, int count) {
  keyStep_ = true;
  for (int i = 0; i < count; ++i) {
    if (dx < 0) SBLeftClick();
    if (dx > 0) SBRightClick();
    if (dy < 0) SBDownClick();  // up on the screen
    if (dy > 0) SBUpClick();
  }
  keyStep_ = false;
}

// The carries compare with the ends exactly: a DX of 6 read from the game
// steps to 7 and carries nothing.
void TFormNavigator::SBLeftClick() {
  Step("x", [](LcdEntry& p) {
    // Five DX steps make one X: left from X 20, DX 0 gives X 19, DX 4, and SBRightClick leads back
    // to exactly the same pair.
    if (p.DX == 0) {
      p.X -= 1;
      p.DX = 4;
    } else {
      p.DX -= 1;
    }
  }, -1, 0);
}

void TFormNavigator::SBRightClick() {
  Step("x", [](LcdEntry& p) {
    // Must mirror the carry in SBLeftClick: X 19, DX 4 goes to X 20, DX 0. Changing the end in one
    // of them alone would make a step left and a step right no longer cancel out.
    if (p.DX == 4) {
      p.X += 1;
      p.DX = 0;
    } else {
      p.DX += 1;
    }
  }, +1, 0);
}

// Screen y grows downward: "down" lowers Y and moves the element up.
void TFormNavigator::SBDownClick() {
  Step("y", [](LcdEntry& p) {
    // Eight DY steps make one Y: from Y 10, DY 0 the step gives Y 9, DY 7.
    if (p.DY == 0) {
      p.Y -= 1;
      p.DY = 7;
    } else {
      p.DY -= 1;
    }
  }, 0, -1);
}

void TFormNavigator::SBUpClick() {
  Step("y", [](LcdEntry& p) {
    // The reverse of SBDownClick: Y 9, DY 7 goes to Y 10, DY 0.
    if (p.DY == 7) {
      p.Y += 1;
      p.DY = 0;
    } else {
      p.DY += 1;
    }
  }, 0, +1);
}

// For an LCD text position this changes X by a whole unit and keeps DX, as far as five arrow
// steps. An item or LED moves by one, the same as with an arrow.
void TFormNavigator::SEditXTopClick() { Step("x", [](LcdEntry& p) { p.X += 1; }, +1, 0); }
void TFormNavigator::SEditXBottomClick() { Step("x", [](LcdEntry& p) { p.X -= 1; }, -1, 0); }
// A whole Y with DY kept, as far as eight arrow steps for an LCD text position.
void TFormNavigator::SEditYTopClick() { Step("y", [](LcdEntry& p) { p.Y += 1; }, 0, +1); }
void TFormNavigator::SEditYBottomClick() { Step("y", [](LcdEntry& p) { p.Y -= 1; }, 0, -1); }

// The size steps act on the entry chosen in the item list; its outline is
// placed from the mask by the list handler.
void TFormNavigator::SizeStep(int dWidth, int dHeight) {
  // The entry comes from the item list whatever the editor has selected, unlike in Step.
  const int n = Entry(ComboBoxStringLCD);
  if (n <= 0) return;
  const MaskSize size = Mask().ItemSize[static_cast<std::size_t>(n)];
  // Only the side that shrinks is tested, so an item of width 0 can still grow or change its
  // height. A height of 1 may go to 0, and the next step down is refused before the editor is
  // asked, so it leaves no undo step.
  if ((dWidth < 0 && size.Width <= 0) || (dHeight < 0 && size.Height <= 0)) return;
  // Every size step is an undo step of its own.
  Editor().Step({ElementKind::Item, n}, QString(), "Resize",
                [&](CockpitMask& mask) {
                  mask.ItemSize[static_cast<std::size_t>(n)].Width += dWidth;
                  mask.ItemSize[static_cast<std::size_t>(n)].Height += dHeight;
                });
  ComboBoxStringLCDChange();
}

void TFormNavigator::SEditHTopClick() { SizeStep(0, +1); }
void TFormNavigator::SEditHBottomClick() { SizeStep(0, -1); }
void TFormNavigator::SEditWTopClick() { SizeStep(+1, 0); }
void TFormNavigator::SEditWBottomClick() { SizeStep(-1, 0); }
