// SPDX-License-Identifier: GPL-3.0-or-later
// Several outlines at once, with real mouse and key events: Ctrl+click, the
// rubber band, Select All and Escape, and the move of a selection by drag
// and by keys as one undo step.
#include <QComboBox>
#include <QLineEdit>
#include <QRubberBand>

#include "tests/ui/editor/selection_fixture.h"

namespace {


TEST_F(SelectionTest, CtrlClickAddsAndTakesOutWithTheLastClickedAsPrimary) {
  const CockpitMask before = Mask();
  IniFile().WriteInteger("Options", "Color", 0x00FF00);
  Click(S("vlxled3"), Qt::LeftButton, QPoint(2, 2));
  EXPECT_EQ(Selected(), QStringList{"vlxled3"});
  EXPECT_EQ(Framed(), QStringList{});  // one selected outline looks as it always has

  CtrlClick("vlxled5");
  CtrlClick("Shape_size_2");
  EXPECT_EQ(Selected(), (QStringList{"Shape_size_2", "vlxled3", "vlxled5"}));
  EXPECT_EQ(Framed(), Selected());
  EXPECT_EQ(Primary(), "Shape_size_2");
  // The navigator and status panel 1 show the primary.
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 2);
  EXPECT_EQ(nav->ComboBoxStringLCD->currentIndex(), 1);
  EXPECT_EQ(host.panels[1], "Gear");
  // The primary is drawn in "Color", the others in their own colour.
  EXPECT_EQ(S("Shape_size_2")->PenColor(), QColor(0, 255, 0));
  EXPECT_EQ(S("vlxled5")->PenColor(), QColor(255, 0, 0));
  // The second frame, just inside the outline: black and white dashes.
  const QImage framed = S("vlxled5")->grab().toImage();
  EXPECT_EQ(framed.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(framed.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(framed.pixelColor(3, 1), QColor(Qt::white));
  EXPECT_NE(S("vlxled4")->grab().toImage().pixelColor(1, 1), QColor(Qt::black));

  // Taking out the primary makes the last remaining one primary.
  CtrlClick("Shape_size_2");
  EXPECT_EQ(Selected(), (QStringList{"vlxled3", "vlxled5"}));
  EXPECT_EQ(Primary(), "vlxled5");
  EXPECT_EQ(nav->ComboBoxVLX->currentIndex(), 4);
  CtrlClick("vlxled3");
  EXPECT_EQ(Selected(), QStringList{"vlxled5"});
  EXPECT_EQ(Framed(), QStringList{});

  // A click without Ctrl selects that one outline, as it always did; nothing moved.
  CtrlClick("vlxled7");
  Click(S("vlxled7"), Qt::LeftButton, QPoint(1, 1));
  EXPECT_EQ(Selected(), QStringList{"vlxled7"});
  EXPECT_EQ(host.Editor().UndoStack()->count(), 0);
  EXPECT_EQ(Mask(), before);
}

TEST_F(SelectionTest, TheLcdTextMarkerIsNeverPartOfASelection) {
  // The marker is selected when the navigator opens.
  EXPECT_EQ(Primary(), "LCDText");
  EXPECT_TRUE(sec->Selection().isEmpty());
  CtrlClick("vlxled1");
  CtrlClick("vlxled2");
  EXPECT_EQ(Selected(), (QStringList{"vlxled1", "vlxled2"}));
  // Ctrl+click on the marker selects it as a click does, alone.
  CtrlClick("LCDText");
  EXPECT_EQ(Primary(), "LCDText");
  EXPECT_TRUE(sec->Selection().isEmpty());
  EXPECT_EQ(Framed(), QStringList{});
}

TEST_F(SelectionTest, RubberBandSelectsTheOutlinesInsideAndAddsWithCtrl) {
  // LEDs 1 to 4 lie wholly inside (LED n at 14 n, 40 + 3 n, 11 x 7); LED 5
  // only partly.
  Band(QPoint(10, 35), QPoint(75, 60));
  EXPECT_EQ(Selected(), (QStringList{"vlxled1", "vlxled2", "vlxled3", "vlxled4"}));
  EXPECT_FALSE(sec->findChild<QRubberBand*>("SelectionBand")->isVisible());
  EXPECT_TRUE(Selected().contains(Primary()));
  EXPECT_EQ(host.Editor().UndoStack()->count(), 0);

  // With Ctrl the band adds; drawn upward and to the left it works the same.
  Band(QPoint(170, 100), QPoint(150, 70), Qt::ControlModifier);  // LED 11 at 154, 73, 14 x 10
  EXPECT_EQ(Selected(), (QStringList{"vlxled1", "vlxled11", "vlxled2", "vlxled3", "vlxled4"}));
  // Without Ctrl it replaces.
  Band(QPoint(170, 100), QPoint(150, 70));
  EXPECT_EQ(Selected(), QStringList{"vlxled11"});

  // A click on the bare picture clears the selection.
  Click(sec->Image1, Qt::LeftButton, QPoint(630, 470));
  EXPECT_TRUE(sec->Selection().isEmpty());
  EXPECT_EQ(sec->SelectedShape(), nullptr);
}

TEST_F(SelectionTest, SelectAllTakesEveryItemAndLedAndEscapeClearsIt) {
  Click(S("vlxled9"), Qt::LeftButton, QPoint(1, 1));
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(sec->Selection().size(), 61);
  EXPECT_FALSE(Selected().contains("LCDText"));
  EXPECT_EQ(Primary(), "vlxled9");
  EXPECT_EQ(Framed().size(), 61);
  Key(Qt::Key_Escape);
  EXPECT_TRUE(sec->Selection().isEmpty());
  EXPECT_EQ(sec->SelectedShape(), nullptr);
  EXPECT_EQ(Framed(), QStringList{});
  // Nothing selected: the arrow keys move nothing.
  Key(Qt::Key_Right);
  EXPECT_EQ(host.Editor().UndoStack()->count(), 0);
  // With the marker selected, Select All makes item 1 the primary.
  nav->SetRadioGroup1ItemIndex(0);
  nav->RadioGroup1Click();
  ASSERT_EQ(Primary(), "LCDText");
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Primary(), "Shape_size_1");
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 2);
}

TEST_F(SelectionTest, ADragMovesEverySelectedOutlineAsOneUndoStep) {
  const CockpitMask before = Mask();
  Click(S("vlxled2"), Qt::LeftButton, QPoint(1, 1));
  CtrlClick("vlxled6");
  CtrlClick("Shape_size_3");
  // Drag LED 6 by 25 right and 9 down, grabbed at 3, 4.
  const QPoint grab(3, 4);
  const QPoint start = LedAt(6) + grab;
  Drag(S("vlxled6"), grab, {start + QPoint(10, 3), start + QPoint(25, 9)});
  EXPECT_EQ(LedAt(2), QPoint(before.LedPos[2].X + 25, before.LedPos[2].Y + 9));
  EXPECT_EQ(LedAt(6), QPoint(before.LedPos[6].X + 25, before.LedPos[6].Y + 9));
  EXPECT_EQ(ItemAt(3), QPoint(before.ItemPos[3].X + 25, before.ItemPos[3].Y + 9));
  EXPECT_EQ(Mask().ItemSize[3], before.ItemSize[3]);
  EXPECT_EQ(S("vlxled2")->pos(), LedAt(2));
  EXPECT_EQ(S("Shape_size_3")->pos(), ItemAt(3));
  EXPECT_EQ(LedAt(5), QPoint(before.LedPos[5].X, before.LedPos[5].Y));  // not selected
  EXPECT_EQ(Primary(), "vlxled6");
  EXPECT_EQ(Selected(), (QStringList{"Shape_size_3", "vlxled2", "vlxled6"}));
  EXPECT_EQ(nav->EditNewX->text(), QString::number(LedAt(6).x()));

  QUndoStack* undo = host.Editor().UndoStack();
  ASSERT_EQ(undo->count(), 1);
  EXPECT_EQ(undo->text(0), "Move 3 elements");
  undo->undo();
  EXPECT_EQ(Mask(), before);
  EXPECT_EQ(S("vlxled2")->pos(), LedAt(2));
  EXPECT_EQ(S("Shape_size_3")->pos(), ItemAt(3));
  undo->redo();
  EXPECT_EQ(ItemAt(3), QPoint(before.ItemPos[3].X + 25, before.ItemPos[3].Y + 9));
}

TEST_F(SelectionTest, ArrowKeysMoveEverySelectedOutlineAndARunIsOneStep) {
  const CockpitMask before = Mask();
  Band(QPoint(10, 35), QPoint(75, 60));  // LEDs 1 to 4
  CtrlClick("Shape_size_1");
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Up);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  for (std::size_t n = 1; n <= 4; ++n)
    EXPECT_EQ(LedAt(n), QPoint(before.LedPos[n].X + 11, before.LedPos[n].Y + 9)) << n;
  EXPECT_EQ(ItemAt(1), QPoint(before.ItemPos[1].X + 11, before.ItemPos[1].Y + 9));
  EXPECT_EQ(S("vlxled4")->pos(), LedAt(4));
  QUndoStack* undo = host.Editor().UndoStack();
  ASSERT_EQ(undo->count(), 1);
  EXPECT_EQ(undo->text(0), "Move 5 elements");
  undo->undo();
  EXPECT_EQ(Mask(), before);
  // One outline selected: the keys step it as the navigator's arrows do.
  Click(S("vlxled4"), Qt::LeftButton, QPoint(1, 1));
  Key(Qt::Key_Left);
  EXPECT_EQ(LedAt(4), QPoint(before.LedPos[4].X - 1, before.LedPos[4].Y));
  EXPECT_EQ(LedAt(3), QPoint(before.LedPos[3].X, before.LedPos[3].Y));
  EXPECT_EQ(undo->text(undo->index() - 1), "Move Aid 4 LED");
}

TEST_F(SelectionTest, EscapeDuringAGroupDragPutsEveryOutlineBack) {
  const CockpitMask before = Mask();
  Band(QPoint(10, 35), QPoint(75, 60));
  const QPoint press = InWindow(S("vlxled2"), QPoint(2, 2));
  QTest::mousePress(Window(), Qt::LeftButton, {}, press);
  QTest::mouseMove(Window(), press + QPoint(30, 20));
  EXPECT_EQ(S("vlxled4")->pos(), LedAt(4) + QPoint(30, 20));
  Key(Qt::Key_Escape);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, press + QPoint(30, 20));
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(sec->Shape(ShapeName({ElementKind::Led, n}))->pos(), LedAt(std::size_t(n)));
  EXPECT_EQ(Mask(), before);
  EXPECT_EQ(host.Editor().UndoStack()->count(), 0);
}

}  // namespace
