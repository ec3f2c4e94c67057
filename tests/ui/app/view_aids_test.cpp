// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's Elements window, All LCD Positions and Pixel Grid on the
// real main window, the keyboard from the moment a picture opens, and the
// cursor's pixel in the status bar.
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include "ui/editor/ElementsWindow.h"
#include "ui/editor/PictureOverlay.h"
#include "tests/ui/app/cockpit_fixture.h"

namespace {

// Drives the main window through its menu actions, shortcuts and mouse, then reads the outcome
// back from the mask, the mask window, the status text and the ini file. The tests load a picture
// first and change settings after that. Several load another one to see whether a setting outlives
// the window it was made in. Elements() fetches the list window afresh and may give null, so a
// test asserts on it before Cell() reads a row through it.
class ViewAidsTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    // Qt reports hasFocus() only inside the active window, so the focus checks and key events
    // below depend on this wait.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  }
  ElementsWindow* Elements() const { return static_cast<ElementsWindow*>(main.FormElements()); }
  QString Cell(ElementKind kind, int number, ElementField field) const {
    return Elements()->RowOf({kind, number})->text(ElementsWindow::ColumnOf(field));
  }
};

TEST_F(ViewAidsTest, ArrowKeysMoveTheSelectedElementAsSoonAsAPictureOpens) {
  LoadBandedPicture();
  TFormSec* sec = main.FormSec();
  EXPECT_TRUE(sec->hasFocus());
  // The frame that says so, on the window's edge.
  const QColor focus = sec->palette().color(QPalette::Highlight);
  // The grabbed patch starts at y 200, so its pixel 1, 1 is x 1, y 201 of the mask window, on the
  // left edge.
  EXPECT_EQ(sec->grab(QRect(0, 200, 2, 2)).toImage().pixelColor(1, 1), focus);
  const LcdEntry first = KnownMask().LcdPos[1];
  // The key goes to the native window and not to the mask window's widget, so it reaches whatever
  // holds the focus. Wrong focus would leave the mask unchanged.
  QTest::keyClick(main.windowHandle(), Qt::Key_Right);
  EXPECT_EQ(Mask().LcdPos[1].DX, first.DX + 1);
  QTest::keyClick(main.windowHandle(), Qt::Key_Down);
  EXPECT_EQ(Mask().LcdPos[1].DY, first.DY + 1);
  // Elsewhere the frame goes.
  main.FormNavigator()->SBLeft->setFocus();
  EXPECT_NE(sec->grab(QRect(0, 200, 2, 2)).toImage().pixelColor(1, 1), focus);
}

TEST_F(ViewAidsTest, TheElementsWindowOpensFromTheViewMenuAndKeepsItsStateInLcdIni) {
  EXPECT_FALSE(main.Elements1->isChecked());
  LoadBandedPicture();
  EXPECT_EQ(Elements(), nullptr);  // closed until chosen
  QTest::keyClick(&main, Qt::Key_E, Qt::ControlModifier);
  ASSERT_NE(Elements(), nullptr);
  EXPECT_TRUE(main.Elements1->isChecked());
  // The default is the opposite of the expected value, so a missing key fails here; the check
  // after closing uses true for the same reason.
  EXPECT_TRUE(IniFile().ReadBool("Options", "Elements", false));
  EXPECT_EQ(Elements()->List->currentItem(), Elements()->RowOf({ElementKind::LcdText, 1}));

  // Open again with the next picture, and beside the navigator.
  LoadBandedPicture();
  ASSERT_NE(Elements(), nullptr);
  EXPECT_TRUE(main.FormSec()->hasFocus());  // the keys stay the mask window's

  // Closed by its close button: closed for the next picture too.
  CloseEditorWindow(Elements());
  Flush();
  EXPECT_EQ(Elements(), nullptr);
  EXPECT_FALSE(main.Elements1->isChecked());
  EXPECT_FALSE(IniFile().ReadBool("Options", "Elements", true));
  LoadBandedPicture();
  EXPECT_EQ(Elements(), nullptr);
}

TEST_F(ViewAidsTest, ListValuesFollowAnLcdLoad) {
  LoadBandedPicture();
  main.Elements1->trigger();
  ASSERT_NE(Elements(), nullptr);
  CockpitMask saved = KnownMask();
  saved.ItemPos[7] = {321, 123};
  saved.LedPos[25] = {-4, 77};
  saved.LcdPos[40] = {9, 3, 31, 6};
  const std::string file = File("other.lcd");
  ASSERT_TRUE(MaskFileSave(file, saved));
  // The file name must be waiting before the command asks for one.
  dialogs.answers.push_back(file);
  main.LoadMaskfromLCDfile1->trigger();
  EXPECT_EQ(Cell(ElementKind::Item, 7, ElementField::X), "321");
  EXPECT_EQ(Cell(ElementKind::Item, 7, ElementField::Y), "123");
  // The -4 goes through a 16-bit word and comes back unsigned, 65536 - 4 = 65532, so the list
  // shows what was loaded and not what was assigned above.
  EXPECT_EQ(Cell(ElementKind::Led, 25, ElementField::X), "65532");  // a word in the file
  EXPECT_EQ(Cell(ElementKind::LcdText, 40, ElementField::DY), "6");
  EXPECT_EQ(Cell(ElementKind::LcdText, 40, ElementField::Left), "96");
}

TEST_F(ViewAidsTest, MarkersAndGridAreChosenInTheViewMenuAndKeptForTheNextPicture) {
  EXPECT_FALSE(main.AllLCDPositions1->isChecked());
  EXPECT_FALSE(main.PixelGrid1->isChecked());
  LoadBandedPicture();
  EXPECT_FALSE(main.FormSec()->AllLcdPositions());
  EXPECT_FALSE(main.FormSec()->PixelGrid());
  main.AllLCDPositions1->trigger();
  main.PixelGrid1->trigger();
  EXPECT_TRUE(main.FormSec()->AllLcdPositions());
  EXPECT_TRUE(main.FormSec()->PixelGrid());
  EXPECT_EQ(main.FormSec()->Overlay()->Markers().size(), LcdMarkers(Mask()).size() - 1);
  // Nothing is chosen again after this load, so both settings must have been carried over to the
  // new picture.
  LoadBandedPicture();
  EXPECT_TRUE(main.FormSec()->AllLcdPositions());
  EXPECT_TRUE(main.FormSec()->PixelGrid());
  main.AllLCDPositions1->trigger();
  EXPECT_FALSE(main.FormSec()->AllLcdPositions());
  EXPECT_FALSE(IniFile().ReadBool("Options", "AllLcdPositions", true));
}

TEST_F(ViewAidsTest, TheLastStatusPanelShowsTheCursorsPixelAndGrowsToFitIt) {
  LoadBandedPicture();
  auto* panel = main.findChild<QLabel*>("StatusPanel6");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->width(), 50);
  TImage* picture = main.FormSec()->Image1;
  // Band (170 / 160 + 410 / 120) % 4 = 0, band (10 / 160 + 10 / 120) % 4 = 0 ...
  QTest::mouseMove(main.windowHandle(), picture->mapTo(&main, QPoint(170, 410)));
  EXPECT_EQ(main.StatusText(6), "170, 410: 0");
  // 170 / 160 is 1 and 10 / 120 is 0, so this point lies in band 1, the number after the colon.
  QTest::mouseMove(main.windowHandle(), picture->mapTo(&main, QPoint(170, 10)));
  EXPECT_EQ(main.StatusText(6), "170, 10: 1");
  // The shorter text is showing by now, so this also holds the panel to the width that the longer
  // one needed.
  EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance("170, 410: 0"));
  main.CloseCockpit();
  EXPECT_EQ(main.StatusText(6), "");
}

}  // namespace
