// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "ui/editor/Damage.h"
#include "ui/kit/TImage.h"
#include "tests/ui/editor/editor_fixture.h"

namespace {

// A colour of its own for every picture pixel, so that a shifted, smoothed or
// wrongly sized copy cannot match.
QRgb PixelColour(int x, int y) { return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8) | 0x80); }

// RGB32 keeps each colour exactly, with no palette to round it. Pixel 300, 260 gets red 44, green
// 4 and blue 0x91: the low bytes, then both high parts in separate bits of blue.
QImage DistinctPicture() {
  QImage picture(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, PixelColour(x, y));
  return picture;
}

// The tests set LED 29's outline and the mask window's frame first, because TFormDamage::Create
// takes its size, place and content from them. The base fixture supplies the host and both editing
// windows.
class DamageTest : public EditorTest {
 protected:
  // The base SetUp creates the mask window and gives it a plain picture, so the distinct one has
  // to come after it.
  void SetUp() override {
    EditorTest::SetUp();
    sec->SetPicture(DistinctPicture());
  }
  // The base TearDown closes the mask window and delivers the deferred deletes. Only then can this
  // check that no Damage window is left registered in the host, whichever test ran.
  void TearDown() override {
    EditorTest::TearDown();
    EXPECT_EQ(host.FormDamage(), nullptr);
  }
  void PlaceLed29(QRect place) { S("vlxled29")->setGeometry(place); }
  void PlaceMaskWindow(QPoint at) { EditorFrame(sec)->move(at); }
  QImage View(TFormDamage* damage) const { return damage->TestImage->Picture(); }
};

TEST_F(DamageTest, ShowsThePictureUnderLed29FourTimesEnlargedLeftOfTheMaskWindow) {
  PlaceLed29({200, 100, 20, 41});
  PlaceMaskWindow({300, 50});
  TFormDamage* damage = TFormDamage::Create(host);
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(host.FormDamage(), damage);
  QWidget* frame = EditorFrame(damage);
  ASSERT_NE(frame, damage);
  // The LED's 20 x 41 becomes a view of 80 x 164, the panel adds 4 on each side for 88 x 172, and
  // the frame adds 16 and 34 more. The frame ends 10 pixels left of the mask window, 300 - 104 -
  // 10 = 186, and 10 below its top, 50 + 10 = 60.
  EXPECT_EQ(frame->size(), QSize(104, 206));
  EXPECT_EQ(frame->pos(), QPoint(186, 60));
  EXPECT_EQ(damage->windowTitle(), "Damage");
  EXPECT_TRUE(damage->rect().contains(damage->Panel2->geometry())) << damage->size().width() << "x" << damage->size().height();
  EXPECT_EQ(damage->Panel2->geometry(), QRect(4, 4, 88, 172));
  EXPECT_EQ(damage->TestImage->geometry(), QRect(4, 4, 80, 164));
  EXPECT_EQ(damage->findChild<TImage*>("TestImage"), damage->TestImage);
  EXPECT_EQ(damage->findChild<QFrame*>("Panel2"), damage->Panel2);

  const QImage view = View(damage);
  ASSERT_EQ(view.size(), QSize(80, 164));
  // Counting gives one failure with a total instead of up to 13120 separate ones.
  int wrong = 0;
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x)
      if (view.pixel(x, y) != PixelColour(200 + x / 4, 100 + y / 4)) ++wrong;
  EXPECT_EQ(wrong, 0);

  // What the screen shows, not only what the control holds.
  const QImage shown = damage->TestImage->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(80, 164));
  EXPECT_EQ(shown.pixel(0, 0), PixelColour(200, 100));
  // The last view pixel maps to 200 + 79 / 4 = 219 and 100 + 163 / 4 = 140, the last column and
  // row under the LED.
  EXPECT_EQ(shown.pixel(79, 163), PixelColour(219, 140));
  EXPECT_EQ(shown.pixel(41, 83), PixelColour(210, 120));
}

TEST_F(DamageTest, ZeroWidthOrHeightShrinksTheWindowToAnEmptyView) {
  struct Case {
    QRect led;
    QSize frame, panel, view;
  };
  // With a side of 0 the view vanishes in that direction but the borders stay: 8 for the panel,
  // and 8 + 16 = 24 wide or 8 + 34 = 42 high for the frame.
  const Case cases[] = {
      {{200, 100, 0, 41}, {24, 206}, {8, 172}, {0, 164}},
      {{200, 100, 20, 0}, {104, 42}, {88, 8}, {80, 0}},
      {{200, 100, 0, 0}, {24, 42}, {8, 8}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.led.width() << "x" << c.led.height());
    PlaceLed29(c.led);
    // Guards the case itself: a shape that refused a zero side would make the sizes below
    // meaningless.
    ASSERT_EQ(S("vlxled29")->size(), c.led.size());
    PlaceMaskWindow({300, 50});
    TFormDamage* damage = TFormDamage::Create(host);
    ASSERT_NE(damage, nullptr);
    QWidget* frame = EditorFrame(damage);
    EXPECT_EQ(frame->size(), c.frame);
    EXPECT_EQ(frame->pos(), QPoint(300 - c.frame.width() - 10, 60));
    EXPECT_EQ(damage->Panel2->size(), c.panel);
    EXPECT_EQ(damage->TestImage->size(), c.view);
    EXPECT_TRUE(damage->TestImage->Picture().isNull());
    CloseEditorWindow(damage);
    // No event loop runs between the cases, so the deferred delete is delivered by hand. The next
    // case then starts without a Damage window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.FormDamage(), nullptr);
  }
}

TEST_F(DamageTest, TheViewIsCopiedOnceAndDoesNotFollowLaterChanges) {
  PlaceLed29({200, 100, 20, 41});
  PlaceMaskWindow({300, 50});
  TFormDamage* damage = TFormDamage::Create(host);
  ASSERT_NE(damage, nullptr);
  // QImage shares its data until one side is written to, so this copy keeps the old pixels even if
  // the control's image changes later.
  const QImage before = View(damage);
  QWidget* frame = EditorFrame(damage);

  // The outline dragged elsewhere with the mouse, resized, the mask window
  // moved and its picture replaced: the view and the window stay as they are.
  TShape* led = S("vlxled29");
  // The shape is held at 2, 2, so a release at 402, 252 of the form puts its corner at 400, 250.
  Drag(led, {2, 2}, {{352, 302}, {402, 252}});
  ASSERT_EQ(led->pos(), QPoint(400, 250));
  led->resize(30, 10);
  PlaceMaskWindow({400, 80});
  QImage other(640, 480, QImage::Format_RGB32);
  other.fill(Qt::green);
  sec->SetPicture(other);
  // Painting now would expose a view that reads the mask window's picture at paint time; it would
  // turn green.
  damage->TestImage->repaint();

  EXPECT_EQ(View(damage), before);
  EXPECT_EQ(damage->TestImage->grab().toImage().pixel(0, 0), PixelColour(200, 100));
  EXPECT_EQ(frame->size(), QSize(104, 206));
  EXPECT_EQ(frame->pos(), QPoint(186, 60));
  EXPECT_EQ(damage->TestImage->size(), QSize(80, 164));
}

TEST_F(DamageTest, ClosingTheMaskWindowDestroysIt) {
  // QPointer turns null when its object is destroyed, which tells a deleted window from one that
  // is merely hidden.
  QPointer<TFormDamage> damage = TFormDamage::Create(host);
  ASSERT_NE(damage, nullptr);
  QPointer<QWidget> frame = EditorFrame(damage);
  CloseEditorWindow(sec);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(damage.isNull());
  EXPECT_TRUE(frame.isNull());
  EXPECT_EQ(host.FormDamage(), nullptr);
  EXPECT_EQ(host.FormSec(), nullptr);
  EXPECT_TRUE(host.area->subWindowList().isEmpty());
}

TEST_F(DamageTest, ItsCloseButtonDestroysItAndANewOneCanOpen) {
  PlaceLed29({200, 100, 20, 41});
  QPointer<TFormDamage> damage = TFormDamage::Create(host);
  ASSERT_NE(damage, nullptr);
  auto* frame = qobject_cast<QMdiSubWindow*>(EditorFrame(damage));
  ASSERT_NE(frame, nullptr);
  QPointer<QMdiSubWindow> framePointer = frame;

  // The close button where the style draws it on the title bar.
  QStyleOptionTitleBar option;
  // initFrom also fills in the rectangle, with that of the whole frame, so the title bar strip has
  // to be set after it. The flags tell the style which buttons to lay out.
  option.initFrom(frame);
  option.titleBarFlags = frame->windowFlags();
  option.subControls = QStyle::SC_All;
  option.text = frame->windowTitle();
  const int titleHeight = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
  option.rect = QRect(0, 0, frame->width(), titleHeight);
  const QRect button = frame->style()->subControlRect(QStyle::CC_TitleBar, &option,
                                                      QStyle::SC_TitleBarCloseButton, frame);
  ASSERT_TRUE(button.isValid());
  // The events are sent to the main window, so the button's centre is converted from frame
  // coordinates first.
  const QPoint at = frame->mapTo(&host.main, button.center());
  QTest::mousePress(Window(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, at);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(damage.isNull());
  EXPECT_TRUE(framePointer.isNull());
  EXPECT_EQ(host.FormDamage(), nullptr);
  // The dependence runs one way: closing Damage leaves the mask window open, and Create can use it
  // again.
  EXPECT_EQ(host.FormSec(), sec);

  TFormDamage* again = TFormDamage::Create(host);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(host.FormDamage(), again);
  EXPECT_EQ(EditorFrame(again)->size(), QSize(104, 206));
}

TEST_F(DamageTest, WithoutAMaskWindowNothingOpens) {
  // The base TearDown checks for a mask window before closing it, so a test may close it early.
  CloseEditorWindow(sec);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(host.FormSec(), nullptr);
  EXPECT_EQ(TFormDamage::Create(host), nullptr);
  EXPECT_EQ(host.FormDamage(), nullptr);
  EXPECT_TRUE(host.area->subWindowList().isEmpty());
}

}  // namespace
