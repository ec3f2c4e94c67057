/*
 * Checks that the damage form shows the part of the picture lying under one LED of the mask
 * window, enlarged four times, and that it opens to the left of that window. The fixture first
 * gives the mask window a picture with a different colour at each pixel. The test then places the
 * LED and the window before it creates the form, whose size, position and content are measured
 * against them. Pixels are compared both in the stored pixmap and in a grab of the control.
 */
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>

#include "editor/Damage.h"
#include "EditorFixture.h"

namespace {

// A colour of its own for every picture pixel, so that a shifted, smoothed or
// wrongly sized copy cannot match.
QRgb PixelColour(int x, int y) { return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8) | 0x80); }

QImage DistinctPicture() {
  QImage picture(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, PixelColour(x, y));
  return picture;
}

class DamageTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    sec->SetPicture(DistinctPicture());
  }
  void TearDown() override {
    // Runs after the base class has cleaned up: by then the host must no longer hold a pointer to
    // the form.
    EditorTest::TearDown();
    EXPECT_EQ(host.FormDamage(), nullptr);
  }
  void PlaceLed29(QRect place) { S("vlxled29")->setGeometry(place); }
  void PlaceMaskWindow(QPoint at) { EditorFrame(sec)->move(at); }
  QImage View(TFormDamage* damage) const { return damage->TestImage->pixmap().toImage(); }
};

TEST_F(DamageTest, ShowsThePictureUnderLed29FourTimesEnlargedLeftOfTheMaskWindow) {
  PlaceLed29({200, 100, 20, 41});
  PlaceMaskWindow({300, 50});
  TFormDamage* damage = TFormDamage::Create(host);
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(host.FormDamage(), damage);
  QWidget* frame = EditorFrame(damage);
  ASSERT_NE(frame, damage);
  // The LED's 20 x 41 becomes an 80 x 164 image, and Panel2 adds 4 on each side for 88 x 172. The
  // frame ends 10 left of the mask window and starts 10 below its top: 300 - 10 - 104 = 186 and 50
  // + 10 = 60.
  EXPECT_EQ(frame->size(), QSize(104, 206));
  EXPECT_EQ(frame->pos(), QPoint(186, 60));
  EXPECT_EQ(damage->windowTitle(), "Damage");
  EXPECT_TRUE(damage->rect().contains(damage->Panel2->geometry())) << damage->size().width() << "x" << damage->size().height();
  EXPECT_EQ(damage->Panel2->geometry(), QRect(4, 4, 88, 172));
  EXPECT_EQ(damage->TestImage->geometry(), QRect(4, 4, 80, 164));
  EXPECT_EQ(damage->findChild<QLabel*>("TestImage"), damage->TestImage);
  EXPECT_EQ(damage->findChild<QFrame*>("Panel2"), damage->Panel2);

  const QImage view = View(damage);
  ASSERT_EQ(view.size(), QSize(80, 164));
  // Whole-number division maps each 4 x 4 block to one source pixel, so the last view pixel (79,
  // 163) must show (219, 140). Counting mismatches gives one failure instead of thousands.
  int wrong = 0;
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x)
      if (view.pixel(x, y) != PixelColour(200 + x / 4, 100 + y / 4)) ++wrong;
  EXPECT_EQ(wrong, 0);

  // What the screen shows, not only what the control holds.
  const QImage shown = damage->TestImage->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(80, 164));
  EXPECT_EQ(shown.pixel(0, 0), PixelColour(200, 100));
  EXPECT_EQ(shown.pixel(79, 163), PixelColour(219, 140));
  EXPECT_EQ(shown.pixel(41, 83), PixelColour(210, 120));
}

}  // namespace
