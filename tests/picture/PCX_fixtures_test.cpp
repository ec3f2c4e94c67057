// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures made by other encoders (see fixtures/pcx/make_fixtures.sh), each
// compared pixel for pixel with the picture it was made from.
#include <gtest/gtest.h>

#include "tests/fixtures/pcx/cockpit_picture.h"
#include "picture/DibToRgb.h"
#include "picture/PCX.h"
#include "tests/picture/pnm.h"

namespace {

// Loads each fixture with a fresh TPCX, turns the returned DIB into RGB with DibToRgb and compares
// it with a reference: a PNM file read by ReadPnm, or a picture computed by MakeCockpitPicture.
// The table also gives the depth and plane count a file must report, so a fixture whose layout has
// changed fails even if its pixels still match. One further file holds a layout that must be
// refused with Status 3.
const std::string kDir = std::string(VELMORA_FIXTURES) + "/pcx/";

struct FixtureCase {
  const char* pcx;
  const char* source;
  int bitsPerPixel;
  int planes;
};

// bitsPerPixel is the total over the planes: 4 with 4 planes means 1 bit in each, 24 with 3 planes
// means 8 in each.
const FixtureCase kFixtures[] = {
    {"ppmtopcx_mono.pcx", "mono.pbm", 1, 1},
    {"convert_mono.pcx", "mono.pbm", 24, 3},
    {"ppmtopcx_planes4.pcx", "colours16.ppm", 4, 4},
    {"ppmtopcx_packed4.pcx", "colours16.ppm", 4, 1},
    {"convert_16.pcx", "colours16.ppm", 8, 1},
    {"ppmtopcx_8bit.pcx", "colours256.ppm", 8, 1},
    {"convert_8bit.pcx", "colours256.ppm", 8, 1},
    {"ppmtopcx_grey.pcx", "grey.pgm", 8, 1},
    {"convert_grey.pcx", "grey.pgm", 24, 3},
    {"ppmtopcx_24bit.pcx", "truecolour.ppm", 24, 3},
    {"convert_24bit.pcx", "truecolour.ppm", 24, 3},
};

TEST(PcxFixtures, EveryLayoutMatchesItsSourcePicture) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(c.pcx);
    TPCX pcx;
    const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(kDir + c.pcx);
    ASSERT_EQ(pcx.Status, 0);
    EXPECT_EQ(pcx.BitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(pcx.NPlanes, c.planes);
    const RgbPicture decoded = DibToRgb(dib);
    const PnmPicture source = ReadPnm(kDir + c.source);
    ASSERT_EQ(decoded.Width, source.Width);
    ASSERT_EQ(decoded.Height, source.Height);
    // The sizes are asserted first because this loop indexes decoded.Pixels by the length of
    // source.Rgb. A failed ASSERT leaves the whole test, so the fixtures after the first wrong
    // pixel are not looked at.
    for (std::size_t i = 0; i < source.Rgb.size(); i += 3)
      ASSERT_TRUE(std::equal(source.Rgb.begin() + i, source.Rgb.begin() + i + 3, decoded.Pixels.begin() + i))
          << "pixel " << (i / 3) % source.Width << "," << (i / 3) / source.Width;
  }
}

TEST(PcxFixtures, CockpitPictureMatchesItsSource) {
  TPCX pcx;
  const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(kDir + "cockpit640.pcx");
  ASSERT_EQ(pcx.Status, 0);
  EXPECT_EQ(pcx.RowStride, 640);
  const RgbPicture decoded = DibToRgb(dib);
  const CockpitPicture source = MakeCockpitPicture(640, 480);
  ASSERT_EQ(decoded.Width, 640);
  ASSERT_EQ(decoded.Height, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const auto c = source.Rgb(x, y);
      const std::uint8_t* d = &decoded.Pixels[(static_cast<std::size_t>(y) * 640 + x) * 3];
      ASSERT_TRUE(d[0] == c[0] && d[1] == c[1] && d[2] == c[2]) << x << "," << y;
    }
}

TEST(PcxFixtures, TwoBitsPerPixelIsNotDecoded) {
  TPCX pcx;
  EXPECT_TRUE(pcx.LoadPcxBitmap(kDir + "ppmtopcx_packed2.pcx").empty());
  EXPECT_EQ(pcx.Status, 3);
}

}  // namespace
