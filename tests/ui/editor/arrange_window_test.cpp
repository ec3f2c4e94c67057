// SPDX-License-Identifier: GPL-3.0-or-later
// Arranging on the mask window with real mouse events: the arrange commands
// on selections made by clicks, the resize handles of the primary item, and
// snapping to outlines and to the painted picture while dragging.
#include <QScrollArea>
#include <QScrollBar>

#include "tests/ui/editor/selection_fixture.h"

namespace {

class ArrangeWindowTest : public SelectionTest {
 protected:
  // RPM LEDs 10 to 13 (size of item 4, 6 x 5) at uneven places and item 2
  // ("Gear", 20 x 10), in a part of the picture nothing else covers.
  void PlaceRow() {
    Place([](CockpitMask& m) {
      m.ItemSize[4] = {6, 5};
      m.LedPos[10] = {100, 200};
      m.LedPos[11] = {109, 203};
      m.LedPos[12] = {125, 198};
      m.LedPos[13] = {131, 201};
      m.ItemPos[2] = {150, 190};
      m.ItemSize[2] = {20, 10};
    });
  }
  void SelectRowWithPrimary(const char* primary) {
    Click(S("vlxled10"), Qt::LeftButton, QPoint(1, 1));
    for (const char* name : {"vlxled11", "vlxled12", "vlxled13", "Shape_size_2"})
      if (std::string(name) != primary) CtrlClick(name);
    if (std::string(primary) != "vlxled10") CtrlClick(primary);
  }
  Box BoxNow(const Element& e) const { return sec->BoxOf(e); }
  void ZoomTo(int zoom, QPoint seen) {
    sec->SetZoom(zoom);
    sec->View->horizontalScrollBar()->setValue(seen.x() * zoom);
    sec->View->verticalScrollBar()->setValue(seen.y() * zoom);
  }
};

const Element kLed10{ElementKind::Led, 10}, kLed11{ElementKind::Led, 11},
    kLed12{ElementKind::Led, 12}, kLed13{ElementKind::Led, 13}, kGear{ElementKind::Item, 2};

TEST_F(ArrangeWindowTest, EachCommandOnARowOfLedsAndAnItem) {
  struct Case {
    ArrangeCommand command;
    const char* text;
    // LEDs 10 to 13, then item 2; the primary is LED 12 at 125, 198 (6 x 5).
    Box led10, led11, led12, led13, gear;
  };
  const Case cases[] = {
      {ArrangeCommand::AlignLeft, "Align Left",
       {125, 200, 6, 5}, {125, 203, 6, 5}, {125, 198, 6, 5}, {125, 201, 6, 5}, {125, 190, 20, 10}},
      // The LEDs are as wide as item 4, 6 pixels; the gear 20.
      {ArrangeCommand::AlignRight, "Align Right",
       {125, 200, 6, 5}, {125, 203, 6, 5}, {125, 198, 6, 5}, {125, 201, 6, 5}, {111, 190, 20, 10}},
      {ArrangeCommand::AlignTop, "Align Top",
       {100, 198, 6, 5}, {109, 198, 6, 5}, {125, 198, 6, 5}, {131, 198, 6, 5}, {150, 198, 20, 10}},
      {ArrangeCommand::AlignBottom, "Align Bottom",
       {100, 198, 6, 5}, {109, 198, 6, 5}, {125, 198, 6, 5}, {131, 198, 6, 5}, {150, 193, 20, 10}},
      {ArrangeCommand::CentreHorizontally, "Centre Horizontally",
       {125, 200, 6, 5}, {125, 203, 6, 5}, {125, 198, 6, 5}, {125, 201, 6, 5}, {118, 190, 20, 10}},
      // The gear's 10 in the LED's 5: 2.5 above, the half pixel upward.
      {ArrangeCommand::CentreVertically, "Centre Vertically",
       {100, 198, 6, 5}, {109, 198, 6, 5}, {125, 198, 6, 5}, {131, 198, 6, 5}, {150, 195, 20, 10}},
      // 100 .. 170 holds 44 pixels of outlines: 26 free in four gaps, 7, 7,
      // 6, 6 from the left.
      {ArrangeCommand::DistributeHorizontally, "Distribute Horizontally",
       {100, 200, 6, 5}, {113, 203, 6, 5}, {126, 198, 6, 5}, {138, 201, 6, 5}, {150, 190, 20, 10}},
      // In top order: gear 190, LED 12 198, LED 10 200, LED 13 201, LED 11
      // 203 .. 208: 18 pixels hold 30 of outlines, -12 in four gaps of -3.
      {ArrangeCommand::DistributeVertically, "Distribute Vertically",
       {100, 199, 6, 5}, {109, 203, 6, 5}, {125, 197, 6, 5}, {131, 201, 6, 5}, {150, 190, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PlaceRow();
    SelectRowWithPrimary("vlxled12");
    ASSERT_EQ(sec->Selection().size(), 5);
    ASSERT_EQ(sec->SelectedShape(), S("vlxled12"));
    const CockpitMask before = Mask();
    const int steps = host.Editor().UndoStack()->index();
    ASSERT_TRUE(sec->ArrangeChanges(c.command));
    sec->Arrange(c.command, c.text);
    EXPECT_EQ(BoxNow(kLed10), c.led10);
    EXPECT_EQ(BoxNow(kLed11), c.led11);
    EXPECT_EQ(BoxNow(kLed12), c.led12);
    EXPECT_EQ(BoxNow(kLed13), c.led13);
    EXPECT_EQ(BoxNow(kGear), c.gear);
    EXPECT_EQ(sec->PicturePlace(S("Shape_size_2")), QRect(c.gear.X, c.gear.Y, c.gear.Width, c.gear.Height));
    EXPECT_EQ(S("vlxled11")->pos(), QPoint(c.led11.X, c.led11.Y));
    // Done once, it changes nothing more: the command is greyed out.
    EXPECT_FALSE(sec->ArrangeChanges(c.command));
    QUndoStack* undo = host.Editor().UndoStack();
    ASSERT_EQ(undo->index(), steps + 1);
    EXPECT_EQ(undo->text(steps), c.text);
    undo->undo();
    EXPECT_EQ(Mask(), before);
    EXPECT_EQ(S("vlxled11")->pos(), QPoint(109, 203));
  }
}

TEST_F(ArrangeWindowTest, SameSizeTakesItemsOnlyAndTheirLedsFollow) {
  PlaceRow();
  // Item 4 gives its size to LEDs 10 to 23; the gear is the primary.
  Click(S("Shape_size_4"), Qt::LeftButton, QPoint(1, 1));
  CtrlClick("vlxled10");
  CtrlClick("Shape_size_2");
  const CockpitMask before = Mask();
  ASSERT_TRUE(sec->ArrangeChanges(ArrangeCommand::SameWidth));
  sec->Arrange(ArrangeCommand::SameWidth, "Same Width");
  EXPECT_EQ(Mask().ItemSize[4].Width, 20);
  EXPECT_EQ(Mask().ItemSize[4].Height, 5);
  EXPECT_EQ(Mask().LedPos[10].X, 100);  // places stay
  EXPECT_EQ(S("vlxled10")->size(), QSize(20, 5));
  EXPECT_EQ(S("vlxled23")->size(), QSize(20, 5));
  sec->Arrange(ArrangeCommand::SameHeight, "Same Height");
  EXPECT_EQ(Mask().ItemSize[4], (MaskSize{20, 10}));
  EXPECT_EQ(S("vlxled17")->size(), QSize(20, 10));
  host.Editor().UndoStack()->undo();
  host.Editor().UndoStack()->undo();
  EXPECT_EQ(Mask(), before);
  EXPECT_EQ(S("vlxled17")->size(), QSize(6, 5));

  // With an LED as the primary there is no item to take the size from.
  CtrlClick("vlxled11");
  EXPECT_FALSE(sec->ArrangeChanges(ArrangeCommand::SameWidth));
  EXPECT_FALSE(sec->ArrangeChanges(ArrangeCommand::SameHeight));
  EXPECT_TRUE(sec->ArrangeChanges(ArrangeCommand::AlignLeft));
}

TEST_F(ArrangeWindowTest, ASelectionOfOneChangesNothing) {
  PlaceRow();
  Click(S("Shape_size_2"), Qt::LeftButton, QPoint(1, 1));
  for (int c = 0; c <= static_cast<int>(ArrangeCommand::SameHeight); ++c)
    EXPECT_FALSE(sec->ArrangeChanges(static_cast<ArrangeCommand>(c))) << c;
  // Two LEDs already in line: only what would move them is open.
  Click(S("vlxled10"), Qt::LeftButton, QPoint(1, 1));
  Place([](CockpitMask& m) { m.LedPos[11] = {100, 220}; });
  CtrlClick("vlxled11");
  EXPECT_FALSE(sec->ArrangeChanges(ArrangeCommand::AlignLeft));
  EXPECT_FALSE(sec->ArrangeChanges(ArrangeCommand::CentreHorizontally));
  EXPECT_FALSE(sec->ArrangeChanges(ArrangeCommand::DistributeVertically));  // two stay
  EXPECT_TRUE(sec->ArrangeChanges(ArrangeCommand::AlignTop));
}

TEST_F(ArrangeWindowTest, EveryResizeHandleAtOneAndThreeTimes) {
  struct Case {
    int handle;
    QRect expected;  // the gear at 60, 10, 20 x 10 after a move of +4, -3 pixels
  };
  const Case cases[] = {
      {0, {64, 7, 16, 13}},  {1, {60, 7, 20, 13}},  {2, {60, 7, 24, 13}},  {3, {60, 10, 24, 10}},
      {4, {60, 10, 24, 7}},  {5, {60, 10, 20, 7}},  {6, {64, 10, 16, 7}},  {7, {64, 10, 16, 10}},
  };
  for (const int zoom : {1, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " handle " << c.handle);
      Place([](CockpitMask& m) {
        m.ItemPos[2] = {60, 10};
        m.ItemSize[2] = {20, 10};
      });
      ZoomTo(zoom, {0, 0});
      Click(S("Shape_size_2"), Qt::LeftButton, QPoint(zoom, zoom));
      QWidget* handle = sec->Handle(c.handle);
      ASSERT_TRUE(handle->isVisible());
      const CockpitMask before = Mask();
      DragWith(handle, QPoint(2, 2), {QPoint(2 * zoom, -zoom), QPoint(4 * zoom, -3 * zoom)});
      const QRect got(Mask().ItemPos[2].X, Mask().ItemPos[2].Y, Mask().ItemSize[2].Width,
                      Mask().ItemSize[2].Height);
      EXPECT_EQ(got, c.expected);
      EXPECT_EQ(sec->PicturePlace(S("Shape_size_2")), c.expected);
      // The gear's LED takes its size, as a navigator step gives it.
      EXPECT_EQ(S("vlxled8")->size(), c.expected.size() * zoom);
      QUndoStack* undo = host.Editor().UndoStack();
      EXPECT_EQ(undo->text(undo->index() - 1), "Resize Gear");
      undo->undo();
      EXPECT_EQ(Mask(), before);
    }
  }
  // Never below one pixel: the right handle dragged far past the left edge.
  ZoomTo(1, {0, 0});
  Click(S("Shape_size_2"), Qt::LeftButton, QPoint(1, 1));
  DragWith(sec->Handle(3), QPoint(2, 2), {QPoint(-40, 0)});
  EXPECT_EQ(Mask().ItemSize[2], (MaskSize{1, 10}));
  EXPECT_EQ(Mask().ItemPos[2].X, 60);
  // LEDs have no handles.
  Click(S("vlxled8"), Qt::LeftButton, QPoint(0, 0));
  EXPECT_FALSE(sec->Handle(0)->isVisible());
}

TEST_F(ArrangeWindowTest, DraggedOutlinesSnapToEdgesAndCentresOfOthers) {
  struct Case {
    const char* what;
    int zoom;
    bool snapOn;
    Qt::KeyboardModifiers modifiers;
    int left;      // where the drag would put item 3's left edge
    int expected;  // where it lands
  };
  // Item 2 at 300 .. 320 (centre 310); item 3 is 6 wide, its centre 3 in.
  const Case cases[] = {
      {"edge in reach", 1, true, {}, 301, 300},
      {"centre in reach", 1, true, {}, 308, 307},
      {"right edge to right edge", 1, true, {}, 315, 314},
      {"out of reach", 1, true, {}, 288, 288},
      {"off by default", 1, false, {}, 301, 301},
      {"shift drags freely", 1, true, Qt::ShiftModifier, 301, 301},
      // At 3x four screen pixels are one picture pixel.
      {"zoomed, in reach", 3, true, {}, 301, 300},
      {"zoomed, out of reach", 3, true, {}, 302, 302},
      {"zoomed, shift", 3, true, Qt::ShiftModifier, 301, 301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFormSec::StoreSnapToElements(c.snapOn);
    Place([](CockpitMask& m) {
      // Every other outline out of the way, in the picture's corner.
      for (std::size_t n = 1; n <= kLedCount; ++n) m.LedPos[n] = {600, 440};
      for (std::size_t n = 1; n <= kItemCount; ++n) m.ItemPos[n] = {600, 440};
      m.ItemPos[2] = {300, 200};
      m.ItemSize[2] = {20, 10};
      m.ItemPos[3] = {350, 225};
      m.ItemSize[3] = {6, 9};
    });
    ZoomTo(c.zoom, {280, 180});
    const int z = c.zoom;
    const int by = (c.left - 350) * z;
    // Over the mid point the guide shows, if the drag snaps, and goes at the drop.
    const QPoint press = InWindow(S("Shape_size_3"), QPoint(z, z));
    QTest::mousePress(Window(), Qt::LeftButton, {}, press);
    QTest::mouseEvent(QTest::MouseMove, Window(), Qt::NoButton, c.modifiers, press + QPoint(by / 2, 0));
    QTest::mouseEvent(QTest::MouseMove, Window(), Qt::NoButton, c.modifiers, press + QPoint(by, 0));
    const bool snapped = c.expected != c.left;
    EXPECT_EQ(sec->GuideDown()->isVisible(), snapped);
    if (snapped) {
      // The line snapped to: the gear's left edge, centre or right edge.
      const int line = c.left == 308 ? 310 : c.left == 315 ? 320 : 300;
      EXPECT_EQ(sec->GuideDown()->x(), line * z);
    }
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, press + QPoint(by, 0));
    EXPECT_FALSE(sec->GuideDown()->isVisible());
    EXPECT_EQ(Mask().ItemPos[3].X, c.expected);
    EXPECT_EQ(Mask().ItemPos[3].Y, 225);
  }
}

TEST_F(ArrangeWindowTest, OutlinesSnapToThePaintedHoleAndNotToAThinStroke) {
  // A hole of index 5 at 120 .. 129, 210 .. 217; strokes of index 7 one
  // pixel wide at x 300 over 3 rows and at x 400 over 4 rows.
  QImage picture(640, 480, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(20, 40, 60), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
                         qRgb(0, 0, 0), qRgb(200, 200, 0), qRgb(0, 0, 0), qRgb(250, 250, 250)});
  picture.fill(0);
  for (int y = 210; y < 218; ++y)
    for (int x = 120; x < 130; ++x) picture.setPixel(x, y, 5);
  for (int y = 230; y < 233; ++y) picture.setPixel(300, y, 7);
  for (int y = 230; y < 234; ++y) picture.setPixel(400, y, 7);
  sec->SetPicture(picture);
  TFormSec::StoreSnapToPicture(true);
  struct Case {
    const char* what;
    QPoint dropAt, expected;
  };
  const Case cases[] = {
      // Left, right, top and bottom each two pixels off the hole's edges.
      {"over the hole", {122, 212}, {120, 210}},
      // 3 of the 8 rows differ across x 300 and 301: no edge.
      {"beside a short stroke", {302, 230}, {302, 230}},
      // 4 of 8 is half: x 401 (between 400 and 401) is the nearer edge.
      {"beside a stroke half as tall", {402, 230}, {401, 230}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place([](CockpitMask& m) {
      m.ItemPos[3] = {200, 300};
      m.ItemSize[3] = {10, 8};
    });
    const QPoint by = c.dropAt - QPoint(200, 300);
    DragWith(S("Shape_size_3"), QPoint(1, 1), {by / 2, by});
    EXPECT_EQ(QPoint(Mask().ItemPos[3].X, Mask().ItemPos[3].Y), c.expected);
  }
}

}  // namespace
