// SPDX-License-Identifier: GPL-3.0-or-later
#include "mask/lcdinout.h"


#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/fileio.h"
#include "platform/floordiv.h"
#include "platform/messagesink.h"
#include "platform/system.h"

// ---------------------------------------------------------------------------
// The mask and its names.

CockpitMask& Mask() {
  // Made on the first call and kept until the program ends. Callers get a reference to the same
  // mask, so an edit through one is seen by the others; the overloads without a mask parameter
  // work on it too.
  static CockpitMask mask;
  return mask;
}

// The index is the entry number, and LcdOffsets and the LCD file use the same numbering, so a name
// cannot be moved on its own. Names repeat (entries 16 and 17 read alike), so a name does not
// identify an entry; the number does. The list is sorted as text, which is why failure type 10 is
// entry 42 and failure type 2 is entry 44.
const OneBased<const char*, kLcdCount> LcdNames = {{{
    "[ pos for fuel data (race) 1",  // 1
    "[ pos for fuel data (race) 2",  // 2
    "[ pos for stops data(race) 1",  // 3
    "[ pos for stops data(race) 2",  // 4
    "[COMPLETED LAPS] text pos",  // 5
    "] pos for fuel data (race) 1",  // 6
    "] pos for fuel data (race) 2",  // 7
    "] pos for stops data(race) 1",  // 8
    "] pos for stops data(race) 2",  // 9
    "< -  + > text (fuel)",  // 10
    ">> [",  // 11
    ">> ]",  // 12
    ">> text",  // 13
    "ACCELERATED TIME text",  // 14
    "BEST text with data",  // 15
    "Best Time Data position",  // 16
    "Best Time Data position",  // 17
    "Blank line text pos (?) (1)",  // 18
    "Blank line text pos (?) (2)",  // 19
    "CANCEL --- | --- text",  // 20
    "Car number data",  // 21
    "Car Setup [",  // 22
    "Car Setup [",  // 23
    "Car Setup ]",  // 24
    "Car Setup ]",  // 25
    "CAR SETUP text",  // 26
    "CAR SETUP text",  // 27
    "CAR/BEST/RUNNERS text pos (1)",  // 28
    "CAR/BEST/RUNNERS text pos (2)",  // 29
    "CAR/BEST/RUNNERS text pos (3)",  // 30
    "CAR/BEST/RUNNERS text pos (4)",  // 31
    "CAR/BEST/RUNNERS text pos (5)",  // 32
    "CAR/BEST/RUNNERS text pos (6)",  // 33
    "Current lap in race data",  // 34
    "Current lap time - pos",  // 35
    "Current lap time data pos",  // 36
    "Current load of fuel (pit)",  // 37
    "DATA LOGGER text pos",  // 38
    "Did SPLIT(TIME) data pos",  // 39
    "Driver pos data",  // 40
    "FAILURE TYPE text pos (1)",  // 41
    "FAILURE TYPE text pos (10)",  // 42
    "FAILURE TYPE text pos (11)",  // 43
    "FAILURE TYPE text pos (2)",  // 44
    "FAILURE TYPE text pos (3)",  // 45
    "FAILURE TYPE text pos (4)",  // 46
    "FAILURE TYPE text pos (5)",  // 47
    "FAILURE TYPE text pos (6)",  // 48
    "FAILURE TYPE text pos (7)",  // 49
    "FAILURE TYPE text pos (8)",  // 50
    "FAILURE TYPE text pos (9)",  // 51
    "Fuel (Laps) [",  // 52
    "Fuel (Laps) [",  // 53
    "Fuel (Laps) ]",  // 54
    "Fuel (Laps) ]",  // 55
    "Fuel data (pit in race)",  // 56
    "Fuel data position",  // 57
    "FUEL LAPS text pos (1)",  // 58
    "FUEL LAPS text pos (2)",  // 59
    "FUEL LAPS text pos (3)",  // 60
    "FUEL LAPS text pos (4)",  // 61
    "FUEL LAPS text pos (5)",  // 62
    "FUEL LAPS text pos (6)",  // 63
    "FUEL(LAPS ) text",  // 64
    "FUEL(LAPS ) text",  // 65
    "FUEL(LAPS ) text",  // 66
    "FUEL(LAPS ) text ].............",  // 67
    "Gap drv to drv in race 1 line",  // 68
    "Gap drv to drv in race 2 line",  // 69
    "KPH text position (1)",  // 70
    "KPH text position (2)",  // 71
    "KPH text position (3)",  // 72
    "LAPS Text(FUEL)",  // 73
    "LAPS TO GO text with data pos",  // 74
    "Leave the pits [",  // 75
    "Leave the pits [",  // 76
    "Leave the pits ]",  // 77
    "Leave the pits ]",  // 78
    "LEAVE THE PITS text",  // 79
    "LEAVE THE PITS text",  // 80
    "Loading fuel (data) pos",  // 81
    "MPH text position (1)",  // 82
    "MPH text position (2)",  // 83
    "MPH text position (3)",  // 84
    "MUST COME etc text pos",  // 85
    "Number of cars data",  // 86
    "Number of laps in race data",  // 87
    "POS TIME text pos (1)",  // 88
    "POS TIME text pos (2)",  // 89
    "POS TIME text pos (3)",  // 90
    "POS TIME text pos (4)",  // 91
    "POS TIME text pos (5)",  // 92
    "POS TIME text pos (6)",  // 93
    "PRESS FIRE FOR OK",  // 94
    "Select Fuel [",  // 95
    "Select Fuel [",  // 96
    "Select Fuel ]",  // 97
    "Select Fuel ]",  // 98
    "SELECT FUEL FOR text",  // 99
    "SELECT text pos",  // 100
    "Selected tyre set data (pit)",  // 101
    "Speed data position",  // 102
    "Speed data position",  // 103
    "SPLIT text with data",  // 104
    "SPLIT(BEST) +/- data pos",  // 105
    "Split/Best time data",  // 106
    "STARTING text pos",  // 107
    "Stops to go (data)",  // 108
    "STOPS TO GO Text",  // 109
    "STOPS TO GO Text ]",  // 110
    "Time Data position",  // 111
    "Time Data position",  // 112
    "TIMES DISQUA text Pos",  // 113
    "Tire choice data pos (1)",  // 114
    "Tire choice data pos (2)",  // 115
    "Tire choice data pos (3)",  // 116
    "Tire choice data pos (4)",  // 117
    "Tire choice data pos (5)",  // 118
    "Tire choice data pos (6)",  // 119
    "Tire choice data pos (7)",  // 120
    "TIRE SET text pos",  // 121
    "TIRES(LAPPED ) text",  // 122
    "TIRES(LAPPED ) text",  // 123
    "Tyre choice 1 [",  // 124
    "Tyre choice 1 [",  // 125
    "Tyre choice 1 ]",  // 126
    "Tyre choice 1 ]",  // 127
    "Tyre choice 2 [",  // 128
    "Tyre choice 2 [",  // 129
    "Tyre choice 2 ]",  // 130
    "Tyre choice 2 ]",  // 131
    "Tyre choice 3 [",  // 132
    "Tyre choice 3 [",  // 133
    "Tyre choice 3 ]",  // 134
    "Tyre choice 3 ]",  // 135
    "Tyre choice 4 [",  // 136
    "Tyre choice 4 [",  // 137
    "Tyre choice 4 ]",  // 138
    "Tyre choice 4 ]",  // 139
    "Tyre choice 5 [",  // 140
    "Tyre choice 5 [",  // 141
    "Tyre choice 5 ]",  // 142
    "Tyre choice 5 ]",  // 143
    "Tyre choice 6 [",  // 144
    "Tyre choice 6 [",  // 145
    "Tyre choice 6 ]",  // 146
    "Tyre choice 6 ]",  // 147
    "Tyre choice 7 [",  // 148
    "Tyre choice 7 [",  // 149
    "Tyre choice 7 ]",  // 150
    "Tyre choice 7 ]",  // 151
    "Tyres (Lapped) [",  // 152
    "Tyres (Lapped) [",  // 153
    "Tyres (Lapped) ]",  // 154
    "Tyres (Lapped) ]",  // 155
}}};

// The position in this list is the LED number that LedSizeItem, LedOffsets and the mask's LedPos
// are indexed with. LEDs 1 to 29 are also the ones a VLX file supplies.
const OneBased<const char*, kLedCount> LedNames = {{{
    "Aid 1 LED", "Aid 2 LED", "Aid 3 LED", "Aid 4 LED", "Aid 5 LED", "Aid 6 LED",
    "Aid 7 LED", "Gear", "Suggested Gear", "RPM 1 LED", "RPM 2 LED", "RPM 3 LED",
    "RPM 4 LED", "Warning 1 LED", "Warning 2 LED", "Warning 3 LED", "Warning 4 LED",
    "Ace LED", "Pro LED", "Semi Pro LED", "Amateur LED", "Rookie LED",
    "Human/Computer LED", "Opposition Strength", "Pit Indicator", "High Detail",
    "Middle Detail", "Low Detail", "Damage", "Front Wing", "Rear Wing",
    "Left Rear Wheel", "Right Rear Wheel", "Left Front Wheel", "Right Front Wheel",
    "Middle Front Left", "Middle Rear Left", "Middle Front Right", "Middle Rear Right",
}}};

// Items 12 to 21 stand in the same order as LEDs 30 to 39, although the middle parts are worded
// differently: LED 36 "Middle Front Left" takes its size from item 18 "Middle Left Front".
const OneBased<const char*, kItemCount> ItemNames = {{{
    "Aid Buttons", "Gear", "Suggested gear", "Engine RTM", "Opposition Strength",
    "Pit Indicator", "Detail Level", "Car Damage", "Font", "Replay Logo",
    "Realisator Logo", "Front Wing", "Rear Wing", "Wheel Rear Left", "Wheel Rear Right",
    "Wheel Front Left", "Wheel Front Right", "Middle Left Front", "Middle Left Rear",
    "Middle Right Front", "Middle Right Rear", "Black flag",
}}};

// Items 9, 10, 11 and 22 have no LED; items 12 to 21 have LEDs 30 to 39.
const OneBased<int, kLedCount> LedSizeItem = {{{
    1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 5, 6, 7, 7, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
}}};

// ---------------------------------------------------------------------------
// LCD text positions.

void NormaliseLcdPos(CockpitMask& mask) {
  // Carries whole rows from DY into Y. Since a row is 8 lines, the marker stays where it was: Y 10
  // with DY 19 gives q = 2 and becomes Y 12 with DY 3, both 8 * Y + DY = 99. DX is not carried
  // into X.
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    LcdEntry& pos = mask.LcdPos[n];
    const std::int32_t q = pos.DY / 8;  // truncates toward zero: a negative DY stays
    // A DY of 0 to 7 gives q = 0 and needs no change. A DY of -9 gives -1 and is left alone as
    // well.
    if (q > 0) {
      pos.Y += q;
      pos.DY -= 8 * q;
    }
  }
}

// The same carry on the program's shared mask.
void NormaliseLcdPos() { NormaliseLcdPos(Mask()); }

namespace {

// One fine column is 2 pixels, one line 2.4 pixels, and LcdShift moves the
// whole LCD down by 11 lines. The bracket is whole, so 2.4 * bracket cut
// toward zero is 12 * bracket / 5 in integers, with no rounding trap.
long long MarkerTopOfBracket(long long bracket) { return 290 + (12 * bracket) / 5; }

// Lines counted from row 15, line 0 of an unshifted LCD.
long long BracketOfLines(long long lines, int lcdShift) {
  // The unit is one line. Row 15 with DY 0 and no shift gives -153, which MarkerTopOfBracket turns
  // into 290 - 367 = -77, above the picture; a shift of 14 adds 154 lines and gives bracket 1, top
  // 292.
  return lines + 11LL * lcdShift - 153;
}

}  // namespace

// A column is 10 pixels and a fine column 2, so X 3 with DX 2 stands at 34.
int LcdMarkerLeft(const LcdEntry& pos) { return 10 * pos.X + 2 * pos.DX; }

int LcdMarkerTop(const LcdEntry& pos, int lcdShift) {
  // Y 20 with DY 3 is 8 * 5 + 3 = 43 lines. With LcdShift 14 the bracket is 43 + 154 - 153 = 44,
  // and the top is 290 + 528 / 5 = 395.
  const long long lines = 8LL * (pos.Y - 15) + pos.DY;
  return static_cast<int>(MarkerTopOfBracket(BracketOfLines(lines, lcdShift)));
}

// The inverse of LcdMarkerLeft and LcdMarkerTop for a marker dropped with its corner at left, top.
// A drop seldom falls exactly on a place the LCD can express, so the nearest step is taken both
// ways, and the marker may jump by a pixel or so when drawn again from the entry.
LcdEntry LcdMarkerFromDrop(int left, int top, int lcdShift) {
  LcdEntry pos;
  // Horizontal: whole columns, then the remainder (sign of left) in fine
  // columns of 2 pixels, halves rounded to even so 0..9 give 0,0,1,2,2,2,3,4,4,4.
  pos.X = left / 10;
  // The remainder keeps the sign of left, so a drop at -7 gives X 0 and rest -7 and ends with DX
  // -4.
  const int rest = left % 10;
  int dx = rest / 2;
  // An odd remainder lies halfway between two fine columns, and the even one is chosen. Left 37
  // gives rest 7 and dx 3, which goes up to 4 and stands at 38; left 35 gives rest 5 and dx 2,
  // which is even already and stands at 34.
  if (rest % 2 != 0 && dx % 2 != 0) dx += rest > 0 ? 1 : -1;
  pos.DX = dx;

  // Vertical: the placement is strictly increasing in the bracket (each step
  // adds 2 or 3 pixels), so the bracket whose top is nearest to the dropped
  // top is found next to the real-valued inverse. Ties go to the smaller top.
  const long long estimate = FloorDiv(5LL * (static_cast<long long>(top) - 290), 12LL);
  long long best = estimate;
  // A negative distance means that no bracket has been tried yet, so the first one is taken
  // whatever its distance.
  long long bestDistance = -1;
  // The cut in MarkerTopOfBracket and the floor in the estimate can put the nearest bracket beside
  // the estimate, so its neighbours are tried too. For top 395 the estimate is 525 / 12 = 43 with
  // top 393, while bracket 44 hits 395 exactly.
  for (long long bracket = estimate - 2; bracket <= estimate + 3; ++bracket) {
    long long distance = MarkerTopOfBracket(bracket) - top;
    if (distance < 0) distance = -distance;
    // The comparison has to stay strict, as brackets are tried upwards and the first of two equal
    // distances must win. Top 291 lies 1 pixel from both bracket 0 (290) and bracket 1 (292), and
    // bracket 0 is kept.
    if (bestDistance < 0 || distance < bestDistance) {
      best = bracket;
      bestDistance = distance;
    }
  }
  // Undoes BracketOfLines. Bracket 44 with LcdShift 14 gives 44 - 154 + 153 = 43 lines again.
  const long long lines = best - 11LL * lcdShift + 153;  // 8 * (Y - 15) + DY
  // Floor division keeps DY in 0..7 above row 15 too. 43 lines give Y 20 and DY 3, and -3 lines
  // give Y 14 and DY 5; cutting toward zero would give Y 15 and DY -3, which NormaliseLcdPos
  // leaves as it is.
  pos.Y = static_cast<std::int32_t>(15 + FloorDiv(lines, 8LL));
  pos.DY = static_cast<std::int32_t>(lines - 8 * FloorDiv(lines, 8LL));
  return pos;
}

// ---------------------------------------------------------------------------
// The GP2.EXE layout.

const OneBased<LcdEntryOffsets, kLcdCount> LcdOffsets = {{{
    {0xE5486, 0xE5494, 0xE548D, 0xE549B},  // 1
    {0x15D45A, 0x15D45C, 0x15D452, 0x15D453},  // 2
    {0xE54D5, 0xE54E3, 0xE54DC, 0xE54EA},  // 3
    {0x15D456, 0x15D458, 0x15D450, 0x15D451},  // 4
    {0x15D4A3, 0x15D4A5, 0x15D4A4, 0x15D4A6},  // 5
    {0xE54A9, 0xE54B7, 0xE54B0, 0xE54BE},  // 6
    {0x15D45B, 0x15D45D, 0x15D452, 0x15D453},  // 7
    {0xE54F8, 0xE5506, 0xE54FF, 0xE550D},  // 8
    {0x15D457, 0x15D459, 0x15D450, 0x15D451},  // 9
    {0x15D4CD, 0x15D4CF, 0x15D4CE, 0x15D4D0},  // 10
    {0x15D410, 0x15D412, 0x15D3F9, 0x15D3FA},  // 11
    {0x15D411, 0x15D413, 0x15D3F9, 0x15D3FA},  // 12
    {0x15D560, 0x15D562, 0x15D561, 0x15D563},  // 13
    {0x15D4E9, 0x15D4EB, 0x15D4EA, 0x15D4EC},  // 14
    {0x15D7A8, 0x15D7AA, 0x15D7A9, 0x15D7AB},  // 15
    {0xE4D3F, 0xE4D4D, 0xE4D46, 0xE4D54},  // 16
    {0xE53D6, 0xE53E4, 0xE53DD, 0xE53EB},  // 17
    {0x15D7D7, 0x15D7D9, 0x15D7D8, 0x15D7DA},  // 18
    {0x15D7F0, 0x15D7F2, 0x15D7F1, 0x15D7F3},  // 19
    {0x15D4FE, 0x15D500, 0x15D4FF, 0x15D501},  // 20
    {0xE4CD6, 0xE4CD8, 0xE4CE5, 0xE4CF2},  // 21
    {0x15D3AE, 0x15D3B0, 0x15D3A2, 0x15D3A3},  // 22
    {0x15D400, 0x15D402, 0x15D3F1, 0x15D3F2},  // 23
    {0x15D3AF, 0x15D3B1, 0x15D3A2, 0x15D3A3},  // 24
    {0x15D401, 0x15D403, 0x15D3F1, 0x15D3F2},  // 25
    {0x15D54A, 0x15D54C, 0x15D54B, 0x15D54D},  // 26
    {0x15D5A7, 0x15D5A9, 0x15D5A8, 0x15D5AA},  // 27
    {0x15D621, 0x15D623, 0x15D622, 0x15D624},  // 28
    {0x15D66A, 0x15D66C, 0x15D66B, 0x15D66D},  // 29
    {0x15D6B3, 0x15D6B5, 0x15D6B4, 0x15D6B6},  // 30
    {0x15D6FC, 0x15D6FE, 0x15D6FD, 0x15D6FF},  // 31
    {0x15D745, 0x15D747, 0x15D746, 0x15D748},  // 32
    {0x15D78E, 0x15D790, 0x15D78F, 0x15D791},  // 33
    {0xE4D13, 0xE4D27, 0xE4D20, 0xE4D2E},  // 34
    {0xE506B, 0xE5079, 0xE5072, 0xE5080},  // 35
    {0xE50A1, 0xE50AF, 0xE50A8, 0xE50B6},  // 36
    {0xE514E, 0xE5162, 0xE515B, 0xE5169},  // 37
    {0x15D817, 0x15D819, 0x15D818, 0x15D81A},  // 38
    {0xE52FD, 0xE530B, 0xE5304, 0xE5312},  // 39
    {0xE4DDD, 0xE4DEB, 0xE4DE4, 0xE4DF2},  // 40
    {0x15D828, 0x15D82A, 0x15D829, 0x15D82B},  // 41
    {0x15D8D7, 0x15D8D9, 0x15D8D8, 0x15D8DA},  // 42
    {0x15D8EA, 0x15D8EC, 0x15D8EB, 0x15D8ED},  // 43
    {0x15D840, 0x15D842, 0x15D841, 0x15D843},  // 44
    {0x15D851, 0x15D853, 0x15D852, 0x15D854},  // 45
    {0x15D85F, 0x15D861, 0x15D860, 0x15D862},  // 46
    {0x15D873, 0x15D875, 0x15D874, 0x15D876},  // 47
    {0x15D88B, 0x15D88D, 0x15D88C, 0x15D88E},  // 48
    {0x15D899, 0x15D89B, 0x15D89A, 0x15D89C},  // 49
    {0x15D8AF, 0x15D8B1, 0x15D8B0, 0x15D8B2},  // 50
    {0x15D8C7, 0x15D8C9, 0x15D8C8, 0x15D8CA},  // 51
    {0x15D3BA, 0x15D3BC, 0x15D3A8, 0x15D3A9},  // 52
    {0x15D40C, 0x15D40E, 0x15D3F7, 0x15D3F8},  // 53
    {0x15D3BB, 0x15D3BD, 0x15D3A8, 0x15D3A9},  // 54
    {0x15D40D, 0x15D40F, 0x15D3F7, 0x15D3F8},  // 55
    {0xE540D, 0xE541B, 0xE5414, 0xE5422},  // 56
    {0xE4EDD, 0xE4EEB, 0xE4EE4, 0xE4EF2},  // 57
    {0x15D5FA, 0x15D5FC, 0x15D5FB, 0x15D5FD},  // 58
    {0x15D643, 0x15D645, 0x15D644, 0x15D646},  // 59
    {0x15D68C, 0x15D68E, 0x15D68D, 0x15D68F},  // 60
    {0x15D6D5, 0x15D6D7, 0x15D6D6, 0x15D6D8},  // 61
    {0x15D71E, 0x15D720, 0x15D71F, 0x15D721},  // 62
    {0x15D767, 0x15D769, 0x15D768, 0x15D76A},  // 63
    {0x15D50A, 0x15D50C, 0x15D50B, 0x15D50D},  // 64
    {0x15D567, 0x15D569, 0x15D568, 0x15D56A},  // 65
    {0x15D5BD, 0x15D5BF, 0x15D5BE, 0x15D5C0},  // 66
    {0x15D5CF, 0x15D5D1, 0x15D5D0, 0x15D5D2},  // 67
    {0xE4FF6, 0xE5003, 0xE4FE0, 0xE4FE2},  // 68
    {0xE4FF6, 0xE5003, 0xE4FED, 0xE4FEF},  // 69
    {0x15D6CD, 0x15D6CF, 0x15D6CE, 0x15D6D0},  // 70
    {0x15D716, 0x15D718, 0x15D717, 0x15D719},  // 71
    {0x15D75F, 0x15D761, 0x15D760, 0x15D762},  // 72
    {0x15D4DF, 0x15D4E1, 0x15D4E0, 0x15D4E2},  // 73
    {0x15D92A, 0x15D92C, 0x15D92B, 0x15D92D},  // 74
    {0x15D3B2, 0x15D3B4, 0x15D3A4, 0x15D3A5},  // 75
    {0x15D404, 0x15D406, 0x15D3F3, 0x15D3F4},  // 76
    {0x15D3B3, 0x15D3B5, 0x15D3A4, 0x15D3A5},  // 77
    {0x15D405, 0x15D407, 0x15D3F3, 0x15D3F4},  // 78
    {0x15D535, 0x15D537, 0x15D536, 0x15D538},  // 79
    {0x15D592, 0x15D594, 0x15D593, 0x15D595},  // 80
    {0xE4F84, 0xE4F92, 0xE4F8B, 0xE4F99},  // 81
    {0x15D5F2, 0x15D5F4, 0x15D5F3, 0x15D5F5},  // 82
    {0x15D63B, 0x15D63D, 0x15D63C, 0x15D63E},  // 83
    {0x15D684, 0x15D686, 0x15D685, 0x15D687},  // 84
    {0x15D8FA, 0x15D8FC, 0x15D8FB, 0x15D8FD},  // 85
    {0xE4DAF, 0xE4DC3, 0xE4DBC, 0xE4DCA},  // 86
    {0xE4D87, 0xE4D9B, 0xE4D94, 0xE4DA2},  // 87
    {0x15D608, 0x15D60A, 0x15D609, 0x15D60B},  // 88
    {0x15D651, 0x15D653, 0x15D652, 0x15D654},  // 89
    {0x15D69A, 0x15D69C, 0x15D69B, 0x15D69D},  // 90
    {0x15D6E3, 0x15D6E5, 0x15D6E4, 0x15D6E6},  // 91
    {0x15D72C, 0x15D72E, 0x15D72D, 0x15D72F},  // 92
    {0x15D775, 0x15D777, 0x15D776, 0x15D778},  // 93
    {0x15D7C0, 0x15D7C2, 0x15D7C1, 0x15D7C3},  // 94
    {0x15D3C3, 0x15D3C5, 0x15D3C0, 0x15D3C1},  // 95
    {0x15D419, 0x15D41B, 0x15D416, 0x15D417},  // 96
    {0x15D3C4, 0x15D3C6, 0x15D3C0, 0x15D3C1},  // 97
    {0x15D41A, 0x15D41C, 0x15D416, 0x15D417},  // 98
    {0x15D4B9, 0x15D4BB, 0x15D4BA, 0x15D4BC},  // 99
    {0x15D48B, 0x15D48D, 0x15D48C, 0x15D48E},  // 100
    {0xE517B, 0xE518F, 0xE5188, 0xE5196},  // 101
    {0xE4E31, 0xE4E45, 0xE4E3E, 0xE4E4C},  // 102
    {0xE4E50, 0xE4E64, 0xE4E5D, 0xE4E6B},  // 103
    {0x15D7B4, 0x15D7B6, 0x15D7B5, 0x15D7B7},  // 104
    {0xE5339, 0xE5347, 0xE5340, 0xE534E},  // 105
    {0xE5366, 0xE5374, 0xE536D, 0xE537B},  // 106
    {0x15D80A, 0x15D80C, 0x15D80B, 0x15D80D},  // 107
    {0xE5439, 0xE5447, 0xE5440, 0xE544E},  // 108
    {0x15D5D6, 0x15D5D8, 0x15D5D7, 0x15D5D9},  // 109
    {0x15D5EA, 0x15D5EC, 0x15D5EB, 0x15D5ED},  // 110
    {0xE4D6A, 0xE4D78, 0xE4D71, 0xE4D7F},  // 111
    {0xE4FB1, 0xE4FBF, 0xE4FB8, 0xE4FC6},  // 112
    {0x15D911, 0x15D913, 0x15D912, 0x15D914},  // 113
    {0x15D380, 0xE52B8, 0x15D388, 0xE52BF},  // 114
    {0x15D381, 0xE52B8, 0x15D389, 0xE52BF},  // 115
    {0x15D382, 0xE52B8, 0x15D38A, 0xE52BF},  // 116
    {0x15D383, 0xE52B8, 0x15D38B, 0xE52BF},  // 117
    {0x15D384, 0xE52B8, 0x15D38C, 0xE52BF},  // 118
    {0x15D385, 0xE52B8, 0x15D38D, 0xE52BF},  // 119
    {0x15D386, 0xE52B8, 0x15D38E, 0xE52BF},  // 120
    {0x15D496, 0x15D498, 0x15D497, 0x15D499},  // 121
    {0x15D51E, 0x15D520, 0x15D51F, 0x15D521},  // 122
    {0x15D57B, 0x15D57D, 0x15D57C, 0x15D57E},  // 123
    {0x15D3DF, 0x15D3E1, 0x15D3CB, 0x15D3CC},  // 124
    {0x15D435, 0x15D437, 0x15D421, 0x15D422},  // 125
    {0x15D3E0, 0x15D3E2, 0x15D3CB, 0x15D3CC},  // 126
    {0x15D436, 0x15D438, 0x15D421, 0x15D422},  // 127
    {0x15D3E7, 0x15D3E9, 0x15D3CB, 0x15D3CC},  // 128
    {0x15D43D, 0x15D43F, 0x15D421, 0x15D422},  // 129
    {0x15D3E8, 0x15D3EA, 0x15D3CB, 0x15D3CC},  // 130
    {0x15D43E, 0x15D440, 0x15D421, 0x15D422},  // 131
    {0x15D3E3, 0x15D3E5, 0x15D3CB, 0x15D3CC},  // 132
    {0x15D439, 0x15D43B, 0x15D421, 0x15D422},  // 133
    {0x15D3E4, 0x15D3E6, 0x15D3CB, 0x15D3CC},  // 134
    {0x15D43A, 0x15D43C, 0x15D421, 0x15D422},  // 135
    {0x15D3CF, 0x15D3D1, 0x15D3C9, 0x15D3CA},  // 136
    {0x15D425, 0x15D427, 0x15D41F, 0x15D420},  // 137
    {0x15D3D0, 0x15D3D2, 0x15D3C9, 0x15D3CA},  // 138
    {0x15D426, 0x15D428, 0x15D41F, 0x15D420},  // 139
    {0x15D3D3, 0x15D3D5, 0x15D3C9, 0x15D3CA},  // 140
    {0x15D429, 0x15D42B, 0x15D41F, 0x15D420},  // 141
    {0x15D3D4, 0x15D3D6, 0x15D3C9, 0x15D3CA},  // 142
    {0x15D42A, 0x15D42C, 0x15D41F, 0x15D420},  // 143
    {0x15D3D7, 0x15D3D9, 0x15D3C9, 0x15D3CA},  // 144
    {0x15D42D, 0x15D42F, 0x15D41F, 0x15D420},  // 145
    {0x15D3D8, 0x15D3DA, 0x15D3C9, 0x15D3CA},  // 146
    {0x15D42E, 0x15D430, 0x15D41F, 0x15D420},  // 147
    {0x15D3DB, 0x15D3DD, 0x15D3C9, 0x15D3CA},  // 148
    {0x15D431, 0x15D433, 0x15D41F, 0x15D420},  // 149
    {0x15D3DC, 0x15D3DE, 0x15D3C9, 0x15D3CA},  // 150
    {0x15D432, 0x15D434, 0x15D41F, 0x15D420},  // 151
    {0x15D3B6, 0x15D3B8, 0x15D3A6, 0x15D3A7},  // 152
    {0x15D408, 0x15D40A, 0x15D3F5, 0x15D3F6},  // 153
    {0x15D3B7, 0x15D3B9, 0x15D3A6, 0x15D3A7},  // 154
    {0x15D409, 0x15D40B, 0x15D3F5, 0x15D3F6},  // 155
}}};

// Index order is the order in the LCD file, not the order in GP2.EXE: the third word lies below
// the first. Sorting these lists would swap values in files already saved.
const OneBased<std::uint32_t, 4> AuxWordOffsets = {{{0xE92FD, 0xE9311, 0xE92F2, 0xE9306}}};
// These are single bytes, unlike the words above, and the walk visits them between the two LED
// tables.
const OneBased<std::uint32_t, 4> AuxByteOffsets = {{{0xE92B7, 0xE92C8, 0xE92AB, 0xE92BD}}};
// The slots are 4 bytes apart, of which the walk reads and writes two. Entries 5 to 8 run
// downwards, from 0x139950 to 0x139944, so the offset cannot be worked out from the index by one
// step size.
const OneBased<std::uint32_t, 8> LedColourOffsets = {
    {{0x139934, 0x139938, 0x13993C, 0x139940, 0x139950, 0x13994C, 0x139948, 0x139944}}};

namespace {

// Builds the offsets of one LED set from the place of its first record. A record is 8 bytes, with
// X at its start and Y 4 bytes on.
OneBased<PointOffsets, kLedCount> LedTable(std::uint32_t base) {
  OneBased<PointOffsets, kLedCount> table;
  for (std::uint32_t n = 1; n <= kLedCount; ++n) {
    // record counts from 0, so the three skipped records are 29, 30 and 31 here. LED 29 uses
    // record 28 at base + 224, and LED 30 uses record 32 at base + 256.
    const std::uint32_t record = n <= 29 ? n - 1 : n + 2;  // records 30..32 are unused
    table[n] = {base + 8 * record, base + 4 + 8 * record};
  }
  return table;
}

// Item records are 32 bytes apart. In the main set item 1 has its X at 0x1399BC and item 2 has it
// at 0x1399DC.
OneBased<PointOffsets, kItemCount> ItemPosTable(std::uint32_t base) {
  OneBased<PointOffsets, kItemCount> table;
  for (std::uint32_t n = 1; n <= kItemCount; ++n) table[n] = {base + 32 * (n - 1), base + 4 + 32 * (n - 1)};
  return table;
}

// The same step as ItemPosTable, since place and size lie in the same records: the size bases are
// 16 bytes above the place bases, so Width is at +16 and Height at +20 from an item's X.
OneBased<SizeOffsets, kItemCount> ItemSizeTable(std::uint32_t base) {
  OneBased<SizeOffsets, kItemCount> table;
  for (std::uint32_t n = 1; n <= kItemCount; ++n) table[n] = {base + 32 * (n - 1), base + 4 + 32 * (n - 1)};
  return table;
}

// These offsets count from the start of a VLX file, not of GP2.EXE. There is no gap in this table:
// LED 29 has X at 244 + 224 = 468 and Y at 472.
OneBased<PointOffsets, kVlxLedCount> VlxTable() {
  OneBased<PointOffsets, kVlxLedCount> table;
  for (std::uint32_t n = 1; n <= kVlxLedCount; ++n) table[n] = {244 + 8 * (n - 1), 248 + 8 * (n - 1)};
  return table;
}

}  // namespace

// The second set lies 504h bytes below the main set.
const OneBased<PointOffsets, kLedCount> LedOffsets = LedTable(0x139C7C);
// These tables are filled by function calls, so code that runs in the static initialisers of
// another source file cannot count on finding them ready.
const OneBased<PointOffsets, kLedCount> LedOffsets2 = LedTable(0x139778);
const OneBased<SizeOffsets, kItemCount> ItemSizeOffsets = ItemSizeTable(0x1399CC);
const OneBased<SizeOffsets, kItemCount> ItemSizeOffsets2 = ItemSizeTable(0x1394C8);
const OneBased<PointOffsets, kItemCount> ItemPosOffsets = ItemPosTable(0x1399BC);
const OneBased<PointOffsets, kItemCount> ItemPosOffsets2 = ItemPosTable(0x1394B8);
const OneBased<PointOffsets, kVlxLedCount> VlxLedOffsets = VlxTable();

// ---------------------------------------------------------------------------
// The mask order.

namespace {

// Which value a step of the walk is at, for its printed name.
struct MaskSlot {
  // table and field point to string literals, so a slot can be copied and kept without owning any
  // text.
  const char* table;
  int entry;          // 0 for the single LcdShift
  const char* field;  // nullptr for one-value entries
};

// The two widths are also byte counts: loading moves its position on by the width and
// Gp2ExeRequiredSize adds it to an offset, so they cannot be replaced by arbitrary tags.
constexpr int kByte = 1;
constexpr int kWord = 2;

// The one place the mask order is written down. M is CockpitMask or const
// CockpitMask; visit(value, width, offset, slot) is called 969 times.
template <class M, class Visit>
void WalkMask(M& mask, Visit&& visit) {
  // The order of the visits is the layout of the LCD file, which carries no offsets or names;
  // moving a step makes existing files load into the wrong values. The steps come to 625 bytes and
  // 344 words, 625 + 2 * 344 = 1313 bytes, and the file's data size has to agree with that.
  visit(mask.LcdShift, kByte, LcdShiftOffset, MaskSlot{"LcdShift", 0, nullptr});
  // Increasing numbers matter for the export as well: where two entries share a byte the later
  // visit overwrites the earlier one, and SharedFields and MaskCheck count on the last entry
  // winning.
  for (int n = 1; n <= int(kLcdCount); ++n) {
    auto& pos = mask.LcdPos[n];
    const LcdEntryOffsets& at = LcdOffsets[n];
    visit(pos.X, kByte, at.X, MaskSlot{"LcdPos", n, "X"});
    visit(pos.DX, kByte, at.DX, MaskSlot{"LcdPos", n, "DX"});
    visit(pos.Y, kByte, at.Y, MaskSlot{"LcdPos", n, "Y"});
    visit(pos.DY, kByte, at.DY, MaskSlot{"LcdPos", n, "DY"});
  }
  for (int n = 1; n <= 4; ++n)
    visit(mask.AuxWords[n], kWord, AuxWordOffsets[n], MaskSlot{"AuxWords", n, nullptr});
  // Taking the table by auto& lets the same lambda serve a const mask and a writable one. The
  // count comes from the table itself, so the 39 LEDs and the 22 items both fit.
  auto points = [&](auto& table, const auto& offsets, const char* name) {
    for (int n = 1; n <= int(table.Count); ++n) {
      visit(table[n].X, kWord, offsets[n].X, MaskSlot{name, n, "X"});
      visit(table[n].Y, kWord, offsets[n].Y, MaskSlot{name, n, "Y"});
    }
  };
  auto sizes = [&](auto& table, const auto& offsets, const char* name) {
    for (int n = 1; n <= int(table.Count); ++n) {
      visit(table[n].Width, kWord, offsets[n].Width, MaskSlot{name, n, "Width"});
      visit(table[n].Height, kWord, offsets[n].Height, MaskSlot{name, n, "Height"});
    }
  };
  points(mask.LedPos, LedOffsets, "LedPos");
  // The four bytes stand between the two LED sets in the file, so this loop cannot be joined with
  // the one for the words above.
  for (int n = 1; n <= 4; ++n)
    visit(mask.AuxBytes[n], kByte, AuxByteOffsets[n], MaskSlot{"AuxBytes", n, nullptr});
  points(mask.LedPos2, LedOffsets2, "LedPos2");
  // Sizes come before places here, although in an item's record in GP2.EXE the place comes first.
  sizes(mask.ItemSize, ItemSizeOffsets, "ItemSize");
  sizes(mask.ItemSize2, ItemSizeOffsets2, "ItemSize2");
  points(mask.ItemPos, ItemPosOffsets, "ItemPos");
  points(mask.ItemPos2, ItemPosOffsets2, "ItemPos2");
  for (int n = 1; n <= 8; ++n)
    visit(mask.LedColours[n], kWord, LedColourOffsets[n], MaskSlot{"LedColours", n, nullptr});
}

// Gives "LcdShift", "AuxWords[3]" or "LedPos[3].X", depending on which parts the slot has.
// MaskCheck reads the table and the number back out of this text, so the brackets are more than
// decoration.
std::string SlotName(const MaskSlot& slot) {
  std::string name = slot.table;
  if (slot.entry > 0) name += "[" + std::to_string(slot.entry) + "]";
  if (slot.field) name += std::string(".") + slot.field;
  return name;
}

}  // namespace

// Gives callers outside this file the same walk with a printable name added. The pointer leads
// into the mask itself, so a visitor that writes through it changes the mask; one that only wants
// to look at a const mask has to walk a copy, as CheckWidths does.
void ForEachMaskValue(CockpitMask& mask, const std::function<void(const MaskValue&)>& visit) {
  WalkMask(mask, [&](std::int32_t& value, int width, std::uint32_t offset, const MaskSlot& slot) {
    visit(MaskValue{&value, width, offset, SlotName(slot), slot.table, slot.entry, slot.field});
  });
}

// The size is the furthest end of a value, found by walking the offsets once and then kept. Entry
// 74 has its DY at 0x15D92D, so the result is at least 0x15D92E, or 1431854 bytes. A new offset in
// the tables is taken into account without a change here.
std::uint64_t Gp2ExeRequiredSize() {
  static const std::uint64_t size = [] {
    std::uint64_t end = 0;
    const CockpitMask none;
    // The walk needs some mask to go through, but the values are ignored; only offset and width
    // count.
    WalkMask(none, [&](const std::int32_t&, int width, std::uint32_t offset, const MaskSlot&) {
      end = std::max<std::uint64_t>(end, std::uint64_t(offset) + std::uint64_t(width));
    });
    return end;
  }();
  return size;
}

// ---------------------------------------------------------------------------
// The transfers.

namespace {

// A failure that is not the operating system's: shown with its own text.
class ETransferFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void ShowFailure(const char* operation, const std::string& text) {
  Messages().ShowMessage(kErrorCaption, std::string(operation) + "\n\r\n\rError: " + text,
                         MessageKind::Error);
}

// Runs one transfer: an empty path or a failure of the file shows the
// operation's box and gives false. Anything else is a fault of the program,
// not of the file, and goes on to the standard error box.
template <class Body>
bool Transfer(const char* operation, const std::string& path, Body&& body) {
  // Checked before the body runs, so no file is opened or written for an empty name.
  if (path.empty()) {
    ShowFailure(operation, "No file name was given");
    return false;
  }
  try {
    body();
    // Reached only when the body ran to its end. The reading bodies assign the caller's mask as
    // their last step, so false means that the mask was left as it was.
    return true;
  } catch (const EInOutError& e) {
    ShowFailure(operation, e.what());
  } catch (const ETransferFailure& e) {
    ShowFailure(operation, e.what());
  } catch (const EPatchRefused& e) {
    ShowFailure(operation, e.what());
  }
  // Reached after the box has been shown, so a caller that gets false need not report the failure
  // again.
  return false;
}

// A byte, or a 16-bit word stored low byte first, as GP2.EXE and our files hold them.
std::int32_t ReadLittleEndian(const std::uint8_t* bytes, int width) {
  // The bytes are widened to int before they are joined, so no sign appears: 0x34 0x12 gives
  // 0x1234, and 0xFF 0xFF gives 65535 and not -1. A negative word therefore does not come back
  // from a file as it was.
  return width == kByte ? bytes[0] : bytes[0] | (bytes[1] << 8);
}

}  // namespace

bool LcdImport(const std::string& gp2Exe, CockpitMask& mask) {
  return Transfer("LCD Import Failed", gp2Exe, [&] {
    // Read into a copy: a failure halfway must not leave two masks mixed.
    CockpitMask read = mask;
    ByteFile file(gp2Exe, ByteFile::Mode::Read);
    WalkMask(read, [&](std::int32_t& value, int width, std::uint32_t offset, const MaskSlot&) {
      // The walk jumps about in the executable, since its order is that of the LCD file, so the
      // place has to be set before each value. Entries that share a byte read it once each and get
      // the same value.
      file.Seek(offset);
      value = width == kByte ? file.ReadByte() : file.ReadWord();
    });
    file.Close();
    // Only LcdPos is touched, so normalising after the whole walk is the same
    // as right after the LcdPos bytes.
    NormaliseLcdPos(read);
    // The caller's mask changes in this one step, after the last read and the carry from DY into
    // Y.
    mask = read;
  });
}

bool LcdExport(const std::string& gp2Exe, const CockpitMask& mask) {
  return Transfer("LCD Export Failed", gp2Exe, [&] {
    // The whole mask goes into a copy of the file in memory, and the file is
    // replaced only when that copy is complete: never half a mask.
    PatchExecutable(gp2Exe, [&](std::vector<std::uint8_t>& image) {
      // A file that short is not the game's executable; writing past its
      // end would have grown it.
      if (image.size() < Gp2ExeRequiredSize())
        throw ETransferFailure("File is too short to be GP2.EXE: it has " + std::to_string(image.size()) +
                               " bytes, " + std::to_string(Gp2ExeRequiredSize()) +
                               " bytes are required");
      // Words in 4-byte slots: only the low two bytes are written, the upper
      // two keep whatever the game put there.
      WalkMask(mask, [&](const std::int32_t& value, int width, std::uint32_t offset, const MaskSlot&) {
        // The required size checked above covers the highest offset and its width, so these
        // indices stay inside the image. The cast keeps the low 8 bits: 300 is written as 44,
        // which is what CheckMask shows as the stored value.
        image[offset] = static_cast<std::uint8_t>(value);
        // The high byte follows the low one: 0x1234 is written as 0x34, 0x12.
        if (width == kWord) image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
      });
    });
  });
}

bool MaskFileLoad(const std::string& lcdFile, CockpitMask& mask) {
  return Transfer("File Load Failed", lcdFile, [&] {
    // Holds the values but not the reserved block that MaskFileSave adds behind them; that block
    // is not read.
    std::uint8_t bytes[kLcdFileDataSize];
    ByteFile file(lcdFile, ByteFile::Mode::Read);
    file.Read(bytes, sizeof bytes);  // a shorter file: "Read beyond end of file"
    file.Close();
    // LcdPos is taken as stored; an LCD file is not normalised.
    CockpitMask read = mask;
    // The position in the file is not stored anywhere; it is the sum of the widths visited so far.
    // The first word, AuxWords[1], therefore starts at 1 + 4 * 155 = 621.
    std::size_t at = 0;
    WalkMask(read, [&](std::int32_t& value, int width, std::uint32_t, const MaskSlot&) {
      value = ReadLittleEndian(bytes + at, width);
      at += std::size_t(width);
    });
    // A DY of 8 or more from the file arrives here unchanged, and CheckFinePlaces reports it.
    mask = read;
  });
}

bool MaskFileSave(const std::string& lcdFile, const CockpitMask& mask) {
  return Transfer("File Save Failed", lcdFile, [&] {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kLcdFileSize);
    WalkMask(mask, [&](const std::int32_t& value, int width, std::uint32_t, const MaskSlot&) {
      // Values are cut to their width as in the export, so a byte value of 300 is saved as 44 and
      // loads again as 44. The offset parameter is unused because the position follows from the
      // order of the pushes.
      bytes.push_back(static_cast<std::uint8_t>(value));
      if (width == kWord) bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    });
    // The values have been pushed by now, and this fills the rest of the file with zeros up to its
    // fixed size.
    bytes.resize(kLcdFileSize, 0);  // the reserved block
    // A temporary beside the file, renamed over it when complete: a failed
    // save never destroys the file that was there.
    WriteFileReplacing(lcdFile, bytes);
  });
}

bool VlxFileImport(const std::string& vlxFile, CockpitMask& mask) {
  return Transfer("VLX File Import Failed", vlxFile, [&] {
    // The offset of the first LED's X. The part of the file before it is skipped and not looked
    // at.
    constexpr std::uint32_t first = 244;
    // The last Y starts at 248 + 8 * 28 = 472 and is 2 bytes long, so end is 474 and the buffer
    // holds 474 - 244 = 230 bytes.
    constexpr std::uint32_t end = 248 + 8 * (kVlxLedCount - 1) + 2;  // one past offset 473
    std::uint8_t bytes[end - first];
    ByteFile file(vlxFile, ByteFile::Mode::Read);
    file.Seek(first);
    file.Read(bytes, sizeof bytes);
    file.Close();
    // Only LedPos 1 to 29 change, and only once every byte was read.
    CockpitMask read = mask;
    for (std::size_t n = 1; n <= kVlxLedCount; ++n) {
      // VlxLedOffsets counts from the start of the file and the buffer from first: the X of LED 2
      // is at 252 in the file and at 8 in the buffer.
      read.LedPos[n].X = ReadLittleEndian(bytes + (VlxLedOffsets[n].X - first), kWord);
      read.LedPos[n].Y = ReadLittleEndian(bytes + (VlxLedOffsets[n].Y - first), kWord);
    }
    // LEDs 30 to 39, the second LED set and the rest of the mask come through from the copy with
    // their old values.
    mask = read;
  });
}

bool Gp2Restore(const std::string& gp2Exe) {
  return Transfer("Restore Failed", gp2Exe, [&] {
    const std::string backup = BackupFileName(gp2Exe);
    // Asked first, so that a missing backup is reported with both names and before GP2.EXE is
    // touched.
    if (KindOf(backup) == FileKind::Missing)
      throw ETransferFailure("There is no backup of " + gp2Exe + ": " + backup +
                             " does not exist. Nothing was changed.");
    // Only the file is put back. The mask in memory keeps its values, so it can differ from
    // GP2.EXE until it is imported again.
    RestoreFromBackup(gp2Exe);
  });
}

// Only puts the sentence together and looks at no file, so it is true only after Gp2Restore has
// returned true for the same path.
std::string Gp2RestoredText(const std::string& gp2Exe) {
  return gp2Exe + " was restored from " + BackupFileName(gp2Exe) + ".";
}

// These overloads pass the shared mask on. The imports and the load replace its values on success,
// while the export and the save only read it.
bool LcdImport(const std::string& gp2Exe) { return LcdImport(gp2Exe, Mask()); }
bool LcdExport(const std::string& gp2Exe) { return LcdExport(gp2Exe, Mask()); }
bool MaskFileLoad(const std::string& lcdFile) { return MaskFileLoad(lcdFile, Mask()); }
bool MaskFileSave(const std::string& lcdFile) { return MaskFileSave(lcdFile, Mask()); }
bool VlxFileImport(const std::string& vlxFile) { return VlxFileImport(vlxFile, Mask()); }
