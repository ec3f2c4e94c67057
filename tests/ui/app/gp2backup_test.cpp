// SPDX-License-Identifier: GPL-3.0-or-later
// "Restore GP2.EXE from Backup" in the File menu, and the question before a
// mask is saved over a DOS executable.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/fileio.h"
#include "tests/ui/app/cockpit_fixture.h"

namespace fs = std::filesystem;

namespace {

class Gp2BackupTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    main.YesNoQuestion = [this](const QString& text) {
      questions.push_back(text.toStdString());
      return answer;
    };
    sink.messages.clear();
  }
  // Opens the File menu with a click on the menu bar and clicks `action` in it.
  void ClickInFileMenu(QAction* action) {
    QMenuBar* bar = main.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main.File1->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.File1));
    ASSERT_TRUE(action->isEnabled());
    QTest::mouseClick(main.File1, Qt::LeftButton, {}, main.File1->actionGeometry(action).center());
  }
  std::vector<std::string> questions;
  bool answer = true;
};

TEST_F(Gp2BackupTest, RestoreAsksNamingBothFilesThenPutsTheBackupBack) {
  const std::vector<std::uint8_t> original = ReadBytes(gp2);
  LoadBandedPicture();
  Mask() = FilledMask(4);
  main.PatchGP21->trigger();  // its shared bytes disagree: "Export anyway?" Yes
  const std::string backup = gp2 + ".bak";
  ASSERT_EQ(ReadBytes(backup), original);
  const std::vector<std::uint8_t> patched = ReadBytes(gp2);
  ASSERT_NE(patched, original);
  sink.messages.clear();
  questions.clear();

  // The menu item sits next to "&Patch GP2".
  const QList<QAction*> items = main.File1->actions();
  EXPECT_EQ(items.indexOf(main.RestoreGP2fromBackup1), items.indexOf(main.PatchGP21) + 1);
  EXPECT_EQ(main.RestoreGP2fromBackup1->text(), "Restore GP2.EXE from Backup");

  answer = false;
  ClickInFileMenu(main.RestoreGP2fromBackup1);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Replace " + gp2 + " with its backup " + backup + "?");
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(ReadBytes(gp2), patched);

  answer = true;
  ClickInFileMenu(main.RestoreGP2fromBackup1);
  EXPECT_EQ(ReadBytes(gp2), original);
  EXPECT_EQ(ReadBytes(backup), original);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Information");
  EXPECT_EQ(sink.messages[0].text, gp2 + " was restored from " + backup + ".");
}

TEST_F(Gp2BackupTest, RestoreWithoutABackupSaysSoAndChangesNothing) {
  // Also with no cockpit loaded: the command does not need one.
  const std::vector<std::uint8_t> before = ReadBytes(gp2);
  ClickInFileMenu(main.RestoreGP2fromBackup1);
  EXPECT_TRUE(questions.empty());
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error");
  EXPECT_EQ(sink.messages[0].text, "Restore Failed\n\r\n\rError: There is no backup of " + gp2 + ": " + gp2 +
                                       ".bak does not exist. Nothing was changed.");
  EXPECT_EQ(ReadBytes(gp2), before);
  EXPECT_FALSE(fs::exists(gp2 + ".bak"));
}

TEST_F(Gp2BackupTest, SavingTheMaskOverADosExecutableAsksFirst) {
  LoadBandedPicture();
  sink.messages.clear();
  const std::vector<std::uint8_t> game = ReadBytes(gp2);
  answer = false;
  dialogs.answers.push_back(gp2);
  main.SaveMasktoLCDFile1->trigger();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], gp2 + " is a DOS executable, such as GP2.EXE. Saving the mask over it destroys it."
                                "\n\nSave the mask over it anyway?");
  EXPECT_EQ(ReadBytes(gp2), game);

  answer = true;
  dialogs.answers.push_back(gp2);
  main.SaveMasktoLCDFile1->trigger();
  EXPECT_EQ(ReadBytes(gp2).size(), kLcdFileSize);

  // Any other existing file, an LCD file included, is overwritten without one.
  questions.clear();
  const std::string lcd = File("old.lcd");
  WriteBytes(lcd, std::vector<std::uint8_t>(kLcdFileSize, 'M'));
  dialogs.answers.push_back(lcd);
  main.SaveMasktoLCDFile1->trigger();
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(ReadBytes(lcd), ReadBytes(gp2));
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
