// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its menu, tool bar and status bar, the two cockpit
// states, the outline colour list and the tool windows it opens.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ui/app/Main.h"
#include "ui/app/about.h"
#include "ui/app/init.h"
#include "tests/ui/app/shell_fixture.h"
#include "ui/editor/EditorHost.h"
#include "ui/editor/sec.h"
#include "ui/kit/TShape.h"
#include "ui/kit/ColorList.h"

namespace {

// Checks the main window by itself: its menus, tool bar, status bar and dialogs, how commands
// follow the loaded state, and how the colour list reads and writes LCD.INI. Most tests use the
// fixture's ready-made window and find its parts by object name. Tests that depend on what the ini
// file holds at creation write it first and then build a window of their own. Message boxes land
// in sink, so a failure can be read there without a real dialog.
class MainFormTest : public ShellTest {
 protected:
  // Looks the action up by object name and gives null for an unknown one; callers that use the
  // result unchecked depend on the names in their lists being right.
  QAction* Item(const char* name) { return main.findChild<QAction*>(name); }
  QToolButton* Button(const char* name) { return main.findChild<QToolButton*>(name); }

  // Built together with the fixture, before the test body runs. Ini text written in a body comes
  // too late for this window to read at creation.
  TMainForm main;
};

TEST_F(MainFormTest, MenuHasEveryItemInOrder) {
  // The three values are checked for each position, so a new menu item has to be entered here at
  // its exact place.
  struct Row {
    const char* text;  // "-" for a separator
    bool visible;
    bool enabled;
  };
  const std::vector<std::pair<const char*, std::vector<Row>>> menus = {
      {"&File",
       {{"Load Cockpit From PC&X File", true, true},
        {"Load Current &SVGA Cockpit", true, true},
        {"&Close File", true, false},
        {"-", true, true},
        {"Load Mask from LCD file", true, false},
        {"Load Mask from GP2", true, false},
        {"&Save Mask to LCD File", true, false},
        {"-", true, true},
        {"Import Mask from VLX file", true, false},
        {"-", true, true},
        {"&Patch GP2", true, false},
        {"Restore GP2.EXE from Backup", true, true},
        {"-", true, true},
        {"&Exit", true, true}}},
      {"&Edit",
       {{"&Undo", true, false},
        {"&Redo", true, false},
        {"-", true, true},
        {"Select &All", true, false},
        {"Arrange", true, true},
        {"-", true, true},
        {"Check Mask", true, false}}},
      {"&View",
       {{"Zoom &In", true, true},
        {"Zoom &Out", true, true},
        {"&Actual Size", true, true},
        {"-", true, true},
        {"Elements", true, true},
        {"All LCD Positions", true, true},
        {"Pixel Grid", true, true},
        {"-", true, true},
        {"Snap to Elements", true, true},
        {"Snap to Picture", true, true},
        {"Arrange Tool Bar", true, true}}},
      {"&Options",
       {{"&Cockpit Options", true, true},
        {"-", true, true},
        {"Launch GP2", true, true},
        {"Launch Graphics Program", true, true},
        {"-", false, true},
        {"Damage Indicator", false, false}}},
      {"&Configure", {{"&Configuration Center", true, true}}},
      {"&Help",
       {{"Help", false, false}, {"-", false, true}, {"&About Velmora", true, true}}},
  };
  const QList<QAction*> bar = main.menuBar()->actions();
  // The counts are compared first, and with ASSERT, because the loops use one index for both
  // lists.
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
  for (std::size_t m = 0; m < menus.size(); ++m) {
    EXPECT_EQ(bar[m]->text(), menus[m].first);
    const QList<QAction*> items = bar[m]->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].second.size())) << menus[m].first;
    for (qsizetype i = 0; i < items.size(); ++i) {
      const Row& row = menus[m].second[static_cast<std::size_t>(i)];
      SCOPED_TRACE(row.text);
      // Separators are known by their kind; the "-" is only this table's sign for them and is not
      // compared as a text.
      if (std::string(row.text) == "-")
        EXPECT_TRUE(items[i]->isSeparator());
      else
        EXPECT_EQ(items[i]->text(), row.text);
      // Has to be read before the item is made visible for the enabled check, and the last step of
      // the loop puts the expected value back.
      EXPECT_EQ(items[i]->isVisible(), row.visible);
      // A hidden action always reads as disabled; its own state shows once visible.
      items[i]->setVisible(true);
      EXPECT_EQ(items[i]->isEnabled(), row.enabled);
      items[i]->setVisible(row.visible);
    }
  }
  // The Arrange submenu and its tool bar, hidden at start: every command
  // greyed out without a cockpit.
  QStringList arrange;
  for (QAction* item : main.Arrange1->actions()) {
    arrange << item->text();
    EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  }
  EXPECT_EQ(arrange, (QStringList{"Align Left", "Align Right", "Align Top", "Align Bottom",
                                  "Centre Horizontally", "Centre Vertically",
                                  "Distribute Horizontally", "Distribute Vertically", "Same Width",
                                  "Same Height"}));
  // The tool bar holds the same action objects as the submenu and not copies, so one change of
  // state greys out or enables both.
  EXPECT_EQ(main.ArrangeToolBar->actions(), main.Arrange1->actions());
  // The window is never shown here, so isVisible would be false for all its parts. isHidden tells
  // whether the bar itself was hidden.
  EXPECT_TRUE(main.ArrangeToolBar->isHidden());
}

TEST_F(MainFormTest, ToolBarPlacesAndHints) {
  // Size and top are the same for all buttons, 23 x 23 at y 4. Neighbours in a pair lie 24 apart,
  // for example 4 and 28, which leaves one free pixel between them.
  struct Place {
    const char* name;
    int x;
    const char* hint;
    bool enabled;
  };
  const Place places[] = {
      {"SpeedButton1", 4, "Load Cockpit File", false},
      {"SpeedButton2", 28, "Save to VLX file", false},
      {"SpeedButton3", 68, "Import mask from GP2", false},
      {"SpeedButton4", 92, "Export mask to GP2", false},
      {"SpeedButton5", 328, "Launch GP2", true},
      {"SpeedButton6", 352, "Launch Graphics Program", true},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    QToolButton* button = Button(p.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(p.x, 4, 23, 23));
    EXPECT_EQ(button->toolTip(), p.hint);
    EXPECT_EQ(button->isEnabled(), p.enabled);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->text().isEmpty());
  }
  EXPECT_EQ(main.Panel1->height(), 31);
  // The group runs from 128 to 128 + 193 = 321, seven pixels short of SpeedButton5 at 328.
  EXPECT_EQ(main.GroupBox1->geometry().x(), 128);
  EXPECT_EQ(main.GroupBox1->width(), 193);
  EXPECT_EQ(main.Label1->text(), "Selected Mask:");
  EXPECT_EQ(main.ColorComboBox1->width(), 109);
  EXPECT_TRUE(main.ColorComboBox1->isEnabled());
  EXPECT_EQ(main.Button1->text(), "solid line");
  EXPECT_EQ(main.Button2->text(), "dottedline");
  EXPECT_TRUE(main.Button1->isHidden());
  EXPECT_TRUE(main.Button2->isHidden());
}

TEST_F(MainFormTest, ToolBarPicturesAreDrawnAndGreyWhenDisabled) {
  const QIcon icon = Button("SpeedButton1")->icon();
  // Ratio 2 stands for a high resolution screen: the same 17 x 17 icon must then come as 34 x 34
  // pixels.
  for (qreal ratio : {1.0, 2.0}) {
    const QImage normal = icon.pixmap(QSize(17, 17), ratio, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(17, 17), ratio, QIcon::Disabled).toImage();
    EXPECT_EQ(normal.size(), QSize(17, 17) * ratio);
    int coloured = 0, greyButColoured = 0;
    for (int y = 0; y < normal.height(); ++y)
      for (int x = 0; x < normal.width(); ++x) {
        const QColor n = normal.pixelColor(x, y), d = disabled.pixelColor(x, y);
        // Transparent pixels do not count. The bar is higher here than for the disabled picture,
        // 60 against 20, so slight tints from smoothing are neither taken for colour nor for a
        // failure to grey.
        if (n.alpha() > 0 && n.saturation() > 60) ++coloured;
        if (d.alpha() > 0 && d.saturation() > 20) ++greyButColoured;
      }
    // More than 20 coloured pixels prove that something was drawn. An empty icon would pass the
    // grey check below without showing anything.
    EXPECT_GT(coloured, 20);
    EXPECT_EQ(greyButColoured, 0);
  }
}

TEST_F(MainFormTest, WindowIconIsTheInstalledSvgDrawing) {
  // resources/velmora.svg at 48 pixels: its blue ground, and the red line
  // under the wheel at y 20.5 of its 24 that no other drawing has.
  const QImage icon = main.windowIcon().pixmap(QSize(48, 48), 1.0).toImage();
  ASSERT_EQ(icon.size(), QSize(48, 48));
  // At 48 pixels each unit of the 24-unit drawing is two pixels, so the line at 20.5 is found at
  // row 41. Column 24 is the middle.
  const QColor ground = icon.pixelColor(24, 3), line = icon.pixelColor(24, 41);
  // The colours are tested with margins and not exact values, which leaves room for smoothing in
  // the SVG rendering.
  EXPECT_GT(ground.blue(), ground.red() + 40) << ground.name().toStdString();
  EXPECT_GT(line.red(), 150) << line.name().toStdString();
  EXPECT_LT(line.green(), 80) << line.name().toStdString();
  EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);  // the rounded corner
}

TEST_F(MainFormTest, StatusBarPanels) {
  // The seven widths add up to 640, the width of the cockpit area.
  const int widths[] = {90, 250, 75, 50, 75, 50, 50};
  const char* const texts[] = {"Selected Item:", "", "Position X:", "", "Position Y:", "", ""};
  for (int i = 0; i < 7; ++i) {
    auto* panel = main.findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), widths[i]);
    EXPECT_EQ(main.StatusText(i), texts[i]);
  }
  EXPECT_FALSE(main.statusBar()->isSizeGripEnabled());
  // Panels 1 and 3 are the empty ones behind the captions "Selected Item:" and "Position X:"; a
  // text is set by panel number.
  main.SetStatusText(1, "LCD Text");
  main.SetStatusText(3, "120");
  EXPECT_EQ(main.StatusText(1), "LCD Text");
  EXPECT_EQ(main.StatusText(3), "120");
}

TEST_F(MainFormTest, CockpitStatesSwitchExactlyTheirCommands) {
  // SpeedButton5 is left out on purpose: it launches the game and stays enabled in both states, as
  // the check below confirms.
  const char* const stateButtons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3",
                                      "SpeedButton4", "SpeedButton6"};
  const char* const stateItems[] = {"CloseFile1",         "LoadMaskfromLCDfile1",
                                    "LoadMaskfromGP21",   "SaveMasktoLCDFile1",
                                    "ImportMaskfromVLXfile1", "PatchGP21",
                                    "DamageIndicator1"};
  const char* const alwaysItems[] = {"LoadCockpitFromPCXFile1", "LoadCurrentSVGACockpit1",
                                     "Exit1",                   "CockpitOptions1",
                                     "LaunchGP21",              "LaunchGraphicsProgram1",
                                     "ConfigurationCenter1",    "AboutVelmora1"};
  // Compares every listed command with the one expected state, and the commands that need no
  // cockpit with enabled, so a switch that reaches too far fails as well.
  const auto check = [&](bool loaded) {
    EXPECT_EQ(main.CockpitLoaded, loaded);
    for (const char* name : stateButtons) EXPECT_EQ(Button(name)->isEnabled(), loaded) << name;
    for (const char* name : stateItems) {
      const bool hidden = !Item(name)->isVisible();
      Item(name)->setVisible(true);  // a hidden action always reads as disabled
      EXPECT_EQ(Item(name)->isEnabled(), loaded) << name;
      // Puts back the visibility found before, because the same items are checked again after each
      // change of state.
      Item(name)->setVisible(!hidden);
    }
    for (const char* name : alwaysItems) EXPECT_TRUE(Item(name)->isEnabled()) << name;
    EXPECT_TRUE(Button("SpeedButton5")->isEnabled());
    EXPECT_TRUE(main.ColorComboBox1->isEnabled());
  };
  // Only the flag is checked at this point. SpeedButton6 starts out enabled, as the tool bar test
  // shows, and follows the cockpit state only after the first switch.
  EXPECT_FALSE(main.CockpitLoaded);
  main.LoadedState();
  check(true);
  main.NoCockpitState();
  check(false);
  // Must have the same effect as calling LoadedState or NoCockpitState directly.
  main.SetCockpitLoaded(true);
  check(true);
  main.SetCockpitLoaded(false);
  check(false);
}

TEST_F(MainFormTest, FileDialogsCarryTheirTitlesAndFilters) {
  EXPECT_EQ(main.OpenDialog1.title, "Please select Cockpit File");
  // The part before the bar is shown to the user, the part after it is the pattern.
  EXPECT_EQ(main.OpenDialog1.filter, "PCX Files (*.PCX)|*.pcx");
  EXPECT_TRUE(main.SaveDialog1.title.empty());
  EXPECT_EQ(main.SaveDialog1.filter, "LCD Files (*.lcd)|*.lcd");
  EXPECT_EQ(main.SaveDialog1.defaultExt, ".LCD");
  EXPECT_TRUE(main.SaveDialog1.save);
  EXPECT_EQ(main.OpenDialog2.title, "Please select LCD File");
  EXPECT_EQ(main.OpenDialog2.filter, "LCD Files (*.LCD)|*.LCD");
  EXPECT_EQ(main.OpenDialog3.title, "Please select VLX File");
  EXPECT_EQ(main.OpenDialog3.filter, "VLX Files (*.VLX)|*.VLX");
}

// The colour list's stored value at main window creation.
struct StoredColorCase {
  const char* name;    // the case's name in the test list
  const char* stored;  // nullptr: no Color key
  int expected;
};
// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const StoredColorCase& c, std::ostream* out) { *out << c.name; }
class StoredColorTest : public ShellTest, public ::testing::WithParamInterface<StoredColorCase> {};

TEST_P(StoredColorTest, MainWindowSelectsTheStoredColour) {
  const auto [name, stored, expected] = GetParam();
  // Written before the window is built, since the colour is read at creation. A null value leaves
  // the ini file as it is, without the key.
  if (stored) WriteIni(std::string("[Options]\r\nColor=") + stored + "\r\n");
  TMainForm main;
  EXPECT_EQ(main.ColorComboBox1->ColorValue(), expected);
  // The window also writes back what it selected. The default of -7 matches no case, so a key
  // still absent, or still holding "word", could not pass as 255.
  EXPECT_EQ(IniFile().ReadInteger("Options", "Color", -7), expected);
}

// The numbers hold red in the lowest byte, then green, then blue: 255 is red and 16711680 =
// 0xFF0000 is blue. Both hexadecimal spellings are read, and text that is no number falls back to
// red.
INSTANTIATE_TEST_SUITE_P(MainFormTest, StoredColorTest,
                         ::testing::Values(StoredColorCase{"Absent", nullptr, 255},
                                           StoredColorCase{"HexZeroX", "0xFF", 255},
                                           StoredColorCase{"HexDollar", "$FF", 255},
                                           StoredColorCase{"NotANumber", "word", 255},
                                           StoredColorCase{"Decimal", "16711680", 16711680},
                                           StoredColorCase{"Zero", "0", 0}),
                         [](const ::testing::TestParamInfo<StoredColorCase>& info) {
                           // Becomes part of the test's name, for which GoogleTest accepts only
                           // letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST_F(MainFormTest, NoStoredColourShowsRed) {
  EXPECT_EQ(main.ColorComboBox1->currentText(), "Red");
}

TEST_F(MainFormTest, ChoosingAColourWritesIt) {
  // Shown first, because the choice is made with a real key press on the list.
  main.show();
  QTest::keyClick(main.ColorComboBox1, Qt::Key_Down);  // Red -> Lime
  EXPECT_EQ(main.ColorComboBox1->currentText(), "Lime");
  EXPECT_EQ(Read("Options", "Color"), "65280");
  // A change made by code is stored just like one made with the keyboard.
  main.ColorComboBox1->setCurrentIndex(0);
  EXPECT_EQ(Read("Options", "Color"), "0");
  EXPECT_TRUE(sink.messages.empty());
  main.close();
}

TEST_F(MainFormTest, ColourChangeRefreshesAnOpenMaskWindow) {
  TFormSec* sec = TFormSec::Create(main);
  TShape* led = sec->Shape("vlxled4");
  sec->SetSelectedShape(led);
  // A colour that differs from the one expected afterwards, so the outline can only turn yellow
  // through the change in the list.
  led->SetPenColor(QColor(1, 2, 3));
  // 65535 is 0x00FFFF: full red in the lowest byte and full green in the next give yellow, (255,
  // 255, 0).
  main.ColorComboBox1->SetColorValue(65535);  // Yellow
  EXPECT_EQ(led->PenColor(), QColor(255, 255, 0));
  EXPECT_EQ(Read("Options", "Color"), "65535");
  CloseEditorWindow(sec);
}

TEST_F(MainFormTest, AboutBoxDisablesTheMainWindowUntilClosed) {
  TFormInitialize splash(nullptr);
  // The splash is needed only for its picture. With its timer running, a tick could start the
  // program's opening steps while events are processed below.
  splash.Timer1->stop();
  TFormAbout about(&main);
  about.SetPicture(splash.Image1->pixmap());
  main.FormAbout = &about;
  main.show();

  enum class Way { OkButton, CloseBox, Escape };
  // Each way of closing must enable the main window again; one that did not would leave the user
  // with a window that takes no input.
  for (Way way : {Way::OkButton, Way::CloseBox, Way::Escape}) {
    SCOPED_TRACE(static_cast<int>(way));
    main.AboutVelmora1->trigger();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(about.isEnabled());  // a tool window is no child of the main window
    // Delivers the events queued by opening the box, so the check after it covers the settled
    // state and not just the moment after the trigger.
    QApplication::processEvents();
    EXPECT_FALSE(main.isEnabled());  // stays so while the box is open
    switch (way) {
      case Way::OkButton: QTest::mouseClick(about.Button1, Qt::LeftButton); break;
      case Way::CloseBox: about.close(); break;
      case Way::Escape: QTest::keyClick(&about, Qt::Key_Escape); break;
    }
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(main.isEnabled());
  }

  EXPECT_EQ(about.windowTitle(), "About Velmora Professional");
  EXPECT_EQ(about.size(), QSize(389, 227));
  EXPECT_EQ(about.Label1->text(), "Velmora Professional");
  EXPECT_EQ(about.Label2->text(), "Version 1.0");
  EXPECT_EQ(about.Button1->text(), "&OK");
  EXPECT_EQ(about.Button1->size(), QSize(169, 21));
  EXPECT_EQ(about.Image1->pixmap().toImage(), splash.Image1->pixmap().toImage());
  EXPECT_FALSE(about.Image1->pixmap().isNull());
  main.close();
}

// A failure that no command catches, from the colour list and from a menu
// item alike: the standard error box, and the window stays usable.
TEST_F(ShellTest, UncaughtFailuresShowTheStandardBoxAndTheProgramGoesOn) {
  // The stored colour is valid, so the window starts on Red and one key press leads to Lime.
  WriteIni("[Options]\r\nColor=255\r\n");
  TMainForm main;
  main.show();
  // Only after the window exists is the file removed and writing blocked, so that its creation
  // succeeds and the first failure comes from the key press.
  std::filesystem::remove(iniDir.iniPath());
  MakeIniUnwritable();
  // Clears the messages at the end, so the second use counts only the box of the second failure.
  const auto expectOneStandardBox = [&] {
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Velmora Professional");
    EXPECT_EQ(sink.messages[0].text, "Unable to write to LCD.INI");
    EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(main.isVisible());
    sink.messages.clear();
  };
  QTest::keyClick(main.ColorComboBox1, Qt::Key_Down);  // Red -> Lime, whose write fails
  expectOneStandardBox();
  // The list keeps the new choice although it could not be stored; the failure does not turn the
  // selection back.
  EXPECT_EQ(main.ColorComboBox1->currentText(), "Lime");
  main.LoadCurrentSVGACockpit1->trigger();  // the picture's name cannot be recorded
  expectOneStandardBox();
  EXPECT_FALSE(main.CockpitLoaded);
  main.close();
}

TEST_F(MainFormTest, CockpitOptionsItemWithoutItsDialogDoesNothing) {
  // No dialog has been attached to this window. Disabling the main window first, as the About box
  // does, would leave nothing to enable it again.
  main.CockpitOptions1->trigger();
  EXPECT_TRUE(main.isEnabled());
}

TEST_F(MainFormTest, ExitClosesTheWindow) {
  bool closed = false;
  QObject::connect(&main, &TMainForm::Closed, [&] { closed = true; });
  // The window has to be visible beforehand, or the check that it has gone would pass without the
  // command doing anything.
  main.show();
  main.Exit1->trigger();
  EXPECT_FALSE(main.isVisible());
  EXPECT_TRUE(closed);
}

}  // namespace
