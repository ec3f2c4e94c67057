// SPDX-License-Identifier: GPL-3.0-or-later
// The demo cockpit: its elements stand clear of each other, every outline a
// stand-in GP2.EXE hands back stands on its drawn element, and the stand-in
// holds the demo's mask and options and nothing else.
#include <gtest/gtest.h>

#include <set>

#include "demo/DemoCockpit.h"
#include "mask/MaskCheck.h"
#include "picture/PCX.h"
#include "platform/fileio.h"
#include "tests/support/testenv.h"

namespace {

// The LCD text marker is 50 x 15 on the mask window.
constexpr int kMarkerWidth = 50;
constexpr int kMarkerHeight = 15;

struct Box {
  std::string name;
  DemoRect rect;
};

std::vector<Box> ItemAndLedBoxes(const CockpitMask& mask) {
  std::vector<Box> boxes;
  for (std::size_t n = 1; n <= kItemCount; ++n)
    boxes.push_back({std::string("item ") + ItemNames[n],
                     {mask.ItemPos[n].X, mask.ItemPos[n].Y, mask.ItemSize[n].Width, mask.ItemSize[n].Height}});
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    const MaskSize& size = mask.ItemSize[static_cast<std::size_t>(LedSizeItem[n])];
    boxes.push_back({std::string("LED ") + LedNames[n], {mask.LedPos[n].X, mask.LedPos[n].Y, size.Width, size.Height}});
  }
  return boxes;
}

bool Overlap(const DemoRect& a, const DemoRect& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

bool Inside(const DemoRect& inner, const DemoRect& outer) {
  return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
         inner.Y + inner.Height <= outer.Y + outer.Height;
}

// The mask as the program gets it: imported from the stand-in GP2.EXE.
CockpitMask ImportedDemoMask(const TempDir& dir) {
  WriteBytes(dir.file("GP2.EXE"), DemoGp2Exe(DemoMask(), DemoOptions()));
  CockpitMask mask;
  RecordingSink sink;
  EXPECT_TRUE(LcdImport(dir.file("GP2.EXE"), mask));
  return mask;
}

TEST(DemoCockpit, ElementsStandClearOfEachOtherOnThePicture) {
  const CockpitMask mask = DemoMask();
  const std::vector<Box> boxes = ItemAndLedBoxes(mask);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(Inside(boxes[i].rect, {0, 0, kDemoWidth, kDemoHeight})) << boxes[i].name;
    EXPECT_GE(boxes[i].rect.Width, 3) << boxes[i].name;
    EXPECT_GE(boxes[i].rect.Height, 3) << boxes[i].name;
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(Overlap(boxes[i].rect, boxes[j].rect)) << boxes[i].name << " and " << boxes[j].name;
  }
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    const DemoRect marker{LcdMarkerLeft(mask.LcdPos[n]), LcdMarkerTop(mask.LcdPos[n], mask.LcdShift), kMarkerWidth,
                          kMarkerHeight};
    EXPECT_TRUE(Inside(marker, DemoLcdPanel())) << LcdNames[n] << " at " << marker.X << "," << marker.Y;
    for (const Box& box : boxes) EXPECT_FALSE(Overlap(marker, box.rect)) << LcdNames[n] << " and " << box.name;
  }
}

// The demo exports without a question.
TEST(DemoCockpit, TheMaskPassesTheCheck) {
  EXPECT_EQ(ProblemList(CheckMask(DemoMask()), 10), "");
}

TEST(DemoCockpit, EveryOutlineFromTheStandInStandsOnItsDrawnElement) {
  TempDir dir;
  const CockpitMask mask = ImportedDemoMask(dir);
  EXPECT_TRUE(mask == DemoMask());

  // Through the PCX file the demo folder gets, decoded by our decoder.
  WritePcxFile(dir.file("cpithi.pcx"), DrawDemoCockpit(mask));
  TPCX pcx;
  const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(dir.file("cpithi.pcx"));
  ASSERT_EQ(pcx.Status, 0);
  ASSERT_EQ(pcx.Width, kDemoWidth);
  ASSERT_EQ(pcx.Height, kDemoHeight);
  const auto index = [&](int x, int y) {
    return dib[40 + 1024 + static_cast<std::size_t>(kDemoHeight - 1 - y) * kDemoWidth + static_cast<std::size_t>(x)];
  };

  const std::vector<Box> boxes = ItemAndLedBoxes(mask);
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    const DemoRect& r = boxes[b].rect;
    const std::uint8_t rim = b < kItemCount ? kDemoItemRim : kDemoLedRim;
    int off = 0;
    for (int x = r.X; x < r.X + r.Width; ++x) off += (index(x, r.Y) != rim) + (index(x, r.Y + r.Height - 1) != rim);
    for (int y = r.Y; y < r.Y + r.Height; ++y) off += (index(r.X, y) != rim) + (index(r.X + r.Width - 1, y) != rim);
    EXPECT_EQ(off, 0) << boxes[b].name << " at " << r.X << "," << r.Y;
    // Just outside, the picture is something else: the rim is the element's edge.
    EXPECT_NE(index(r.X - 1, r.Y + r.Height / 2), rim) << boxes[b].name;
  }

  // Every LCD text position stands on the LCD's ground, with a word on it.
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    const int left = LcdMarkerLeft(mask.LcdPos[n]), top = LcdMarkerTop(mask.LcdPos[n], mask.LcdShift);
    int ink = 0;
    for (int y = top; y < top + kMarkerHeight; ++y)
      for (int x = left; x < left + kMarkerWidth; ++x) {
        const std::uint8_t i = index(x, y);
        ASSERT_TRUE(i == kDemoLcdInk || (i >= kDemoLcdGroundFirst && i <= kDemoLcdGroundLast)) << LcdNames[n];
        ink += i == kDemoLcdInk;
      }
    EXPECT_GT(ink, 20) << LcdNames[n];
  }
}

TEST(DemoCockpit, StandInHoldsTheMaskAndOptionsAndZerosElsewhere) {
  const std::vector<std::uint8_t> image = DemoGp2Exe(DemoMask(), DemoOptions());
  ASSERT_EQ(image.size(), 1500000u);
  EXPECT_EQ(image[0], 'M');
  EXPECT_EQ(image[1], 'Z');

  TempDir dir;
  WriteBytes(dir.file("GP2.EXE"), image);
  EXPECT_TRUE(ReadCockpitOptions(dir.file("GP2.EXE")) == DemoOptions());
  EXPECT_EQ(ReadCockpitOptions(dir.file("GP2.EXE")).RpmValue(4), 13400);

  // Every byte that is neither the signature, a mask value nor an option is 0.
  std::set<std::uint32_t> used = {0, 1, kFuelSwitchOffset};
  CockpitMask walk;
  ForEachMaskValue(walk, [&](const MaskValue& v) {
    for (int i = 0; i < v.width; ++i) used.insert(v.offset + static_cast<std::uint32_t>(i));
  });
  for (int level = 0; level < kAidLevelCount; ++level) used.insert(AidMaskOffset(level));
  for (int i = 0; i < kRpmCount; ++i)
    for (std::uint32_t b = 0; b < 4; ++b) used.insert(StoredRpmOffset(i) + b);
  std::size_t stray = 0;
  for (std::uint32_t at = 0; at < image.size(); ++at) stray += image[at] != 0 && !used.count(at);
  EXPECT_EQ(stray, 0u);

  // Option LED codes and the mask's LED colours share their bytes: they agree.
  for (int row = 1; row <= 4; ++row)
    EXPECT_EQ(DemoMask().LedColours[static_cast<std::size_t>(5 - row)], DemoOptions().RpmLedCode(row));
}

}  // namespace
