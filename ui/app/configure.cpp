// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/configure.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "ui/app/Main.h"
#include "launch/gamestart.h"
#include "platform/IniFile.h"
#include "platform/messagesink.h"
#include "ui/kit/ColorList.h"
#include "ui/kit/FilenameEdit.h"
#include "ui/kit/RadioGroup.h"
#include "ui/kit/filedialogs.h"
#include "ui/kit/formfont.h"
#include "ui/kit/WindowFrame.h"
#include "ui/kit/Named.h"
#include "ui/kit/guard.h"

// Edits the program's stored settings on a tabbed dialog that is built once and then shown and
// hidden. The constructor creates the pages and fills them from the INI file through ReadSettings.
// OK checks the paths, writes the values back and passes the selected item's colour on to the main
// window; Cancel hides the dialog and writes nothing. Both buttons, and the close event too,
// enable the main window again.
TFormConfigurationCenter::TFormConfigurationCenter(TMainForm* mainForm)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      mainForm_(mainForm) {
  setObjectName("FormConfigurationCenter");
  setWindowTitle("Configuration Center");
  setFont(FormFont());
  setFixedSize(399, 278);

  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  PageControl1->setGeometry(4, 4, 391, 236);
  createGeneralPage();
  createUserInfoPage();
  createMaskPage();

  Button1 = Named(new QPushButton("&Cancel", this), "Button1");
  Button1->setGeometry(236, 248, 75, 25);
  // Qt makes an auto-default button the default one while it has the focus. With that off, OK
  // stays the default even when Cancel is focused.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
  Button2 = Named(new QPushButton("&OK", this), "Button2");
  Button2->setGeometry(318, 248, 75, 25);
  Button2->setDefault(true);
  connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));

  CentreOnScreen(this);
  // Must follow the three page builders, because it writes straight into the widgets they create.
  ReadSettings();
}

void TFormConfigurationCenter::createGeneralPage() {
  // Made without a parent: addTab hands the page to the tab widget, which then owns it and
  // everything on it.
  TabSheet1 = Named(new QWidget, "TabSheet1");
  PageControl1->addTab(TabSheet1, "General");

  GroupBox1 = Named(new QGroupBox(" Paths ", TabSheet1), "GroupBox1");
  GroupBox1->setGeometry(8, 6, 369, 162);
  Label1 = Named(new QLabel("To GP2.EXE (required):", GroupBox1), "Label1");
  Label1->setGeometry(12, 20, 300, 14);
  FilenameEdit1 = Named(new FilenameEdit("Browse to GP2.EXE", "GP2.EXE|GP2.EXE", GroupBox1),
                        "FilenameEdit1");
  FilenameEdit1->setGeometry(12, 36, 345, 22);
  Label2 = Named(new QLabel("To graphics program (optional):", GroupBox1), "Label2");
  Label2->setGeometry(12, 66, 300, 14);
  // This platform's programs have no extension: "Programs" comes first.
  const std::string programs = std::string(kProgramsFilter) + "|Executables (*.EXE)|*.EXE";
  // The filter string alternates a description and its pattern, separated by bars; the DOSBox
  // field below uses the same one.
  FilenameEdit2 = Named(new FilenameEdit("Browse to your graphics program", programs, GroupBox1),
                        "FilenameEdit2");
  FilenameEdit2->setGeometry(12, 82, 345, 22);
  // GP2 is a DOS program: "Launch GP2" runs it in DOSBox, this one or the
  // dosbox on PATH when the field is empty.
  Label7 = Named(new QLabel("To DOSBox (optional):", GroupBox1), "Label7");
  Label7->setGeometry(12, 112, 300, 14);
  FilenameEdit3 = Named(new FilenameEdit("Browse to DOSBox", programs, GroupBox1), "FilenameEdit3");
  FilenameEdit3->setGeometry(12, 128, 345, 22);

  // The stored saving options: kept and written back, never offered.
  GroupBox2 = Named(new QGroupBox(" Saving ", TabSheet1), "GroupBox2");
  // This box starts at y 126, inside GroupBox1, which reaches down to 168. The overlap does not
  // show because the box is hidden at the end of this method.
  GroupBox2->setGeometry(8, 126, 369, 76);
  CheckBox1 = Named(new QCheckBox("Always prompt when patching GP2", GroupBox2), "CheckBox1");
  CheckBox2 = Named(new QCheckBox("Add User Info to LCD files", GroupBox2), "CheckBox2");
  CheckBox3 = Named(new QCheckBox("Add comment to LCD files", GroupBox2), "CheckBox3");
  CheckBox4 = Named(new QCheckBox("Always load mask with PCX File", GroupBox2), "CheckBox4");
  // Pairs each box with the member it controls, so one loop can place and connect all four. Each
  // pointer refers to a member of this dialog, which is also the context object of the connection.
  const std::pair<QCheckBox*, bool*> boxes[] = {{CheckBox1, &OptionPrompt},
                                                {CheckBox2, &OptionUserinfo},
                                                {CheckBox3, &OptionComment},
                                                {CheckBox4, &OptionMask}};
  int y = 16;
  for (const auto& [box, option] : boxes) {
    box->setGeometry(12, y, 340, 14);
    // Disabling only keeps the user out: setChecked in ReadSettings still changes the box and
    // fires its toggled signal.
    box->setEnabled(false);
    y += 14;
    // The init-captures copy the two pointers, as a structured binding cannot be captured directly
    // before C++20. The handler runs long after the loop, so it needs copies and not references.
    connect(box, &QCheckBox::toggled, this,
            guarded([box = box, option = option] { *option = box->isChecked(); }));
  }
  GroupBox2->hide();
}

void TFormConfigurationCenter::createUserInfoPage() {
  TabSheet2 = Named(new QWidget, "TabSheet2");
  const int index = PageControl1->addTab(TabSheet2, "User Info");
  // Hides the tab alone. The page and its fields still exist, and Button2Click reads them.
  PageControl1->setTabVisible(index, false);
  Named(new QLabel("Name:", TabSheet2), "Label3")->setGeometry(8, 12, 70, 14);
  Named(new QLabel("E-mail:", TabSheet2), "Label4")->setGeometry(8, 40, 70, 14);
  Named(new QLabel("Comments:", TabSheet2), "Label5")->setGeometry(8, 68, 70, 14);
  Edit1 = Named(new QLineEdit(TabSheet2), "Edit1");
  Edit1->setGeometry(80, 8, 290, 21);
  Edit2 = Named(new QLineEdit(TabSheet2), "Edit2");
  Edit2->setGeometry(80, 36, 290, 21);
  Memo1 = Named(new QPlainTextEdit(TabSheet2), "Memo1");
  Memo1->setGeometry(80, 64, 290, 130);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TFormConfigurationCenter::createMaskPage() {
  TabSheet3 = Named(new QWidget, "TabSheet3");
  PageControl1->addTab(TabSheet3, "Mask ");

  RadioGroup1 = Named(new RadioGroup(" Lines ", {"Dotted", "Solid"}, 2, TabSheet3), "RadioGroup1");
  RadioGroup1->setGeometry(8, 6, 177, 42);
  RadioGroup2 = Named(new RadioGroup(" Background ", {"Clear", "Solid"}, 2, TabSheet3),
                      "RadioGroup2");
  RadioGroup2->setGeometry(8, 52, 177, 42);

  GroupBox3 = Named(new QGroupBox(" Unselected Colors ", TabSheet3), "GroupBox3");
  GroupBox3->setGeometry(8, 98, 177, 104);
  ColorComboBox1 = Named(new ColorList(GroupBox3), "ColorComboBox1");
  ColorComboBox1->setToolTip("LEDs and indicators");
  ColorComboBox2 = Named(new ColorList(GroupBox3), "ColorComboBox2");
  ColorComboBox2->setToolTip("Item rectangles");
  ColorComboBox3 = Named(new ColorList(GroupBox3), "ColorComboBox3");
  ColorComboBox3->setToolTip("LCD text marker");
  int y = 20;
  // The lists land at y 20, 47 and 74; the last ends at 96, within the group box's height of 104.
  for (ColorList* list : {ColorComboBox1, ColorComboBox2, ColorComboBox3}) {
    list->setGeometry(10, y, 157, 22);
    y += 27;
  }

  GroupBox4 = Named(new QGroupBox(" Selected Item ", TabSheet3), "GroupBox4");
  GroupBox4->setGeometry(192, 6, 185, 104);
  Label6 = Named(new QLabel("Color : ", GroupBox4), "Label6");
  Label6->setGeometry(10, 24, 40, 14);
  ColorComboBox4 = Named(new ColorList(GroupBox4), "ColorComboBox4");
  ColorComboBox4->setGeometry(52, 20, 123, 22);
  RadioGroup3 = Named(new RadioGroup(" Background ", {"Clear", "Solid"}, 2, GroupBox4),
                      "RadioGroup3");
  RadioGroup3->setGeometry(10, 50, 165, 44);
}

// Fills the widgets from the INI file, passing a fallback with each read. The option members come
// first and the check boxes last, because setting a box can write to its option.
void TFormConfigurationCenter::ReadSettings() {
  const IniFile ini;
  for (const PathField& field : PathFields()) field.edit->SetPath(ini.ReadString("Paths", field.key, field.unset));

  // Read before the boxes are touched. With Prompt true, checking the fresh box fires toggled and
  // stores true again; with Mask false the fresh box does not change, no signal comes, and the
  // member already holds false.
  OptionMask = ini.ReadBool("Options", "Mask", false);
  OptionPrompt = ini.ReadBool("Options", "Prompt", true);
  OptionUserinfo = ini.ReadBool("Options", "Userinfo", true);
  OptionComment = ini.ReadBool("Options", "Comment", true);

  ColorComboBox4->SetColorValue(ini.ReadInteger("Options", "Color", 255));
  ColorComboBox1->SetColorValue(ini.ReadInteger("Options", "BackColor1", 255));
  ColorComboBox2->SetColorValue(ini.ReadInteger("Options", "BackColor2", 255));
  ColorComboBox3->SetColorValue(ini.ReadInteger("Options", "BackColor3", 255));

  // -1 is "nothing chosen"; anything beyond the two buttons takes the nearer end.
  const auto clamp = [](int v) { return std::clamp(v, -1, 1); };
  // A stored 7 becomes 1, the second button, and a stored -5 becomes -1, which leaves the group
  // without a choice.
  RadioGroup1->SetItemIndex(clamp(ini.ReadInteger("Mask", "Outline", 1)));
  RadioGroup2->SetItemIndex(clamp(ini.ReadInteger("Mask", "Background", 0)));
  RadioGroup3->SetItemIndex(clamp(ini.ReadInteger("Mask", "SelBackground", 0)));

  // Each box's toggle handler copies the box back into its option, so the
  // stored options pass through unchanged.
  CheckBox1->setChecked(OptionPrompt);
  CheckBox2->setChecked(OptionUserinfo);
  CheckBox3->setChecked(OptionComment);
  CheckBox4->setChecked(OptionMask);

  PageControl1->setCurrentWidget(TabSheet1);
}

// Called on each way out of this dialog: Cancel, OK and the close event. Unlike the About box
// there is no hideEvent to do it, so any new path that hides the dialog must call this too, or the
// main window stays disabled.
void TFormConfigurationCenter::EnableMainForm() {
  if (mainForm_) mainForm_->setEnabled(true);
}

void TFormConfigurationCenter::Button1Click() {
  EnableMainForm();
  hide();
}

// The one table of path fields: the edit, its key under "Paths", and the text ReadSettings passes
// as the fallback. Loading, checking and saving all loop over it, so a new path needs its widget
// and one entry here. Call it only after createGeneralPage, which creates the edits.
std::vector<TFormConfigurationCenter::PathField> TFormConfigurationCenter::PathFields() const {
  // DOSBox unset is empty, not the placeholder: an empty key means the
  // dosbox on PATH.
  return {{FilenameEdit1, "GP2", kNoEntry}, {FilenameEdit2, "Graphics", kNoEntry},
          {FilenameEdit3, kDosboxKey, ""}};
}

// Works in three stages: check every path, write every setting, then update the main window and
// hide. An early return in the first stage leaves the INI file untouched and the main window
// disabled, as the dialog is still open.
void TFormConfigurationCenter::Button2Click() {
  // A path with a line break is refused before anything is written: the
  // dialog stays open on that field.
  for (const PathField& field : PathFields()) {
    if (field.edit->PathStorable()) continue;
    // OK can be pressed with the Mask page in front, so the page holding the path fields is
    // brought up before the focus moves to one of them.
    PageControl1->setCurrentWidget(TabSheet1);
    field.edit->setFocus();
    Messages().ShowMessage(kErrorCaption, FilenameEdit::kLineBreakText, MessageKind::Error);
    return;
  }
  // Opened only after the loop above has passed all the fields; a bad third path therefore cannot
  // leave the first two already stored.
  IniFile ini;
  for (const PathField& field : PathFields()) ini.WriteString("Paths", field.key, field.edit->Path());
  ini.WriteString("User", "Name", Edit1->text().toStdString());
  ini.WriteString("User", "Email", Edit2->text().toStdString());
  ini.WriteString("User", "comment", Memo1->toPlainText().toStdString());
  // Written from the members, not from the check boxes; the toggle handlers keep the two in step.
  ini.WriteBool("Options", "Mask", OptionMask);
  ini.WriteBool("Options", "Prompt", OptionPrompt);
  ini.WriteBool("Options", "Userinfo", OptionUserinfo);
  ini.WriteBool("Options", "Comment", OptionComment);
  ini.WriteInteger("Options", "Color", ColorComboBox4->ColorValue());
  ini.WriteInteger("Options", "BackColor1", ColorComboBox1->ColorValue());
  ini.WriteInteger("Options", "BackColor2", ColorComboBox2->ColorValue());
  ini.WriteInteger("Options", "BackColor3", ColorComboBox3->ColorValue());
  // The index is stored as it is, and -1 for no choice lies within the range ReadSettings lets
  // through.
  ini.WriteInteger("Mask", "Outline", RadioGroup1->ItemIndex());
  ini.WriteInteger("Mask", "Background", RadioGroup2->ItemIndex());
  ini.WriteInteger("Mask", "SelBackground", RadioGroup3->ItemIndex());

  EnableMainForm();
  if (mainForm_) {
    // The names cross here: the main window's ColorComboBox1 takes the selected item's colour,
    // which is ColorComboBox4 in this dialog. This dialog's own ColorComboBox1 holds an unselected
    // colour.
    mainForm_->ColorComboBox1->SetColorValue(ColorComboBox4->ColorValue());
    // The mask colours are refreshed only when a cockpit is loaded, and after the new colour is in
    // place.
    if (mainForm_->CockpitLoaded) mainForm_->RefreshMaskColors();
  }
  hide();
}

// Qt calls this for Escape, so that key behaves exactly like Cancel. It replaces the base version,
// and Button1Click does the hiding.
void TFormConfigurationCenter::reject() { Guarded([this] { Button1Click(); }); }

// The dialog object is reused, so the focus is put back on OK at each show instead of staying
// where the last visit left it.
void TFormConfigurationCenter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Button2->setFocus();
}

// For a visible dialog the base handler calls reject, which leads to Button1Click and enables the
// main window a second time. That repeat has no effect, since the window is enabled already.
void TFormConfigurationCenter::closeEvent(QCloseEvent* event) {
  EnableMainForm();
  QDialog::closeEvent(event);
}
