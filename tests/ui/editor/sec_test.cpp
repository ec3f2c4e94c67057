// SPDX-License-Identifier: GPL-3.0-or-later
// The mask window on the real widgets: its shapes, the colour refresh,
// dragging and right-button selection with real mouse events.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "ui/kit/ColorValue.h"
#include "tests/ui/editor/editor_fixture.h"
#include "tests/support/led_size_item.h"

namespace {

struct Design {
  const char* name;
  int left, top, width, height;
};

// A sample of the original places, sizes and the full stacking order.
const char* const kStacking[] = {
    "Image1",        "vlxled10",      "vlxled11",      "vlxled12",      "vlxled13",
    "vlxled17",      "vlxled8",       "vlxled16",      "vlxled14",      "vlxled15",
    "vlxled23",      "vlxled18",      "vlxled19",      "vlxled20",      "vlxled21",
    "vlxled22",      "vlxled1",       "vlxled2",       "vlxled3",       "vlxled4",
    "vlxled5",       "vlxled6",       "vlxled7",       "vlxled9",       "vlxled24",
    "vlxled25",      "vlxled28",      "vlxled27",      "vlxled26",      "vlxled29",
    "LCDText",       "Shape_size_1",  "Shape_size_2",  "Shape_size_3",  "Shape_size_4",
    "Shape_size_5",  "Shape_size_6",  "Shape_size_7",  "Shape_size_8",  "Shape_size_9",
    "Shape_size_10", "Shape_size_11", "Shape_size_12", "Shape_size_13", "Shape_size_14",
    "Shape_size_15", "Shape_size_16", "Shape_size_17", "Shape_size_18", "Shape_size_19",
    "Shape_size_20", "Shape_size_21", "Shape_size_22", "vlxled32",      "vlxled33",
    "vlxled34",      "vlxled35",      "vlxled30",      "vlxled31",      "vlxled36",
    "vlxled37",      "vlxled38",      "vlxled39"};

}  // namespace

TEST(FormSecDesign, ShapesStandInTheirDesignPlacesAndOrder) {
  ScopedIniDir ini;
  TestHost host;
  TFormSec form(host);
  QStringList expected;
  for (const char* name : kStacking) expected << name;
  EXPECT_EQ(form.StackingOrder(), expected);
  EXPECT_EQ(form.windowTitle(), "Second Form");
  EXPECT_EQ(form.Image1->geometry(), QRect(16, 224, 153, 129));

  const Design designs[] = {
      {"vlxled10", 11, 19, 11, 11}, {"vlxled8", 119, 11, 21, 28},   {"vlxled1", 11, 67, 13, 12},
      {"vlxled24", 11, 83, 26, 15}, {"vlxled28", 195, 72, 8, 3},    {"vlxled29", 179, 11, 20, 41},
      {"LCDText", 303, 123, 50, 15}, {"Shape_size_1", 319, 19, 15, 15},
      {"Shape_size_22", 367, 67, 15, 15}, {"vlxled30", 223, 120, 14, 6},
      {"vlxled31", 223, 160, 10, 5}, {"vlxled39", 247, 144, 4, 14}};
  for (const Design& d : designs) {
    SCOPED_TRACE(d.name);
    ASSERT_NE(form.Shape(d.name), nullptr);
    EXPECT_EQ(form.Shape(d.name)->geometry(), QRect(d.left, d.top, d.width, d.height));
  }
  EXPECT_EQ(form.Shape("vlxled40"), nullptr);
  EXPECT_EQ(form.Shape("Shape_size_0"), nullptr);

  // Names tell kind and number; hints are the element names, and two
  // shapes never show a tooltip.
  EXPECT_EQ(ElementOfShape("Shape_size_12"), (Element{ElementKind::Item, 12}));
  EXPECT_EQ(ElementOfShape("vlxled7"), (Element{ElementKind::Led, 7}));
  EXPECT_EQ(ElementOfShape("LCDText").kind, ElementKind::LcdText);
  EXPECT_EQ(ElementOfShape("Image1").kind, ElementKind::None);
  for (TShape* shape : form.Shapes())
    EXPECT_EQ(ShapeName(ElementOfShape(shape->objectName())), shape->objectName());
  EXPECT_EQ(form.Shape("Shape_size_3")->toolTip(), "Suggested gear");
  EXPECT_EQ(form.Shape("vlxled33")->toolTip(), "Right Rear Wheel");
  EXPECT_EQ(form.Shape("vlxled25")->Hint(), "Pit Indicator");
  EXPECT_EQ(form.Shape("vlxled25")->toolTip(), "");
  EXPECT_EQ(form.Shape("LCDText")->toolTip(), "");

  // The first colour refresh gives every LED the 15 x 15 of its item.
  form.SetValuesClick();
  EXPECT_EQ(form.Shape("vlxled29")->size(), QSize(15, 15));
  EXPECT_EQ(form.Shape("vlxled39")->size(), QSize(15, 15));
  EXPECT_EQ(form.Shape("LCDText")->size(), QSize(50, 15));
}

TEST_F(EditorTest, ShapesArePlacedFromTheMaskWhenTheNavigatorOpens) {
  const CockpitMask known = KnownMask();
  for (std::size_t n = 1; n <= kItemCount; ++n) {
    const QString name = "Shape_size_" + QString::number(n);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(sec->Shape(name)->geometry(),
              QRect(known.ItemPos[n].X, known.ItemPos[n].Y, known.ItemSize[n].Width,
                    known.ItemSize[n].Height));
  }
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    const QString name = "vlxled" + QString::number(n);
    SCOPED_TRACE(name.toStdString());
    const MaskSize size = known.ItemSize[SizeItemFromNames(n)];
    EXPECT_EQ(sec->Shape(name)->geometry(),
              QRect(known.LedPos[n].X, known.LedPos[n].Y, size.Width, size.Height));
  }
  // LCD entry 1 (X 3, DX 2, Y 20, DY 5, LcdShift 0) stands at 34, 31.
  EXPECT_EQ(S("LCDText")->geometry(), QRect(34, 31, 50, 15));
  EXPECT_EQ(sec->SelectedShape(), S("LCDText"));
  EXPECT_EQ(nav->EditNewX->text(), "34");
  EXPECT_EQ(nav->EditNewY->text(), "31");
  // The picture area and the client area are the picture's 640 x 480.
  EXPECT_EQ(sec->Image1->geometry(), QRect(0, 0, 640, 480));
  EXPECT_EQ(sec->size(), QSize(640, 480));
  EXPECT_EQ(sec->Picture().pixelColor(5, 5), QColor(20, 40, 60));
}

// A tool window disables the main window while it is open; the picture and
// the outlines must still show their own colours, not greyed ones.
TEST_F(EditorTest, PictureAndOutlinesKeepTheirColoursWhileTheMainWindowIsDisabled) {
  QImage picture(640, 480, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(200, 30, 10), qRgb(10, 220, 40)});
  picture.fill(0);
  for (int x = 0; x < 640; ++x) picture.setPixel(x, 300, 1);
  sec->SetPicture(picture);
  IniFile().WriteInteger("Options", "BackColor2", 0x00FFFF);  // yellow
  sec->SetValuesClick();
  S("Shape_size_5")->setGeometry(100, 100, 20, 20);
  host.main.setEnabled(false);
  ASSERT_FALSE(sec->Image1->isEnabled());
  const QImage shown = sec->Image1->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(200, 30, 10));
  EXPECT_EQ(QColor(shown.pixel(600, 300)), QColor(10, 220, 40));
  const QImage outline = S("Shape_size_5")->grab().toImage();
  EXPECT_EQ(QColor(outline.pixel(0, 0)), QColor(255, 255, 0));
  host.main.setEnabled(true);
}

TEST_F(EditorTest, PushMaskToShapesPlacesOneGroupOrBoth) {
  Mask().ItemPos[2] = {111, 112};
  Mask().ItemSize[2] = {30, 31};
  Mask().LedPos[8] = {222, 223};
  sec->PushMaskToShapes(TFormSec::ShapeGroup::Leds);
  EXPECT_EQ(S("vlxled8")->pos(), QPoint(222, 223));
  EXPECT_NE(S("Shape_size_2")->pos(), QPoint(111, 112));
  sec->PushMaskToShapes(TFormSec::ShapeGroup::Items);
  EXPECT_EQ(S("Shape_size_2")->geometry(), QRect(111, 112, 30, 31));
  // The LED takes its item's new size at the next colour refresh.
  sec->SetValuesClick();
  EXPECT_EQ(S("vlxled8")->size(), QSize(30, 31));
}

TEST_F(EditorTest, ColourRefreshReadsTheSettingsEveryTime) {
  IniFile settings;
  settings.WriteInteger("Options", "Color", 0x00FF00);       // lime
  settings.WriteInteger("Options", "BackColor1", 0xFF0000);  // blue
  settings.WriteInteger("Options", "BackColor2", 0x00FFFF);  // yellow
  settings.WriteInteger("Options", "BackColor3", 0xFFFFFF);  // white
  settings.WriteInteger("Mask", "Background", 1);
  settings.WriteInteger("Mask", "SelBackground", 0);
  sec->SetSelectedShape(S("Shape_size_4"));
  sec->SetValuesClick();

  EXPECT_EQ(S("vlxled3")->PenColor(), QColor(0, 0, 255));
  EXPECT_EQ(S("vlxled3")->BrushColor(), QColor(0, 0, 255));
  EXPECT_EQ(S("vlxled3")->BrushStyleValue(), TShape::BrushStyle::Solid);
  EXPECT_EQ(S("Shape_size_9")->PenColor(), QColor(255, 255, 0));
  EXPECT_EQ(S("LCDText")->PenColor(), QColor(255, 255, 255));
  EXPECT_EQ(S("Shape_size_4")->PenColor(), QColor(0, 255, 0));
  EXPECT_EQ(S("Shape_size_4")->BrushStyleValue(), TShape::BrushStyle::Clear);
  EXPECT_EQ(S("Shape_size_4")->PenStyleValue(), TShape::PenStyle::Solid);

  // What is painted: a filled LED shows its colour inside; the selected
  // outline shows the picture through it.
  const QImage view = sec->grab().toImage();
  const QRect led = S("vlxled3")->geometry();
  const QRect selected = S("Shape_size_4")->geometry();
  S("Shape_size_4")->raise();
  EXPECT_EQ(view.pixelColor(led.center()), QColor(0, 0, 255));
  EXPECT_EQ(view.pixelColor(led.topLeft()), QColor(0, 0, 255));
  const QImage again = sec->grab().toImage();
  EXPECT_EQ(again.pixelColor(selected.topLeft()), QColor(0, 255, 0));
  EXPECT_EQ(again.pixelColor(selected.center()), QColor(20, 40, 60));

  for (int outline : {0, 2}) {
    settings.WriteInteger("Mask", "Outline", outline);
    settings.WriteInteger("Mask", "SelBackground", 1);
    settings.WriteInteger("Mask", "Background", 0);
    sec->SetValuesClick();
    SCOPED_TRACE(outline);
    EXPECT_EQ(S("Shape_size_4")->PenStyleValue(), TShape::PenStyle::Dot);
    EXPECT_EQ(S("vlxled3")->PenStyleValue(), TShape::PenStyle::Dot);
    EXPECT_EQ(S("LCDText")->PenStyleValue(), TShape::PenStyle::Dot);
    EXPECT_EQ(S("Shape_size_4")->BrushStyleValue(), TShape::BrushStyle::Solid);
    EXPECT_EQ(S("vlxled3")->BrushStyleValue(), TShape::BrushStyle::Clear);
  }
  // A dotted outline leaves every other pixel of its edge to the picture.
  const QImage dotted = sec->grab().toImage();
  const QRect item9 = S("Shape_size_9")->geometry();
  int yellow = 0, picture = 0;
  for (int x = item9.left(); x <= item9.right(); ++x) {
    const QColor c = dotted.pixelColor(x, item9.top());
    yellow += c == QColor(255, 255, 0);
    picture += c == QColor(20, 40, 60);
  }
  EXPECT_EQ(yellow + picture, item9.width());
  EXPECT_LE(std::abs(yellow - picture), 1);
}

TEST_F(EditorTest, TheHiddenSetValuesButtonRefreshesTheColours) {
  IniFile().WriteInteger("Options", "BackColor2", 0x808080);
  sec->SetValues->click();
  EXPECT_EQ(S("Shape_size_1")->PenColor(), QColor(128, 128, 128));
}

// --- dragging -----------------------------------------------------------

TEST_F(EditorTest, DraggingAnItemKeepsItsGrabPointAndWritesTheMask) {
  TShape* item = S("Shape_size_5");
  const QPoint start = item->pos();
  const QPoint grab(3, 2);
  QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(item, grab));
  // The press alone moves nothing; it selects, raises and switches the navigator.
  EXPECT_EQ(item->pos(), start);
  EXPECT_EQ(sec->SelectedShape(), item);
  EXPECT_EQ(sec->StackingOrder().last(), "Shape_size_5");
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 2);
  EXPECT_EQ(nav->ComboBoxStringLCD->currentIndex(), 4);
  EXPECT_EQ(host.panels[1], "Opposition Strength");

  QTest::mouseMove(Window(), InWindowFromForm(start + grab + QPoint(40, 7)));
  QTest::mouseMove(Window(), InWindowFromForm(start + grab + QPoint(97, 31)));
  EXPECT_EQ(item->pos(), start + QPoint(97, 31));
  EXPECT_EQ(host.panels[3], QString::number(start.x() + 97));
  EXPECT_EQ(host.panels[5], QString::number(start.y() + 31));
  // Not written before the drop.
  EXPECT_EQ(Mask().ItemPos[5].X, start.x());
  QTest::mouseRelease(Window(), Qt::LeftButton, {},
                      InWindowFromForm(start + grab + QPoint(97, 31)));

  EXPECT_EQ(Mask().ItemPos[5].X, start.x() + 97);
  EXPECT_EQ(Mask().ItemPos[5].Y, start.y() + 31);
  EXPECT_EQ(Mask().ItemSize[5], KnownMask().ItemSize[5]);
  EXPECT_EQ(item->pos(), start + QPoint(97, 31));
  EXPECT_EQ(nav->SEditX->Value(), start.x() + 97);
  EXPECT_EQ(nav->EditNewY->text(), QString::number(start.y() + 31));
  EXPECT_EQ(host.panels[3], "");
  EXPECT_EQ(host.panels[5], "");
}

TEST_F(EditorTest, DraggingAnLedMovesItWithNoBoundOrSnap) {
  TShape* led = S("vlxled12");
  const QPoint start = led->pos();
  // Over the picture and beyond its left edge: nothing snaps or bounds.
  Drag(led, {1, 1}, {QPoint(300, 400), QPoint(0, 0)});
  EXPECT_EQ(Mask().LedPos[12].X, -1);
  EXPECT_EQ(Mask().LedPos[12].Y, -1);
  EXPECT_EQ(led->pos(), QPoint(-1, -1));
  EXPECT_NE(start, led->pos());
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 1);
  EXPECT_EQ(nav->ComboBoxVLX->currentIndex(), 11);
  EXPECT_EQ(nav->SEditX->Value(), -1);
  EXPECT_EQ(host.panels[1], "RPM 3 LED");
  // Every other LED stays.
  EXPECT_EQ(Mask().LedPos[11], KnownMask().LedPos[11]);
}

TEST_F(EditorTest, DraggingTheMarkerWritesTheEntryItCanExpress) {
  TShape* marker = S("LCDText");
  ASSERT_EQ(marker->pos(), QPoint(34, 31));
  // Dropped with its corner at 55, 57: the nearest place LCD entry 1 can
  // take; the marker is redrawn there.
  Drag(marker, {10, 5}, {QPoint(50, 50), QPoint(65, 62)});
  const LcdEntry expected = LcdMarkerFromDrop(55, 57, 0);
  EXPECT_EQ(Mask().LcdPos[1], expected);
  EXPECT_EQ(Mask().LcdPos[1].X, 5);
  EXPECT_EQ(Mask().LcdPos[1].DX, 2);
  EXPECT_EQ(marker->pos(), QPoint(LcdMarkerLeft(expected), LcdMarkerTop(expected, 0)));
  EXPECT_EQ(nav->RadioGroup1ItemIndex(), 0);
  EXPECT_EQ(nav->SEditX->Value(), 5);
  EXPECT_EQ(nav->EditNewX->text(), "54");
  EXPECT_EQ(host.panels[1], "LCDText : [ pos for fuel data (race) 1");
  // Another entry is not touched.
  EXPECT_EQ(Mask().LcdPos[2], KnownMask().LcdPos[2]);
}

TEST_F(EditorTest, DroppingTheMarkerWhereItStandsKeepsItsEntry) {
  Mask().LcdShift = 14;
  Mask().LcdPos[1] = {15, 4, 15, 4};
  nav->ComboBoxLCDChange();
  TShape* marker = S("LCDText");
  ASSERT_EQ(marker->pos(), QPoint(158, 302));
  // Away and back again: a real drag that ends on the starting place.
  Drag(marker, {4, 4}, {QPoint(200, 200), QPoint(162, 306)});
  EXPECT_EQ(Mask().LcdPos[1], (LcdEntry{15, 4, 15, 4}));
  EXPECT_EQ(marker->pos(), QPoint(158, 302));
}

TEST_F(EditorTest, AClickSelectsAndNeverMovesAnElement) {
  // The marker on LCD entry 5, at a place its entry cannot be written back
  // to exactly (DX 6): a drag start keeps the entry, a click writes nothing.
  Mask().LcdPos[5] = {3, 6, 40, 5};
  nav->ComboBoxLCD->setCurrentIndex(4);
  nav->ComboBoxLCDChange();
  struct Case {
    const char* shape;
    int kind;
    QComboBox* list;
    int entry;
    const char* pressPanel;    // panel 1 while the button is down: the hint
    const char* releasePanel;  // after the release
  };
  const Case cases[] = {
      {"vlxled12", 1, nav->ComboBoxVLX, 11, "RPM 3 LED", "RPM 3 LED"},
      {"Shape_size_7", 2, nav->ComboBoxStringLCD, 6, "Detail Level", "Detail Level"},
      {"LCDText", 0, nav->ComboBoxLCD, 4, "", "LCDText : [COMPLETED LAPS] text pos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    host.panels = {};
    const CockpitMask before = Mask();
    TShape* shape = S(c.shape);
    const QPoint place = shape->pos();
    const QPoint at = InWindow(shape, {3, 2});
    QTest::mousePress(Window(), Qt::LeftButton, {}, at);
    EXPECT_EQ(sec->SelectedShape(), shape);
    EXPECT_EQ(sec->StackingOrder().last(), c.shape);
    EXPECT_EQ(nav->RadioGroup1ItemIndex(), c.kind);
    EXPECT_EQ(c.list->currentIndex(), c.entry);
    EXPECT_EQ(host.panels[1], c.pressPanel);
    // The drag-over at the press point shows the place it leaves unchanged.
    EXPECT_EQ(host.panels[3], QString::number(place.x()));
    EXPECT_EQ(host.panels[5], QString::number(place.y()));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Mask(), before);
    EXPECT_EQ(shape->pos(), place);
    EXPECT_EQ(host.panels[1], c.releasePanel);
    EXPECT_EQ(host.panels[3], "");
    EXPECT_EQ(host.panels[5], "");
  }
  EXPECT_EQ(nav->ComboBoxLCD->currentIndex(), 4);
  EXPECT_EQ(Mask().LcdPos[5], (LcdEntry{3, 6, 40, 5}));
}

TEST_F(EditorTest, ADropOutsideTheMaskWindowKeepsTheLastDragOverPlace) {
  TShape* led = S("vlxled20");
  const QPoint grab(2, 2);
  QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(led, grab));
  QTest::mouseMove(Window(), InWindowFromForm(QPoint(402, 302)));
  ASSERT_EQ(led->pos(), QPoint(400, 300));
  // Over the navigator, which lies beside the mask window.
  const QPoint overNavigator = InWindow(nav, QPoint(70, 200));
  QTest::mouseMove(Window(), overNavigator);
  EXPECT_EQ(led->pos(), QPoint(400, 300));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, overNavigator);
  EXPECT_EQ(Mask().LedPos[20].X, 400);
  EXPECT_EQ(Mask().LedPos[20].Y, 300);
  EXPECT_EQ(led->pos(), QPoint(400, 300));
  EXPECT_EQ(host.panels[3], "");
}

TEST_F(EditorTest, AStartedDragPutsAStrayShapeBackOnItsMaskPlace) {
  // The mask changed behind the outlines (as "Load Mask from GP2" does).
  Mask().ItemPos[3] = {500, 400};
  TShape* item = S("Shape_size_3");
  QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(item, {1, 1}));
  EXPECT_EQ(item->pos(), QPoint(500, 400));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindowFromForm(QPoint(501, 401)));
  EXPECT_EQ(Mask().ItemPos[3], (MaskPoint{500, 400}));
}

// --- right button and the menu -------------------------------------------

TEST_F(EditorTest, RightButtonSelectsAndOpensTheMenuAtTheShape) {
  struct Case {
    const char* shape;
    int kind;
    const char* caption;
    const char* panel;
  };
  const Case cases[] = {
      {"Shape_size_3", 2, "Suggested gear", "Suggested gear"},
      {"vlxled25", 1, "Pit Indicator", "Pit Indicator"},
      {"LCDText", 0, "[COMPLETED LAPS] text pos", "LCDText : [COMPLETED LAPS] text pos"},
  };
  // The marker keeps the LCD entry already chosen, not entry 1.
  Mask().LcdPos[5] = {3, 2, 40, 5};
  nav->ComboBoxLCD->setCurrentIndex(4);
  nav->ComboBoxLCDChange();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    popups.clear();
    TShape* shape = S(c.shape);
    const QPoint place = shape->pos();
    Click(shape, Qt::RightButton, {2, 2});
    EXPECT_EQ(sec->SelectedShape(), shape);
    EXPECT_EQ(nav->RadioGroup1ItemIndex(), c.kind);
    EXPECT_EQ(sec->noneselected1->text(), c.caption);
    EXPECT_EQ(host.panels[1], c.panel);
    EXPECT_EQ(shape->pos(), place);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], shape->mapToGlobal(QPoint(shape->width() / 2, shape->height())));
  }
  EXPECT_EQ(nav->ComboBoxStringLCD->currentIndex(), 2);
  EXPECT_EQ(nav->ComboBoxVLX->currentIndex(), 24);
  EXPECT_EQ(nav->ComboBoxLCD->currentIndex(), 4);
  EXPECT_EQ(nav->SEditY->Value(), 40);
}

TEST_F(EditorTest, NoMenuWithoutASelectionOrForAnotherButton) {
  sec->noneselected1->setText("Gear");
  Click(S("vlxled8"), Qt::MiddleButton, {1, 1});
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(sec->noneselected1->text(), "<none selected>");
  EXPECT_EQ(sec->SelectedShape(), S("LCDText"));

  sec->noneselected1->setText("Gear");
  sec->SetSelectedShape(nullptr);
  Click(S("vlxled8"), Qt::RightButton, {1, 1});
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(sec->noneselected1->text(), "<none selected>");
  EXPECT_EQ(sec->SelectedShape(), nullptr);
}

TEST_F(EditorTest, TheMenuOpensWithoutBlocking) {
  sec->PopupHook = nullptr;
  Click(S("Shape_size_1"), Qt::RightButton, {1, 1});
  EXPECT_TRUE(sec->PopupMenu1->isVisible());
  const QList<QAction*> items = sec->PopupMenu1->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "Aid Buttons");
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "Send To Back");
  EXPECT_EQ(items[3]->text(), "Bring To Front");
  sec->PopupMenu1->close();
}

TEST_F(EditorTest, SendToBackAndBringToFront) {
  sec->SetSelectedShape(S("vlxled39"));
  sec->SendToBack1->trigger();
  QStringList order = sec->StackingOrder();
  EXPECT_EQ(order[0], "Image1");
  EXPECT_EQ(order[1], "vlxled39");
  EXPECT_EQ(order.size(), 63);
  sec->BringToFront1->trigger();
  order = sec->StackingOrder();
  EXPECT_EQ(order[0], "Image1");
  EXPECT_EQ(order.last(), "vlxled39");

  // Under another shape it overlaps, so a press there reaches the other one.
  Mask().LedPos[1] = {300, 300};
  Mask().LedPos[2] = {302, 302};
  sec->PushMaskToShapes(TFormSec::ShapeGroup::Leds);
  sec->SetSelectedShape(S("vlxled2"));
  sec->BringToFront1->trigger();
  sec->SendToBack1->trigger();
  Click(S("vlxled1"), Qt::LeftButton, {4, 4});  // a point both cover
  EXPECT_EQ(sec->SelectedShape(), S("vlxled1"));

  sec->SetSelectedShape(nullptr);
  order = sec->StackingOrder();
  sec->SendToBack1->trigger();
  sec->BringToFront1->trigger();
  EXPECT_EQ(sec->StackingOrder(), order);
}

// --- closing --------------------------------------------------------------

TEST_F(EditorTest, ClosingTheMaskWindowEndsTheCockpit) {
  auto* damage = new QWidget;
  QPointer<QWidget> damageFrame = AddEditorWindow(host.area, damage, Qt::SubWindow);
  damageFrame->show();
  host.SetFormDamage(damage);
  QPointer<QWidget> navigatorFrame = EditorFrame(nav);
  QPointer<QWidget> secFrame = EditorFrame(sec);
  ASSERT_NE(secFrame.data(), sec);

  secFrame->close();  // as its close button does
  EXPECT_EQ(host.noCockpitCalls, 1);
  EXPECT_EQ(host.FormSec(), nullptr);
  EXPECT_EQ(host.FormNavigator(), nullptr);
  EXPECT_EQ(host.FormDamage(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(secFrame.isNull());
  EXPECT_TRUE(navigatorFrame.isNull());
  EXPECT_TRUE(damageFrame.isNull());
  EXPECT_TRUE(host.area->subWindowList().isEmpty());
  // The mask keeps what was edited.
  EXPECT_EQ(Mask().ItemPos[1], KnownMask().ItemPos[1]);
}

TEST_F(EditorTest, TheMaskWindowHasAFixedFrameWithTheCloseButtonOnly) {
  auto* frame = qobject_cast<QMdiSubWindow*>(EditorFrame(sec));
  ASSERT_NE(frame, nullptr);
  const Qt::WindowFlags flags = frame->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(sec->minimumSize(), sec->maximumSize());
  // The frame is fixed too: stretching it leaves it fitting the picture.
  const QSize fitted = frame->size();
  frame->resize(fitted + QSize(100, 100));
  EXPECT_EQ(frame->size(), fitted);
  EXPECT_EQ(sec->size(), QSize(640, 480));
  EXPECT_TRUE(frame->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(frame->windowTitle(), "cockpit.pcx");
}

TEST_F(EditorTest, ADragWhoseReleaseWasLostEndsAtTheNextPress) {
  // Sent straight to the shape, so no button state is left behind: the
  // press and a move arrive, the release never does. The next press, of
  // either button, ends that drag where it was left.
  const auto send = [](QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, {});
    QApplication::sendEvent(to, &event);
  };
  struct Case {
    Qt::MouseButton next;
    int menus;  // a right-button release on the next shape opens the menu
  };
  for (const Case c : {Case{Qt::LeftButton, 0}, Case{Qt::RightButton, 1}}) {
    SCOPED_TRACE(c.next);
    popups.clear();
    Mask() = KnownMask();
    sec->PushMaskToShapes();
    TShape* led = S("vlxled5");
    const QPoint start = led->pos();
    send(led, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    send(led, QEvent::MouseMove, {31, 21}, Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(led->pos(), start + QPoint(30, 20));
    Click(S("vlxled6"), c.next, {1, 1});
    EXPECT_EQ(Mask().LedPos[5], (MaskPoint{start.x() + 30, start.y() + 20}));
    EXPECT_EQ(sec->SelectedShape(), S("vlxled6"));
    EXPECT_EQ(nav->ComboBoxVLX->currentIndex(), 5);
    EXPECT_EQ(Mask().LedPos[6], KnownMask().LedPos[6]);
    EXPECT_EQ(popups.size(), static_cast<std::size_t>(c.menus));
    // The old drag is over: a move with the button up drags nothing.
    send(led, QEvent::MouseMove, {41, 41}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(led->pos(), start + QPoint(30, 20));
  }
}

TEST_F(EditorTest, WithoutANavigatorTheMaskWindowStillSelectsAndMoves) {
  CloseEditorWindow(nav);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(host.FormNavigator(), nullptr);

  // A right-button release selects and opens the menu all the same.
  TShape* item = S("Shape_size_9");
  Click(item, Qt::RightButton, {2, 2});
  EXPECT_EQ(sec->SelectedShape(), item);
  EXPECT_EQ(host.panels[1], "Font");
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(item->PenColor(), ColorFromValue(255));

  // An item's drop goes into the mask.
  const QPoint start = item->pos();
  Drag(item, {2, 2}, {start + QPoint(52, 12)});
  EXPECT_EQ(Mask().ItemPos[9], (MaskPoint{start.x() + 50, start.y() + 10}));
  EXPECT_EQ(Mask().ItemSize[9], KnownMask().ItemSize[9]);

  // The marker stands for the entry chosen in the navigator; with none,
  // there is no entry to write and the mask keeps every LCD position.
  TShape* marker = S("LCDText");
  const CockpitMask before = Mask();
  Drag(marker, {2, 2}, {QPoint(302, 402)});
  EXPECT_EQ(Mask(), before);
  EXPECT_EQ(marker->pos(), QPoint(300, 400));
  EXPECT_EQ(sec->SelectedShape(), marker);
  EXPECT_EQ(host.panels[3], "");
}

TEST_F(EditorTest, ShowingTheMaskWindowAgainClearsTheSelectionAndRefreshes) {
  ASSERT_EQ(sec->SelectedShape(), S("LCDText"));
  IniFile().WriteInteger("Options", "BackColor3", 0x00FFFF);  // yellow
  IniFile().WriteInteger("Options", "Color", 0xFF0000);       // blue
  QWidget* frame = EditorFrame(sec);
  frame->hide();
  frame->show();
  EXPECT_EQ(sec->SelectedShape(), nullptr);
  // No selection: the marker takes the marker colour, not the selection's.
  EXPECT_EQ(S("LCDText")->PenColor(), QColor(255, 255, 0));
  // And the steps of the navigator have nothing to act on.
  const CockpitMask before = Mask();
  ClickButton(nav->SBRight);
  EXPECT_EQ(Mask(), before);
}
