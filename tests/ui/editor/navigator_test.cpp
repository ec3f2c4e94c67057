// SPDX-License-Identifier: GPL-3.0-or-later
// The navigator on the real widgets: its controls, its opening, the kinds,
// every step with its carry and the size steps, driven by mouse clicks.
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "tests/ui/editor/editor_fixture.h"

namespace {

// Clicks the navigator's buttons and follows each step from the mask entry to the outline in the
// mask window (sec) and back to the navigator's boxes. The radio group picks the kind, 0 for LCD
// text, 1 for LEDs and 2 for items, and that kind's list picks the entry. List indexes start at 0
// but mask entries at 1, so index 14 is LED 15. Several tests write the mask directly and then
// call the list's change handler, which must come before the click because it loads the entry into
// the boxes and the outline.
struct Place {
  const char* name;
  const char* parent;
  int left, top, width, height;  // width 0: not checked
};

// Both colours are read from the application's palette at the time of the call, so the checks hold
// under whatever colours the running style uses.
QColor White() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor Grey() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

}  // namespace

// The table holds positions relative to each control's parent, and the parent's name is checked
// along with them. A width of 0 skips the size check, which leaves the labels free to take the
// size of their text.
TEST_F(EditorTest, NavigatorControlsStandWhereTheyBelong) {
  EXPECT_EQ(nav->size(), QSize(148, 393 + 44));
  EXPECT_EQ(nav->windowTitle(), "Navigator");
  const Place places[] = {
      {"GBMove", "FormNavigator", 4, 4, 141, 121},
      {"SBUp", "GBMove", 60, 20, 18, 18},
      {"SBLeft", "GBMove", 40, 40, 18, 18},
      {"Button1", "GBMove", 60, 40, 18, 18},
      {"SBRight", "GBMove", 80, 40, 18, 18},
      {"SBDown", "GBMove", 60, 60, 18, 18},
      {"Label3", "GBMove", 12, 76, 0, 0},
      {"Label4", "GBMove", 124, 76, 0, 0},
      {"Panel1", "GBMove", 4, 88, 133, 25},
      {"EditNewX", "Panel1", 8, 4, 49, 21},
      {"EditNewY", "Panel1", 76, 4, 49, 21},
      {"GBValues", "FormNavigator", 4, 132, 141, 149},
      {"Lx", "GBValues", 12, 16, 0, 0},
      {"Ly", "GBValues", 116, 16, 0, 0},
      {"SEditX", "GBValues", 12, 32, 49, 21},
      {"SEditY", "GBValues", 80, 32, 49, 21},
      {"Label1", "GBValues", 12, 60, 0, 0},
      {"Label2", "GBValues", 112, 60, 0, 0},
      {"SEditDX", "GBValues", 12, 76, 49, 21},
      {"SEditDY", "GBValues", 80, 76, 49, 21},
      {"Label5", "GBValues", 12, 104, 0, 0},
      {"Label6", "GBValues", 112, 104, 0, 0},
      {"SEditH", "GBValues", 12, 120, 49, 21},
      {"SEditW", "GBValues", 80, 120, 49, 21},
      {"RadioGroup1", "FormNavigator", 4, 288, 141, 101},
      {"ComboBoxLCD", "FormNavigator", 32, 304, 108, 21},
      {"ComboBoxVLX", "FormNavigator", 32, 332, 108, 21},
      {"ComboBoxStringLCD", "FormNavigator", 32, 360, 108, 21},
  };
  // The Values group's contents keep their places to each other but stand
  // below the line Qt draws the frame at (lower than the old toolkit
  // drew it); the group grows by as much, still clear of the group below.
  const int room = nav->Lx->y() - 16;
  EXPECT_GE(room, 0);
  EXPECT_GE(nav->Lx->y(), nav->GBValues->contentsRect().top());
  EXPECT_GE(nav->Ly->y(), nav->GBValues->contentsRect().top());
  // The group's last pixel row is 132 + 149 + room - 1, and the kind group starts at 288, so a
  // room of more than 7 would make them overlap.
  EXPECT_LT(nav->GBValues->geometry().bottom(), nav->RadioGroup1->y());
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    auto* w = nav->findChild<QWidget*>(p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), p.parent);
    // Applies to children of the group and not to the group itself, whose parent is the form; the
    // group gets the same amount as extra height instead.
    const int moved = std::string(p.parent) == "GBValues" ? room : 0;
    EXPECT_EQ(w->pos(), QPoint(p.left, p.top + moved));
    if (p.width) {
      const int grown = std::string(p.name) == "GBValues" ? room : 0;
      EXPECT_EQ(w->size(), QSize(p.width, p.height + grown));
    }
  }
  EXPECT_EQ(nav->GBMove->title(), " Move ");
  EXPECT_EQ(nav->GBValues->title(), " Values ");
  EXPECT_EQ(nav->Label3->text(), "X");
  EXPECT_EQ(nav->Label2->text(), "dY:");
  EXPECT_EQ(nav->Label6->text(), "W:");
  EXPECT_FALSE(nav->Button1->isEnabled());
  EXPECT_FALSE(nav->Panel1->isEnabled());
  EXPECT_TRUE(nav->SBUp->text().isEmpty());
  // Arrow pictures, each with a disabled image of its own.
  for (QToolButton* b : {nav->SBUp, nav->SBLeft, nav->SBRight, nav->SBDown}) {
    SCOPED_TRACE(b->objectName().toStdString());
    const QImage normal = b->icon().pixmap(10, 10, QIcon::Normal).toImage();
    const QImage disabled = b->icon().pixmap(10, 10, QIcon::Disabled).toImage();
    EXPECT_EQ(normal.pixelColor(4, 4), QColor(Qt::black));
    EXPECT_NE(normal, disabled);
  }
  // The arrows point their own ways.
  const QImage up = nav->SBUp->icon().pixmap(10, 10).toImage();
  EXPECT_EQ(up.pixelColor(4, 1), QColor(Qt::black));
  // Up and left are told apart by an opaque pixel near the side they point to and a transparent
  // one near the opposite side.
  EXPECT_EQ(up.pixelColor(4, 7).alpha(), 0);
  const QImage left = nav->SBLeft->icon().pixmap(10, 10).toImage();
  EXPECT_EQ(left.pixelColor(1, 4), QColor(Qt::black));
  EXPECT_EQ(left.pixelColor(7, 4).alpha(), 0);

  // No border icons; the navigator sits beside the mask window.
  auto* frame = qobject_cast<QMdiSubWindow*>(EditorFrame(nav));
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowSystemMenuHint);
  const QSize fitted = frame->size();
  // The frame has to refuse this: a larger frame would leave empty space around a form of fixed
  // size.
  frame->resize(fitted + QSize(40, 40));
  EXPECT_EQ(frame->size(), fitted);
  EXPECT_EQ(nav->size(), QSize(148, 393 + 44));
  const QRect mask = EditorFrame(sec)->geometry();
  // A gap of 10 pixels to the right of the mask window: a mask frame 600 wide at x 0 puts the
  // navigator at 610. The next line centres it on the mask window's height.
  EXPECT_EQ(frame->x(), mask.x() + mask.width() + 10);
  EXPECT_EQ(frame->y(), mask.y() + (mask.height() - frame->height()) / 2);
}

TEST_F(EditorTest, NavigatorOpensOnTheFirstLcdEntry) {
  EXPECT_EQ(nav->ComboBoxLCD->count(), 155);
  EXPECT_EQ(nav->ComboBoxVLX->count(), 39);
  EXPECT_EQ(nav->ComboBoxStringLCD->count(), 22);
  // The last index is one below the count: index 154 is entry 155.
  EXPECT_EQ(nav->ComboBoxLCD->itemText(154), "Tyres (Lapped) ]");
  EXPECT_EQ(nav->ComboBoxVLX->itemText(38), "Middle Rear Right");
  EXPECT_EQ(nav->ComboBoxStringLCD->itemText(21), "Black flag");
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 0);
  for (QComboBox* list : {nav->ComboBoxLCD, nav->ComboBoxVLX, nav->ComboBoxStringLCD})
    EXPECT_EQ(list->currentIndex(), 0);
  // These are entry 1's values in the known mask, and H and W show 0 because an LCD text has no
  // size.
  EXPECT_EQ(nav->SEditX->Value(), 3);
  EXPECT_EQ(nav->SEditDX->Value(), 2);
  EXPECT_EQ(nav->SEditY->Value(), 20);
  EXPECT_EQ(nav->SEditDY->Value(), 5);
  EXPECT_EQ(nav->SEditH->Value(), 0);
  EXPECT_EQ(nav->SEditW->Value(), 0);
  EXPECT_FALSE(nav->SEditH->isEnabled());
  EXPECT_FALSE(nav->SEditW->isEnabled());
  EXPECT_EQ(host.panels[1], "LCDText : [ pos for fuel data (race) 1");
  EXPECT_TRUE(sink.messages.empty());
  // Filling the boxes must not count as stepping them, so the entry is still as it was.
  EXPECT_EQ(Mask().LcdPos[1], KnownMask().LcdPos[1]);
}

// A failed import gives one message, yet both windows still open with the mask as it stands.
TEST_F(EditorTest, NavigatorOpensWhenTheImportFails) {
  CloseEditorWindow(sec);
  // Runs the closed window's deferred deletion before a new one is created in its place.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  IniFile().WriteString("Paths", "GP2", ini.dir().file("missing.exe"));
  // Set before the window is created and different from the known (20, 257), so that the outline's
  // place proves it was read from the mask now in memory.
  Mask().ItemPos[1] = {77, 78};
  sec = TFormSec::Create(host);
  nav = TFormNavigator::Create(host);
  ASSERT_EQ(sink.messages.size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(sink.messages[0].text.rfind("LCD Import Failed", 0), 0u);
  EXPECT_EQ(nav->ComboBoxLCD->count(), 155);
  EXPECT_EQ(S("Shape_size_1")->pos(), QPoint(77, 78));
}

TEST_F(EditorTest, TheKindDecidesWhatIsEnabled) {
  // What should be enabled for each kind, and the outline that becomes selected. Kind 0 comes last
  // because the navigator opens on it; in this order each click really changes the kind.
  struct State {
    int kind;
    bool deltas, sizes, lcd, vlx, items;
    const char* selected;
  };
  const State states[] = {
      {1, false, false, false, true, false, "vlxled1"},
      {2, false, true, false, false, true, "Shape_size_1"},
      {0, true, false, true, false, false, "LCDText"},
  };
  // The two colours must differ, or the colour checks below prove nothing.
  ASSERT_NE(White(), Grey());
  for (const State& s : states) {
    SCOPED_TRACE(s.kind);
    QWidget* item = nav->RadioGroup1Items->button(s.kind);
    // A radio button takes clicks on its indicator and label and not on the empty space beside
    // them, so the point lies near the left edge.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
    ASSERT_EQ(nav->RadioGroup1ItemIndex(), s.kind);
    EXPECT_EQ(nav->SEditDX->isEnabled(), s.deltas);
    EXPECT_EQ(nav->SEditDY->isEnabled(), s.deltas);
    EXPECT_EQ(nav->SEditDX->Color(), s.deltas ? White() : Grey());
    EXPECT_EQ(nav->SEditH->isEnabled(), s.sizes);
    EXPECT_EQ(nav->SEditW->isEnabled(), s.sizes);
    EXPECT_EQ(nav->SEditW->Color(), s.sizes ? White() : Grey());
    EXPECT_EQ(nav->ComboBoxLCD->isEnabled(), s.lcd);
    EXPECT_EQ(nav->ComboBoxVLX->isEnabled(), s.vlx);
    EXPECT_EQ(nav->ComboBoxStringLCD->isEnabled(), s.items);
    EXPECT_EQ(nav->SEditDY->Color(), s.deltas ? White() : Grey());
    EXPECT_EQ(nav->SEditH->Color(), s.sizes ? White() : Grey());
    EXPECT_EQ(nav->ComboBoxLCD->palette().color(QPalette::Base), s.lcd ? White() : Grey());
    EXPECT_EQ(nav->ComboBoxVLX->palette().color(QPalette::Base), s.vlx ? White() : Grey());
    EXPECT_EQ(nav->ComboBoxStringLCD->palette().color(QPalette::Base), s.items ? White() : Grey());
    // X, Y and the arrows work for all three kinds, since each kind has a position.
    EXPECT_TRUE(nav->SEditX->isEnabled());
    EXPECT_TRUE(nav->SEditY->isEnabled());
    EXPECT_TRUE(nav->SBLeft->isEnabled());
    EXPECT_EQ(sec->SelectedShape(), S(s.selected));
  }
  // Item kind shows the size; the LED kind zeroes and disables it again.
  QTest::mouseClick(nav->RadioGroup1Items->button(2), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_EQ(nav->SEditH->Value(), KnownMask().ItemSize[1].Height);
  EXPECT_EQ(nav->SEditW->Value(), KnownMask().ItemSize[1].Width);
  QTest::mouseClick(nav->RadioGroup1Items->button(1), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_EQ(nav->SEditH->Value(), 0);
  EXPECT_EQ(nav->SEditDX->Value(), 0);
}

// Enabling the dX/dY pair zeroes it, disabling keeps its values; the H/W
// pair the other way round.
TEST_F(EditorTest, ThePairMethodsSetValuesAndStates) {
  // A method under test with the two boxes it acts on, held as member pointers so that one loop
  // serves both pairs. A value of -1 means that the boxes keep what they had.
  struct Case {
    void (*method)(TFormNavigator&);
    TSpinEdit* TFormNavigator::*first;
    TSpinEdit* TFormNavigator::*second;
    int value;  // what both boxes show afterwards, starting from 5 and 6
    bool enabled;
  };
  const Case cases[] = {
      {[](TFormNavigator& n) { n.EnableDeltaXY(); }, &TFormNavigator::SEditDX, &TFormNavigator::SEditDY, 0, true},
      {[](TFormNavigator& n) { n.DisableDeltaXY(); }, &TFormNavigator::SEditDX, &TFormNavigator::SEditDY, -1, false},
      {[](TFormNavigator& n) { n.EnableWidthHeigth(); }, &TFormNavigator::SEditW, &TFormNavigator::SEditH, -1, true},
      {[](TFormNavigator& n) { n.DisableWidthHeigth(); }, &TFormNavigator::SEditW, &TFormNavigator::SEditH, 0, false},
  };
  const CockpitMask before = Mask();
  for (const Case& c : cases) {
    // The index of the case; the subtraction works because c is a reference into the array and not
    // a copy.
    SCOPED_TRACE(&c - cases);
    TSpinEdit* first = nav->*c.first;
    TSpinEdit* second = nav->*c.second;
    // Start from the opposite state, so that every change shows.
    first->setEnabled(!c.enabled);
    second->setEnabled(!c.enabled);
    first->SetColor(c.enabled ? Grey() : White());
    second->SetColor(c.enabled ? Grey() : White());
    first->SetValue(5);
    second->SetValue(6);
    c.method(*nav);
    // For a value of -1 the first box must still show 5 and the second 6; different numbers would
    // reveal a mix-up of the two.
    EXPECT_EQ(first->Value(), c.value < 0 ? 5 : c.value);
    EXPECT_EQ(second->Value(), c.value < 0 ? 6 : c.value);
    EXPECT_EQ(first->isEnabled(), c.enabled);
    EXPECT_EQ(second->isEnabled(), c.enabled);
    EXPECT_EQ(first->Color(), c.enabled ? White() : Grey());
    EXPECT_EQ(second->Color(), c.enabled ? White() : Grey());
  }
  // None of them touches the mask.
  EXPECT_EQ(Mask(), before);
}

TEST_F(EditorTest, ChoosingInTheListsSelectsTheElement) {
  // The LED list: the keyboard chooses the next entry as a user would.
  QTest::mouseClick(nav->RadioGroup1Items->button(1), Qt::LeftButton, {}, QPoint(8, 10));
  // A marker text, set after the kind was switched, so that what the switch may write to the panel
  // does not count.
  host.panels[1] = "before";
  nav->ComboBoxVLX->setFocus();
  QTest::keyClick(nav->ComboBoxVLX, Qt::Key_Down);
  EXPECT_EQ(nav->ComboBoxVLX->currentIndex(), 1);
  EXPECT_EQ(sec->SelectedShape(), S("vlxled2"));
  EXPECT_EQ(nav->SEditX->Value(), KnownMask().LedPos[2].X);
  EXPECT_EQ(nav->EditNewY->text(), QString::number(KnownMask().LedPos[2].Y));
  // Choosing in the LED list leaves the panel alone, and so does the item list below; the LCD list
  // writes the entry's name there.
  EXPECT_EQ(host.panels[1], "before");

  QTest::mouseClick(nav->RadioGroup1Items->button(2), Qt::LeftButton, {}, QPoint(8, 10));
  nav->ComboBoxStringLCD->setFocus();
  QTest::keyClick(nav->ComboBoxStringLCD, Qt::Key_Down);
  EXPECT_EQ(sec->SelectedShape(), S("Shape_size_2"));
  EXPECT_EQ(nav->SEditW->Value(), KnownMask().ItemSize[2].Width);
  EXPECT_EQ(host.panels[1], "before");

  QTest::mouseClick(nav->RadioGroup1Items->button(0), Qt::LeftButton, {}, QPoint(8, 10));
  nav->ComboBoxLCD->setFocus();
  QTest::keyClick(nav->ComboBoxLCD, Qt::Key_Down);
  EXPECT_EQ(host.panels[1], "LCDText : [ pos for fuel data (race) 2");
  EXPECT_EQ(sec->SelectedShape(), S("LCDText"));
  // The selected outline takes the selection colour.
  IniFile().WriteInteger("Options", "Color", 0x00FF00);
  // The colour is looked up when an outline is selected, so another choice is needed before the
  // new setting shows. Green also reads the same in either byte order.
  QTest::keyClick(nav->ComboBoxLCD, Qt::Key_Up);
  EXPECT_EQ(S("LCDText")->PenColor(), QColor(0, 255, 0));
  // Back on entry 1, with X 3 and DX 2: 10 * 3 + 2 * 2 = 34.
  EXPECT_EQ(S("LCDText")->pos(), QPoint(34, 31));
}

// --- the steps ---------------------------------------------------------------

namespace {

// Top and Bottom are the upper and lower button of a spin box; the four names with SB are the
// arrow buttons.
enum class Control { SBLeft, SBRight, SBUp, SBDown, DXTop, DXBottom, DYTop, DYBottom, XTop, XBottom, YTop, YBottom };

// Looks the button up in the navigator at hand, so that the case tables can be constant data
// without pointers to widgets.
QWidget* ButtonOf(TFormNavigator* nav, Control c) {
  switch (c) {
    case Control::SBLeft: return nav->SBLeft;
    case Control::SBRight: return nav->SBRight;
    case Control::SBUp: return nav->SBUp;
    case Control::SBDown: return nav->SBDown;
    case Control::DXTop: return nav->SEditDX->TopButton();
    case Control::DXBottom: return nav->SEditDX->BottomButton();
    case Control::DYTop: return nav->SEditDY->TopButton();
    case Control::DYBottom: return nav->SEditDY->BottomButton();
    case Control::XTop: return nav->SEditX->TopButton();
    case Control::XBottom: return nav->SEditX->BottomButton();
    case Control::YTop: return nav->SEditY->TopButton();
    case Control::YBottom: return nav->SEditY->BottomButton();
  }
  // Reached just for a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new enumerator is not handled.
  return nullptr;
}

}  // namespace

// DX runs from 0 to 4 and DY from 0 to 7, and a step past an end goes into X or Y. The carry
// happens at exactly these values: DX 6, already out of range, steps on to 7 and DY 9 to 10.
TEST_F(EditorTest, LcdStepsCarryAtTheirEndsExactly) {
  struct Case {
    const char* what;
    LcdEntry from;
    Control control;
    LcdEntry to;
  };
  // The dY box runs against its number: its top button acts as the up arrow and lowers DY. The X
  // and Y boxes change X or Y by 1 and leave DX and DY alone, and X may go below 0.
  const Case cases[] = {
      {"right carries at DX 4", {20, 4, 18, 3}, Control::SBRight, {21, 0, 18, 3}},
      {"right within", {20, 1, 18, 3}, Control::SBRight, {20, 2, 18, 3}},
      {"DX 6 steps to 7", {20, 6, 18, 3}, Control::SBRight, {20, 7, 18, 3}},
      {"DX 6 steps back to 5", {20, 6, 18, 3}, Control::SBLeft, {20, 5, 18, 3}},
      {"left carries at DX 0", {20, 0, 18, 3}, Control::SBLeft, {19, 4, 18, 3}},
      {"down arrow carries at DY 7", {20, 1, 18, 7}, Control::SBDown, {20, 1, 19, 0}},
      {"up arrow carries at DY 0", {20, 1, 18, 0}, Control::SBUp, {20, 1, 17, 7}},
      {"up arrow within", {20, 1, 18, 5}, Control::SBUp, {20, 1, 18, 4}},
      {"DY 9 steps down to 10", {20, 1, 18, 9}, Control::SBDown, {20, 1, 18, 10}},
      {"dX up is right", {20, 4, 18, 3}, Control::DXTop, {21, 0, 18, 3}},
      {"dX down is left", {20, 0, 18, 3}, Control::DXBottom, {19, 4, 18, 3}},
      {"dY up lowers DY", {20, 1, 18, 0}, Control::DYTop, {20, 1, 17, 7}},
      {"dY down raises DY", {20, 1, 18, 7}, Control::DYBottom, {20, 1, 19, 0}},
      {"X up", {20, 1, 18, 3}, Control::XTop, {21, 1, 18, 3}},
      {"X down", {0, 1, 18, 3}, Control::XBottom, {-1, 1, 18, 3}},
      {"Y up", {20, 1, 18, 3}, Control::YTop, {20, 1, 19, 3}},
      {"Y down", {20, 1, 18, 3}, Control::YBottom, {20, 1, 17, 3}},
  };
  // A shift other than 0, so that the expected tops depend on it.
  Mask().LcdShift = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mask().LcdPos[1] = c.from;
    // Called by hand because the list's index has not changed, so that the boxes and the marker
    // take over the values just written.
    nav->ComboBoxLCDChange();
    ClickButton(ButtonOf(nav, c.control));
    EXPECT_EQ(Mask().LcdPos[1], c.to);
    // The expected place comes from the marker functions themselves; the fixed numbers after the
    // loop are what pin their results down.
    EXPECT_EQ(S("LCDText")->pos(), QPoint(LcdMarkerLeft(c.to), LcdMarkerTop(c.to, 14)));
    EXPECT_EQ(nav->SEditX->Value(), c.to.X);
    EXPECT_EQ(nav->SEditDX->Value(), c.to.DX);
    EXPECT_EQ(nav->SEditY->Value(), c.to.Y);
    EXPECT_EQ(nav->SEditDY->Value(), c.to.DY);
    EXPECT_EQ(nav->EditNewX->text(), QString::number(LcdMarkerLeft(c.to)));
    EXPECT_EQ(nav->EditNewY->text(), QString::number(LcdMarkerTop(c.to, 14)));
  }
  // DX 4 to the right: the marker moves 2 pixels, from 10 X + 8 to 10 (X + 1).
  Mask().LcdPos[1] = {30, 4, 18, 3};
  nav->ComboBoxLCDChange();
  ClickButton(nav->SBRight);
  // From {30, 4} at 10 * 30 + 8 = 308 the carry leads to {31, 0}, at 310.
  EXPECT_EQ(S("LCDText")->x(), 310);
  // The example entry with LcdShift 14 stands at 304, 357.
  Mask().LcdPos[1] = {30, 2, 18, 3};
  nav->ComboBoxLCDChange();
  EXPECT_EQ(S("LCDText")->pos(), QPoint(304, 357));
}

// Covers the arrows and the X and Y boxes for both kinds. The top button of Y raises the number
// and so moves the outline down, opposite to the up arrow.
TEST_F(EditorTest, ItemAndLedStepsMoveOnePixel) {
  struct Case {
    Control control;
    int dx, dy;
  };
  const Case cases[] = {
      {Control::SBLeft, -1, 0}, {Control::SBRight, 1, 0}, {Control::SBUp, 0, -1},
      {Control::SBDown, 0, 1},  {Control::XTop, 1, 0},    {Control::XBottom, -1, 0},
      {Control::YTop, 0, 1},    {Control::YBottom, 0, -1},
  };
  for (int kind : {1, 2}) {
    QTest::mouseClick(nav->RadioGroup1Items->button(kind), Qt::LeftButton, {}, QPoint(8, 10));
    QComboBox* list = kind == 1 ? nav->ComboBoxVLX : nav->ComboBoxStringLCD;
    list->setCurrentIndex(kind == 1 ? 14 : 6);  // LED 15, item 7
    // The handler is called directly, so the test does not rely on setCurrentIndex() setting it
    // off.
    if (kind == 1) nav->ComboBoxVLXChange(); else nav->ComboBoxStringLCDChange();
    TShape* shape = kind == 1 ? S("vlxled15") : S("Shape_size_7");
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << " dx " << c.dx << " dy " << c.dy);
      // Read again for each case, because the steps add up: a case starts where the one before it
      // ended.
      const MaskPoint before = kind == 1 ? Mask().LedPos[15] : Mask().ItemPos[7];
      ClickButton(ButtonOf(nav, c.control));
      const MaskPoint after = kind == 1 ? Mask().LedPos[15] : Mask().ItemPos[7];
      EXPECT_EQ(after.X, before.X + c.dx);
      EXPECT_EQ(after.Y, before.Y + c.dy);
      EXPECT_EQ(shape->pos(), QPoint(after.X, after.Y));
      EXPECT_EQ(sec->SelectedShape(), shape);
      EXPECT_EQ(nav->SEditX->Value(), after.X);
      EXPECT_EQ(nav->EditNewY->text(), QString::number(after.Y));
    }
  }
  // Only the chosen entry moved.
  EXPECT_EQ(Mask().LedPos[14], KnownMask().LedPos[14]);
  // Index 6 stands for item 7, so a step that used the index as the entry number would have moved
  // this neighbour.
  EXPECT_EQ(Mask().ItemPos[6], KnownMask().ItemPos[6]);
}

TEST_F(EditorTest, StepsDoNothingWithoutASelectedShape) {
  // The kind and the chosen entry remain set; what the steps lack is the selected outline.
  sec->SetSelectedShape(nullptr);
  const CockpitMask before = Mask();
  // The casts give the list one element type, as the buttons are of different classes.
  for (QWidget* b : {static_cast<QWidget*>(nav->SBLeft), static_cast<QWidget*>(nav->SBDown),
                     static_cast<QWidget*>(nav->SEditX->TopButton())})
    ClickButton(b);
  EXPECT_EQ(Mask(), before);
}

// The boxes must neither clamp nor shorten a value: positions off the picture, on either side, are
// shown as they are.
TEST_F(EditorTest, SpinEditsShowTheTrueValue) {
  Mask().LedPos[3] = {700, -5};
  QTest::mouseClick(nav->RadioGroup1Items->button(1), Qt::LeftButton, {}, QPoint(8, 10));
  nav->ComboBoxVLX->setCurrentIndex(2);
  nav->ComboBoxVLXChange();
  EXPECT_EQ(nav->SEditX->Value(), 700);
  EXPECT_EQ(nav->SEditX->Edit()->text(), "700");
  EXPECT_EQ(nav->SEditY->Edit()->text(), "-5");
  ClickButton(nav->SEditX->TopButton());
  EXPECT_EQ(Mask().LedPos[3].X, 701);
  EXPECT_EQ(nav->SEditX->Edit()->text(), "701");
  EXPECT_EQ(S("vlxled3")->x(), 701);
  // Longer than three characters, too: a dropped LED far off the picture.
  Mask().LedPos[3] = {1234, -100};
  nav->ComboBoxVLXChange();
  EXPECT_EQ(nav->SEditX->Edit()->text(), "1234");
  EXPECT_EQ(nav->SEditY->Edit()->text(), "-100");
  // Five digits and more are shown whole in the narrow box: by the line
  // edit's own layout, its left edge is at the first character and its right
  // edge past the last.
  for (const int value : {65535, -32768, 123456}) {
    Mask().LedPos[3] = {value, value};
    nav->ComboBoxVLXChange();
    QLineEdit* edit = nav->SEditX->Edit();
    ASSERT_EQ(edit->text(), QString::number(value));
    const QRect room = edit->contentsRect();
    // A line edit scrolls text that is too wide for it. If the text were scrolled, the position at
    // the left edge would be above 0, and if it were cut off, the one at the right edge would be
    // below its length.
    EXPECT_EQ(edit->cursorPositionAt(QPoint(room.left() + 1, room.center().y())), 0) << value;
    EXPECT_EQ(edit->cursorPositionAt(QPoint(room.right() - 1, room.center().y())),
              edit->text().size())
        << value;
  }
  // No typing into the boxes.
  EXPECT_TRUE(nav->SEditX->Edit()->isReadOnly());
  const QString before = nav->SEditX->Edit()->text();
  nav->SEditX->Edit()->setFocus();
  QTest::keyClicks(nav->SEditX->Edit(), "12");
  EXPECT_EQ(nav->SEditX->Edit()->text(), before);
}

TEST_F(EditorTest, SizeStepsStopAtZero) {
  // Width 5 and height 0: the height already stands at its lower limit, while the width has five
  // steps to go.
  Mask().ItemSize[4] = {5, 0};
  QTest::mouseClick(nav->RadioGroup1Items->button(2), Qt::LeftButton, {}, QPoint(8, 10));
  nav->ComboBoxStringLCD->setCurrentIndex(3);
  nav->ComboBoxStringLCDChange();
  ClickButton(nav->SEditH->BottomButton());
  EXPECT_EQ(Mask().ItemSize[4].Height, 0);
  EXPECT_EQ(nav->SEditH->Value(), 0);
  ClickButton(nav->SEditH->TopButton());
  EXPECT_EQ(Mask().ItemSize[4].Height, 1);
  // The width is still 5, so a height step must leave it alone.
  EXPECT_EQ(S("Shape_size_4")->size(), QSize(5, 1));
  // The LEDs that take item 4's size grow with it.
  for (const char* led : {"vlxled10", "vlxled17", "vlxled23"}) EXPECT_EQ(S(led)->size(), QSize(5, 1));
  EXPECT_EQ(nav->SEditH->Value(), 1);

  for (int i = 0; i < 5; ++i) ClickButton(nav->SEditW->BottomButton());
  EXPECT_EQ(Mask().ItemSize[4].Width, 0);
  // The sixth step down: five took the width from 5 to 0, and this one has to leave it there and
  // not make it -1.
  ClickButton(nav->SEditW->BottomButton());
  EXPECT_EQ(Mask().ItemSize[4].Width, 0);
  EXPECT_EQ(nav->SEditW->Value(), 0);
  ClickButton(nav->SEditW->TopButton());
  ClickButton(nav->SEditW->TopButton());
  // Two steps up from 0 give 2, which shows that the extra step down was not stored up somewhere.
  EXPECT_EQ(Mask().ItemSize[4], (MaskSize{2, 1}));
  EXPECT_EQ(S("Shape_size_4")->size(), QSize(2, 1));
  EXPECT_EQ(S("vlxled14")->size(), QSize(2, 1));
  // Position steps leave the size alone.
  EXPECT_EQ(Mask().ItemPos[4], KnownMask().ItemPos[4]);
}

TEST_F(EditorTest, NavigatorClosedAloneClearsItsReference) {
  // Fetched while the navigator is still open. The guarded pointer turns null when the frame is
  // destroyed, which the check after the deferred deletion relies on.
  QPointer<QWidget> frame = EditorFrame(nav);
  CloseEditorWindow(nav);
  // Checked before the deferred deletion runs: the host has to drop its reference on closing, not
  // when the form is destroyed later.
  EXPECT_EQ(host.FormNavigator(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
  // The mask window goes on without it.
  Drag(S("vlxled5"), {1, 1}, {QPoint(201, 201)});
  EXPECT_EQ(Mask().LedPos[5], (MaskPoint{200, 200}));
  EXPECT_EQ(host.noCockpitCalls, 0);
}
