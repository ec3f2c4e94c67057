// SPDX-License-Identifier: GPL-3.0-or-later
// The zoomed mask window, the arrow keys and Escape, with real mouse and key
// events: whatever the zoom, the mask is written in picture pixels.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/editor/Damage.h"
#include "ui/kit/ColorValue.h"
#include "ui/kit/TImage.h"
#include "tests/ui/editor/editor_fixture.h"

namespace {

class ZoomKeysTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.main));
  }
  void Zoom(int zoom) {
    sec->SetZoom(zoom);
    sec->View->horizontalScrollBar()->setValue(0);
    sec->View->verticalScrollBar()->setValue(0);
  }
  // Press on picture pixel `grab` of the shape, move by `by` picture pixels
  // in two moves, release: real events at the zoomed screen places.
  void DragBy(TShape* shape, QPoint grab, QPoint by) {
    const int z = sec->Zoom();
    const QPoint press = InWindow(shape, grab * z + QPoint(z / 2, z / 2));
    QTest::mousePress(Window(), Qt::LeftButton, {}, press);
    QTest::mouseMove(Window(), press + by * z / 2);
    QTest::mouseMove(Window(), press + by * z);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, press + by * z);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(Window(), key, modifiers);
  }
  int Steps() { return host.Editor().UndoStack()->index(); }
};

TEST_F(ZoomKeysTest, ThePictureIsShownInCrispSquaresAndTheOutlinesAtZoomedPlaces) {
  QImage picture(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y) % 256));
  sec->SetPicture(picture);
  for (const int z : {1, 3, 8}) {
    SCOPED_TRACE(z);
    Zoom(z);
    EXPECT_EQ(sec->Image1->size(), QSize(640 * z, 480 * z));
    const QRect part(100, 50, 24, 16);  // picture pixels
    const QImage shown = sec->Image1->grab(QRect(part.topLeft() * z, part.size() * z)).toImage();
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        wrong += shown.pixel(x, y) != picture.pixel(part.x() + x / z, part.y() + y / z);
    EXPECT_EQ(wrong, 0);

    const MaskPoint at = Mask().ItemPos[6];
    const MaskSize size = Mask().ItemSize[6];
    TShape* item = S("Shape_size_6");
    EXPECT_EQ(item->geometry(), QRect(at.X * z, at.Y * z, size.Width * z, size.Height * z));
    EXPECT_EQ(sec->PicturePlace(item), QRect(at.X, at.Y, size.Width, size.Height));
    // A one-pixel pen below 4x, two pixels from 4x up, inside the element.
    const int pen = z >= 4 ? 2 : 1;
    const QImage outline = item->grab().toImage();
    EXPECT_EQ(QColor(outline.pixel(pen - 1, pen - 1)), ColorFromValue(255));
    EXPECT_NE(QColor(outline.pixel(pen, pen)), ColorFromValue(255));
    EXPECT_EQ(S("vlxled29")->size(), sec->PicturePlace(S("Shape_size_8")).size() * z);
  }
}

// Parts whose edges cut through picture pixels, as a scroll or a drag
// exposes them, and the scrolled view itself: every screen pixel is the
// picture pixel it covers.
TEST_F(ZoomKeysTest, EveryExposedPartOfTheZoomedPictureIsItsPicturePixels) {
  QImage picture(640, 480, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i) colours << qRgb(i, 255 - i, (i * 37) % 256);
  picture.setColorTable(colours);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, static_cast<uint>((x * 13 + y * 7) % 256));
  sec->SetPicture(picture);
  const auto wrongPixels = [&](const QImage& shown, QPoint origin, int z) {
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        wrong += shown.pixel(x, y) != picture.pixel((origin.x() + x) / z, (origin.y() + y) / z);
    return wrong;
  };
  const struct {
    int zoom;
    QRect part;  // screen pixels of the picture area
  } cases[] = {
      {2, {1, 1, 3, 3}},          {3, {7, 5, 29, 13}},     {4, {1279, 3, 2, 45}},
      {5, {13, 1801, 61, 1}},     {7, {4473, 3353, 6, 7}}, {8, {5111, 3831, 9, 9}},
      {8, {803, 397, 1001, 83}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    SCOPED_TRACE(c.part.x());
    Zoom(c.zoom);
    EXPECT_EQ(wrongPixels(sec->Image1->grab(c.part).toImage(), c.part.topLeft(), c.zoom), 0);
  }
  // The view scrolled to an odd place, painted as the screen shows it.
  Zoom(6);
  for (TShape* shape : sec->Shapes()) shape->hide();
  sec->View->horizontalScrollBar()->setValue(1001);
  sec->View->verticalScrollBar()->setValue(777);
  const QPoint scrolled(sec->View->horizontalScrollBar()->value(), sec->View->verticalScrollBar()->value());
  EXPECT_EQ(scrolled, QPoint(1001, 777));
  EXPECT_EQ(wrongPixels(sec->View->viewport()->grab().toImage(), scrolled, 6), 0);
}

// An outline drawn independently of the shape's painting: `pen` screen
// pixels inside the element's zoomed rectangle are the outline's colour,
// everything else in it is the picture's. Dotted, each edge is dots of the
// pen's width with gaps as wide, counted from the rectangle's top-left.
struct OutlineDrawing {
  QRect zoomed;  // the element's screen rectangle in the picture area
  int pen;
  bool dotted;
  bool IsOutline(QPoint p) const {
    if (!zoomed.contains(p)) return false;
    const QPoint at = p - zoomed.topLeft();
    const bool across = at.y() < pen || p.y() > zoomed.bottom() - pen;  // top or bottom edge
    const bool down = at.x() < pen || p.x() > zoomed.right() - pen;     // left or right edge
    if (!dotted) return across || down;
    return (across && at.x() / pen % 2 == 0) || (down && !across && at.y() / pen % 2 == 0);
  }
};

// The element scrolled partly out of sight on the left, and on the top:
// every outline pixel that is in the view is on the screen, the corners
// too, and nothing else of it; solid at every zoom, dotted at some.
TEST_F(ZoomKeysTest, EveryOutlinePixelInSightIsDrawnAtEveryZoom) {
  Mask().ItemPos[9] = {150, 100};
  Mask().ItemSize[9] = {43, 17};
  sec->PushMaskToShapes();
  for (TShape* shape : sec->Shapes()) shape->setVisible(shape->objectName() == "Shape_size_9");
  const QColor outline = S("Shape_size_9")->PenColor();
  const QColor picture(20, 40, 60);
  const QPoint cuts[] = {{1, 0}, {5, 0}, {0, 3}, {7, 2}};  // screen pixels hidden left and above
  const struct {
    int zoom;
    bool dotted;
  } cases[] = {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false},
               {7, false}, {8, false}, {1, true},  {3, true},  {4, true},  {7, true}};
  for (const auto& [z, dotted] : cases) {
    SCOPED_TRACE(z);
    SCOPED_TRACE(dotted ? "dotted" : "solid");
    IniFile().WriteInteger("Mask", "Outline", dotted ? 0 : 1);
    sec->SetValuesClick();
    Zoom(z);
    const OutlineDrawing drawing{QRect(150 * z, 100 * z, 43 * z, 17 * z), z >= 4 ? 2 : 1, dotted};
    for (const QPoint cut : cuts) {
      if (z == 1 && cut != QPoint(1, 0)) continue;  // at 1x nothing scrolls
      SCOPED_TRACE(cut.x() * 10 + cut.y());
      sec->View->horizontalScrollBar()->setValue(drawing.zoomed.left() + cut.x());
      sec->View->verticalScrollBar()->setValue(drawing.zoomed.top() + cut.y());
      const QPoint scrolled(sec->View->horizontalScrollBar()->value(),
                            sec->View->verticalScrollBar()->value());
      if (z > 1) {
        ASSERT_EQ(scrolled, drawing.zoomed.topLeft() + cut);
      }
      const QImage shown = sec->View->viewport()->grab().toImage();
      int wrong = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          wrong += shown.pixelColor(x, y) !=
                   (drawing.IsOutline(scrolled + QPoint(x, y)) ? outline : picture);
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(ZoomKeysTest, ADragWritesTheSameMaskAtEveryZoom) {
  std::vector<CockpitMask> results;
  for (const int z : {1, 3}) {
    SCOPED_TRACE(z);
    Mask() = KnownMask();
    Mask().ItemPos[3] = {60, 100};  // in sight at 3x
    sec->PushMaskToShapes();
    nav->ComboBoxLCDChange();
    Zoom(z);
    DragBy(S("vlxled12"), {2, 1}, {37, -15});
    DragBy(S("Shape_size_3"), {0, 0}, {-9, 22});
    DragBy(S("LCDText"), {4, 3}, {23, 17});
    EXPECT_EQ(host.panels[3], "");
    results.push_back(Mask());
    EXPECT_EQ(Mask().LedPos[12].X, KnownMask().LedPos[12].X + 37);
    EXPECT_EQ(Mask().LedPos[12].Y, KnownMask().LedPos[12].Y - 15);
    EXPECT_EQ(Mask().ItemPos[3], (MaskPoint{51, 122}));
    EXPECT_EQ(nav->SEditY->Value(), Mask().LcdPos[1].Y);
  }
  EXPECT_EQ(results[0], results[1]);
  // Marker entry 1 stood at 34, 31: dropped with its corner at 57, 48.
  EXPECT_EQ(results[1].LcdPos[1], LcdMarkerFromDrop(57, 48, 0));
}

// An LED partly left of the picture keeps to the picture's pixel grid: at
// 2x a move of one screen pixel crosses a picture pixel or it does not, as
// the pixel under the mouse says.
TEST_F(ZoomKeysTest, AnOutlineLeftOfThePictureMovesByWholePicturePixels) {
  struct Case {
    int pressX;  // screen pixels into the outline, which starts 6 left of the picture
    int byX;     // screen pixels
    int droppedX;
  };
  const Case cases[] = {{6, 1, -3}, {7, 1, -2}, {7, -1, -3}, {8, -1, -4}, {6, 3, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pressX << " by " << c.byX);
    Mask().LedPos[1] = {-3, 70};
    sec->PushMaskToShapes();
    Zoom(2);
    TShape* led = S("vlxled1");
    ASSERT_EQ(led->pos(), QPoint(-6, 140));
    const QPoint press = InWindow(led, QPoint(c.pressX, 5));
    QTest::mousePress(Window(), Qt::LeftButton, {}, press);
    QTest::mouseMove(Window(), press + QPoint(c.byX, 0));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, press + QPoint(c.byX, 0));
    EXPECT_EQ(Mask().LedPos[1], (MaskPoint{c.droppedX, 70}));
    EXPECT_EQ(led->pos(), QPoint(2 * c.droppedX, 140));
  }
}

// A mask window opens at the zoom LCD.INI keeps, held to 1x to 8x.
TEST_F(ZoomKeysTest, TheZoomFromLcdIniIsHeldToOneToEight) {
  const std::pair<const char*, int> cases[] = {
      {"0", 1}, {"-3", 1}, {"9", 8}, {"99", 8}, {"x", 1}, {"3", 3}};
  for (const auto& [stored, opened] : cases) {
    SCOPED_TRACE(stored);
    IniFile().WriteString("Options", "Zoom", stored);
    const TFormSec window(host);
    EXPECT_EQ(window.Zoom(), opened);
  }
}

TEST_F(ZoomKeysTest, TheWindowGrowsUpToTheAreaThenScrolls) {
  QWidget* frame = EditorFrame(sec);
  Zoom(2);
  EXPECT_LE(frame->geometry().right(), host.area->viewport()->width());
  EXPECT_GT(sec->width(), 640);
  EXPECT_GT(sec->View->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(sec->View->verticalScrollBar()->maximum(), 0);
  // The frame stays fixed: stretching it changes nothing.
  const QSize fixed = frame->size();
  frame->resize(fixed + QSize(50, 50));
  EXPECT_EQ(frame->size(), fixed);
  Zoom(1);
  EXPECT_EQ(sec->size(), QSize(640, 480));
  EXPECT_EQ(sec->View->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ZoomKeysTest, CtrlWheelZoomsAndTheZoomIsKeptInTheIni) {
  const auto wheel = [this](int turn, Qt::KeyboardModifiers modifiers) {
    // Where a turn over the picture ends up: Qt passes it from the control
    // under the mouse up to the view.
    QWidget* view = sec->View->viewport();
    QWheelEvent event(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), {}, {0, turn},
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
  };
  wheel(120, Qt::ControlModifier);
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(sec->Zoom(), 3);
  wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(sec->Zoom(), 2);
  wheel(120, {});  // a plain turn scrolls, it does not zoom
  EXPECT_EQ(sec->Zoom(), 2);
  // Kept once the zooming pauses.
  EXPECT_TRUE(QTest::qWaitFor([] { return IniFile().ReadInteger("Options", "Zoom", 0) == 2; }));
  // A fine wheel or a touchpad sends a notch of 120 in parts: one step a notch.
  for (int i = 0; i < 4; ++i) wheel(30, Qt::ControlModifier);
  EXPECT_EQ(sec->Zoom(), 3);
  wheel(60, Qt::ControlModifier);
  wheel(-60, Qt::ControlModifier);
  wheel(-90, Qt::ControlModifier);
  EXPECT_EQ(sec->Zoom(), 3);
  wheel(-30, Qt::ControlModifier);
  EXPECT_EQ(sec->Zoom(), 2);
  for (int i = 0; i < 10; ++i) wheel(120, Qt::ControlModifier);
  EXPECT_EQ(sec->Zoom(), 8);

  // The next mask window opens at the kept zoom.
  CloseEditorWindow(sec);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  sec = TFormSec::Create(host);
  EXPECT_EQ(sec->Zoom(), 8);
  EXPECT_EQ(sec->PicturePlace(S("LCDText")), QRect(303, 123, 50, 15));

  // A program that ends right after a zoom, without closing the window,
  // keeps that zoom too.
  sec->SetZoom(5);
  host.SetFormSec(nullptr);
  delete EditorFrame(sec);
  sec = nullptr;
  EXPECT_EQ(TFormSec::StoredZoom(), 5);
}

// A wheel turn at a point of the view, where it ends up: Qt passes it from
// the control under the mouse up to the view, at the same screen point.
void TurnWheelAt(QWidget* view, QPoint inView, QPoint turn, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(QPointF(inView), QPointF(view->mapToGlobal(inView)), {}, turn, Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &event);
}

// Ctrl and the wheel zoom around the picture pixel under the mouse, which
// stays under it; the menu and keys' zoom keeps the middle of the view.
TEST_F(ZoomKeysTest, CtrlWheelKeepsThePicturePixelUnderTheMouse) {
  QWidget* view = sec->View->viewport();
  QWidget* area = sec->View->widget();
  const auto pixelAt = [&](QPoint global) {
    const QPoint p = area->mapFromGlobal(global);
    return QPoint(p.x() / sec->Zoom(), p.y() / sec->Zoom());
  };
  const struct {
    int from;
    int notches;
    QPointF mouse;  // in the view, as parts of its size
  } cases[] = {
      {1, 1, {0.5, 0.5}},   {1, 1, {0.7, 0.6}},  {2, 1, {0.1, 0.1}}, {2, 2, {0.9, 0.8}},
      {4, 1, {0.5, 0.5}},   {5, -1, {0.2, 0.7}}, {7, 1, {0.97, 0.97}}, {8, -1, {0.03, 0.5}},
      {6, -3, {0.6, 0.4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from * 100 + c.notches);
    SCOPED_TRACE(c.mouse.x() * 100);
    sec->SetZoom(c.from);
    // A picture point near the middle in the middle of the view, so the
    // scroll range leaves room on every side.
    sec->View->horizontalScrollBar()->setValue(300 * c.from - view->width() / 2);
    sec->View->verticalScrollBar()->setValue(230 * c.from - view->height() / 2);
    const QPoint mouse(static_cast<int>(c.mouse.x() * view->width()),
                       static_cast<int>(c.mouse.y() * view->height()));
    const QPoint global = view->mapToGlobal(mouse);
    const QPoint before = pixelAt(global);
    TurnWheelAt(view, mouse, {0, 120 * c.notches}, Qt::ControlModifier);
    EXPECT_EQ(sec->Zoom(), c.from + c.notches);
    EXPECT_EQ(pixelAt(global), before);
  }
  // The menu's zoom: the picture point in the middle stays in the middle.
  for (const int to : {3, 7, 2}) {
    SCOPED_TRACE(to);
    const QPoint middle = view->mapToGlobal(view->rect().center());
    const QPoint before = pixelAt(middle);
    sec->SetZoom(to);
    EXPECT_EQ(pixelAt(view->mapToGlobal(view->rect().center())), before);
  }
}

TEST_F(ZoomKeysTest, ShiftWheelScrollsSideways) {
  Zoom(4);
  QScrollBar* across = sec->View->horizontalScrollBar();
  QScrollBar* down = sec->View->verticalScrollBar();
  across->setValue(800);
  down->setValue(600);
  QWidget* view = sec->View->viewport();
  const QPoint mouse(200, 150);
  TurnWheelAt(view, mouse, {0, -120}, Qt::ShiftModifier);  // towards the user: right
  const int step = across->value() - 800;
  EXPECT_GT(step, 0);
  EXPECT_EQ(down->value(), 600);
  EXPECT_EQ(sec->Zoom(), 4);
  TurnWheelAt(view, mouse, {0, 120}, Qt::ShiftModifier);
  TurnWheelAt(view, mouse, {0, 120}, Qt::ShiftModifier);
  EXPECT_EQ(across->value(), 800 - step);
  EXPECT_EQ(down->value(), 600);
  // A plain turn still scrolls down.
  TurnWheelAt(view, mouse, {0, -120}, {});
  EXPECT_EQ(across->value(), 800 - step);
  EXPECT_GT(down->value(), 600);
}

// Zoomed, the window grows and comes back inside the area; back at 1x it
// and the navigator stand where they stood before, whichever way it went.
TEST_F(ZoomKeysTest, BackAt1xTheWindowsAreWhereTheyWereAt1x) {
  QWidget* frame = EditorFrame(sec);
  QWidget* navigator = EditorFrame(nav);
  const struct {
    QPoint place;
    bool movedAt8x;  // it had to move to fit
  } cases[] = {{{300, 150}, true}, {{0, 0}, false}, {{40, 90}, true}};
  for (const auto& [place, movedAt8x] : cases) {
    SCOPED_TRACE(place.x());
    sec->SetZoom(1);
    frame->move(place);
    navigator->move(place + QPoint(660, 20));
    for (const auto& path : std::vector<std::vector<int>>{{2, 1}, {3, 8, 5, 1}}) {
      for (const int z : path) {
        if (z == 1)
          TurnWheelAt(sec->View->viewport(), {20, 20}, {0, -120 * (sec->Zoom() - 1)},
                      Qt::ControlModifier);
        else
          sec->SetZoom(z);
        if (z == 8) {
          EXPECT_EQ(frame->pos() != place, movedAt8x);
        }
      }
      EXPECT_EQ(sec->Zoom(), 1);
      EXPECT_EQ(frame->pos(), place);
      EXPECT_EQ(navigator->pos(), place + QPoint(660, 20));
    }
  }
}

TEST_F(ZoomKeysTest, ArrowKeysStepTheSelectedElementAsOneUndoStep) {
  for (const int z : {1, 2}) {
    SCOPED_TRACE(z);
    Mask() = KnownMask();
    sec->PushMaskToShapes();
    Zoom(z);
    TShape* led = S("vlxled4");
    Click(led, Qt::LeftButton, QPoint(0, 0));  // selects it, moves nothing
    ASSERT_EQ(sec->SelectedShape(), led);
    ASSERT_EQ(QApplication::focusWidget(), sec);
    const int before = Steps();
    const MaskPoint start = KnownMask().LedPos[4];
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Left);
    const MaskPoint moved{start.X + 1, start.Y + 10};
    EXPECT_EQ(Mask().LedPos[4], moved);
    EXPECT_EQ(sec->PicturePlace(led).topLeft(), QPoint(moved.X, moved.Y));
    EXPECT_EQ(nav->SEditY->Value(), moved.Y);
    EXPECT_EQ(nav->EditNewX->text(), QString::number(moved.X));
    EXPECT_EQ(Steps(), before + 1);
    host.Editor().UndoStack()->undo();
    EXPECT_EQ(Mask().LedPos[4], start);
    EXPECT_EQ(sec->PicturePlace(led).topLeft(), QPoint(start.X, start.Y));
  }
}

TEST_F(ZoomKeysTest, ArrowKeysStepTheMarkerWithItsCarries) {
  // LCD entry 1 is X 3, DX 2, Y 20, DY 5.
  Click(S("LCDText"), Qt::LeftButton, QPoint(0, 0));
  ASSERT_EQ(sec->SelectedShape(), S("LCDText"));
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
  EXPECT_EQ(Mask().LcdPos[1], (LcdEntry{4, 0, 20, 5}));
  Key(Qt::Key_Up, Qt::ShiftModifier);  // ten lines up: DY 5 to 0, carry, 7 to 3
  EXPECT_EQ(Mask().LcdPos[1], (LcdEntry{4, 0, 19, 3}));
  Key(Qt::Key_Left);
  EXPECT_EQ(Mask().LcdPos[1], (LcdEntry{3, 4, 19, 3}));
  const LcdEntry now = Mask().LcdPos[1];
  EXPECT_EQ(sec->PicturePlace(S("LCDText")).topLeft(),
            QPoint(LcdMarkerLeft(now), LcdMarkerTop(now, 0)));
  EXPECT_EQ(host.panels[1], "LCDText : " + nav->ComboBoxLCD->currentText());
  EXPECT_EQ(nav->SEditDY->Value(), 3);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(ZoomKeysTest, ArrowKeysDoNothingWithoutASelection) {
  Click(S("vlxled4"), Qt::LeftButton, QPoint(0, 0));
  sec->SetSelectedShape(nullptr);
  const CockpitMask before = Mask();
  Key(Qt::Key_Right);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Mask(), before);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(ZoomKeysTest, EscapeDuringADragPutsTheOutlineBackAndWritesNothing) {
  for (const int z : {1, 2}) {
    SCOPED_TRACE(z);
    Zoom(z);
    TShape* item = S("Shape_size_2");
    const QRect start = sec->PicturePlace(item);
    const CockpitMask before = Mask();
    const int steps = Steps();
    const QPoint press = InWindow(item, {z, z});
    QTest::mousePress(Window(), Qt::LeftButton, {}, press);
    QTest::mouseMove(Window(), press + QPoint(40, 30) * z);
    ASSERT_NE(sec->PicturePlace(item), start);
    // The status bar shows the place in picture pixels.
    EXPECT_EQ(host.panels[3], QString::number(start.x() + 40));
    EXPECT_EQ(host.panels[5], QString::number(start.y() + 30));
    Key(Qt::Key_Escape);
    EXPECT_EQ(sec->PicturePlace(item), start);
    EXPECT_EQ(host.panels[3], "");
    QTest::mouseMove(Window(), press + QPoint(60, 50) * z);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, press + QPoint(60, 50) * z);
    EXPECT_EQ(sec->PicturePlace(item), start);
    EXPECT_EQ(Mask(), before);
    EXPECT_EQ(Steps(), steps);
  }
}

// The damage window keeps its own 4x view of the picture under LED 29.
TEST_F(ZoomKeysTest, TheDamageWindowIgnoresTheZoom) {
  QImage picture(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, 90));
  sec->SetPicture(picture);
  Zoom(3);
  const QRect led = sec->PicturePlace(S("vlxled29"));
  auto* damage = TFormDamage::Create(host);
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(damage->TestImage->size(), led.size() * 4);
  const QImage view = damage->TestImage->grab().toImage();
  EXPECT_EQ(view.pixel(4 * 2 + 1, 4 * 3 + 2), picture.pixel(led.x() + 2, led.y() + 3));
  CloseEditorWindow(damage);
}

}  // namespace
