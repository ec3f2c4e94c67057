// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <cstring>
#include <filesystem>

#include "ui/app/ToolBarPicture.h"
#include "ui/app/UnitGlobal.h"
#include "ui/editor/Damage.h"
#include "ui/editor/ElementsWindow.h"
#include "ui/editor/MaskProblems.h"
#include "ui/editor/navigator.h"
#include "ui/editor/sec.h"
#include "launch/gamestart.h"
#include "mask/MaskCheck.h"
#include "mask/lcdinout.h"
#include "picture/DibToRgb.h"
#include "picture/PCX.h"
#include "picture/PcxWriter.h"
#include "platform/IniFile.h"
#include "platform/fileio.h"
#include "platform/messagesink.h"
#include "platform/paths.h"
#include "ui/kit/ColorList.h"
#include "ui/kit/TShape.h"
#include "ui/kit/formfont.h"
#include "ui/kit/guard.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setFont(FormFont());
  setWindowIcon(ToolBarPicture::Icon(ToolBarPicture::Application));
  resize(672, 525);

  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName("MdiArea");
  mdiArea_->setBackground(palette().brush(QPalette::Dark));  // the desktop's work-space colour
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);

  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  createFileDialogs();
  NoCockpitState();
  // The one exception at start: the graphics program's button is
  // enabled before any cockpit is loaded. From the first state change on it
  // follows the cockpit like the other buttons.
  SpeedButton6->setEnabled(true);

  AppExec1.SetLangType(ltEnglish);
  AppExec1.SetWait(false);
  AppExec1.SetWindowState(wsNormal);

  Guarded([] { IniFile().WriteString("Paths", "Application", ProgramFolder()); });
  VersionText = "Version 1.0";
  setWindowTitle("Velmora Professional");
  ColorComboBox1->SetColorValue(IniFile().ReadInteger("Options", "Color", 255));
}

TMainForm::~TMainForm() = default;

QAction* TMainForm::createAction(const char* name, const QString& text,
                              void (TMainForm::*handler)()) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  if (handler) connect(action, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
  return action;
}

void TMainForm::createActions() {
  LoadCockpitFromPCXFile1 = createAction("LoadCockpitFromPCXFile1", "Load Cockpit From PC&X File",
                                      &TMainForm::LoadCockpitFromPCXFile1Click);
  LoadCurrentSVGACockpit1 = createAction("LoadCurrentSVGACockpit1", "Load Current &SVGA Cockpit",
                                      &TMainForm::LoadCurrentSVGACockpit1Click);
  CloseFile1 = createAction("CloseFile1", "&Close File", nullptr);  // has no action
  LoadMaskfromLCDfile1 = createAction("LoadMaskfromLCDfile1", "Load Mask from LCD file",
                                   &TMainForm::LoadMaskfromLCDfile1Click);
  LoadMaskfromGP21 = createAction("LoadMaskfromGP21", "Load Mask from GP2",
                               &TMainForm::LoadMaskfromGP21Click);
  SaveMasktoLCDFile1 = createAction("SaveMasktoLCDFile1", "&Save Mask to LCD File",
                                 &TMainForm::SaveMasktoLCDFile1Click);
  ImportMaskfromVLXfile1 = createAction("ImportMaskfromVLXfile1", "Import Mask from VLX file",
                                     &TMainForm::ImportMaskfromVLXfile1Click);
  PatchGP21 = createAction("PatchGP21", "&Patch GP2", &TMainForm::PatchGP21Click);
  RestoreGP2fromBackup1 = createAction("RestoreGP2fromBackup1", "Restore GP2.EXE from Backup",
                                       &TMainForm::RestoreGP2fromBackup1Click);
  Exit1 = createAction("Exit1", "&Exit", &TMainForm::Exit1Click);

  CockpitOptions1 = createAction("CockpitOptions1", "&Cockpit Options", &TMainForm::CockpitOptions1Click);
  LaunchGP21 = createAction("LaunchGP21", "Launch GP2", &TMainForm::LaunchGP21Click);
  LaunchGraphicsProgram1 = createAction("LaunchGraphicsProgram1", "Launch Graphics Program",
                                     &TMainForm::LaunchGraphicsProgram1Click);
  DamageIndicator1 = createAction("DamageIndicator1", "Damage Indicator",
                               &TMainForm::DamageIndicator1Click);
  DamageIndicator1->setVisible(false);

  ConfigurationCenter1 = createAction("ConfigurationCenter1", "&Configuration Center",
                                   &TMainForm::ConfigurationCenter1Click);

  Help2 = createAction("Help2", "Help", nullptr);  // has no action
  Help2->setVisible(false);
  Help2->setEnabled(false);
  AboutVelmora1 = createAction("AboutVelmora1", "&About Velmora", &TMainForm::AboutVelmora1Click);

  // The captions name the step: "Undo Move Aid 1 LED".
  Undo1 = Editor().CreateUndoAction(this, "&Undo");
  Undo1->setObjectName("Undo1");
  Undo1->setShortcut(QKeySequence::Undo);
  Redo1 = Editor().CreateRedoAction(this, "&Redo");
  Redo1->setObjectName("Redo1");
  Redo1->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  CheckMask1 = createAction("CheckMask1", "Check Mask", &TMainForm::CheckMask1Click);

  SelectAll1 = createAction("SelectAll1", "Select &All", &TMainForm::SelectAll1Click);
  SelectAll1->setShortcut(QKeySequence::SelectAll);

  ZoomIn1 = createAction("ZoomIn1", "Zoom &In", &TMainForm::ZoomIn1Click);
  ZoomIn1->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
  ZoomOut1 = createAction("ZoomOut1", "Zoom &Out", &TMainForm::ZoomOut1Click);
  ZoomOut1->setShortcut(QKeySequence("Ctrl+-"));
  ActualSize1 = createAction("ActualSize1", "&Actual Size", &TMainForm::ActualSize1Click);
  ActualSize1->setShortcut(QKeySequence("Ctrl+0"));
  // Each is kept in LCD.INI; the picture windows read them as they open.
  Elements1 = createAction("Elements1", "Elements", &TMainForm::Elements1Click);
  Elements1->setShortcut(QKeySequence("Ctrl+E"));
  AllLCDPositions1 = createAction("AllLCDPositions1", "All LCD Positions",
                                  &TMainForm::AllLCDPositions1Click);
  PixelGrid1 = createAction("PixelGrid1", "Pixel Grid", &TMainForm::PixelGrid1Click);
  const std::pair<QAction*, bool> toggles[] = {{Elements1, ElementsWindow::StoredOpen()},
                                               {AllLCDPositions1, TFormSec::StoredAllLcdPositions()},
                                               {PixelGrid1, TFormSec::StoredPixelGrid()}};
  for (const auto& [action, on] : toggles) {
    action->setCheckable(true);
    action->setChecked(on);
  }

  SnapToElements1 = createAction("SnapToElements1", "Snap to Elements", &TMainForm::SnapToElements1Click);
  SnapToPicture1 = createAction("SnapToPicture1", "Snap to Picture", &TMainForm::SnapToPicture1Click);
  for (const auto& [action, on] : {std::pair{SnapToElements1, TFormSec::StoredSnapToElements()},
                                   std::pair{SnapToPicture1, TFormSec::StoredSnapToPicture()}}) {
    action->setCheckable(true);
    action->setChecked(on);
  }
  createArrangeActions();

  LoadCockpitFromPCXFile1->setShortcut(QKeySequence("Ctrl+O"));
  LoadMaskfromLCDfile1->setShortcut(QKeySequence("Ctrl+L"));
  SaveMasktoLCDFile1->setShortcut(QKeySequence("Ctrl+S"));
  LoadMaskfromGP21->setShortcut(QKeySequence("Ctrl+G"));
  Exit1->setShortcut(QKeySequence("Ctrl+Q"));
}

namespace {

struct ArrangeDesign {
  ArrangeCommand command;
  const char* name;
  const char* caption;
};

const ArrangeDesign kArrangeDesigns[] = {
    {ArrangeCommand::AlignLeft, "AlignLeft1", "Align Left"},
    {ArrangeCommand::AlignRight, "AlignRight1", "Align Right"},
    {ArrangeCommand::AlignTop, "AlignTop1", "Align Top"},
    {ArrangeCommand::AlignBottom, "AlignBottom1", "Align Bottom"},
    {ArrangeCommand::CentreHorizontally, "CentreHorizontally1", "Centre Horizontally"},
    {ArrangeCommand::CentreVertically, "CentreVertically1", "Centre Vertically"},
    {ArrangeCommand::DistributeHorizontally, "DistributeHorizontally1", "Distribute Horizontally"},
    {ArrangeCommand::DistributeVertically, "DistributeVertically1", "Distribute Vertically"},
    {ArrangeCommand::SameWidth, "SameWidth1", "Same Width"},
    {ArrangeCommand::SameHeight, "SameHeight1", "Same Height"},
};

// A 16 x 16 picture of what the command does: two bars and the line they
// meet at (or, for the distributions, three bars evenly apart).
QIcon ArrangeIcon(ArrangeCommand command) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QColor bar(40, 90, 170), line(200, 30, 30);
  // Drawn for the horizontal case; the vertical ones are the same turned.
  bool turned = false;
  switch (command) {
    case ArrangeCommand::AlignTop: case ArrangeCommand::AlignBottom:
    case ArrangeCommand::CentreVertically: case ArrangeCommand::DistributeVertically:
    case ArrangeCommand::SameHeight:
      turned = true;
      break;
    default:
      break;
  }
  if (turned) {
    painter.translate(16, 0);
    painter.rotate(90);
  }
  switch (command) {
    case ArrangeCommand::AlignLeft: case ArrangeCommand::AlignTop:
      painter.fillRect(1, 1, 1, 14, line);
      painter.fillRect(2, 3, 11, 4, bar);
      painter.fillRect(2, 9, 7, 4, bar);
      break;
    case ArrangeCommand::AlignRight: case ArrangeCommand::AlignBottom:
      painter.fillRect(14, 1, 1, 14, line);
      painter.fillRect(3, 3, 11, 4, bar);
      painter.fillRect(7, 9, 7, 4, bar);
      break;
    case ArrangeCommand::CentreHorizontally: case ArrangeCommand::CentreVertically:
      painter.fillRect(2, 3, 12, 4, bar);
      painter.fillRect(4, 9, 8, 4, bar);
      painter.fillRect(7, 1, 2, 14, line);
      break;
    case ArrangeCommand::DistributeHorizontally: case ArrangeCommand::DistributeVertically:
      for (const int x : {1, 6, 11}) painter.fillRect(x, 3, 4, 10, bar);
      break;
    case ArrangeCommand::SameWidth: case ArrangeCommand::SameHeight:
      painter.fillRect(3, 2, 10, 4, bar);
      painter.fillRect(3, 10, 10, 4, bar);
      painter.fillRect(2, 7, 12, 2, line);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

void TMainForm::createArrangeActions() {
  // A small tool bar of its own, hidden until the View menu shows it.
  ArrangeToolBar = new QToolBar("Arrange Tool Bar", this);
  ArrangeToolBar->setObjectName("ArrangeToolBar");
  ArrangeToolBar->setIconSize(QSize(16, 16));
  ArrangeToolBar->toggleViewAction()->setObjectName("ArrangeToolBar1");
  addToolBar(Qt::TopToolBarArea, ArrangeToolBar);
  ArrangeToolBar->hide();
  for (const ArrangeDesign& design : kArrangeDesigns) {
    QAction* action = createAction(design.name, design.caption, nullptr);
    action->setIcon(ArrangeIcon(design.command));
    const ArrangeCommand command = design.command;
    const QString text = design.caption;
    connect(action, &QAction::triggered, this, guarded([this, command, text] {
              if (TFormSec* sec = FormSec()) sec->Arrange(command, text);
            }));
    ArrangeActions.append(action);
    ArrangeToolBar->addAction(action);
  }
}

void TMainForm::SelectionChanged() {
  // A command that would change nothing is greyed out.
  const TFormSec* sec = FormSec();
  for (std::size_t i = 0; i < std::size(kArrangeDesigns); ++i)
    ArrangeActions[static_cast<qsizetype>(i)]->setEnabled(
        sec && CockpitLoaded && sec->ArrangeChanges(kArrangeDesigns[i].command));
}

void TMainForm::createMenus() {
  const auto separator = [](QMenu* menu, const char* name) {
    QAction* line = menu->addSeparator();
    line->setObjectName(name);
    return line;
  };

  File1 = menuBar()->addMenu("&File");
  File1->setObjectName("File1");
  File1->addAction(LoadCockpitFromPCXFile1);
  File1->addAction(LoadCurrentSVGACockpit1);
  File1->addAction(CloseFile1);
  separator(File1, "N1");
  File1->addAction(LoadMaskfromLCDfile1);
  File1->addAction(LoadMaskfromGP21);
  File1->addAction(SaveMasktoLCDFile1);
  separator(File1, "N2");
  File1->addAction(ImportMaskfromVLXfile1);
  separator(File1, "N3");
  File1->addAction(PatchGP21);
  File1->addAction(RestoreGP2fromBackup1);
  separator(File1, "N4");
  File1->addAction(Exit1);

  Edit1 = menuBar()->addMenu("&Edit");
  Edit1->setObjectName("Edit1");
  Edit1->addAction(Undo1);
  Edit1->addAction(Redo1);
  separator(Edit1, "N9");
  Edit1->addAction(SelectAll1);
  Arrange1 = Edit1->addMenu("Arrange");
  Arrange1->setObjectName("Arrange1");
  for (QAction* command : ArrangeActions) Arrange1->addAction(command);
  separator(Edit1, "N11");
  Edit1->addAction(CheckMask1);

  View1 = menuBar()->addMenu("&View");
  View1->setObjectName("View1");
  View1->addAction(ZoomIn1);
  View1->addAction(ZoomOut1);
  View1->addAction(ActualSize1);
  separator(View1, "N8");
  View1->addAction(Elements1);
  View1->addAction(AllLCDPositions1);
  View1->addAction(PixelGrid1);
  separator(View1, "N10");
  View1->addAction(SnapToElements1);
  View1->addAction(SnapToPicture1);
  View1->addAction(ArrangeToolBar->toggleViewAction());

  Options1 = menuBar()->addMenu("&Options");
  Options1->setObjectName("Options1");
  Options1->addAction(CockpitOptions1);
  separator(Options1, "N5");
  Options1->addAction(LaunchGP21);
  Options1->addAction(LaunchGraphicsProgram1);
  N6 = separator(Options1, "N6");
  N6->setVisible(false);
  Options1->addAction(DamageIndicator1);

  Configure1 = menuBar()->addMenu("&Configure");
  Configure1->setObjectName("Configure1");
  Configure1->addAction(ConfigurationCenter1);

  Help1 = menuBar()->addMenu("&Help");
  Help1->setObjectName("Help1");
  Help1->addAction(Help2);
  N7 = separator(Help1, "N7");
  N7->setVisible(false);
  Help1->addAction(AboutVelmora1);
}

QToolButton* TMainForm::createSpeedButton(const char* name, int x, const QString& hint, int picture,
                                       void (TMainForm::*handler)()) {
  auto* button = new QToolButton(Panel1);
  button->setObjectName(name);
  button->setGeometry(x, 4, 23, 23);
  button->setIcon(ToolBarPicture::Icon(static_cast<ToolBarPicture::Kind>(picture)));
  button->setIconSize(QSize(17, 17));
  button->setAutoRaise(true);
  button->setToolTip(hint);
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QToolButton::clicked, this, guarded([this, handler] { (this->*handler)(); }));
  return button;
}

void TMainForm::createToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->toggleViewAction()->setVisible(false);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
  ToolBar1->layout()->setSpacing(0);
  addToolBar(Qt::TopToolBarArea, ToolBar1);

  // The buttons sit at fixed places on a 31 pixel panel.
  Panel1 = new QWidget(ToolBar1);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(31);
  Panel1->setMinimumWidth(380);
  Panel1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ToolBar1->addWidget(Panel1);

  SpeedButton1 = createSpeedButton("SpeedButton1", 4, "Load Cockpit File", ToolBarPicture::LoadMask,
                                &TMainForm::LoadMaskfromLCDfile1Click);
  SpeedButton2 = createSpeedButton("SpeedButton2", 28, "Save to VLX file", ToolBarPicture::SaveMask,
                                &TMainForm::SaveMasktoLCDFile1Click);
  SpeedButton3 = createSpeedButton("SpeedButton3", 68, "Import mask from GP2",
                                ToolBarPicture::ImportFromGP2, &TMainForm::LoadMaskfromGP21Click);
  SpeedButton4 = createSpeedButton("SpeedButton4", 92, "Export mask to GP2",
                                ToolBarPicture::ExportToGP2, &TMainForm::PatchGP21Click);

  GroupBox1 = new QFrame(Panel1);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  GroupBox1->setGeometry(128, 2, 193, 27);
  Label1 = new QLabel("Selected Mask:", GroupBox1);
  Label1->setObjectName("Label1");
  Label1->setGeometry(4, 6, 77, 15);
  // The label has the room the list leaves; a wide desktop font steps down.
  for (QFont small = Label1->font();
       small.pixelSize() > 8 && QFontMetrics(small).horizontalAdvance(Label1->text()) > 76;) {
    small.setPixelSize(small.pixelSize() - 1);
    Label1->setFont(small);
  }
  ColorComboBox1 = new ColorList(GroupBox1);
  ColorComboBox1->setObjectName("ColorComboBox1");
  ColorComboBox1->setGeometry(81, 3, 109, 21);
  connect(ColorComboBox1, &ColorList::ColorChanged, this,
          guarded([this] { ColorComboBox1Change(); }));

  SpeedButton5 = createSpeedButton("SpeedButton5", 328, "Launch GP2", ToolBarPicture::LaunchGP2,
                                &TMainForm::LaunchGP21Click);
  SpeedButton6 = createSpeedButton("SpeedButton6", 352, "Launch Graphics Program",
                                ToolBarPicture::LaunchGraphics,
                                &TMainForm::LaunchGraphicsProgram1Click);

  Button1 = new QPushButton("solid line", Panel1);
  Button1->setObjectName("Button1");
  Button1->hide();
  connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
  Button2 = new QPushButton("dottedline", Panel1);
  Button2->setObjectName("Button2");
  Button2->hide();
  connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
}

void TMainForm::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  auto* panels = new QWidget(bar);
  auto* row = new QHBoxLayout(panels);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const int widths[] = {90, 250, 75, 50, 75, 50, 50};
  const char* const texts[] = {"Selected Item:", "", "Position X:", "", "Position Y:", "", ""};
  for (int i = 0; i < 7; ++i) {
    auto* panel = new QLabel(texts[i], panels);
    panel->setObjectName(QString("StatusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(widths[i]);
    panel->setIndent(2);
    row->addWidget(panel);
    statusPanels_[static_cast<std::size_t>(i)] = panel;
  }
  row->addStretch(1);
  bar->addWidget(panels, 1);
}

void TMainForm::createFileDialogs() {
  OpenDialog1.title = "Please select Cockpit File";
  OpenDialog1.filter = "PCX Files (*.PCX)|*.pcx";
  SaveDialog1.filter = "LCD Files (*.lcd)|*.lcd";
  SaveDialog1.defaultExt = ".LCD";
  SaveDialog1.save = true;
  OpenDialog2.title = "Please select LCD File";
  OpenDialog2.filter = "LCD Files (*.LCD)|*.LCD";
  OpenDialog3.title = "Please select VLX File";
  OpenDialog3.filter = "VLX Files (*.VLX)|*.VLX";
}

// One list of the commands that need a cockpit, one switch over it.
void TMainForm::SetCockpitLoaded(bool loaded) {
  for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton6})
    button->setEnabled(loaded);
  for (QAction* command : {CloseFile1, LoadMaskfromLCDfile1, LoadMaskfromGP21, SaveMasktoLCDFile1,
                           ImportMaskfromVLXfile1, PatchGP21, DamageIndicator1, SelectAll1, CheckMask1})
    command->setEnabled(loaded);
  CockpitLoaded = loaded;
  SelectionChanged();
}

void TMainForm::LoadedState() { SetCockpitLoaded(true); }

void TMainForm::NoCockpitState() { SetCockpitLoaded(false); }

void TMainForm::ShowToolWindow(QWidget* toolWindow) {
  if (!toolWindow) return;
  setEnabled(false);
  toolWindow->show();
  toolWindow->raise();
  toolWindow->activateWindow();
}

void TMainForm::RefreshMaskColors() {
  if (TFormSec* sec = FormSec()) sec->SetValuesClick();
}

void TMainForm::SetStatusText(int panel, const QString& text) {
  if (panel < 0 || panel >= 7) return;
  QLabel* label = statusPanels_[static_cast<std::size_t>(panel)];
  label->setText(text);
  // The last panel, the cursor's pixel, grows to fit what it shows.
  const int wanted = label->fontMetrics().horizontalAdvance(text) + label->indent() +
                     2 * label->frameWidth() + 6;
  if (panel == 6 && wanted > label->width()) label->setFixedWidth(wanted);
}

QString TMainForm::StatusText(int panel) const {
  return panel >= 0 && panel < 7 ? statusPanels_[static_cast<std::size_t>(panel)]->text()
                                 : QString();
}

bool TMainForm::MayDiscardMask() {
  if (!FormSec() || !Editor().IsModified()) return true;
  const QMessageBox::StandardButton answer =
      UnsavedChangesQuestion ? UnsavedChangesQuestion()
                             : QMessageBox::question(
                                   this, QApplication::applicationDisplayName(),
                                   "The mask has changed. Save it to an LCD file?",
                                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                   QMessageBox::Save);
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  // A cancelled or failed save keeps the edits and everything else as it was.
  SaveMasktoLCDFile1Click();
  return !Editor().IsModified();
}

bool TMainForm::MayCloseMask() { return closingCockpit_ || MayDiscardMask(); }

QWidget* TMainForm::OpenToolWindow() const {
  for (QWidget* tool : {FormConfigurationCenter.data(), FormCockpitOptions.data(), FormAbout.data()})
    if (tool && tool->isVisible()) return tool;
  return nullptr;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The main window is disabled under a tool window, but the window
  // manager's close button still reaches it: the tool window comes first.
  if (QWidget* tool = OpenToolWindow()) {
    event->ignore();
    tool->raise();
    tool->activateWindow();
    return;
  }
  bool mayClose = false;
  Guarded([&] { mayClose = MayDiscardMask(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit Closed();
}

// --- Commands ---------------------------------------------------------------

namespace {

// The window shows 480 rows. A few bytes of run-length data can claim 65535
// rows of 24 bits, hundreds of megabytes once decoded, so taller pictures
// are refused like any picture the game cannot use.
constexpr std::int32_t kMostPictureRows = 2048;

// The decoded picture as the window shows it: the bitmap's own colours, one
// screen pixel a picture pixel. Empty when the file could not be decoded.
QImage DecodePicture(const std::string& fileName) {
  std::vector<std::uint8_t> dib;
  try {
    TPCX pcx;
    dib = pcx.LoadPcxBitmap(fileName);
  } catch (const std::exception&) {
    return {};  // the decoder's failures stay silent: an empty picture area
  }
  // A picture with a palette keeps its colour indices (status panel 6 shows them).
  if (const IndexedPicture indexed = DibToIndexed(dib); indexed.Width > 0 && indexed.Height > 0) {
    QImage picture(indexed.Width, indexed.Height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const PcxColour& c : indexed.Palette) colours << qRgb(c.Red, c.Green, c.Blue);
    picture.setColorTable(colours);
    for (int y = 0; y < indexed.Height; ++y)
      std::memcpy(picture.scanLine(y), indexed.Pixels.data() + static_cast<std::size_t>(y) * indexed.Width,
                  static_cast<std::size_t>(indexed.Width));
    return picture;
  }
  const RgbPicture rgb = DibToRgb(dib);
  if (rgb.Width <= 0 || rgb.Height <= 0) return {};
  return QImage(rgb.Pixels.data(), rgb.Width, rgb.Height, rgb.Width * 3, QImage::Format_RGB888)
      .copy();
}

bool FileExists(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path path(name);
  return !name.empty() && std::filesystem::exists(path, ec) &&
         !std::filesystem::is_directory(path, ec);
}

// The configured GP2.EXE as it is found: a game copied from a DOS disk may
// spell it GP2.EXE where gp2.exe is configured, or the other way round.
std::string Gp2Path() { return FindGameFile(IniFile().ReadString("Paths", "GP2", "")); }

// While installed, every message gets `note` under its text: the boxes of a
// load started from the command line say where the file came from.
class NotedMessages : public MessageSink {
 public:
  explicit NotedMessages(std::string note) : note_(std::move(note)), previous_(SetMessageSink(this)) {}
  ~NotedMessages() override { SetMessageSink(previous_); }
  NotedMessages(const NotedMessages&) = delete;
  NotedMessages& operator=(const NotedMessages&) = delete;

  void ShowMessage(const std::string& caption, const std::string& text, MessageKind kind) override {
    SetMessageSink(previous_);
    Messages().ShowMessage(caption, text + note_, kind);
    SetMessageSink(this);
  }

 private:
  std::string note_;
  MessageSink* previous_;
};

// `file` taken from the current folder, as "Launch GP2" may change that
// folder later. Done on the bytes, without Qt's strings, so a name that is
// not UTF-8 stays intact.
std::string FromCurrentFolder(const std::string& file) {
  const std::filesystem::path given(file);
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return file.empty() || given.is_absolute() || ec ? file : (here / given).lexically_normal().string();
}

bool IsFile(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

const char* const kPictureFirstText =
    "A cockpit picture must be opened first: there is no last picture, and no SVGA "
    "cockpit in the folder of a configured GP2.EXE.";

const char* const kDemoHasNoGameText =
    "This is the demo: its GP2.EXE is a stand-in that holds the cockpit values but no "
    "game, so there is nothing to launch.\r\n\r\nEverything else works on the demo folder. "
    "To launch your own GP2, start Velmora without --demo.";

}  // namespace

void TMainForm::CloseCockpit() {
  // Whoever closes the cockpit here has asked about unsaved changes before.
  closingCockpit_ = true;
  if (TFormSec* sec = FormSec()) CloseEditorWindow(sec);
  closingCockpit_ = false;
}

void TMainForm::LoadCockpitFromPCXFile1Click() {
  if (!MayDiscardMask()) return;
  // The old cockpit goes before the dialog, so a cancel leaves none loaded.
  CloseCockpit();
  PCXFileName.clear();
  OpenDialog1.initialDir = IniFile().ReadString("Paths", "LastPath", "");
  const std::optional<std::string> chosen = FileDialogs().Choose(OpenDialog1);
  if (!chosen) return;
  PCXFileName = *chosen;
  FromPCXFile();
}

void TMainForm::OpenPicture(const std::string& file) {
  if (!MayDiscardMask()) return;
  CloseCockpit();
  // A relative name is made absolute now: the name is kept in LCD.INI.
  PCXFileName = FromCurrentFolder(file);
  FromPCXFile();
}

void TMainForm::OpenCommandLinePicture(const std::string& file) {
  pictureFromCommandLine_ = true;
  try {
    OpenPicture(file);
  } catch (const std::exception& e) {
    ShowStandardError(e.what() + CommandLineNote());
  }
  pictureFromCommandLine_ = false;
}

void TMainForm::OpenCommandLineFiles(const std::string& picture, const std::string& mask) {
  if (!picture.empty()) {
    OpenCommandLinePicture(picture);
    // A picture that did not open has said why; the mask has nothing to go over.
    if (!CockpitLoaded) return;
  }
  if (!mask.empty()) OpenCommandLineMask(mask);
}

void TMainForm::OpenCommandLineMask(const std::string& file) {
  const std::string mask = FromCurrentFolder(file);
  NotedMessages noted("\r\n\r\nThe mask " + mask + " was named on the command line.");
  try {
    if (!CockpitLoaded) {
      std::string picture = IniFile().ReadString("CurrentPCXFile", "Location", "");
      if (!IsFile(picture)) {
        const std::string gp2 = Gp2Path();
        picture = gp2.empty() ? std::string()
                              : JoinToConfiguredFolder(FolderPart(gp2), "bitmaps\\cpithi.pcx");
      }
      if (!IsFile(picture)) {
        Messages().ShowMessage(kErrorCaption, kPictureFirstText, MessageKind::Error);
        return;
      }
      OpenPicture(picture);
      if (!CockpitLoaded) return;  // the picture's own box has been shown
    }
    if (MayDiscardMask()) LoadMaskFile(mask);
  } catch (const std::exception& e) {
    ShowStandardError(e.what());
  }
}

std::string TMainForm::CommandLineNote() const {
  if (!pictureFromCommandLine_) return {};
  return "\r\n\r\nThe picture " + PCXFileName + " was named on the command line.";
}

void TMainForm::LoadCurrentSVGACockpit1Click() {
  if (!MayDiscardMask()) return;
  CloseCockpit();
  // The game's own spelling may be BITMAPS\CPITHI.PCX; the name as found is
  // the one shown and stored.
  PCXFileName = JoinToConfiguredFolder(FolderPart(Gp2Path()), "bitmaps\\cpithi.pcx");
  FromPCXFile();
}

void TMainForm::FromPCXFile() {
  // A line break in the name would end its line in LCD.INI; such a name is
  // refused before anything is written.
  if (!IniFile::CanHold(PCXFileName)) {
    Messages().ShowMessage(kErrorCaption, kPictureNameLineBreakText + CommandLineNote(),
                           MessageKind::Error);
    return;
  }
  // Recorded before any test: a refused or unreadable picture is still the
  // last one named.
  IniFile().WriteString("CurrentPCXFile", "Location", PCXFileName);

  // The header is read once. Its largest x coordinate must be 639, and a
  // picture of more than kMostPictureRows rows is refused before anything is
  // decoded. A missing file, or one that ends before Xmax, ends the command
  // here with the run-time's text in the standard error box.
  const PcxHeader header = ReadPcxHeader(PCXFileName);
  if (header.Xmax != 639 || header.Height() > kMostPictureRows) {
    Messages().ShowMessage(kErrorCaption,
                           PCXFileName + " has incorrect values for use in GP2 or PCX file is corrupt" +
                               CommandLineNote(),
                           MessageKind::Error);
    return;
  }

  IniFile().WriteString("Paths", "LastPath", FolderPart(PCXFileName));
  PictureHolder = DecodePicture(PCXFileName);

  TFormSec* sec = TFormSec::Create(*this);
  CockpitLoaded = true;
  // Showing the navigator runs its FormShow, which reads the whole mask from
  // GP2.EXE and places every outline. The import may have shown a box; the
  // mask window is still the one made above unless something closed it
  // meanwhile.
  TFormNavigator::Create(*this);
  if (FormSec() != sec) return;
  // Before the picture fits the window to the room, which leaves this one's.
  if (ElementsWindow::StoredOpen()) ElementsWindow::Open(*this);
  sec->SetPicture(PictureHolder);
  sec->setWindowTitle(QString::fromStdString(PCXFileName));
  LoadedState();
  sec->SetValuesClick();
  // The arrow keys move the selected element from the start.
  sec->TakeKeyboardFocus();
}

void TMainForm::LoadMaskfromLCDfile1Click() {
  if (!MayDiscardMask()) return;
  OpenDialog2.initialDir = Gp2Path();
  const std::optional<std::string> chosen = FileDialogs().Choose(OpenDialog2);
  if (chosen) LoadMaskFile(*chosen);
}

void TMainForm::LoadMaskFile(const std::string& file) {
  // A load that fails has reported itself; every outline stays where it was.
  if (Editor().ReplaceWholeMask("Load Mask from LCD file", MaskEditor::Transfer::Load,
                                [&] { return MaskFileLoad(file); }))
    Editor().ChooseFirstEntries();
}

void TMainForm::LoadMaskfromGP21Click() {
  const std::string gp2 = Gp2Path();
  if (gp2.empty()) return;
  if (!MayDiscardMask()) return;
  Editor().ReplaceWholeMask("Load Mask from GP2", MaskEditor::Transfer::Load, [&] {
    const bool imported = LcdImport(gp2);  // reports its own failure; the command goes on
    // Showing a new navigator runs its FormShow, which reads GP2.EXE a
    // second time and places every outline.
    if (!FormNavigator()) TFormNavigator::Create(*this);
    return imported;
  });
  RefreshMaskColors();
  // Exactly these three are enabled, cockpit or not: a mask read from
  // GP2 can be exported again and saved. The other cockpit commands keep
  // their state, and CockpitLoaded does not change.
  SpeedButton4->setEnabled(true);
  SaveMasktoLCDFile1->setEnabled(true);
  PatchGP21->setEnabled(true);
}

void TMainForm::SaveMasktoLCDFile1Click() {
  SaveDialog1.initialDir = Gp2Path();
  const std::optional<std::string> chosen = FileDialogs().Choose(SaveDialog1);
  if (!chosen) return;
  // An existing file is overwritten without a question, except one that
  // begins as GP2.EXE does: one slip of the dialog would destroy the game.
  if (BeginsWithDosSignature(*chosen) &&
      !AskYesNo(QString::fromStdString(*chosen) +
                " is a DOS executable, such as GP2.EXE. Saving the mask over it destroys it.\n\n"
                "Save the mask over it anyway?"))
    return;
  if (MaskFileSave(*chosen)) Editor().MarkClean();  // reports its own failure
}

void TMainForm::ImportMaskfromVLXfile1Click() {
  // No question first: the file replaces 29 LED places and nothing else, so
  // the import is an edit of the mask, one undo step that leaves it modified.
  OpenDialog3.initialDir = Gp2Path();
  if (const std::optional<std::string> chosen = FileDialogs().Choose(OpenDialog3))
    Editor().ReplaceWholeMask("Import Mask from VLX file", MaskEditor::Transfer::Edit,
                              [&] { return VlxFileImport(*chosen); });  // reports its own failure
  // Also after a cancel: the LED outlines from the mask, with their names.
  if (TFormSec* sec = FormSec()) {
    sec->PushMaskToShapes(TFormSec::ShapeGroup::Leds);
    sec->SetValuesClick();
  }
}

void TMainForm::PatchGP21Click() {
  const std::string gp2 = Gp2Path();
  if (!FileExists(gp2)) {
    Messages().ShowMessage(kErrorCaption,
                           "Can\u00B4t find GP2.EXE in configured directory. Please reconfigure.",
                           MessageKind::Error);
    return;
  }
  if (!MayExportMask()) return;
  if (LcdExport(gp2)) {
    Editor().MarkClean();
    Messages().ShowMessage(kInformationCaption, "GP2.EXE patched succesfully.",
                           MessageKind::Information);
  }
}

void TMainForm::RestoreGP2fromBackup1Click() {
  const std::string gp2 = Gp2Path();
  if (gp2.empty()) {
    Messages().ShowMessage(kErrorCaption,
                           "Can\u00B4t find GP2.EXE in configured directory. Please reconfigure.",
                           MessageKind::Error);
    return;
  }
  // Without a backup the restore only says so; nothing to confirm.
  const std::string backup = BackupFileName(gp2);
  if (FileExists(backup) &&
      !AskYesNo("Replace " + QString::fromStdString(gp2) + " with its backup " +
                QString::fromStdString(backup) + "?"))
    return;
  if (Gp2Restore(gp2))
    Messages().ShowMessage(kInformationCaption, Gp2RestoredText(gp2), MessageKind::Information);
}

bool TMainForm::MayExportMask() {
  std::vector<MaskProblem> lost;
  for (const MaskProblem& p : CheckMask(Mask()))
    if (p.LostOnExport()) lost.push_back(p);
  if (lost.empty()) return true;
  return AskYesNo("GP2.EXE will not hold what the mask shows:\n\n" +
                  QString::fromStdString(ProblemList(lost, 10)) + "\nExport anyway?");
}

void TMainForm::CheckMask1Click() {
  if (CheckMask(Mask()).empty()) {
    if (FormMaskProblems) FormMaskProblems->close();
    Messages().ShowMessage(kInformationCaption, "No problems found.", MessageKind::Information);
    return;
  }
  if (!FormMaskProblems) {
    FormMaskProblems = new MaskProblemsWindow(Editor(), this);
    FormMaskProblems->ElementChosen = [this](const Element& element) {
      if (TFormSec* sec = FormSec()) {
        sec->ChooseElement(element);
        sec->ScrollToElement(element);
      }
    };
  }
  FormMaskProblems->Refresh();
  FormMaskProblems->show();
  FormMaskProblems->raise();
  FormMaskProblems->activateWindow();
}

bool TMainForm::AskYesNo(const QString& text) {
  if (YesNoQuestion) return YesNoQuestion(text);
  return QMessageBox::question(this, QApplication::applicationDisplayName(), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::ZoomTo(int zoom) {
  if (TFormSec* sec = FormSec())
    sec->SetZoom(zoom);
  else
    TFormSec::StoreZoom(zoom);  // for the next picture
}

int TMainForm::CurrentZoom() const {
  const TFormSec* sec = FormSec();
  return sec ? sec->Zoom() : TFormSec::StoredZoom();
}

void TMainForm::SelectAll1Click() {
  if (TFormSec* sec = FormSec()) sec->SelectAll();
}

void TMainForm::ZoomIn1Click() { ZoomTo(CurrentZoom() + 1); }

void TMainForm::ZoomOut1Click() { ZoomTo(CurrentZoom() - 1); }

void TMainForm::ActualSize1Click() { ZoomTo(1); }

void TMainForm::Elements1Click() {
  const bool open = Elements1->isChecked();
  ElementsWindow::StoreOpen(open);
  if (open && FormSec()) ElementsWindow::Open(*this);
  if (!open)
    if (QWidget* elements = FormElements()) CloseEditorWindow(elements);
}

void TMainForm::ElementsWindowClosed() {
  const QSignalBlocker quiet(Elements1);
  Elements1->setChecked(false);
}

void TMainForm::AllLCDPositions1Click() {
  if (TFormSec* sec = FormSec())
    sec->SetAllLcdPositions(AllLCDPositions1->isChecked());
  else
    TFormSec::StoreAllLcdPositions(AllLCDPositions1->isChecked());  // for the next picture
}

void TMainForm::PixelGrid1Click() {
  if (TFormSec* sec = FormSec())
    sec->SetPixelGrid(PixelGrid1->isChecked());
  else
    TFormSec::StorePixelGrid(PixelGrid1->isChecked());
}

void TMainForm::SnapToElements1Click() { TFormSec::StoreSnapToElements(SnapToElements1->isChecked()); }

void TMainForm::SnapToPicture1Click() { TFormSec::StoreSnapToPicture(SnapToPicture1->isChecked()); }

void TMainForm::CockpitOptions1Click() { ShowToolWindow(FormCockpitOptions); }

void TMainForm::ExecuteLauncher() {
  try {
    AppExec1.Execute();
  } catch (const EAppExec& e) {
    Messages().ShowMessage(QApplication::applicationDisplayName().toStdString(), e.what(),
                           MessageKind::Plain);
  }
}

void TMainForm::SetDemo(bool demo) {
  demo_ = demo;
  setWindowTitle(demo ? "Velmora Professional (demo)" : "Velmora Professional");
}

void TMainForm::LaunchGP21Click() {
  if (demo_) {
    Messages().ShowMessage(kInformationCaption, kDemoHasNoGameText, MessageKind::Information);
    return;
  }
  // A DOS GP2.EXE goes through DOSBox; without one nothing else is tried.
  const GameStart game =
      PlanGameStart(Gp2Path(), IniFile().ReadString("Paths", kDosboxKey, ""));
  if (game.dosboxMissing) {
    Messages().ShowMessage(kErrorCaption, kDosboxNotFoundText, MessageKind::Error);
    return;
  }
  AppExec1.Clear();
  AppExec1.SetExeName(game.program);
  AppExec1.SetExeParams(game.params);
  AppExec1.SetExePath(game.folder);
  AppExec1.SetWait(false);
  AppExec1.SetChangeDir(true);
  ExecuteLauncher();
}

void TMainForm::LaunchGraphicsProgram1Click() {
  const IniFile ini;
  const std::string graphics = ini.ReadString("Paths", "Graphics", "");
  const std::string picture = ini.ReadString("CurrentPCXFile", "Location", "");
  if (graphics.empty()) {
    Messages().ShowMessage(kErrorCaption,
                           "Unable to launch graphics program. Please configure correctly.",
                           MessageKind::Error);
    return;
  }
  AppExec1.Clear();
  AppExec1.SetExeName(graphics);
  AppExec1.SetWait(false);
  AppExec1.SetChangeDir(false);
  // The picture as one argument, exactly as stored: blanks stay inside it.
  // With no picture ever loaded there is no argument at all; many programs
  // refuse an empty file name.
  if (!picture.empty()) AppExec1.ExeParams().push_back(picture);
  ExecuteLauncher();
}

void TMainForm::DamageIndicator1Click() {
  if (!FormDamage() && FormSec()) TFormDamage::Create(*this);
}

void TMainForm::ConfigurationCenter1Click() { ShowToolWindow(FormConfigurationCenter); }

void TMainForm::AboutVelmora1Click() { ShowToolWindow(FormAbout); }

void TMainForm::ColorComboBox1Change() {
  IniFile().WriteInteger("Options", "Color", ColorComboBox1->ColorValue());
  RefreshMaskColors();
}

void TMainForm::SetOutlineStyle(bool dotted) {
  if (TFormSec* sec = FormSec())
    for (TShape* shape : sec->Shapes())
      shape->SetPenStyle(dotted ? TShape::PenStyle::Dot : TShape::PenStyle::Solid);
}

void TMainForm::Button1Click() { SetOutlineStyle(false); }

void TMainForm::Button2Click() { SetOutlineStyle(true); }
