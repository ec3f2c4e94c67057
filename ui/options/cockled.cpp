// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/options/cockled.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "ui/kit/LedPicture.h"
#include "ui/kit/TJCheck.h"
#include "ui/kit/Named.h"
#include "ui/kit/WindowFrame.h"
#include "ui/kit/guard.h"

namespace {

// Runs a dialog that edits driver aids, eight LED rows, four RPM values and a fuel switch, and
// moves them between its widgets and a file. The constructor builds the controls in groups; each
// fresh showing runs Import, and Export gathers the state and writes it. The aid boxes are only a
// view: aidFlags_ keeps one byte a level, and the boxes show and edit the byte of the level named
// in ComboBox1. LED rows 0 to 3 are the RPM rows, 4 to 7 the warning rows, and handlers compute
// these indexes from control numbers.
const QPixmap& LedOfCode(int code) {
  switch (code) {
    case kLedGreen: return LedPicture::Led(LedPicture::Colour::Green);
    case kLedAmber: return LedPicture::Led(LedPicture::Colour::Amber);
    default: return LedPicture::Led(LedPicture::Colour::Red);
  }
}

// The label takes its size from its text, so the caption and the inherited font must be in place
// before adjustSize.
QLabel* AddLabel(QWidget* parent, const char* name, const char* caption, int x, int y) {
  auto* label = Named(new QLabel(QString::fromUtf8(caption), parent), name);
  label->adjustSize();
  label->move(x, y);
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, QRect place) {
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
  button->setGeometry(place);
  return button;
}

// The preview panels: a lowered bevel around a dark picture that shows an unlit
// LED wherever a preview LED is hidden.
QFrame* AddPreviewPanel(QWidget* parent, const char* name, const char* backgroundName, QPoint at,
                        const std::vector<QPoint>& ledsInPanel) {
  auto* panel = Named(new QFrame(parent), name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setGeometry(at.x(), at.y(), 87, 61);
  auto* background = Named(new QLabel(panel), backgroundName);
  background->setGeometry(1, 1, 84, 59);
  std::vector<QPoint> sockets;
  // LED places are given in panel coordinates, while the background label starts at (1, 1) inside
  // the panel. The shift keeps socket and LED on the same pixels: (62, 26) becomes (61, 25).
  for (const QPoint& p : ledsInPanel) sockets.push_back(p - QPoint(1, 1));
  background->setPixmap(LedPicture::Background(QSize(84, 59), sockets));
  return panel;
}

// QSpinBox refuses the keystroke that carries a number past its maximum, so
// "40000" could never be typed in full, and it corrects an unfinished number
// to the minimum whichever side it lies on. Here a number above the range is
// let through as unfinished, and on leaving the box any whole number is
// clamped into the range.
class RpmSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // Only a refusal by QSpinBox is looked at again. A whole number above the maximum becomes
  // Intermediate, which lets the keystroke through without accepting the value. Text that is no
  // number, or one too long for 64 bits, stays refused.
  QValidator::State validate(QString& input, int& pos) const override {
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid) return state;
    bool number = false;
    const qlonglong value = input.trimmed().toLongLong(&number);
    return number && value > maximum() ? QValidator::Intermediate : state;
  }
  // Qt calls this when editing ends on text that is not acceptable. The number goes to the nearer
  // end of the range; text that does not read as a whole number is left for QSpinBox to deal with.
  void fixup(QString& input) const override {
    bool number = false;
    const qlonglong value = input.trimmed().toLongLong(&number);
    if (number) input = QString::number(std::clamp<qlonglong>(value, minimum(), maximum()));
  }
};

}  // namespace

TFormCockpitOptions::TFormCockpitOptions(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("FormCockpitOptions"));
  setWindowTitle(QStringLiteral("Cockpit Options"));
  // The layout below is in pixels for a narrow 8-point sans face; the wide
  // default faces of many desktops would cut the aid captions short.
  QFont formFont = font();
  // Families are tried in this order, with the desktop's own as the last resort.
  formFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                        QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                        QStringLiteral("Helvetica"), formFont.family()});
  formFont.setPixelSize(11);
  // Set before any child is made: the children inherit it, and the labels and the fuel box are
  // sized from their text while they are built.
  setFont(formFont);
  setFixedSize(430, 340);

  createDriverAids();
  createRpmLeds();
  createWarningLeds();
  createFuelAndButtons();
  createHiddenControls();
  // Comes last because it fills the aid boxes, which must exist by then.
  FormCreate();
}

// ---- Building -----------------------------------------------------------------

void TFormCockpitOptions::createDriverAids() {
  GroupBox4 = Named(new QGroupBox(QStringLiteral(" Driver Aids "), this), "GroupBox4");
  GroupBox4->setGeometry(4, 8, 113, 269);
  AddLabel(GroupBox4, "Label8", "Level:", 12, 20);

  ComboBox1 = Named(new QComboBox(GroupBox4), "ComboBox1");
  ComboBox1->setEditable(true);
  // Enter in the edit field must not add the typed text to the list of levels.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setCompleter(nullptr);  // the text typed is the text that counts
  for (const char* level : kAidLevelNames) ComboBox1->addItem(QString::fromLatin1(level));
  ComboBox1->setGeometry(12, 40, 89, ComboBox1->sizeHint().height());
  // Connected after the list is filled: the first addItem already selects an entry, and the
  // handler would then reach for check boxes that are not made yet.
  connect(ComboBox1, &QComboBox::currentTextChanged, this, guarded([this] { ComboBox1Change(); }));

  struct Aid {
    const char* name;
    int y, width;
  };
  // JCheck1..7 in bit order: "Auto Brakes" (bit 0) .. "Throttle Aid" (bit 6).
  static constexpr std::array<Aid, kAidCount> aids{{{"JCheck1", 68, 81},
                                                    {"JCheck2", 87, 81},
                                                    {"JCheck3", 105, 85},
                                                    {"JCheck4", 124, 89},
                                                    {"JCheck5", 143, 81},
                                                    {"JCheck6", 161, 81},
                                                    {"JCheck7", 180, 93}}};
  for (int i = 0; i < kAidCount; ++i) {
    const Aid& aid = aids[static_cast<std::size_t>(i)];
    auto* box = Named(new TJCheck(QString::fromLatin1(kAidNames[static_cast<std::size_t>(i)]), GroupBox4),
                      aid.name);
    box->setGeometry(12, aid.y, aid.width, 20);
    // setChecked fires Click as well, so ticks set from code reach aidFlags_ by the same path as
    // the user's. The handler takes the box's number, from 1, and turns it back into the bit, from
    // 0.
    connect(box, &TJCheck::Click, this, guarded([this, i] { JCheckClick(i + 1); }));
    jchecks_[static_cast<std::size_t>(i)] = box;
  }

  connect(AddButton(GroupBox4, "Button3", "&All On", QRect(12, 212, 89, 21)), &QPushButton::clicked,
          this, guarded([this] { Button3Click(); }));
  connect(AddButton(GroupBox4, "Button2", "All &Off", QRect(12, 240, 89, 21)), &QPushButton::clicked,
          this, guarded([this] { Button2Click(); }));
}

// Wires one row: On box, three exclusive colour buttons and the preview LED. The row number fixes
// the On box's number (row 0 has CheckBox2, row 7 has CheckBox9), and firstButton must be 3 * row
// + 1, since SpeedButtonClick computes the row back from it. startColour affects the preview
// picture only; no button is put down and no colour code is stored here.
TFormCockpitOptions::LedRow& TFormCockpitOptions::createLedRow(int row, QWidget* group, QFrame* panel,
                                                            QCheckBox* onBox, int rowTop,
                                                            int firstButton, QPoint previewAt,
                                                            int startColour) {
  LedRow& r = rows_[static_cast<std::size_t>(row)];
  r.onBox = onBox;
  // Ticked before the connection is made, so CheckBoxClick does not run while the row's preview is
  // still missing.
  onBox->setChecked(true);
  const int onBoxNumber = row + 2;  // CheckBox2 .. CheckBox9
  connect(onBox, &QCheckBox::toggled, this,
          guarded([this, onBoxNumber] { CheckBoxClick(onBoxNumber); }));

  r.group = new QButtonGroup(this);
  // Putting one button down releases the other two; ColourPress relies on this and only ever
  // checks the new one.
  r.group->setExclusive(true);
  static constexpr std::array<int, 3> xs{112, 140, 168};
  for (int c = 0; c < 3; ++c) {
    const int number = firstButton + c;
    auto* button = new QToolButton(group);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(number));
    button->setCheckable(true);
    button->setIcon(QIcon(LedOfCode(c + 1)));
    button->setIconSize(QSize(LedPicture::Size, LedPicture::Size));
    button->setGeometry(xs[static_cast<std::size_t>(c)], rowTop, 21, 21);
    // A colour press leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // A speed button that is down must read as down at a glance.
    button->setStyleSheet(QStringLiteral(
        "QToolButton { background-color: palette(button); border: 1px outset #a0a0a0; }"
        "QToolButton:checked { background-color: #a8a8a8; border: 2px inset #505050; }"
        "QToolButton:pressed { background-color: #b8b8b8; border: 2px inset #505050; }"));
    r.group->addButton(button, c + 1);
    // clicked, not toggled: ColourPress calls setChecked itself, which would otherwise start the
    // handler again.
    connect(button, &QToolButton::clicked, this, guarded([this, number] { SpeedButtonClick(number); }));
    r.buttons[static_cast<std::size_t>(c)] = button;
  }

  // Made after the panel's background label, so it lies above it; hiding it uncovers the unlit
  // socket at the same place.
  r.preview = new QLabel(panel);
  r.preview->setGeometry(previewAt.x(), previewAt.y(), LedPicture::Size, LedPicture::Size);
  r.preview->setPixmap(LedOfCode(startColour));
  return r;
}

void TFormCockpitOptions::createRpmLeds() {
  // The caption holds a character outside ASCII, so it has to be read as UTF-8.
  auto* group = Named(new QGroupBox(QString::fromUtf8(" RPM LED´s "), this), "GroupBox2");
  group->setGeometry(124, 8, 301, 141);
  AddLabel(group, "Label1", "On", 12, 16);
  AddLabel(group, "Label6", "RPM", 44, 16);
  AddLabel(group, "Label7", "Color", 112, 16);

  struct Row {
    int top, onBoxY;
    const char* previewName;
    QPoint preview;
    int startColour;
  };
  // Rows 1..4 from the top; the previews rise from row 4 at the left.
  static const std::array<Row, 4> table{{{40, 42, "Image54", {62, 26}, kLedRed},
                                         {64, 68, "Image57", {45, 31}, kLedAmber},
                                         {88, 90, "Image56", {28, 36}, kLedAmber},
                                         {112, 112, "Image55", {11, 41}, kLedGreen}}};
  // All four places are collected first, because the background is painted once, with every socket
  // in it.
  std::vector<QPoint> sockets;
  for (const Row& r : table) sockets.push_back(r.preview);
  QFrame* panel = AddPreviewPanel(group, "Panel6", "Image50", QPoint(200, 54), sockets);

  for (int i = 0; i < 4; ++i) {
    const Row& r = table[static_cast<std::size_t>(i)];
    auto* onBox = new QCheckBox(group);
    onBox->setObjectName(QStringLiteral("CheckBox%1").arg(i + 2));
    onBox->setGeometry(12, r.onBoxY, 17, 17);
    // Row i gets buttons 3 * i + 1 to 3 * i + 3: the third row has SpeedButton7 to SpeedButton9.
    LedRow& row = createLedRow(i, group, panel, onBox, r.top, 3 * i + 1, r.preview, r.startColour);
    row.preview->setObjectName(QString::fromLatin1(r.previewName));

    auto* spin = new RpmSpinBox(group);
    spin->setObjectName(QStringLiteral("SpinEdit%1").arg(i + 1));
    // The range goes in before the value; setValue clamps to the range in force at that moment.
    spin->setRange(kRpmMin, kRpmMax);
    spin->setSingleStep(kRpmStep);
    spin->setValue(kRpmMin);
    // A typed value out of range is clamped when the box loses the focus.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    spin->setGeometry(40, r.top, 65, 22);
    spins_[static_cast<std::size_t>(i)] = spin;
  }
}

void TFormCockpitOptions::createWarningLeds() {
  auto* group = Named(new QGroupBox(QString::fromUtf8(" Warning LED´s "), this), "GroupBox1");
  group->setGeometry(124, 152, 301, 125);

  struct Row {
    int top;
    const char* previewName;
    QPoint preview;
    int startColour;
  };
  // LEDs 1..4; the previews fall from LED 1 at the left.
  static const std::array<Row, 4> table{{{24, "Image2", {13, 26}, kLedRed},
                                         {48, "Image5", {30, 31}, kLedAmber},
                                         {72, "Image4", {47, 36}, kLedAmber},
                                         {96, "Image3", {64, 42}, kLedGreen}}};
  std::vector<QPoint> sockets;
  for (const Row& r : table) sockets.push_back(r.preview);
  QFrame* panel = AddPreviewPanel(group, "Panel1", "Image1", QPoint(200, 38), sockets);

  for (int i = 0; i < 4; ++i) {
    const Row& r = table[static_cast<std::size_t>(i)];
    auto* onBox = new QCheckBox(QStringLiteral("LED %1 On").arg(i + 1), group);
    onBox->setObjectName(QStringLiteral("CheckBox%1").arg(i + 6));
    onBox->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
    onBox->setGeometry(8, r.top + 2, 69, 17);
    // Warning rows follow the four RPM rows and their twelve buttons. LED 3 (i = 2) is row 6, with
    // CheckBox8 and SpeedButton19 to SpeedButton21.
    LedRow& row = createLedRow(4 + i, group, panel, onBox, r.top, 13 + 3 * i, r.preview, r.startColour);
    row.preview->setObjectName(QString::fromLatin1(r.previewName));
  }
}

void TFormCockpitOptions::createFuelAndButtons() {
  auto* fuel = Named(new QGroupBox(QStringLiteral(" Fuel "), this), "GroupBox3");
  fuel->setGeometry(4, 280, 225, 57);
  CheckBox1 = Named(new QCheckBox(QString::fromUtf8("Always show CC´s fuel load"), fuel), "CheckBox1");
  CheckBox1->adjustSize();
  CheckBox1->move(36, 24);

  connect(AddButton(this, "Button4", "&Import", QRect(238, 286, 75, 21)), &QPushButton::clicked, this,
          guarded([this] { Button4Click(); }));
  ButtonExport = AddButton(this, "ButtonExport", "&Export", QRect(238, 314, 75, 21));
  connect(ButtonExport, &QPushButton::clicked, this, guarded([this] { ButtonExportClick(); }));
  connect(AddButton(this, "Button1", "&OK", QRect(350, 314, 75, 21)), &QPushButton::clicked, this,
          guarded([this] { Button1Click(); }));
}

void TFormCockpitOptions::createHiddenControls() {
  // The LED pictures the colour presses copy, and the bit texts of the last
  // Import (Edit1..Edit5) and the last Export (Edit6..Edit10). Never shown.
  struct Picture {
    const char* name;
    LedPicture::Colour colour;
  };
  for (const Picture& p : {Picture{"Image52", LedPicture::Colour::Green},
                           Picture{"Image53", LedPicture::Colour::Amber},
                           Picture{"Image51", LedPicture::Colour::Red}}) {
    auto* image = Named(new QLabel(this), p.name);
    image->setPixmap(LedPicture::Led(p.colour));
    image->setGeometry(0, 0, LedPicture::Size, LedPicture::Size);
    image->hide();
  }
  for (int i = 0; i < 11; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    edit->hide();
    edits_[static_cast<std::size_t>(i)] = edit;
  }
  // Only the first level's text has a handler of its own. The texts of the other levels are read
  // by the loop in Button4Click.
  connect(Edit(1), &QLineEdit::textChanged, this, guarded([this] { Edit1Change(); }));
}

// ---- Window events ------------------------------------------------------------

void TFormCockpitOptions::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // a restore from the task bar is no new showing
  // Centred at the first showing only, so a dialog the user has moved comes back where it was
  // left.
  if (!shownBefore_) {
    shownBefore_ = true;
    CentreOnScreen(this);
  }
  Guarded([this] { FormShow(); });
}

void TFormCockpitOptions::closeEvent(QCloseEvent* event) {
  // Guarded here, so a failure in OnClosed still lets the dialog close.
  Guarded([this] { FormClose(); });
  event->accept();  // hidden, not destroyed: the dialog lives for the whole run
}

// ---- Handlers -----------------------------------------------------------------

void TFormCockpitOptions::FormCreate() {
  // Entry 0 is normally current already, from filling the list, and then no change signal comes.
  // The handler is therefore called directly.
  ComboBox1->setCurrentIndex(0);
  ComboBox1Change();
}

// Every fresh showing reads the file again; a successful read replaces edits that were not
// exported.
void TFormCockpitOptions::FormShow() { Button4Click(); }

void TFormCockpitOptions::FormClose() {
  // Enabled before OnClosed runs, so the callback finds the main window usable and a failing
  // callback cannot leave it disabled.
  if (mainWindow_) mainWindow_->setEnabled(true);
  if (OnClosed) OnClosed();
}

// Closes without writing anything; only Export writes the file. close() goes through closeEvent
// and so through FormClose.
void TFormCockpitOptions::Button1Click() { close(); }

void TFormCockpitOptions::Button4Click() {
  // All or nothing: every option byte is read before anything is shown, so a
  // failing Import leaves the dialog as it was. The name is kept either way;
  // an Export after a failed Import patches (or fails on) that same file.
  const CockpitOptions values = CockpitOptionsImport(fileName_);

  // Clearing first makes the new text a change even when it equals the old one, so Edit1Change
  // runs for the first level. It ignores the empty text in between, and no flags are lost.
  for (int i = 1; i <= kAidLevelCount; ++i) Edit(i)->clear();
  for (int level = 0; level < kAidLevelCount; ++level)
    Edit(level + 1)->setText(QString::fromStdString(AidBitText(values.AidMasks[static_cast<std::size_t>(level)])));
  for (int level = 0; level < kAidLevelCount; ++level) {
    const std::string text = Edit(level + 1)->text().toStdString();
    // An empty text leaves the level's flags as they were.
    if (!text.empty()) aidFlags_[static_cast<std::size_t>(level)] = AidFlagsFromBitText(text);
  }
  // Needed although Edit1Change has refreshed the boxes before: at that time only the first level
  // had its new flags, and another level may be the chosen one.
  ComboBox1Change();

  CheckBox1->setChecked(FuelBoxAfterImport(values.Fuel, CheckBox1->isChecked()));

  // RPM LED 1 to 4 go to rows 0 to 3, warning LED 1 to 4 to rows 4 to 7.
  for (int led = 4; led >= 1; --led) ImportIntoRow(led - 1, values.RpmLedCode(led));
  for (int led = 4; led >= 1; --led) ImportIntoRow(3 + led, values.WarningLedCode(led));

  for (int row = 4; row >= 1; --row)
    spins_[static_cast<std::size_t>(row - 1)]->setValue(ClampRpm(values.RpmValue(row)));

  ButtonExport->setEnabled(true);
}

// The aid masks take a detour through the hidden texts: flags become bit text in Edit6 to Edit10,
// and the masks written are read back from those texts. They replace the masks CurrentValues has
// filled in, so the texts always match what went to the export call.
void TFormCockpitOptions::ButtonExportClick() {
  for (int level = 0; level < kAidLevelCount; ++level)
    Edit(6 + level)->setText(QString::fromStdString(AidExportBitText(aidFlags_[static_cast<std::size_t>(level)])));
  CockpitOptions values = CurrentValues();
  for (int level = 0; level < kAidLevelCount; ++level)
    values.AidMasks[static_cast<std::size_t>(level)] = AidMaskFromBitText(Edit(6 + level)->text().toStdString());
  CockpitOptionsExport(fileName_, values);
}

// Collects what the dialog holds now without changing it. Seven aid bits are kept of each level,
// so 0xFF would become 0x7F.
CockpitOptions TFormCockpitOptions::CurrentValues() const {
  CockpitOptions values;
  for (int level = 0; level < kAidLevelCount; ++level)
    values.AidMasks[static_cast<std::size_t>(level)] = aidFlags_[static_cast<std::size_t>(level)] & 0x7F;
  values.Fuel = CheckBox1->isChecked() ? FuelState::On : FuelState::Off;
  for (int led = 1; led <= 4; ++led) {
    // A row whose On box was switched off has code 0 here, whatever colour its buttons show.
    values.RpmLedCode(led) = rows_[static_cast<std::size_t>(led - 1)].code;
    values.WarningLedCode(led) = rows_[static_cast<std::size_t>(3 + led)].code;
  }
  // The text, not value(): a box still holding a half-typed text counts as
  // what that text reads as.
  for (int row = 1; row <= 4; ++row)
    values.RpmValue(row) = ParseRpmText(spins_[static_cast<std::size_t>(row - 1)]->cleanText().toStdString());
  return values;
}

// Gives the level's index, or -1 while the text names none. The whole text must match, apart from
// upper and lower case. Callers then do nothing, so a half-typed name neither changes the boxes
// nor lets a tick reach any level's flags.
int TFormCockpitOptions::ChosenLevel() const {
  // The level box has an edit field: only a text that names a level chooses one.
  const QString text = ComboBox1->currentText();
  for (int level = 0; level < kAidLevelCount; ++level)
    if (text.compare(QString::fromLatin1(kAidLevelNames[static_cast<std::size_t>(level)]),
                     Qt::CaseInsensitive) == 0)
      return level;
  return -1;
}

// Shows the chosen level's flags in the boxes. This also runs at each keystroke in the level box,
// and ticks made while no level was named are overwritten once a name is complete.
void TFormCockpitOptions::ComboBox1Change() {
  const int level = ChosenLevel();
  if (level < 0) return;
  const std::uint8_t flags = aidFlags_[static_cast<std::size_t>(level)];
  // Each box stores back what it is given, so no flag changes here.
  for (int aid = 0; aid < kAidCount; ++aid) jchecks_[static_cast<std::size_t>(aid)]->setChecked(AidFlag(flags, aid));
}

void TFormCockpitOptions::JCheckClick(int number) {
  const int level = ChosenLevel();
  if (level < 0) return;
  // A reference, so the assignment below changes the stored byte itself.
  std::uint8_t& flags = aidFlags_[static_cast<std::size_t>(level)];
  flags = WithAidFlag(flags, number - 1, jchecks_[static_cast<std::size_t>(number - 1)]->isChecked());
}

// Each box that changes stores its own flag through JCheckClick; a box already ticked sends
// nothing. Only the chosen level is affected.
void TFormCockpitOptions::Button3Click() {
  for (TJCheck* box : jchecks_) box->setChecked(true);
}

void TFormCockpitOptions::Button2Click() {
  for (TJCheck* box : jchecks_) box->setChecked(false);
}

void TFormCockpitOptions::Edit1Change() {
  const std::string text = Edit(1)->text().toStdString();
  // Empty is the passing state during an Import, not a mask of its own.
  if (!text.empty()) aidFlags_[0] = AidFlagsFromBitText(text);
  ComboBox1Change();
}

void TFormCockpitOptions::SpeedButtonClick(int number) {
  // Buttons are numbered in threes, row by row. Number 17 gives row 16 / 3 = 5, the second warning
  // LED, and code 16 % 3 + 1 = 2, its middle button.
  ColourPress((number - 1) / 3, (number - 1) % 3 + 1);
}

// Shared by the user's press and Import. The code must be 1 to 3, as it picks the button by code -
// 1.
void TFormCockpitOptions::ColourPress(int row, int code) {
  LedRow& r = rows_[static_cast<std::size_t>(row)];
  r.buttons[static_cast<std::size_t>(code - 1)]->setChecked(true);
  r.preview->setPixmap(LedOfCode(code));
  // A row that is switched off exports 0 whatever is pressed; the press is
  // what its On box brings back.
  if (r.onBox->isChecked())
    r.code = code;
  else
    r.saved = code;
}

// Swaps the row's colour between code, which is exported, and saved, which waits while the row is
// off. A row with code 2 switched off has saved 2 and code 0; pressing colour 3 meanwhile sets
// saved to 3, and switching on makes code 3. It relies on toggled firing only on real changes: a
// second run for off would overwrite saved with 0.
void TFormCockpitOptions::CheckBoxClick(int number) {
  LedRow& r = rows_[static_cast<std::size_t>(number - 2)];
  if (r.onBox->isChecked()) {
    r.code = r.saved;
    r.preview->show();
  } else {
    r.saved = r.code;
    r.code = 0;
    r.preview->hide();
  }
}

// Brings one row to an imported code. Zero switches it off, a code up to kLedRed selects that
// colour and switches it on, and a higher one switches it on with the colour it already had.
void TFormCockpitOptions::ImportIntoRow(int row, int c) {
  LedRow& r = rows_[static_cast<std::size_t>(row)];
  if (c == 0) {
    // If the row was on, this runs CheckBoxClick, which keeps the old colour for a later
    // switch-on. A row already off sends no signal and keeps its saved colour.
    r.onBox->setChecked(false);
    r.code = 0;
  } else if (c <= kLedRed) {
    // On a row that is off, the press goes into saved, and switching the row on next moves it into
    // code. On a row that is on, it goes straight into code and the next call changes nothing.
    ColourPress(row, c);
    r.onBox->setChecked(true);
    r.code = c;
  } else {
    // A row that was off gets its saved colour back through CheckBoxClick; a row that was on stays
    // untouched.
    r.onBox->setChecked(true);
  }
}
