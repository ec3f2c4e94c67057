// SPDX-License-Identifier: GPL-3.0-or-later
// What the mask window adds over the picture, with real mouse events: a
// marker at every LCD text position, the pixel grid, the cursor's pixel in
// status panel 6, the highlight of the outline under the mouse, and clicks
// that take the outlines under one spot in turn.
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/editor/PictureOverlay.h"
#include "tests/ui/editor/editor_fixture.h"

namespace {

class PictureAidsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.main));
  }
  QWidget* Area() const { return sec->View->widget(); }
  // A point of the picture area (screen pixels of the zoomed picture).
  QPoint AtArea(QPoint p) const { return InWindow(Area(), p); }
  void MoveTo(QPoint areaPoint) { QTest::mouseMove(Window(), AtArea(areaPoint)); }
  void ClickAt(QPoint areaPoint) {
    QTest::mousePress(Window(), Qt::LeftButton, {}, AtArea(areaPoint));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, AtArea(areaPoint));
  }
  const LcdMarker* MarkerOf(int entry) const {
    for (const LcdMarker& m : sec->Overlay()->Markers())
      if (std::find(m.entries.begin(), m.entries.end(), entry) != m.entries.end()) return &m;
    return nullptr;
  }
  void Zoom(int zoom) {
    sec->SetZoom(zoom);
    sec->View->horizontalScrollBar()->setValue(0);
    sec->View->verticalScrollBar()->setValue(0);
  }
  int Steps() { return host.Editor().UndoStack()->index(); }
};

TEST_F(PictureAidsTest, EveryLcdPositionHasAMarkerWhereTheRulePutsIt) {
  EXPECT_FALSE(sec->AllLcdPositions());  // off until chosen
  sec->SetAllLcdPositions(true);
  EXPECT_TRUE(IniFile().ReadBool("Options", "AllLcdPositions", false));
  struct Case {
    int shift;
    int entry;
    LcdEntry pos;
    int left, top;
    bool inSight;  // on the picture and under no outline of KnownMask
  };
  const Case cases[] = {
      {0, 5, {50, 2, 33, 5}, 504, 281, true},      // 290 + trunc(2.4 x -4)
      {14, 5, {50, 2, 20, 5}, 504, 400, true},     // 290 + trunc(2.4 x 46)
      {14, 20, {30, 2, 18, 3}, 304, 357, false},
      {3, 9, {-2, -1, 10, -3}, -22, -101, false},  // trunc(2.4 x -163) = -391
      {-2, 50, {40, 4, 30, 7}, 408, 175, false},   // trunc(2.4 x -48) = -115
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Mask() = KnownMask();
    Mask().LcdShift = c.shift;
    Mask().LcdPos[static_cast<std::size_t>(c.entry)] = c.pos;
    host.Editor().PlaceOutlines();
    const LcdMarker* marker = MarkerOf(c.entry);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->left, c.left);
    EXPECT_EQ(marker->top, c.top);
    if (!c.inSight) continue;
    // Drawn there: a dark edge, the marker's colour inside it.
    const QImage drawn = Area()->grab(QRect(c.left, c.top, 4, 4)).toImage();
    EXPECT_EQ(QColor(drawn.pixel(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(drawn.pixel(1, 1)), sec->Overlay()->MarkerColour());
  }
  // The chosen entry keeps the LCDText marker and no other.
  EXPECT_EQ(MarkerOf(host.Editor().Entry(ElementKind::LcdText)), nullptr);
  // Its colour keeps clear of every outline's, whatever the user chose.
  const auto distance = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  };
  for (const int leds : {255, 0xFFFF00, 0xE6E600, 0xFFFFFF}) {  // red, cyan, near cyan, white
    SCOPED_TRACE(leds);
    IniFile().WriteInteger("Options", "BackColor1", leds);
    IniFile().WriteInteger("Options", "BackColor2", 0x00E6FF);  // near yellow
    sec->SetValuesClick();
    const QColor marker = sec->Overlay()->MarkerColour();
    for (const char* shape : {"LCDText", "Shape_size_1", "vlxled1"})
      EXPECT_GE(distance(marker, S(shape)->PenColor()), 150) << shape;
  }
}

TEST_F(PictureAidsTest, AMarkerShowsItsNameChoosesItsEntryAndIsDragged) {
  sec->SetAllLcdPositions(true);
  // Right of every outline of KnownMask: 522, 299 and 522, 338.
  Mask().LcdPos[20] = {52, 1, 34, 5};
  Mask().LcdPos[21] = {52, 1, 36, 5};
  host.Editor().PlaceOutlines();
  ASSERT_NE(MarkerOf(21), nullptr);
  EXPECT_EQ(MarkerOf(21)->top, 338);

  MoveTo({524, 301});
  EXPECT_EQ(sec->Image1->toolTip(), "20 CANCEL --- | --- text");
  MoveTo({400, 200});
  EXPECT_EQ(sec->Image1->toolTip(), "");

  const int before = Steps();
  ClickAt({524, 301});
  EXPECT_EQ(nav->ComboBoxLCD->currentIndex(), 19);
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 0);
  EXPECT_EQ(sec->SelectedShape(), S("LCDText"));
  EXPECT_EQ(sec->PicturePlace(S("LCDText")).topLeft(), QPoint(522, 299));
  EXPECT_EQ(MarkerOf(20), nullptr);  // now the LCDText marker stands for it
  EXPECT_EQ(Steps(), before);        // a click moves nothing

  // Pressed 1, 1 inside the marker, moved 20 right and 10 down.
  QTest::mousePress(Window(), Qt::LeftButton, {}, AtArea({523, 339}));
  QTest::mouseMove(Window(), AtArea({533, 344}));
  QTest::mouseMove(Window(), AtArea({543, 349}));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, AtArea({543, 349}));
  EXPECT_EQ(Mask().LcdPos[21], LcdMarkerFromDrop(542, 348, 0));
  EXPECT_NE(Mask().LcdPos[21], (LcdEntry{52, 1, 36, 5}));
  EXPECT_EQ(Mask().LcdPos[20], (LcdEntry{52, 1, 34, 5}));
  EXPECT_EQ(nav->ComboBoxLCD->currentIndex(), 20);
  EXPECT_EQ(Steps(), before + 1);
  const LcdEntry& dropped = Mask().LcdPos[21];
  EXPECT_EQ(sec->PicturePlace(S("LCDText")).topLeft(),
            QPoint(LcdMarkerLeft(dropped), LcdMarkerTop(dropped, 0)));
  ASSERT_NE(MarkerOf(20), nullptr);  // back among the small markers
  EXPECT_EQ(MarkerOf(20)->left, 522);
}

TEST_F(PictureAidsTest, TheGridLiesBetweenPixelsFromFourTimesOnly) {
  QImage picture(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, qRgb((x * 9) % 256, (y * 5) % 256, 200));
  sec->SetPicture(picture);
  Mask().LcdPos[1] = {60, 0, 60, 0};  // the outlines and markers away from the part looked at
  host.Editor().ChooseFirstEntries();
  sec->SetPixelGrid(true);
  EXPECT_TRUE(IniFile().ReadBool("Options", "PixelGrid", false));
  const QPoint part(3, 3);  // picture pixels 3..6, no outline there
  for (const int z : {1, 3, 4, 8}) {
    SCOPED_TRACE(z);
    Zoom(z);
    const QImage shown = Area()->grab(QRect(part * z, QSize(4, 4) * z)).toImage();
    int lines = 0, wrongInside = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb own = picture.pixel(part.x() + x / z, part.y() + y / z);
        const bool onLine = x % z == 0 || y % z == 0;
        if (z >= 4 && onLine)
          lines += shown.pixel(x, y) != own;
        else
          wrongInside += shown.pixel(x, y) != own;
      }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(lines, z >= 4 ? shown.width() * 4 + shown.height() * 4 - 16 : 0);
  }
  sec->SetPixelGrid(false);
  const QImage plain = Area()->grab(QRect(part * 8, QSize(4, 4) * 8)).toImage();
  EXPECT_EQ(plain.pixel(0, 0), picture.pixel(part.x(), part.y()));
}

TEST_F(PictureAidsTest, StatusPanelSixShowsThePixelUnderTheMouseAndItsColourIndex) {
  QImage picture(640, 480, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i) colours << qRgb(i, 255 - i, 0);
  picture.setColorTable(colours);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, static_cast<uint>((x + y) % 256));
  sec->SetPicture(picture);
  Mask().LcdPos[1] = {60, 0, 60, 0};
  host.Editor().ChooseFirstEntries();

  MoveTo({312, 407});
  EXPECT_EQ(host.panels[6], "312, 407: 207");
  // Over an outline too.
  TShape* item = S("Shape_size_3");
  QTest::mouseMove(Window(), InWindow(item, QPoint(4, 4)));
  const QPoint p = sec->PicturePlace(item).topLeft() + QPoint(4, 4);
  EXPECT_EQ(host.panels[6], QString("%1, %2: %3").arg(p.x()).arg(p.y()).arg((p.x() + p.y()) % 256));
  Zoom(3);
  sec->View->horizontalScrollBar()->setValue(312 * 3 - 100);
  sec->View->verticalScrollBar()->setValue(407 * 3 - 100);
  MoveTo({312 * 3 + 2, 407 * 3 + 1});
  EXPECT_EQ(host.panels[6], "312, 407: 207");
  MoveTo({313 * 3, 407 * 3 + 2});
  EXPECT_EQ(host.panels[6], "313, 407: 208");
  // Leaving the picture empties it.
  QTest::mouseMove(Window(), InWindow(nav, QPoint(5, 5)));
  EXPECT_EQ(host.panels[6], "");
}

TEST_F(PictureAidsTest, ClicksOnOneSpotTakeTheOverlappingOutlinesInTurn) {
  // Items 9, 10 and 11 give their size to no LED; all three hold 520, 120.
  Mask().ItemPos[9] = {500, 100};
  Mask().ItemPos[10] = {510, 105};
  Mask().ItemPos[11] = {505, 110};
  for (std::size_t n : {9, 10, 11}) Mask().ItemSize[n] = {40, 30};
  sec->PushMaskToShapes();
  sec->SetValuesClick();
  const CockpitMask placed = Mask();
  const QPoint spot(520, 120);

  MoveTo(spot);
  EXPECT_TRUE(S("Shape_size_11")->Highlighted());  // the one a click takes
  EXPECT_FALSE(S("Shape_size_10")->Highlighted());

  std::vector<int> taken;
  for (int click = 0; click < 4; ++click) {
    ClickAt(spot);
    taken.push_back(host.Editor().Selected().number);
    EXPECT_EQ(nav->ComboBoxStringLCD->currentIndex(), taken.back() - 1);
  }
  EXPECT_EQ(taken, (std::vector<int>{11, 10, 9, 11}));
  EXPECT_EQ(Mask(), placed);

  // A move in between starts again from the outline on top, in the order
  // the clicks have left them: 11, then 9, then 10.
  MoveTo(spot + QPoint(3, 0));
  MoveTo(spot);
  ClickAt(spot);
  EXPECT_EQ(host.Editor().Selected().number, 11);
  ClickAt(spot);
  EXPECT_EQ(host.Editor().Selected().number, 9);

  MoveTo({600, 20});  // bare picture
  for (std::size_t n : {9, 10, 11})
    EXPECT_FALSE(S(("Shape_size_" + std::to_string(n)).c_str())->Highlighted()) << n;
}

}  // namespace
