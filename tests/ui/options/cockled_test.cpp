// SPDX-License-Identifier: GPL-3.0-or-later
// The Cockpit Options dialog on the real window: a GP2.EXE image with known
// option bytes, real clicks and key strokes, and the bytes Export writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/options/cockled.h"
#include "ui/kit/LedPicture.h"
#include "ui/kit/TJCheck.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace {

// Where the game keeps the options; written out here, not taken from the code.
constexpr std::size_t kFuel = 0x0E4F02;
constexpr std::size_t kAid = 0x12AF14;  // + level
// Colour bytes, 4 apart, bottom row first.
constexpr std::size_t kRpmLed[5] = {0, 0x139940, 0x13993C, 0x139938, 0x139934};    // row 1..4
constexpr std::size_t kWarnLed[5] = {0, 0x139950, 0x13994C, 0x139948, 0x139944};   // LED 1..4
constexpr std::size_t kRpm[5] = {0, 0x139960, 0x13995C, 0x139958, 0x139954};       // row 1..4

class CockpitOptionsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(ini.iniPath(), "[Paths]\nGP2=" + exe + "\n");
    image[kFuel] = 0x74;
  }
  void TearDown() override {
    if (dialog) dialog->close();
    dialog.reset();
  }

  void PokeInt32(std::size_t offset, std::int32_t value) { image.Int32(offset, value); }
  std::int32_t FileInt32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    Gp2Image file;
    file.bytes = bytes;
    return file.Int32At(offset);
  }

  // Writes the image and shows the dialog, which imports it.
  void Open() {
    WriteBytes(exe, image.bytes);
    dialog = std::make_unique<TFormCockpitOptions>(&mainWindow);
    mainWindow.setEnabled(false);
    dialog->show();
  }

  template <class W = QWidget>
  W* Find(const char* name) {
    W* w = dialog->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* name) {
    QWidget* w = Find(name);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  }
  // Types `text` over whatever the level box's edit field holds.
  void TypeLevel(const char* text) {
    QLineEdit* edit = Find<QComboBox>("ComboBox1")->lineEdit();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  bool Checked(const char* name) { return Find<QAbstractButton>(name)->isChecked(); }
  // The seven aid boxes as a mask, JCheck1 = bit 0.
  int AidBoxes() {
    int mask = 0;
    for (int i = 1; i <= 7; ++i)
      if (Find<TJCheck>(("JCheck" + std::to_string(i)).c_str())->isChecked()) mask |= 1 << (i - 1);
    return mask;
  }
  std::vector<std::uint8_t> Export() {
    sink.messages.clear();
    Click("ButtonExport");
    EXPECT_EQ(sink.messages.size(), 1u);
    if (!sink.messages.empty()) {
      EXPECT_EQ(sink.messages.back().text, "GP2 patched successfully!");
      EXPECT_EQ(sink.messages.back().kind, MessageKind::Information);
    }
    return ReadBytes(exe);
  }
  bool PreviewShows(const char* name, LedPicture::Colour colour) {
    QLabel* led = Find<QLabel>(name);
    return led->isVisibleTo(dialog.get()) &&
           led->pixmap().toImage() == LedPicture::Led(colour).toImage();
  }

  ScopedIniDir ini;
  RecordingSink sink;
  std::string exe = ini.dir().file("GP2.EXE");
  Gp2Image image;
  QWidget mainWindow;
  std::unique_ptr<TFormCockpitOptions> dialog;
};

TEST_F(CockpitOptionsDialog, StartsAsLaidOut) {
  // No showing yet, so nothing is imported: the start states.
  dialog = std::make_unique<TFormCockpitOptions>();
  EXPECT_EQ(dialog->windowTitle(), "Cockpit Options");
  EXPECT_EQ(dialog->size(), QSize(430, 340));
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "Rookie");
  EXPECT_EQ(AidBoxes(), 0);
  for (int box = 1; box <= 9; ++box)
    EXPECT_EQ(Checked(("CheckBox" + std::to_string(box)).c_str()), box != 1) << box;
  for (int button = 1; button <= 24; ++button)
    EXPECT_FALSE(Checked(("SpeedButton" + std::to_string(button)).c_str())) << button;
  using C = LedPicture::Colour;
  EXPECT_TRUE(PreviewShows("Image54", C::Red));
  EXPECT_TRUE(PreviewShows("Image57", C::Amber));
  EXPECT_TRUE(PreviewShows("Image56", C::Amber));
  EXPECT_TRUE(PreviewShows("Image55", C::Green));
  EXPECT_TRUE(PreviewShows("Image2", C::Red));
  EXPECT_TRUE(PreviewShows("Image5", C::Amber));
  EXPECT_TRUE(PreviewShows("Image4", C::Amber));
  EXPECT_TRUE(PreviewShows("Image3", C::Green));
  for (int spin = 1; spin <= 4; ++spin) {
    auto* box = Find<QSpinBox>(("SpinEdit" + std::to_string(spin)).c_str());
    EXPECT_EQ(box->value(), 6154);
    EXPECT_EQ(box->minimum(), 6154);
    EXPECT_EQ(box->maximum(), 38921);
    EXPECT_EQ(box->singleStep(), 50);
  }
  // A few places from the layout tables.
  EXPECT_EQ(Find("GroupBox4")->geometry(), QRect(4, 8, 113, 269));
  EXPECT_EQ(Find("GroupBox2")->geometry(), QRect(124, 8, 301, 141));
  EXPECT_EQ(Find("GroupBox1")->geometry(), QRect(124, 152, 301, 125));
  EXPECT_EQ(Find("GroupBox3")->geometry(), QRect(4, 280, 225, 57));
  EXPECT_EQ(Find("JCheck4")->geometry(), QRect(12, 124, 89, 20));
  EXPECT_EQ(Find("SpinEdit3")->geometry(), QRect(40, 88, 65, 22));
  EXPECT_EQ(Find("SpeedButton9")->geometry(), QRect(168, 88, 21, 21));
  EXPECT_EQ(Find("SpeedButton23")->geometry(), QRect(140, 96, 21, 21));
  EXPECT_EQ(Find("Panel6")->geometry(), QRect(200, 54, 87, 61));
  EXPECT_EQ(Find("Image56")->geometry(), QRect(28, 36, 11, 11));
  EXPECT_EQ(Find("ButtonExport")->geometry(), QRect(238, 314, 75, 21));
  EXPECT_EQ(Find("Button1")->geometry(), QRect(350, 314, 75, 21));
  EXPECT_EQ(Find<QAbstractButton>("Button3")->text(), "&All On");
  EXPECT_EQ(Find<QAbstractButton>("CheckBox7")->text(), "LED 2 On");
  EXPECT_EQ(Find<QAbstractButton>("CheckBox1")->text(), QString::fromUtf8("Always show CC´s fuel load"));
}

TEST_F(CockpitOptionsDialog, FirstShowingImportsRookieMask) {
  image[kAid + 0] = 0x03;
  image[kAid + 3] = 0x7C;
  Open();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "Rookie");
  EXPECT_TRUE(Checked("JCheck1"));
  EXPECT_TRUE(Checked("JCheck2"));
  EXPECT_EQ(AidBoxes(), 0x03);
  EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "00000011");
  EXPECT_EQ(Find<QLineEdit>("Edit4")->text(), "01111100");
}

TEST_F(CockpitOptionsDialog, ExportRightAfterImportNormalisesOnly) {
  const std::uint8_t masks[5] = {0xFF, 0x45, 0x7F, 0x80, 0x12};
  for (int l = 0; l < 5; ++l) image[kAid + static_cast<std::size_t>(l)] = masks[l];
  image[kFuel] = 0x90;  // neither off nor on
  image[kRpmLed[1]] = 3;
  image[kRpmLed[2]] = 0;
  image[kRpmLed[3]] = 7;  // "on, keep the colour" on a row that starts with code 0
  image[kRpmLed[4]] = 1;
  image[kWarnLed[1]] = 2;
  image[kWarnLed[2]] = 3;
  image[kWarnLed[3]] = 1;
  image[kWarnLed[4]] = 0;
  // The three bytes after each colour byte are not ours.
  for (std::size_t off = 0x139934; off < 0x139954; off += 4)
    image[off + 1] = image[off + 2] = image[off + 3] = 0xAA;
  PokeInt32(kRpm[1], 0);
  PokeInt32(kRpm[2], 32767);
  PokeInt32(kRpm[3], 40000);
  PokeInt32(kRpm[4], -5);
  image[kRpm[4] + 4] = 0x5A;  // the byte after the last value
  Open();

  EXPECT_EQ(Find<QSpinBox>("SpinEdit1")->value(), 6154);
  EXPECT_EQ(Find<QSpinBox>("SpinEdit2")->value(), 38921);
  EXPECT_EQ(Find<QSpinBox>("SpinEdit3")->value(), 38921);
  EXPECT_EQ(Find<QSpinBox>("SpinEdit4")->value(), 6154);
  EXPECT_TRUE(Checked("SpeedButton3"));  // row 1 red
  EXPECT_FALSE(Checked("CheckBox3"));    // row 2 off
  EXPECT_FALSE(Find("Image57")->isVisibleTo(dialog.get()));
  EXPECT_TRUE(Checked("CheckBox4"));     // row 3: 7 switches it on
  EXPECT_FALSE(Checked("SpeedButton7") || Checked("SpeedButton8") || Checked("SpeedButton9"));
  EXPECT_FALSE(Checked("CheckBox1"));    // 0x90 leaves the fuel box as it was

  // Going through the levels changes no mask.
  TypeLevel("Ace");
  EXPECT_EQ(AidBoxes(), 0x12);
  TypeLevel("Rookie");
  EXPECT_EQ(AidBoxes(), 0x7F);

  std::vector<std::uint8_t> expected = image.bytes;
  const std::uint8_t written[5] = {0x7F, 0x45, 0x7F, 0x00, 0x12};
  for (int l = 0; l < 5; ++l) expected[kAid + static_cast<std::size_t>(l)] = written[l];
  expected[kFuel] = 0x74;
  expected[kRpmLed[3]] = 0;  // not 7
  for (std::size_t off : {kRpm[1], kRpm[2], kRpm[3], kRpm[4]})
    for (int i = 0; i < 4; ++i) expected[off + static_cast<std::size_t>(i)] = 0;
  expected[kRpm[2]] = expected[kRpm[3]] = 0xFF;
  expected[kRpm[2] + 1] = expected[kRpm[3] + 1] = 0x7F;
  const std::vector<std::uint8_t> file = Export();
  ASSERT_EQ(file.size(), Gp2Image::kSize);
  EXPECT_EQ(FileInt32(file, kRpm[3]), 32767);
  EXPECT_EQ(FileInt32(file, kRpm[4]), 0);
  EXPECT_TRUE(file == expected);
  for (std::size_t i = 0; i < Gp2Image::kSize; ++i)
    if (file[i] != expected[i]) {
      ADD_FAILURE() << "first difference at 0x" << std::hex << i;
      break;
    }
}

TEST_F(CockpitOptionsDialog, LevelTextThatNamesNoLevelStoresNothing) {
  image[kAid + 3] = 0x04;  // Pro: Spin Control
  Open();
  TypeLevel("Pro");
  EXPECT_EQ(AidBoxes(), 0x04);
  TypeLevel("Xyz");
  EXPECT_EQ(AidBoxes(), 0x04);  // the boxes keep their states
  Click("JCheck1");
  Click("Button3");
  EXPECT_EQ(AidBoxes(), 0x7F);
  TypeLevel("Pro");
  EXPECT_EQ(AidBoxes(), 0x04);
  const std::vector<std::uint8_t> file = Export();
  for (int l = 0; l < 5; ++l) EXPECT_EQ(file[kAid + static_cast<std::size_t>(l)], l == 3 ? 0x04 : 0x00) << l;
}

TEST_F(CockpitOptionsDialog, AidClicksChangeTheChosenLevelOnly) {
  for (int l = 0; l < 5; ++l) image[kAid + static_cast<std::size_t>(l)] = 0x7F;
  Open();
  TypeLevel("Pro");
  Click("JCheck3");  // "Spin Control" off
  EXPECT_FALSE(Checked("JCheck3"));
  std::vector<std::uint8_t> file = Export();
  for (int l = 0; l < 5; ++l) EXPECT_EQ(file[kAid + static_cast<std::size_t>(l)], l == 3 ? 0x7B : 0x7F) << l;

  image[kAid + 0] = 0x01;
  image[kAid + 1] = 0x02;
  image[kAid + 2] = 0x04;
  image[kAid + 3] = 0x08;
  image[kAid + 4] = 0x10;
  WriteBytes(exe, image.bytes);
  Click("Button4");  // "&Import"
  TypeLevel("Amateur");
  Click("Button3");  // "&All On"
  EXPECT_EQ(AidBoxes(), 0x7F);
  TypeLevel("Ace");
  Click("Button2");  // "All &Off"
  EXPECT_EQ(AidBoxes(), 0);
  file = Export();
  const std::uint8_t expected[5] = {0x01, 0x7F, 0x04, 0x08, 0x00};
  for (int l = 0; l < 5; ++l) EXPECT_EQ(file[kAid + static_cast<std::size_t>(l)], expected[l]) << l;
  EXPECT_EQ(Find<QLineEdit>("Edit7")->text(), "01111111");
}

TEST_F(CockpitOptionsDialog, OnBoxBringsBackTheColour) {
  image[kWarnLed[2]] = 2;
  Open();
  EXPECT_TRUE(PreviewShows("Image5", LedPicture::Colour::Amber));
  Click("CheckBox7");  // "LED 2 On" cleared
  EXPECT_FALSE(Checked("CheckBox7"));
  EXPECT_FALSE(Find("Image5")->isVisibleTo(dialog.get()));
  EXPECT_EQ(Export()[kWarnLed[2]], 0);
  Click("CheckBox7");
  EXPECT_TRUE(PreviewShows("Image5", LedPicture::Colour::Amber));
  EXPECT_EQ(Export()[kWarnLed[2]], 2);
}

TEST_F(CockpitOptionsDialog, ColourPressOnASwitchedOffRowWaitsForItsOnBox) {
  image[kRpmLed[1]] = 3;
  Open();
  Click("CheckBox2");  // row 1 off
  Click("SpeedButton1");  // green
  EXPECT_TRUE(Checked("SpeedButton1"));
  EXPECT_FALSE(Checked("SpeedButton3"));
  EXPECT_FALSE(Find("Image54")->isVisibleTo(dialog.get()));
  EXPECT_EQ(dialog->LedCode(0), 0);
  EXPECT_EQ(Export()[kRpmLed[1]], 0);  // a switched-off row never exports a colour
  Click("CheckBox2");
  EXPECT_TRUE(PreviewShows("Image54", LedPicture::Colour::Green));
  EXPECT_EQ(Export()[kRpmLed[1]], 1);
  // On a row that is on, a press takes effect at once; pressing the button
  // that is down leaves it down.
  Click("SpeedButton2");
  Click("SpeedButton2");
  EXPECT_TRUE(Checked("SpeedButton2"));
  EXPECT_FALSE(Checked("SpeedButton1"));
  EXPECT_TRUE(PreviewShows("Image54", LedPicture::Colour::Amber));
  EXPECT_EQ(Export()[kRpmLed[1]], 2);
}

struct RowImportCase {
  const char* name;  // the case's name in the test list
  bool clearedBefore;
  std::uint8_t c;
  bool onAfter;
  int codeAfter;
  const char* buttonDown;  // nullptr: as it was (SpeedButton8, amber)
  int codeWhenCheckedAgain;  // for a row left off: the code its On box brings back
};

void PrintTo(const RowImportCase& c, std::ostream* out) { *out << c.name; }

class ImportIntoRpmRow3 : public CockpitOptionsDialog,
                          public ::testing::WithParamInterface<RowImportCase> {};

TEST_P(ImportIntoRpmRow3, AppliesTheByte) {
  const RowImportCase& k = GetParam();
  image[kRpmLed[3]] = 2;  // amber at the first showing
  Open();
  if (k.clearedBefore) Click("CheckBox4");
  image[kRpmLed[3]] = k.c;
  WriteBytes(exe, image.bytes);
  Click("Button4");
  ASSERT_TRUE(sink.messages.empty());
  EXPECT_EQ(Checked("CheckBox4"), k.onAfter);
  EXPECT_EQ(dialog->LedCode(2), k.codeAfter);
  EXPECT_EQ(Find("Image56")->isVisibleTo(dialog.get()), k.onAfter);
  const char* down = k.buttonDown ? k.buttonDown : "SpeedButton8";
  for (const char* b : {"SpeedButton7", "SpeedButton8", "SpeedButton9"})
    EXPECT_EQ(Checked(b), std::string(b) == down) << b;
  EXPECT_EQ(Export()[kRpmLed[3]], k.codeAfter);
  if (!k.onAfter) {
    Click("CheckBox4");
    EXPECT_EQ(dialog->LedCode(2), k.codeWhenCheckedAgain);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CockpitOptionsDialog, ImportIntoRpmRow3,
    ::testing::Values(RowImportCase{"OffBefore_Code2_OnAmber", true, 2, true, 2, "SpeedButton8", 0},
                      RowImportCase{"OffBefore_Code3_OnRed", true, 3, true, 3, "SpeedButton9", 0},
                      RowImportCase{"OnBefore_Code1_Green", false, 1, true, 1, "SpeedButton7", 0},
                      RowImportCase{"OnBefore_Code0_SwitchedOff", false, 0, false, 0, nullptr, 2},
                      RowImportCase{"OffBefore_Code0_StaysOff", true, 0, false, 0, nullptr, 2},
                      RowImportCase{"OnBefore_Code7_KeepsAmber", false, 7, true, 2, nullptr, 0},
                      RowImportCase{"OffBefore_Code7_OnKeepingAmber", true, 7, true, 2, nullptr, 0}),
    [](const ::testing::TestParamInfo<RowImportCase>& info) { return std::string(info.param.name); });

TEST_F(CockpitOptionsDialog, ShowingAgainRereadsTheFileAndKeepsTheLevel) {
  image[kAid + 2] = 0x21;  // Semi-Pro
  image[kWarnLed[4]] = 1;
  PokeInt32(kRpm[2], 1000);
  Open();
  TypeLevel("Semi-Pro");
  EXPECT_EQ(AidBoxes(), 0x21);
  Click("Button3");
  Click("CheckBox1");
  Click("SpeedButton24");
  QSpinBox* spin = Find<QSpinBox>("SpinEdit2");
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->value(), 7204);

  int closed = 0;
  dialog->OnClosed = [&closed] { ++closed; };
  Click("Button1");  // "&OK"
  EXPECT_TRUE(dialog->isHidden());
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ReadBytes(exe), image.bytes);  // nothing written

  mainWindow.setEnabled(false);
  dialog->show();
  EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "Semi-Pro");
  EXPECT_EQ(AidBoxes(), 0x21);
  EXPECT_FALSE(Checked("CheckBox1"));
  EXPECT_EQ(spin->value(), 7154);
  EXPECT_TRUE(Checked("SpeedButton22"));
  EXPECT_EQ(Export(), image.bytes);

  // The close box does the same as "&OK".
  dialog->close();
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(closed, 2);
}

TEST_F(CockpitOptionsDialog, SpinArrowsStepBy50AndExportStoresTheOffset) {
  PokeInt32(kRpm[4], 100);
  Open();
  QSpinBox* spin = Find<QSpinBox>("SpinEdit4");
  EXPECT_EQ(spin->value(), 6254);
  QTest::keyClick(spin, Qt::Key_Up);
  QTest::keyClick(spin, Qt::Key_Up);
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(spin->value(), 6304);
  QSpinBox* top = Find<QSpinBox>("SpinEdit1");
  QTest::keyClick(top, Qt::Key_Down);  // already at the minimum
  EXPECT_EQ(top->value(), 6154);
  // Typed values: a text outside the range is clamped when the box loses the
  // keyboard focus, here to the press on "&Export"; one above the range can
  // be typed in full. The focus moves only inside the active window.
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  QSpinBox* second = Find<QSpinBox>("SpinEdit2");
  QSpinBox* third = Find<QSpinBox>("SpinEdit3");
  for (auto [spin, text] : {std::pair{second, "9999"}, std::pair{third, "12"}, std::pair{top, "40000"}}) {
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::fromLatin1(text));
  }
  const std::vector<std::uint8_t> file = Export();
  EXPECT_EQ(FileInt32(file, kRpm[4]), 150);
  EXPECT_EQ(FileInt32(file, kRpm[1]), 32767);
  EXPECT_EQ(FileInt32(file, kRpm[2]), 9999 - 6154);
  EXPECT_EQ(FileInt32(file, kRpm[3]), 0);
  EXPECT_EQ(third->value(), 6154);
  EXPECT_EQ(top->value(), 38921);
}

TEST_F(CockpitOptionsDialog, FailedImportShowsTheErrorAndLeavesEverything) {
  image[kAid + 0] = 0x05;
  image[kRpmLed[1]] = 3;
  image[kFuel] = 0xEB;
  PokeInt32(kRpm[1], 500);
  Open();
  ASSERT_TRUE(sink.messages.empty());
  const CockpitOptions before = dialog->CurrentValues();

  // A file that stops inside the RPM values: the colour bytes could be read,
  // but all or nothing means none of them is applied.
  std::vector<std::uint8_t> shorter = image.bytes;
  shorter[kAid + 0] = 0x7F;
  shorter[kRpmLed[1]] = 1;
  shorter.resize(kRpm[2]);
  WriteBytes(exe, shorter);
  Click("Button4");
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(sink.messages[0].caption, QGuiApplication::applicationDisplayName().toStdString());
  EXPECT_TRUE(dialog->CurrentValues() == before);
  EXPECT_EQ(AidBoxes(), 0x05);
  EXPECT_TRUE(Checked("SpeedButton3"));

  // Export refuses the short file before writing a byte.
  sink.messages.clear();
  Click("ButtonExport");
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "Unable to patch GP2");
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(ReadBytes(exe), shorter);
}

// A game copied from a DOS disk keeps GP2.EXE in upper case; configured as
// gp2.exe it is the same file to every command, this dialog's too.
TEST_F(CockpitOptionsDialog, FindsGp2InAnyLetterCase) {
  WriteText(ini.iniPath(), "[Paths]\nGP2=" + ini.dir().file("gp2.exe") + "\n");
  image[kAid + 0] = 0x03;
  Open();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(dialog->FileName(), exe);
  EXPECT_EQ(AidBoxes(), 0x03);
  Click("JCheck3");
  EXPECT_EQ(Export()[kAid + 0], 0x07);
}

TEST_F(CockpitOptionsDialog, OpensEvenWithoutAConfiguredGame) {
  WriteText(ini.iniPath(), "[Paths]\n");
  dialog = std::make_unique<TFormCockpitOptions>(&mainWindow);
  dialog->show();
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(dialog->FileName(), "");
  sink.messages.clear();
  Click("ButtonExport");
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "Unable to patch GP2");
}

}  // namespace
