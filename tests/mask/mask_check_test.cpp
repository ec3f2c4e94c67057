// SPDX-License-Identifier: GPL-3.0-or-later
// The mask check: small masks with one kind of problem each, and clean ones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mask/MaskCheck.h"

namespace {

// Runs CheckMask on small masks built from an all-zero CockpitMask and compares the problems one
// by one, in the order they come back. The main test is a table: a case changes a fresh mask
// through its function and lists the problems this must give, so one problem too many fails as
// surely as one too few. The other two tests pin the wording and order of the text lines, and how
// ProblemList shortens a long list.
struct Expected {
  MaskProblemKind kind;
  MaskElementKind element;
  int number;
  std::string field;
  // value is the number the mask holds, stored the one the game ends up with: 256 cut to a byte
  // gives 0, and a Y of 13 whose byte is shared with a later entry holding 10 gives 10.
  std::int64_t value, stored;
};

struct Case {
  const char* what;
  std::function<void(CockpitMask&)> make;
  std::vector<Expected> problems;
};

using K = MaskProblemKind;
using E = MaskElementKind;

TEST(MaskCheck, FindsEachKindOfProblemAndNothingElse) {
  const Case cases[] = {
      {"all zeros", [](CockpitMask&) {}, {}},
      {"every edge still inside",
       [](CockpitMask& m) {
         m.LcdShift = 255;
         // The far edges land exactly on the picture size, 620 + 20 = 640 and 452 + 28 = 480,
         // which still counts as inside.
         m.ItemPos[3] = {620, 452};
         m.ItemSize[3] = {20, 28};  // LED 9 takes this size at 0,0
         m.LcdPos[3] = {255, 4, 255, 7};
         m.AuxWords[1] = 65535;
       },
       {}},
      {"a byte above 255", [](CockpitMask& m) { m.LcdShift = 256; },
       {{K::OutOfRange, E::Other, 0, "LcdShift", 256, 0}}},
      {"a word above 65535 in the second set", [](CockpitMask& m) { m.ItemSize2[3].Width = 65536 + 7; },
       {{K::OutOfRange, E::Other, 0, "ItemSize2[3].Width", 65543, 7}}},
      {"a shared byte at -1 in both entries",
       [](CockpitMask& m) { m.LcdPos[2].Y = m.LcdPos[7].Y = -1; },
       {{K::OutOfRange, E::LcdText, 2, "LcdPos[2].Y", -1, 255},
        {K::OutOfRange, E::LcdText, 7, "LcdPos[7].Y", -1, 255}}},
      {"a pair that disagrees", [](CockpitMask& m) { m.LcdPos[2].Y = 13, m.LcdPos[7].Y = 10; },
       {{K::GroupDisagrees, E::LcdText, 2, "LcdPos[2].Y", 13, 10}}},
      {"a run whose middle entry is lost", [](CockpitMask& m) { m.LcdPos[128].Y = 4; },
       {{K::GroupDisagrees, E::LcdText, 128, "LcdPos[128].Y", 4, 0}}},
      {"a run whose last entry wins", [](CockpitMask& m) { m.LcdPos[134].DY = 5; },
       {{K::GroupDisagrees, E::LcdText, 124, "LcdPos[124].DY", 0, 5}}},
      {"an item partly off on the right",
       [](CockpitMask& m) {
         // 630 + 20 = 650 passes 640, while 10 + 28 = 38 stays within the height, so only X is
         // reported.
         m.ItemPos[2] = {630, 10};
         m.ItemSize[2] = {20, 28};
         m.LedPos[8] = {0, 0};  // takes item 2's size, inside
       },
       {{K::OffPicture, E::Item, 2, "ItemPos[2].X", 630, 630}}},
      {"an LED wholly below", [](CockpitMask& m) { m.LedPos[30].Y = 480; },
       {{K::OffPicture, E::Led, 30, "LedPos[30].Y", 480, 480}}},
      {"an LED at -1, which the game gets as 65535", [](CockpitMask& m) { m.LedPos[1].X = -1; },
       {{K::OutOfRange, E::Led, 1, "LedPos[1].X", -1, 65535},
        {K::OffPicture, E::Led, 1, "LedPos[1].X", -1, 65535}}},
      {"an LED pushed off by its item's size",
       [](CockpitMask& m) {
         // Item 4 itself stays inside at 0,0. LED 13 takes the same size, and 475 + 10 = 485
         // passes 480.
         m.ItemSize[4] = {10, 10};
         m.LedPos[13] = {0, 475};
       },
       {{K::OffPicture, E::Led, 13, "LedPos[13].Y", 475, 475}}},
      {"fine places past their ends",
       [](CockpitMask& m) {
         // 5 and 8 are the first values past the ends 4 and 7. Both fit in a byte, so stored
         // equals value and no range problem joins them.
         m.LcdPos[3].DX = 5;
         m.LcdPos[5].DY = 8;
       },
       {{K::FinePlace, E::LcdText, 3, "LcdPos[3].DX", 5, 5}, {K::FinePlace, E::LcdText, 5, "LcdPos[5].DY", 8, 8}}},
  };
  for (const Case& c : cases) {
    CockpitMask mask;
    c.make(mask);
    const std::vector<MaskProblem> problems = CheckMask(mask);
    // Has to be an ASSERT: the loop below indexes both lists with the same i. A mismatch ends the
    // whole test, so the cases after it do not run.
    ASSERT_EQ(problems.size(), c.problems.size()) << c.what << ":\n" << ProblemList(problems, 99);
    for (std::size_t i = 0; i < problems.size(); ++i) {
      const MaskProblem& p = problems[i];
      const Expected& e = c.problems[i];
      EXPECT_EQ(p.kind, e.kind) << c.what << ": " << p.text;
      EXPECT_EQ(p.elementKind, e.element) << c.what << ": " << p.text;
      EXPECT_EQ(p.number, e.number) << c.what << ": " << p.text;
      EXPECT_EQ(p.field, e.field) << c.what << ": " << p.text;
      EXPECT_EQ(p.value, e.value) << c.what << ": " << p.text;
      EXPECT_EQ(p.stored, e.stored) << c.what << ": " << p.text;
    }
  }
}

TEST(MaskCheck, EachLineNamesElementFieldValueAndWhatTheGameGets) {
  CockpitMask mask;
  mask.LcdPos[2].Y = 13;
  mask.LcdPos[7].Y = 10;
  mask.LedPos[1].X = -1;
  mask.LcdPos[3].DX = 6;
  mask.ItemPos[2] = {630, 10};
  mask.ItemSize[2] = {20, 28};
  std::vector<std::string> lines;
  for (const MaskProblem& p : CheckMask(mask)) lines.push_back(p.text);
  // The lines are grouped by kind and do not follow the order of the assignments above: range,
  // shared byte, outline, fine place. LedPos[1].X comes twice, because -1 is out of range and the
  // 65535 it turns into lies off the picture.
  const std::vector<std::string> expected = {
      "LedPos[1].X (Aid 1 LED): mask -1, GP2.EXE 65535: a word holds 0 to 65535",
      "LcdPos[2].Y ([ pos for fuel data (race) 2): mask 13, GP2.EXE 10: entries 2, 7 share this byte "
      "and hold 13, 10; the export leaves entry 7's value",
      "LedPos[1].X (Aid 1 LED): mask -1, GP2.EXE 65535: the outline at 65535,0 of 0 x 0 lies wholly "
      "outside the 640 x 480 picture",
      "ItemPos[2].X (Gear): mask 630, GP2.EXE 630: the outline at 630,10 of 20 x 28 lies partly "
      "outside the 640 x 480 picture",
      "LcdPos[3].DX ([ pos for stops data(race) 1): mask 6, GP2.EXE 6: DX runs from 0 to 4",
  };
  EXPECT_EQ(lines, expected);
}

TEST(MaskCheck, ListShowsTheFirstProblemsThenHowManyMore) {
  CockpitMask mask;
  for (std::size_t n = 1; n <= 12; ++n) mask.LcdPos[n].X = 300;  // 12 bytes cut
  const std::vector<MaskProblem> problems = CheckMask(mask);
  ASSERT_EQ(problems.size(), 12u);
  const std::string list = ProblemList(problems, 10);
  // problems[9] is the tenth and last one shown, and the 12 - 10 left over are only counted.
  EXPECT_NE(list.find(problems[9].text + "\nand 2 more\n"), std::string::npos) << list;
  EXPECT_EQ(list.find(problems[10].text), std::string::npos) << list;
  // A limit equal to the number of problems leaves nothing over, so the closing line is dropped.
  EXPECT_EQ(ProblemList(problems, 12).find("more"), std::string::npos);
  EXPECT_EQ(ProblemList({}, 10), "");
}

}  // namespace
