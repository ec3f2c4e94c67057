// SPDX-License-Identifier: GPL-3.0-or-later
// The Elements window, with real mouse and key events: its filter, the
// selection it shares with the mask window and the navigator, its values
// as the mask changes, and values typed into it.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include "ui/editor/ElementsWindow.h"
#include "tests/ui/editor/editor_fixture.h"

namespace {

// Opens an Elements window on the fixture's host and checks that its list, the mask window (sec)
// and the navigator (nav) agree. A test acts on one of them, then reads the others and the mask. A
// row click goes through host.Editor() to the outline and the navigator's lists, and a selection
// made there comes back as the list's current row. Expected numbers come from KnownMask(). Rows
// are named by kind and one-based number while the navigator's lists count from zero, so LED 12 is
// index 11.
class ElementsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host.main.activateWindow();
    // Keyboard focus needs an active window: without it hasFocus() in the filter test would stay
    // false. A failed ASSERT in SetUp also keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.main));
    elements = ElementsWindow::Open(host);
    QCoreApplication::processEvents();
  }
  QTreeWidgetItem* Row(ElementKind kind, int number) const { return elements->RowOf({kind, number}); }
  // The cell's rectangle in viewport coordinates, which is why the clicks go to viewport() and not
  // to the list. The model index is built from the group's place at the top level and the row's
  // place in its group, so a group header, which has no parent, must not be passed.
  QRect CellRect(QTreeWidgetItem* row, int column) const {
    return elements->List->visualRect(elements->List->model()->index(
        row->parent()->indexOfChild(row), column,
        elements->List->model()->index(elements->List->indexOfTopLevelItem(row->parent()), 0)));
  }
  // Scrolls first, because the rectangle depends on the scroll position and a row out of sight
  // could not be hit.
  void ClickRow(QTreeWidgetItem* row) {
    elements->List->scrollToItem(row);
    QTest::mouseClick(elements->List->viewport(), Qt::LeftButton, {}, CellRect(row, 1).center());
  }
  // Reads the text the list holds at the moment of the call, so tests call it again after each
  // change.
  QString Cell(ElementKind kind, int number, ElementField field) const {
    return Row(kind, number)->text(ElementsWindow::ColumnOf(field));
  }
  // Double-clicks the cell, types `text` over its value and ends with `key`.
  void TypeIntoCell(QTreeWidgetItem* row, ElementField field, const QString& text, Qt::Key key) {
    // An ASSERT that fails in here returns from this helper alone; the calling test goes on with
    // nothing typed.
    const int column = ElementsWindow::ColumnOf(field);
    elements->List->scrollToItem(row);
    const QPoint at = CellRect(row, column).center();
    QTest::mouseClick(elements->List->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(elements->List->viewport(), Qt::LeftButton, {}, at);
    // A double-click leaves QTest's button down: the release pairs it.
    QTest::mouseRelease(elements->List->viewport(), Qt::LeftButton, {}, at);
    // An editor closed by an earlier call may still await its deferred deletion. Without this line
    // findChild could return that one, as both bear the same object name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last cell's editor
    auto* editor = elements->List->findChild<QLineEdit*>("ValueEditor");
    ASSERT_NE(editor, nullptr);
    // With the old value selected, the first typed character replaces it; otherwise "31" could be
    // added to the digits already there.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    QCoreApplication::processEvents();
  }
  // The visible rows from top to bottom, so expected vectors must be in group order: items, LEDs,
  // LCD texts. The group's own flag is tested as well, because hiding a group does not set
  // isHidden() on its children.
  std::vector<Element> ShownRows() const {
    std::vector<Element> shown;
    for (int g = 0; g < elements->List->topLevelItemCount(); ++g) {
      QTreeWidgetItem* group = elements->List->topLevelItem(g);
      for (int i = 0; i < group->childCount(); ++i)
        if (!group->isHidden() && !group->child(i)->isHidden())
          shown.push_back(ElementsWindow::ElementOfRow(group->child(i)));
    }
    return shown;
  }
  // The undo stack's index counts the commands now applied, so it falls again on undo. Tests
  // compare it with a value taken beforehand.
  int Steps() { return host.Editor().UndoStack()->index(); }

  ElementsWindow* elements = nullptr;
};

TEST_F(ElementsTest, ListsEveryElementInThreeGroupsWithItsValues) {
  QTreeWidget* list = elements->List;
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Items");
  EXPECT_EQ(list->topLevelItem(0)->childCount(), 22);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "LEDs");
  EXPECT_EQ(list->topLevelItem(1)->childCount(), 39);
  EXPECT_EQ(list->topLevelItem(2)->text(0), "LCD text");
  EXPECT_EQ(list->topLevelItem(2)->childCount(), 155);
  // KnownMask: item n at 20n, 250 + 7n, 10 + n by 6 + n; LED n at 14n, 40 + 3n.
  EXPECT_EQ(Row(ElementKind::Item, 5)->text(ElementsWindow::NameColumn), "Opposition Strength");
  EXPECT_EQ(Cell(ElementKind::Item, 5, ElementField::X), "100");
  EXPECT_EQ(Cell(ElementKind::Item, 5, ElementField::Height), "11");
  EXPECT_EQ(Cell(ElementKind::Led, 30, ElementField::Y), "130");
  EXPECT_EQ(Cell(ElementKind::Led, 30, ElementField::Width), "22");  // item 12's size
  // An empty cell, not "0", marks a field the kind does not have.
  EXPECT_EQ(Cell(ElementKind::Led, 30, ElementField::DX), "");
  EXPECT_EQ(Cell(ElementKind::LcdText, 1, ElementField::DY), "5");
  // The marker's left edge is 10 X + 2 DX: entry 1 has X 3 and DX 2, which gives 34.
  EXPECT_EQ(Cell(ElementKind::LcdText, 1, ElementField::Left), "34");
  EXPECT_EQ(Cell(ElementKind::LcdText, 1, ElementField::Top), "31");
  EXPECT_EQ(list->horizontalScrollBar()->value(), 0);  // the numbers and names in sight
}

TEST_F(ElementsTest, TheFilterKeepsMatchingRowsIgnoringCase) {
  QTest::keyClicks(elements->Filter, "GeAr");
  EXPECT_EQ(ShownRows(), (std::vector<Element>{{ElementKind::Item, 2},
                                               {ElementKind::Item, 3},
                                               {ElementKind::Led, 8},
                                               {ElementKind::Led, 9}}));
  EXPECT_TRUE(elements->List->topLevelItem(2)->isHidden());  // no LCD text holds it
  elements->Filter->clear();
  // The filter looks at numbers as well as names. With 22 items and 39 LEDs, 139 can be a number
  // among the LCD texts alone.
  QTest::keyClicks(elements->Filter, "139");
  EXPECT_EQ(ShownRows(), (std::vector<Element>{{ElementKind::LcdText, 139}}));
  // Down goes on to the first row kept, which is then selected.
  QTest::keyClick(elements->Filter, Qt::Key_Down);
  EXPECT_TRUE(elements->List->hasFocus());
  EXPECT_EQ(host.Editor().Selected().kind, ElementKind::LcdText);
  EXPECT_EQ(host.Editor().Entry(ElementKind::LcdText), 139);
  elements->Filter->clear();
  // An empty filter brings back 22 + 39 + 155 = 216 rows.
  EXPECT_EQ(ShownRows().size(), 216u);
}

TEST_F(ElementsTest, AClickOnARowSelectsItsElementAsAClickOnItsOutline) {
  ClickRow(Row(ElementKind::Led, 12));
  EXPECT_EQ(host.Editor().Selected(), (Element{ElementKind::Led, 12}));
  // The navigator's kinds are 0 for LCD text, 1 for LEDs and 2 for items.
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 1);
  EXPECT_EQ(nav->ComboBoxVLX->currentIndex(), 11);
  EXPECT_EQ(host.panels[1], "RPM 3 LED");
  EXPECT_EQ(sec->StackingOrder().last(), "vlxled12");  // brought to the front
  EXPECT_EQ(Mask(), KnownMask());                       // and nothing moved

  // Written straight into the mask with no refresh, so the click itself has to place the marker
  // from the entry's present values.
  Mask().LcdPos[7] = {12, 3, 18, 2};
  ClickRow(Row(ElementKind::LcdText, 7));
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 0);
  EXPECT_EQ(nav->ComboBoxLCD->currentIndex(), 6);
  EXPECT_EQ(host.panels[1], "LCDText : ] pos for fuel data (race) 2");
  EXPECT_EQ(sec->PicturePlace(S("LCDText")).topLeft(),
            QPoint(LcdMarkerLeft(Mask().LcdPos[7]), LcdMarkerTop(Mask().LcdPos[7], 0)));
  EXPECT_EQ(sec->SelectedShape(), S("LCDText"));
}

TEST_F(ElementsTest, SelectingAnOutlineOrChoosingInTheNavigatorHighlightsItsRow) {
  Click(S("Shape_size_4"), Qt::LeftButton, QPoint(0, 0));
  EXPECT_EQ(elements->List->currentItem(), Row(ElementKind::Item, 4));
  // The right button selects an outline too, not just the left one.
  Click(S("vlxled20"), Qt::RightButton, QPoint(1, 1));
  EXPECT_EQ(elements->List->currentItem(), Row(ElementKind::Led, 20));
  // The navigator's LCD list, by its keys.
  nav->SetRadioGroup1ItemIndex(0);
  // The click handler is called by hand after the index is set, so that the LCD list is in use
  // before the key arrives.
  nav->RadioGroup1Click();
  nav->ComboBoxLCD->setFocus();
  QTest::keyClick(nav->ComboBoxLCD, Qt::Key_Down);
  EXPECT_EQ(nav->ComboBoxLCD->currentIndex(), 1);
  EXPECT_EQ(elements->List->currentItem(), Row(ElementKind::LcdText, 2));
}

// The outline added last with Ctrl becomes the primary one: LED 5 is clicked first and item 3
// second, so the row is item 3's.
TEST_F(ElementsTest, OfSeveralSelectedOutlinesThePrimaryOneHasTheRow) {
  for (const char* name : {"vlxled5", "Shape_size_3"}) {
    const QPoint at = InWindow(S(name), QPoint(1, 1));
    QTest::mousePress(Window(), Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::ControlModifier, at);
  }
  EXPECT_EQ(host.Editor().Selected(), (Element{ElementKind::Item, 3}));
  EXPECT_EQ(elements->List->currentItem(), Row(ElementKind::Item, 3));
}

TEST_F(ElementsTest, UpAndDownWalkTheListAndEnterScrollsAZoomedWindowToTheElement) {
  ClickRow(Row(ElementKind::Item, 1));
  QTest::keyClick(elements->List, Qt::Key_Down);
  EXPECT_EQ(host.Editor().Selected(), (Element{ElementKind::Item, 2}));
  QTest::keyClick(elements->List, Qt::Key_Up);
  EXPECT_EQ(host.Editor().Selected(), (Element{ElementKind::Item, 1}));
  // Past the last item into the LEDs' group.
  ClickRow(Row(ElementKind::Item, 22));
  // Down steps over the LEDs' group header: from item 22 the next selection is LED 1, and Up goes
  // straight back.
  QTest::keyClick(elements->List, Qt::Key_Down);
  EXPECT_EQ(host.Editor().Selected(), (Element{ElementKind::Led, 1}));
  QTest::keyClick(elements->List, Qt::Key_Up);
  EXPECT_EQ(host.Editor().Selected(), (Element{ElementKind::Item, 22}));

  // Places the item far right and low, so that in the zoomed window it is out of sight while both
  // scroll bars stand at 0.
  Mask().ItemPos[22] = {600, 440};
  sec->PushMaskToShapes();
  sec->SetZoom(6);
  sec->View->horizontalScrollBar()->setValue(0);
  sec->View->verticalScrollBar()->setValue(0);
  ClickRow(Row(ElementKind::Item, 22));
  // Back to the corner after the click, so that whatever scrolling is seen below comes from Enter.
  sec->View->horizontalScrollBar()->setValue(0);
  sec->View->verticalScrollBar()->setValue(0);
  QTest::keyClick(elements->List, Qt::Key_Return);
  // The visible part of the zoomed content, in the same coordinates as the outline's geometry, so
  // contains() means the whole outline is in view.
  const QRect seen(sec->View->horizontalScrollBar()->value(), sec->View->verticalScrollBar()->value(),
                   sec->View->viewport()->width(), sec->View->viewport()->height());
  EXPECT_TRUE(seen.contains(S("Shape_size_22")->geometry())) << seen.x() << ',' << seen.y();
}

TEST_F(ElementsTest, ValuesFollowADragAndItsUndo) {
  TShape* item = S("Shape_size_3");
  // Grabbed at (2, 2) and let go at (12, 9) from the old corner, the item moves by 10 and 7: from
  // (60, 271) to (70, 278).
  Drag(item, QPoint(2, 2), {item->pos() + QPoint(7, 5), item->pos() + QPoint(12, 9)});
  const MaskPoint moved = Mask().ItemPos[3];
  EXPECT_EQ(moved.X, KnownMask().ItemPos[3].X + 10);
  EXPECT_EQ(Cell(ElementKind::Item, 3, ElementField::X), QString::number(moved.X));
  EXPECT_EQ(Cell(ElementKind::Item, 3, ElementField::Y), QString::number(moved.Y));
  host.Editor().UndoStack()->undo();
  EXPECT_EQ(Cell(ElementKind::Item, 3, ElementField::X), QString::number(KnownMask().ItemPos[3].X));
  EXPECT_EQ(Cell(ElementKind::Item, 3, ElementField::Y), QString::number(KnownMask().ItemPos[3].Y));
  // A step in the navigator.
  ClickButton(nav->SBDown);
  EXPECT_EQ(Cell(ElementKind::Item, 3, ElementField::Y), QString::number(KnownMask().ItemPos[3].Y + 1));
}

TEST_F(ElementsTest, ATypedValueIsOneUndoStepAndEscapeLeavesIt) {
  const int before = Steps();
  TypeIntoCell(Row(ElementKind::Item, 5), ElementField::X, "-12", Qt::Key_Return);
  EXPECT_EQ(Mask().ItemPos[5].X, -12);
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(sec->PicturePlace(S("Shape_size_5")).x(), -12);
  EXPECT_EQ(Cell(ElementKind::Item, 5, ElementField::X), "-12");

  // A size typed for an item resizes the LEDs that take it.
  TypeIntoCell(Row(ElementKind::Item, 4), ElementField::Width, "31", Qt::Key_Enter);
  EXPECT_EQ(Mask().ItemSize[4].Width, 31);
  // LED 10 has no size of its own; it takes item 4's, so both its outline and its row must follow.
  EXPECT_EQ(sec->PicturePlace(S("vlxled10")).width(), 31);
  EXPECT_EQ(Cell(ElementKind::Led, 10, ElementField::Width), "31");

  TypeIntoCell(Row(ElementKind::LcdText, 1), ElementField::DY, "6", Qt::Key_Return);
  EXPECT_EQ(Mask().LcdPos[1].DY, 6);
  // Top is worked out from Y and DY, so typing DY has to refresh this cell too.
  EXPECT_EQ(Cell(ElementKind::LcdText, 1, ElementField::Top), QString::number(LcdMarkerTop(Mask().LcdPos[1], 0)));

  const CockpitMask typed = Mask();
  TypeIntoCell(Row(ElementKind::Item, 6), ElementField::Y, "77", Qt::Key_Escape);
  EXPECT_EQ(Mask(), typed);
  // Three typed values make three steps; the one ended with Escape adds none.
  EXPECT_EQ(Steps(), before + 3);

  host.Editor().UndoStack()->undo();
  EXPECT_EQ(Mask().LcdPos[1].DY, 5);
  host.Editor().UndoStack()->undo();
  host.Editor().UndoStack()->undo();
  // Three undos in all, the last typed first, must lead back to the starting mask.
  EXPECT_EQ(Mask(), KnownMask());
  EXPECT_EQ(Cell(ElementKind::Item, 5, ElementField::X), "100");
  EXPECT_EQ(sec->PicturePlace(S("Shape_size_5")).x(), 100);
}

TEST_F(ElementsTest, ATypedSharedFieldMovesEveryEntryOfItsByteInOneStep) {
  // Entries 2 and 7 share the bytes of Y and DY in GP2.EXE.
  const int before = Steps();
  TypeIntoCell(Row(ElementKind::LcdText, 2), ElementField::Y, "23", Qt::Key_Return);
  EXPECT_EQ(Mask().LcdPos[2].Y, 23);
  EXPECT_EQ(Mask().LcdPos[7].Y, 23);
  EXPECT_EQ(Cell(ElementKind::LcdText, 7, ElementField::Y), "23");
  // Two entries changed but one command was pushed, so the single undo below restores both.
  EXPECT_EQ(Steps(), before + 1);
  host.Editor().UndoStack()->undo();
  EXPECT_EQ(Mask(), KnownMask());
  EXPECT_EQ(Cell(ElementKind::LcdText, 7, ElementField::Y), "0");
}

// One refused cell for each kind: an LED's width belongs to an item, an LCD text's Left is worked
// out from X and DX, and an item has no DX.
TEST_F(ElementsTest, OnlyTheMasksOwnFieldsOpenAnEditor) {
  for (const auto& [kind, field] : {std::pair{ElementKind::Led, ElementField::Width},
                                    std::pair{ElementKind::LcdText, ElementField::Left},
                                    std::pair{ElementKind::Item, ElementField::DX}}) {
    QTreeWidgetItem* row = Row(kind, 3);
    elements->List->scrollToItem(row);
    const QPoint at = CellRect(row, ElementsWindow::ColumnOf(field)).center();
    QTest::mouseDClick(elements->List->viewport(), Qt::LeftButton, {}, at);
    // A double-click leaves QTest's button down: the release pairs it.
    QTest::mouseRelease(elements->List->viewport(), Qt::LeftButton, {}, at);
    // Clears away editors that are closed but not yet deleted, so that finding none means none was
    // opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(elements->List->findChild<QLineEdit*>("ValueEditor"), nullptr) << FieldName(field);
  }
}

}  // namespace
