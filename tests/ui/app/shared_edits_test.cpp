// SPDX-License-Identifier: GPL-3.0-or-later
// LCD text positions that share bytes of GP2.EXE are edited together: a
// marker drop, a navigator step and an arrow key on one entry set the same
// field of every entry of its group, the export keeps the edit, and one undo
// puts every entry back.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "mask/SharedFields.h"
#include "ui/editor/ElementsWindow.h"
#include "ui/kit/TSpinEdit.h"
#include "tests/ui/app/cockpit_fixture.h"

namespace {

// Drives the real main window against a patched GP2.EXE image in which the LCD entries start with
// equal values. A test picks an entry in the navigator, edits it by mouse, key or typed value, and
// reads the result from Mask(). The Patch command then writes that state to gp2, and LcdImport
// reads it back for comparison with Mask(). The message sink is shared by these steps, so it has
// to be empty before each export for the count of one message to hold.
class SharedEditsTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    // Every LCD text position on the picture; the groups agree, as an
    // import gives them.
    CockpitMask mask = KnownMask();
    for (std::size_t n = 1; n <= kLcdCount; ++n) mask.LcdPos[n] = {10, 1, 20, 3};
    WriteBytes(gp2, Gp2Image(mask).bytes);
    LoadBandedPicture();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    sink.messages.clear();
  }
  TFormNavigator* Nav() const { return main.FormNavigator(); }
  QWindow* Window() const { return main.windowHandle(); }
  // Entries count from 1 and the combo box from 0, so entry 116 is index 115. The handlers are
  // called directly, so they run even when the choice is already the current one.
  void ChooseLcdEntry(int n) {
    Nav()->SetRadioGroup1ItemIndex(0);
    Nav()->RadioGroup1Click();
    Nav()->ComboBoxLCD->setCurrentIndex(n - 1);
    Nav()->ComboBoxLCDChange();
  }
  void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
  // The events go to the window, not to the label, so the marker's corner is first mapped to
  // window coordinates. A drag by {0, 30} passes {0, 15} on its way.
  void DragMarkerBy(QPoint by) {
    const QPoint from = S("LCDText")->mapTo(&main, QPoint(0, 0));
    QTest::mousePress(Window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Window(), from + by / 2);
    QTest::mouseMove(Window(), from + by);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, from + by);
  }
  void Key(Qt::Key key) {
    main.FormSec()->setFocus();
    QTest::keyClick(Window(), key);
  }
};

TEST_F(SharedEditsTest, EachWayOfEditingMovesTheWholeGroupAndSurvivesTheExport) {
  struct Case {
    const char* what;
    int entry;
    std::function<void()> edit;
    std::vector<LcdField> moved;  // the fields the edit changes
  };
  // The chosen entry need not be the first of its group: 116 sits inside 114 to 120, so the edit
  // has to reach entries on both sides.
  const Case cases[] = {
      {"marker dropped lower: Y and DY of 2 and 7", 2, [this] { DragMarkerBy({0, 30}); },
       {LcdField::Y, LcdField::DY}},
      {"navigator arrow steps: DX of 114 to 120", 116,
       [this] {
         Click(Nav()->SBRight);
         Click(Nav()->SBRight);
       },
       {LcdField::DX}},
      {"navigator spin step: Y of 22 and 24", 22,
       [this] { Click(Nav()->SEditY->findChild<QWidget*>("TopButton")); }, {LcdField::Y}},
      {"a value typed into the Elements list: Y of 53 and 55", 53,
       [this] {
         ElementsWindow* list = ElementsWindow::Open(main);
         ASSERT_TRUE(list->ApplyTypedValue(list->RowOf({ElementKind::LcdText, 53}),
                                           ElementsWindow::ColumnOf(ElementField::Y), 27));
         list->close();
       },
       {LcdField::Y}},
      {"arrow keys past a carry: X and DX of 68 and 69", 69,
       [this] {
         // Two presses, because X must change as well as DX: with DX at 1 the first step uses it
         // up and the second borrows from X. Both presses must still count as one undo step.
         Key(Qt::Key_Left);
         Key(Qt::Key_Left);
       },
       {LcdField::X, LcdField::DX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseLcdEntry(c.entry);
    const CockpitMask before = Mask();
    // The index is compared, not the count: an undone command stays on the stack until the next
    // edit replaces it, so the count can remain 1 while the index goes from 0 to 1.
    const int steps = main.Editor().UndoStack()->index();
    c.edit();
    const LcdEntry edited = Mask().LcdPos[std::size_t(c.entry)];
    for (const LcdField field : c.moved) {
      // The entries start out equal, so without this check an edit that did nothing would pass the
      // partner comparison below.
      EXPECT_NE(FieldOf(edited, field), FieldOf(before.LcdPos[std::size_t(c.entry)], field))
          << LcdFieldName(field);
      // Every partner is checked for every field in moved, so a new case may list only fields that
      // all partners of its entry share.
      for (const LcdPartners& partners : PartnersOf(c.entry))
        for (const int n : partners.entries)
          EXPECT_EQ(FieldOf(Mask().LcdPos[std::size_t(n)], field), FieldOf(edited, field))
              << "entry " << n << " " << LcdFieldName(field);
    }
    EXPECT_EQ(main.Editor().UndoStack()->index(), steps + 1);

    main.PatchGP21->trigger();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "GP2.EXE patched succesfully.");
    sink.messages.clear();
    CockpitMask exported;
    ASSERT_TRUE(LcdImport(gp2, exported));
    EXPECT_EQ(exported, Mask());

    main.Undo1->trigger();
    EXPECT_EQ(Mask(), before);
    main.Redo1->trigger();
    EXPECT_EQ(Mask().LcdPos[std::size_t(c.entry)], edited);
    // Leaves the mask as the next case expects it. GP2.EXE still holds this edit until the next
    // export writes over it.
    main.Undo1->trigger();
  }
}

// Every shared byte of GP2.EXE, edited through its first entry with the
// navigator's button for that field, exported and read back.
TEST_F(SharedEditsTest, EveryGroupEditedInTheNavigatorComesBackFromGp2) {
  const auto top = [](TSpinEdit* spin) { return spin->findChild<QWidget*>("TopButton"); };
  for (const SharedField& group : SharedLcdFields()) {
    const int first = group.entries.front();
    SCOPED_TRACE("LcdPos[" + std::to_string(first) + "]." + LcdFieldName(group.field));
    ChooseLcdEntry(first);
    // Read afresh for each group, since edits are not undone here and pile up from group to group.
    const std::int32_t old = FieldOf(Mask().LcdPos[std::size_t(first)], group.field);
    switch (group.field) {
      case LcdField::X: Click(top(Nav()->SEditX)); break;
      case LcdField::DX: Click(Nav()->SBRight); break;
      case LcdField::Y: Click(top(Nav()->SEditY)); break;
      case LcdField::DY: Click(Nav()->SBDown); break;
    }
    const std::int32_t edited = FieldOf(Mask().LcdPos[std::size_t(first)], group.field);
    ASSERT_NE(edited, old);
    sink.messages.clear();
    main.PatchGP21->trigger();
    ASSERT_EQ(sink.messages.size(), 1u);
    ASSERT_EQ(sink.messages[0].text, "GP2.EXE patched succesfully.");
    CockpitMask back;
    ASSERT_TRUE(LcdImport(gp2, back));
    for (const int n : group.entries) EXPECT_EQ(FieldOf(back.LcdPos[std::size_t(n)], group.field), edited) << n;
    EXPECT_EQ(back, Mask());
  }
}

TEST_F(SharedEditsTest, TheNavigatorNamesWhatMovesWithTheChosenEntry) {
  // A single partner is named, several are given by number without the chosen entry. Four in a row
  // become "117 to 120", while the pair 114, 115 stays written out.
  const std::pair<int, const char*> cases[] = {
      {2, "Moves with 7 ] pos for fuel data (race) 2 (Y, DY)"},
      {7, "Moves with 2 [ pos for fuel data (race) 2 (Y, DY)"},
      {69, "Moves with 68 Gap drv to drv in race 1 line (X, DX)"},
      {116, "Moves with 114, 115, 117 to 120 (DX, DY)"},
      {124, "Moves with 126, 128, 130, 132, 134 (Y, DY)"},
      {1, ""},
  };
  QLabel* line = Nav()->LabelSharedBytes;
  for (const auto& [entry, text] : cases) {
    ChooseLcdEntry(entry);
    EXPECT_EQ(line->text().toStdString(), text) << "entry " << entry;
  }
  // The loop ended on entry 1, which has no partners, so an entry with a group is chosen again for
  // the tooltip.
  ChooseLcdEntry(116);
  EXPECT_TRUE(line->toolTip().contains("120 Tire choice data pos (7) (DX, DY)")) << line->toolTip().toStdString();
  // Under the lists, inside the window, and greyed with the LCD list.
  EXPECT_GT(line->y(), Nav()->ComboBoxStringLCD->geometry().bottom());
  EXPECT_TRUE(Nav()->rect().contains(line->geometry()));
  EXPECT_TRUE(line->isEnabled());
  Nav()->SetRadioGroup1ItemIndex(1);
  Nav()->RadioGroup1Click();
  EXPECT_FALSE(line->isEnabled());
}

}  // namespace
