// SPDX-License-Identifier: GPL-3.0-or-later
// The Arrange commands, Select All and the snap switches on the real main
// window: greyed out where they would change nothing, each one undo step,
// and what they did read back from a saved LCD file.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include "tests/ui/app/cockpit_fixture.h"

namespace {

class ArrangeCommandsTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    LoadBandedPicture();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  }
  QWindow* Window() const { return main.windowHandle(); }
  TShape* Led(int n) const { return main.FormSec()->Shape(ShapeName({ElementKind::Led, n})); }
  void ClickLed(int n, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint at = Led(n)->mapTo(&main, QPoint(1, 1));
    QTest::mousePress(Window(), Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(Window(), Qt::LeftButton, modifiers, at);
  }
  QAction* Command(const char* name) const { return main.findChild<QAction*>(name); }
};

TEST_F(ArrangeCommandsTest, ARowOfLedsAlignedAndDistributedAsTheSavedFileShows) {
  // Nothing selected that two outlines could be arranged by.
  for (QAction* command : main.ArrangeActions) EXPECT_FALSE(command->isEnabled());
  // The aid LEDs 1 to 4 (at 14 n, 40 + 3 n; 11 x 7 from item 1) with LED 2
  // as the primary.
  ClickLed(1);
  ClickLed(3, Qt::ControlModifier);
  ClickLed(4, Qt::ControlModifier);
  ClickLed(2, Qt::ControlModifier);
  EXPECT_TRUE(Command("AlignTop1")->isEnabled());
  // 14, 28, 42, 56: evenly apart already.
  EXPECT_FALSE(Command("DistributeHorizontally1")->isEnabled());
  EXPECT_FALSE(Command("SameWidth1")->isEnabled());  // an LED is the primary
  const CockpitMask before = Mask();
  Command("AlignTop1")->trigger();
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(Mask().LedPos[static_cast<std::size_t>(n)].Y, 46) << n;
  EXPECT_FALSE(Command("AlignTop1")->isEnabled());
  EXPECT_EQ(main.Undo1->text(), "&Undo Align Top");

  // LED 4 pulled out to 85 by the arrow keys.
  main.FormSec()->setFocus();
  ClickLed(4);
  for (int i = 0; i < 3; ++i) QTest::keyClick(Window(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(Window(), Qt::Key_Left);
  ASSERT_EQ(Mask().LedPos[4].X, 85);
  ClickLed(1);
  for (const int n : {2, 3, 4}) ClickLed(n, Qt::ControlModifier);
  Command("DistributeHorizontally1")->trigger();

  dialogs.answers.push_back(File("row.lcd"));
  main.SaveMasktoLCDFile1->trigger();
  CockpitMask saved;
  ASSERT_TRUE(MaskFileLoad(File("row.lcd"), saved));
  // 14 .. 96 holds 44 pixels: 38 free, gaps 13, 13, 12.
  const int lefts[] = {14, 38, 62, 85};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(saved.LedPos[static_cast<std::size_t>(n)].X, lefts[n - 1]);
    EXPECT_EQ(saved.LedPos[static_cast<std::size_t>(n)].Y, 46);
  }
  // Undo takes back the distribution, the key run and the alignment.
  main.Undo1->trigger();
  main.Undo1->trigger();
  main.Undo1->trigger();
  EXPECT_EQ(Mask(), before);
}

TEST_F(ArrangeCommandsTest, SelectAllEscapeAndTheSnapSwitches) {
  QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(main.FormSec()->Selection().size(), 61);
  EXPECT_TRUE(Command("AlignLeft1")->isEnabled());
  QTest::keyClick(Window(), Qt::Key_Escape);
  EXPECT_TRUE(main.FormSec()->Selection().isEmpty());
  EXPECT_FALSE(Command("AlignLeft1")->isEnabled());

  // Off by default; each switch is kept in LCD.INI.
  EXPECT_FALSE(main.SnapToElements1->isChecked());
  EXPECT_FALSE(main.SnapToPicture1->isChecked());
  main.SnapToElements1->trigger();
  EXPECT_TRUE(TFormSec::StoredSnapToElements());
  EXPECT_EQ(IniFile().ReadInteger("Options", "SnapToElements", 0), 1);
  main.SnapToPicture1->trigger();
  EXPECT_EQ(IniFile().ReadInteger("Options", "SnapToPicture", 0), 1);
  main.SnapToElements1->trigger();
  EXPECT_FALSE(TFormSec::StoredSnapToElements());
  TMainForm again;
  EXPECT_FALSE(again.SnapToElements1->isChecked());
  EXPECT_TRUE(again.SnapToPicture1->isChecked());

  // The tool bar is shown from the View menu.
  main.ArrangeToolBar->toggleViewAction()->trigger();
  EXPECT_TRUE(main.ArrangeToolBar->isVisible());
}

}  // namespace
