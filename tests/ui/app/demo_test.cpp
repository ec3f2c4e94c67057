// SPDX-License-Identifier: GPL-3.0-or-later
// velmora --demo: the demo's own folder and settings, its picture opened with
// the outlines on the drawn elements, and commands that reach only the demo.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "ui/app/Main.h"
#include "ui/app/VelmoraStart.h"
#include "ui/app/init.h"
#include "demo/DemoCockpit.h"
#include "demo/DemoFolder.h"
#include "ui/editor/navigator.h"
#include "ui/editor/sec.h"
#include "ui/options/cockled.h"
#include "ui/kit/TShape.h"
#include "ui/kit/TSpinEdit.h"
#include "tests/ui/app/shell_fixture.h"
#include "tests/support/gp2_image.h"

namespace {

class DemoTest : public ShellTest {
 protected:
  void SetUp() override {
    // The user's own settings, which the demo must not touch.
    WriteIni("[Paths]\r\nGP2=C:\\GP2\\GP2.EXE\r\n[Config]\r\nOK=1\r\n[Options]\r\nColor=65280\r\n");
    realIni = ReadText(iniDir.iniPath());
  }
  void TearDown() override {
    if (start.MainForm()) {
      start.MainForm()->CloseCockpit();
      start.MainForm()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // What the program entry does for --demo.
  void StartDemo() {
    files = EnterDemo(false);
    start.Run(files.Picture, [](int) {});
    start.MainForm()->SetDemo(true);
    start.ShowMainForm();
    start.FormInitialize()->Timer1Timer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TempDir data;
  ScopedEnv xdg{"XDG_DATA_HOME", data.path().string()};
  ScopedEnv iniEnv{"VELMORA_INI_DIR", iniDir.dir().path().string()};  // back to the real one afterwards
  ScopedMask mask;
  std::string realIni;
  DemoFiles files;
  VelmoraStart start;
};

TEST_F(DemoTest, OpensTheDemoPictureWithEveryOutlineOnItsDrawnElement) {
  StartDemo();
  TMainForm* main = start.MainForm();
  EXPECT_TRUE(sink.messages.empty());  // no first-run box, no failed import
  EXPECT_EQ(main->windowTitle(), "Velmora Professional (demo)");
  TFormSec* sec = main->FormSec();
  ASSERT_NE(sec, nullptr);
  EXPECT_NE(main->FormNavigator(), nullptr);
  EXPECT_EQ(sec->windowTitle().toStdString(), files.Picture);

  const CockpitMask demo = DemoMask();
  for (std::size_t n = 1; n <= kItemCount; ++n)
    EXPECT_EQ(sec->Shape(QString("Shape_size_%1").arg(n))->geometry(),
              QRect(demo.ItemPos[n].X, demo.ItemPos[n].Y, demo.ItemSize[n].Width, demo.ItemSize[n].Height))
        << ItemNames[n];
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    const MaskSize& size = demo.ItemSize[static_cast<std::size_t>(LedSizeItem[n])];
    EXPECT_EQ(sec->Shape(QString("vlxled%1").arg(n))->geometry(),
              QRect(demo.LedPos[n].X, demo.LedPos[n].Y, size.Width, size.Height))
        << LedNames[n];
  }
  EXPECT_EQ(sec->Shape("LCDText")->pos(), QPoint(LcdMarkerLeft(demo.LcdPos[1]), LcdMarkerTop(demo.LcdPos[1], 0)));
  EXPECT_EQ(ReadText(iniDir.iniPath()), realIni);
}

// The navigator is built behind the splash, hidden and deaf to the mask
// editor; the first picture takes it, and only then does it show, import
// the mask and follow the editor.
TEST_F(DemoTest, TheFirstPictureTakesTheNavigatorBuiltBehindTheSplash) {
  files = EnterDemo(false);
  start.Run(files.Picture, [](int) {});
  TMainForm* main = start.MainForm();
  TFormNavigator* prepared = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == "FormNavigator") prepared = static_cast<TFormNavigator*>(window);
  ASSERT_NE(prepared, nullptr);
  EXPECT_FALSE(prepared->isVisible());
  EXPECT_EQ(main->FormNavigator(), nullptr);
  main->Editor().SwitchNavigatorTo({ElementKind::Item, 3});
  EXPECT_EQ(prepared->RadioGroup1ItemIndex(), 0);
  EXPECT_EQ(prepared->ComboBoxStringLCD->count(), 0);

  start.MainForm()->SetDemo(true);
  start.ShowMainForm();
  start.FormInitialize()->Timer1Timer();
  ASSERT_EQ(main->FormNavigator(), prepared);
  EXPECT_TRUE(prepared->isVisible());
  EXPECT_FALSE(main->HasPreparedNavigator());
  EXPECT_EQ(prepared->ComboBoxLCD->count(), static_cast<int>(kLcdCount));
  EXPECT_EQ(prepared->SEditX->Value(), DemoMask().LcdPos[1].X);  // imported from the demo's GP2.EXE
  main->Editor().SwitchNavigatorTo({ElementKind::Item, 3});
  EXPECT_EQ(prepared->RadioGroup1ItemIndex(), 2);
  EXPECT_EQ(prepared->ComboBoxStringLCD->currentIndex(), 2);
}

TEST_F(DemoTest, LaunchGp2ExplainsThatTheDemoHasNoGame) {
  StartDemo();
  const std::filesystem::path before = std::filesystem::current_path();
  start.MainForm()->LaunchGP21->trigger();
  start.MainForm()->SpeedButton5->click();
  ASSERT_EQ(sink.messages.size(), 2u);
  for (const RecordingSink::Message& m : sink.messages) {
    EXPECT_EQ(m.caption, "Information");
    EXPECT_NE(m.text.find("no game"), std::string::npos) << m.text;
  }
  // A launch would have made the game's folder the current one.
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(DemoTest, ExportAndSaveReachOnlyTheDemoFolder) {
  StartDemo();
  TMainForm* main = start.MainForm();
  Mask().ItemPos[2].X += 7;
  main->PatchGP21->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "GP2.EXE patched succesfully.");
  CockpitMask exported;
  EXPECT_TRUE(LcdImport(files.Gp2Exe, exported));
  EXPECT_EQ(exported.ItemPos[2].X, DemoMask().ItemPos[2].X + 7);
  // The first patch kept the stand-in as it was, beside it, and Restore
  // puts it back.
  const std::vector<std::uint8_t> standIn = DemoGp2Exe(DemoMask(), DemoOptions());
  EXPECT_TRUE(ReadBytes(files.Gp2Exe + ".bak") == standIn);
  main->YesNoQuestion = [](const QString&) { return true; };
  main->RestoreGP2fromBackup1->trigger();
  EXPECT_EQ(sink.messages.size(), 2u);
  EXPECT_TRUE(ReadBytes(files.Gp2Exe) == standIn);
  sink.messages.clear();

  // The LCD dialog opens in the demo folder.
  dialogs.answers.push_back(files.Folder + "mine.lcd");
  main->SaveMasktoLCDFile1->trigger();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].initialDir, files.Gp2Exe);
  EXPECT_EQ(std::filesystem::file_size(files.Folder + "mine.lcd"), 2313u);
  EXPECT_EQ(ReadText(iniDir.iniPath()), realIni);
}

TEST_F(DemoTest, CockpitOptionsImportAndExportTheStandInsBytes) {
  StartDemo();
  start.MainForm()->CockpitOptions1->trigger();
  TFormCockpitOptions* options = start.FormCockpitOptions();
  ASSERT_TRUE(options->isVisible());
  EXPECT_EQ(options->FileName(), files.Gp2Exe);
  EXPECT_TRUE(options->CurrentValues() == DemoOptions());
  options->ButtonExportClick();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "GP2 patched successfully!");
  options->close();
  EXPECT_TRUE(ReadCockpitOptions(files.Gp2Exe) == DemoOptions());
  EXPECT_EQ(ReadText(iniDir.iniPath()), realIni);
}

TEST_F(DemoTest, WithoutTheDemoTheCaptionAndLaunchAreTheDesigns) {
  start.Run("", [](int) {});
  EXPECT_EQ(start.MainForm()->windowTitle(), "Velmora Professional");
  EXPECT_FALSE(start.MainForm()->Demo());
}

}  // namespace
