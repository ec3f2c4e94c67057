// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/DemoCockpit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace {

// ---- The table: where every element of the demo cockpit stands -------------

// Item boxes: the top strip of the dashboard holds the displays, the left
// side pod the damage diagram of items 12 to 21 (a car seen from above).
const DemoRect kItems[kItemCount] = {
    {306, 276, 14, 10},  // 1 Aid Buttons
    {268, 262, 26, 34},  // 2 Gear
    {244, 268, 18, 24},  // 3 Suggested gear
    {326, 275, 12, 12},  // 4 Engine RTM
    {370, 275, 30, 12},  // 5 Opposition Strength
    {404, 275, 30, 12},  // 6 Pit Indicator
    {346, 275, 14, 12},  // 7 Detail Level
    {438, 275, 30, 12},  // 8 Car Damage
    {96, 290, 60, 14},   // 9 Font
    {164, 284, 56, 20},  // 10 Replay Logo
    {482, 284, 56, 20},  // 11 Realisator Logo
    {10, 318, 40, 8},    // 12 Front Wing
    {14, 394, 32, 8},    // 13 Rear Wing
    {8, 376, 8, 14},     // 14 Wheel Rear Left
    {44, 376, 8, 14},    // 15 Wheel Rear Right
    {8, 330, 8, 14},     // 16 Wheel Front Left
    {44, 330, 8, 14},    // 17 Wheel Front Right
    {20, 348, 6, 10},    // 18 Middle Left Front
    {20, 362, 6, 10},    // 19 Middle Left Rear
    {34, 348, 6, 10},    // 20 Middle Right Front
    {34, 362, 6, 10},    // 21 Middle Right Rear
    {546, 290, 28, 20},  // 22 Black flag
};

// LED lamps, each the size of its item (LedSizeItem).
const MaskPoint kLeds[kLedCount] = {
    {238, 432}, {262, 432}, {286, 432}, {310, 432}, {334, 432}, {358, 432}, {382, 432},  // 1-7 aids
    {109, 392},                                                                         // 8 gear, in the rev counter
    {509, 396},                                                                         // 9 suggested gear, in the speedometer
    {234, 304}, {256, 304}, {278, 304}, {300, 304},                                     // 10-13 RPM
    {322, 304}, {344, 304}, {366, 304}, {388, 304},                                     // 14-17 warning
    {204, 326}, {204, 343}, {204, 360}, {204, 377}, {204, 394}, {204, 411},             // 18-23 levels
    {420, 380},                                                                         // 24 opposition
    {420, 396},                                                                         // 25 pit
    {424, 328}, {424, 344}, {424, 360},                                                 // 26-28 detail
    {420, 412},                                                                         // 29 damage
    // 30-39: the right side pod's damage diagram.
    {590, 318}, {594, 394}, {588, 376}, {624, 376}, {588, 330}, {624, 330},
    {600, 348}, {600, 362}, {614, 348}, {614, 362},
};

// The LCD: three columns of five characters on five text lines. Every line
// starts on a whole column and a whole row (DX and DY 0), so entries that
// share a byte in GP2.EXE still land on the grid whichever entry wrote last.
const DemoRect kLcdPanel = {226, 320, 188, 104};
constexpr int kLcdColumns[] = {23, 29, 35};       // X: left edges 230, 290, 350
constexpr int kLcdRows[] = {36, 37, 38, 39, 40};  // Y: top edges 326, 345, 364, 383, 402
const char* const kLcdWords[] = {"LAP 3", "FUEL", "BEST", "TIME", "POS 4", "SPLIT", "KPH",  "PIT",
                                 "TYRES", "STOPS", "GAP",  "CAR 7", "LAPS", "SETUP", "READY"};

// ---- The palette --------------------------------------------------------------

enum : std::uint8_t {
  kSky = 0,         // 0..23, top to horizon
  kGrass = 24,      // 24..35
  kRoad = 36,       // 36..47
  kBody = 48,       // 48..79, dark to light
  kFace = 80,       // 80..87, gauge faces, dark to light
  kSilver = 88,     // 88..95
  kWhite = 96,
  kNeedle = 97,
  kLcdFrame = 105,
  kLampGreen = 110,  // three shades each: rim-side, lit, highlight
  kLampAmber = 113,
  kLampRed = 116,
  kLampBlue = 119,
  kItemFace = 130,  // 130..133
  kCarBody = 142,
  kAccent = 150,
  kKerbRed = 151,
  kKerbWhite = 152,
};

PcxColour Mix(PcxColour a, PcxColour b, int step, int steps) {
  auto mix = [&](int x, int y) { return static_cast<std::uint8_t>(x + (y - x) * step / std::max(1, steps - 1)); };
  return {mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue)};
}

std::array<PcxColour, 256> DemoPalette() {
  std::array<PcxColour, 256> p{};
  auto ramp = [&](int first, int count, PcxColour from, PcxColour to) {
    for (int i = 0; i < count; ++i) p[static_cast<std::size_t>(first + i)] = Mix(from, to, i, count);
  };
  ramp(kSky, 24, {58, 96, 176}, {196, 214, 236});
  ramp(kGrass, 12, {40, 96, 40}, {82, 150, 62});
  ramp(kRoad, 12, {92, 92, 98}, {128, 128, 134});
  ramp(kBody, 32, {14, 14, 18}, {86, 86, 96});
  ramp(kFace, 8, {6, 6, 10}, {38, 38, 48});
  ramp(kSilver, 8, {110, 112, 120}, {236, 236, 244});
  p[kWhite] = {240, 240, 236};
  p[kNeedle] = {236, 48, 28};
  ramp(kDemoLcdGroundFirst, 4, {118, 150, 84}, {146, 176, 98});
  p[kDemoLcdInk] = {28, 44, 24};
  p[kLcdFrame] = {8, 8, 8};
  const PcxColour lamps[][3] = {{{0, 70, 0}, {40, 200, 60}, {190, 255, 190}},
                                {{90, 50, 0}, {240, 160, 20}, {255, 230, 160}},
                                {{80, 0, 0}, {220, 30, 30}, {255, 170, 160}},
                                {{0, 20, 80}, {40, 110, 230}, {170, 210, 255}}};
  for (int lamp = 0; lamp < 4; ++lamp)
    for (int shade = 0; shade < 3; ++shade) p[static_cast<std::size_t>(kLampGreen + 3 * lamp + shade)] = lamps[lamp][shade];
  ramp(kItemFace, 4, {10, 14, 24}, {34, 42, 60});
  p[kDemoItemRim] = {176, 182, 194};
  p[kDemoLedRim] = {0, 0, 0};
  p[kCarBody] = {70, 72, 84};
  p[kAccent] = {200, 24, 30};
  p[kKerbRed] = {210, 30, 30};
  p[kKerbWhite] = {236, 236, 236};
  return p;
}

// ---- Drawing ------------------------------------------------------------------

// 3 x 5 glyphs, one row a digit of three bits, the top row first.
const std::map<char, const char*> kGlyphs = {
    {'0', "75557"}, {'1', "26227"}, {'2', "71747"}, {'3', "71717"}, {'4', "55711"},
    {'5', "74717"}, {'6', "74757"}, {'7', "71222"}, {'8', "75757"}, {'9', "75717"},
    {'A', "25755"}, {'B', "65656"}, {'C', "74447"}, {'D', "65556"}, {'E', "74647"}, {'F', "74644"},
    {'G', "74557"}, {'H', "55755"}, {'I', "72227"}, {'K', "56465"}, {'L', "44447"},
    {'M', "57755"}, {'N', "65555"}, {'O', "75557"}, {'P', "65644"}, {'R', "65655"},
    {'S', "74717"}, {'T', "72222"}, {'U', "55557"}, {'V', "55552"}, {'Y', "55222"}, {'-', "00700"},
};

class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kDemoWidth * kDemoHeight), 0) {}

  void Put(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < kDemoWidth && y >= 0 && y < kDemoHeight)
      pixels_[static_cast<std::size_t>(y * kDemoWidth + x)] = colour;
  }
  void Fill(const DemoRect& r, std::uint8_t colour) {
    for (int y = r.Y; y < r.Y + r.Height; ++y)
      for (int x = r.X; x < r.X + r.Width; ++x) Put(x, y, colour);
  }
  void Frame(const DemoRect& r, std::uint8_t colour) {
    for (int x = r.X; x < r.X + r.Width; ++x) {
      Put(x, r.Y, colour);
      Put(x, r.Y + r.Height - 1, colour);
    }
    for (int y = r.Y; y < r.Y + r.Height; ++y) {
      Put(r.X, y, colour);
      Put(r.X + r.Width - 1, y, colour);
    }
  }
  // A disc or ring: every pixel whose centre lies from `inner` to `outer`
  // away, coloured by `shade` (dx, dy from the centre).
  template <class Shade>
  void Ring(int cx, int cy, double inner, double outer, Shade shade) {
    const int r = static_cast<int>(std::ceil(outer));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const double d = std::sqrt(double(dx * dx + dy * dy));
        if (d >= inner && d <= outer) Put(cx + dx, cy + dy, shade(dx, dy, d));
      }
  }
  // A line `width` pixels thick, from (x0, y0) to (x1, y1).
  void Line(double x0, double y0, double x1, double y1, double width, std::uint8_t colour) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    const int steps = static_cast<int>(length * 2) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
      Ring(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), 0, width / 2,
           [&](int, int, double) { return colour; });
    }
  }
  void Text(int x, int y, const std::string& text, int scale, std::uint8_t colour) {
    for (char c : text) {
      const auto glyph = kGlyphs.find(c);
      if (glyph != kGlyphs.end())
        for (int row = 0; row < 5; ++row)
          for (int column = 0; column < 3; ++column)
            if ((glyph->second[row] - '0') & (4 >> column))
              Fill({x + column * scale, y + row * scale, scale, scale}, colour);
      x += 4 * scale;
    }
  }
  std::vector<std::uint8_t> Take() { return std::move(pixels_); }

 private:
  std::vector<std::uint8_t> pixels_;
};

int Clamp(int value, int low, int high) { return std::min(high, std::max(low, value)); }

// The dashboard's top edge: a flat arch, highest in the middle.
int DashTop(int x) {
  const double t = (x - 320) / 320.0;
  return 258 + static_cast<int>(40 * t * t);
}

void DrawScene(Canvas& c) {
  constexpr int horizon = 150;
  for (int y = 0; y < kDemoHeight; ++y)
    for (int x = 0; x < kDemoWidth; ++x) {
      std::uint8_t colour;
      if (y < horizon) {
        colour = static_cast<std::uint8_t>(kSky + y * 24 / horizon);
      } else {
        // The track runs straight ahead, widening towards the car; kerbs
        // of red and white line its edges.
        const double t = (y - horizon) / double(kDemoHeight - horizon);
        const double half = 18 + 520 * t, centre = 320;
        const double off = std::abs(x - centre);
        const int depth = Clamp(static_cast<int>(t * 12), 0, 11);
        if (off < half)
          colour = static_cast<std::uint8_t>(kRoad + depth);
        else if (off < half + 4 + 14 * t)
          colour = (static_cast<int>(std::log(1 + (y - horizon)) * 9) % 2) ? kKerbRed : kKerbWhite;
        else
          colour = static_cast<std::uint8_t>(kGrass + depth);
      }
      c.Put(x, y, colour);
    }
}

void DrawDashboard(Canvas& c) {
  for (int x = 0; x < kDemoWidth; ++x) {
    // The side pods rise higher than the dash, with a slanted top.
    const int pod = x < 62 ? 226 + x / 3 : x >= 578 ? 226 + (639 - x) / 3 : kDemoHeight;
    const int top = std::min(DashTop(x), pod);
    for (int y = top; y < kDemoHeight; ++y) {
      // Lighter near the top edge, darker towards the driver; a fine weave
      // of carbon fibre.
      const int shade = Clamp(24 - (y - top) / 5, 2, 29) + (((x / 2) + (y / 2)) % 2);
      c.Put(x, y, static_cast<std::uint8_t>(kBody + shade));
    }
    c.Put(x, top, static_cast<std::uint8_t>(kSilver + 6));
    c.Put(x, top + 1, static_cast<std::uint8_t>(kSilver + 2));
    if (pod > DashTop(x)) {
      c.Put(x, top + 4, kAccent);
      c.Put(x, top + 5, kAccent);
    }
  }
  // The seams between the pods and the dash.
  for (int y = 240; y < kDemoHeight; ++y) {
    c.Put(62, y, kBody);
    c.Put(577, y, kBody);
  }
}

void DrawGauge(Canvas& c, int cx, int cy, const std::string& label, double needleDegrees) {
  constexpr double r = 64;
  c.Ring(cx, cy, r - 5, r, [](int dx, int dy, double) {
    return static_cast<std::uint8_t>(kSilver + Clamp(4 - (dx + dy) / 24, 0, 7));  // lit from the top left
  });
  c.Ring(cx, cy, 0, r - 5, [&](int, int, double d) {
    return static_cast<std::uint8_t>(kFace + Clamp(static_cast<int>(7 - d / 9), 0, 7));
  });
  // Ticks on 270 degrees, from the lower left round to the lower right.
  for (int tick = 0; tick <= 27; ++tick) {
    const double a = (225 - tick * 10) * std::numbers::pi / 180;
    const bool major = tick % 3 == 0;
    const double from = major ? r - 18 : r - 12;
    c.Line(cx + from * std::cos(a), cy - from * std::sin(a), cx + (r - 8) * std::cos(a),
           cy - (r - 8) * std::sin(a), major ? 2.2 : 1.2, tick >= 24 ? kNeedle : kWhite);
  }
  c.Text(cx - static_cast<int>(label.size()) * 4 + 1, cy - 34, label, 2, kWhite);
  const double a = needleDegrees * std::numbers::pi / 180;
  c.Line(cx, cy, cx + (r - 14) * std::cos(a), cy - (r - 14) * std::sin(a), 2.6, kNeedle);
  c.Ring(cx, cy, 0, 5, [](int dx, int dy, double) {
    return static_cast<std::uint8_t>(kSilver + Clamp(4 - (dx + dy), 0, 7));
  });
}

void DrawLcd(Canvas& c, const CockpitMask& mask) {
  c.Fill({kLcdPanel.X - 3, kLcdPanel.Y - 3, kLcdPanel.Width + 6, kLcdPanel.Height + 6}, kLcdFrame);
  for (int y = kLcdPanel.Y; y < kLcdPanel.Y + kLcdPanel.Height; ++y)
    c.Fill({kLcdPanel.X, y, kLcdPanel.Width, 1},
           static_cast<std::uint8_t>(kDemoLcdGroundLast - (y - kLcdPanel.Y) * 4 / kLcdPanel.Height));
  // A word at every place an LCD text position stands, in the order the
  // places first come up.
  std::map<std::pair<int, int>, std::size_t> words;
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    const int left = LcdMarkerLeft(mask.LcdPos[n]);
    const int top = LcdMarkerTop(mask.LcdPos[n], mask.LcdShift);
    const auto [at, added] = words.emplace(std::pair{left, top}, words.size());
    if (added) c.Text(left + 2, top + 3, kLcdWords[at->second % std::size(kLcdWords)], 2, kDemoLcdInk);
  }
}

DemoRect Rect(const MaskPoint& at, const MaskSize& size) { return {at.X, at.Y, size.Width, size.Height}; }

// What an item's display shows, small, when there is room inside its rim.
struct ItemFace {
  const char* text;
  int scale;
};
ItemFace FaceOf(std::size_t item) {
  switch (item) {
    case 2: return {"N", 3};
    case 3: return {"5", 2};
    case 5: return {"OPP", 1};
    case 6: return {"PIT", 1};
    case 8: return {"DMG", 1};
    case 9: return {"ABC123", 1};
    case 10: return {"REPLAY", 1};
    case 11: return {"VELMORA", 1};
    default: return {"", 1};
  }
}

void DrawItem(Canvas& c, std::size_t item, const DemoRect& r) {
  for (int y = r.Y + 1; y < r.Y + r.Height - 1; ++y)
    c.Fill({r.X + 1, y, r.Width - 2, 1}, static_cast<std::uint8_t>(kItemFace + (y - r.Y) * 4 / r.Height));
  const ItemFace face = FaceOf(item);
  const int width = static_cast<int>(std::string(face.text).size()) * 4 * face.scale - face.scale;
  const int height = 5 * face.scale;
  if (width > 0 && width <= r.Width - 4 && height <= r.Height - 4)
    c.Text(r.X + (r.Width - width) / 2, r.Y + (r.Height - height) / 2, face.text, face.scale,
           static_cast<std::uint8_t>(kSilver + 5));
  if (item == 22 && r.Width >= 10 && r.Height >= 10) {  // the black flag on its pole
    c.Fill({r.X + 5, r.Y + 3, 1, r.Height - 6}, static_cast<std::uint8_t>(kSilver + 4));
    c.Fill({r.X + 6, r.Y + 3, r.Width - 11, (r.Height - 6) * 2 / 3}, kDemoLedRim);
  }
  c.Frame(r, kDemoItemRim);
}

std::uint8_t LampOf(std::size_t led) {
  switch (led) {
    case 10: case 11: return kLampGreen;   // RPM 1, 2
    case 12: return kLampAmber;            // RPM 3
    case 13: return kLampRed;              // RPM 4
    case 14: case 15: return kLampRed;     // warnings
    case 16: case 17: return kLampAmber;
    case 8: case 9: return kLampBlue;      // gear windows
    default:
      return led >= 18 && led <= 23 ? kLampAmber : led >= 30 ? kLampRed : kLampGreen;
  }
}

void DrawLed(Canvas& c, const DemoRect& r, std::uint8_t lamp) {
  c.Fill(r, lamp);
  c.Fill({r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2}, static_cast<std::uint8_t>(lamp + 1));
  c.Fill({r.X + 2, r.Y + 2, std::max(1, r.Width / 3), std::max(1, r.Height / 4)}, static_cast<std::uint8_t>(lamp + 2));
  c.Frame(r, kDemoLedRim);
}

// The car of a damage diagram: a body between the wheels and wings.
void DrawCarBody(Canvas& c, int left) {
  c.Fill({left + 12, 326, 24, 68}, kCarBody);
  c.Fill({left + 18, 322, 12, 4}, kCarBody);
}

}  // namespace

DemoRect DemoLcdPanel() { return kLcdPanel; }

CockpitMask DemoMask() {
  CockpitMask mask;
  for (std::size_t n = 1; n <= kItemCount; ++n) {
    const DemoRect& r = kItems[n - 1];
    mask.ItemPos[n] = {r.X, r.Y};
    mask.ItemSize[n] = {r.Width, r.Height};
  }
  for (std::size_t n = 1; n <= kLedCount; ++n) mask.LedPos[n] = kLeds[n - 1];
  constexpr std::size_t slots = std::size(kLcdColumns) * std::size(kLcdRows);
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    const std::size_t slot = (n - 1) % slots;
    mask.LcdPos[n] = {kLcdColumns[slot % std::size(kLcdColumns)], 0,
                      kLcdRows[slot / std::size(kLcdColumns)], 0};
  }
  // The second set lies apart in GP2.EXE; the demo keeps the same places there.
  mask.LedPos2 = mask.LedPos;
  mask.ItemPos2 = mask.ItemPos;
  mask.ItemSize2 = mask.ItemSize;
  // RPM rows 4, 3, 2, 1, then warning LEDs 1 to 4: as DemoOptions has them.
  const CockpitOptions options = DemoOptions();
  for (int row = 4; row >= 1; --row) mask.LedColours[static_cast<std::size_t>(5 - row)] = options.RpmLedCode(row);
  for (int led = 1; led <= 4; ++led) mask.LedColours[static_cast<std::size_t>(4 + led)] = options.WarningLedCode(led);

  // Through the stand-in and back, so shared bytes hold what an import reads.
  std::vector<std::uint8_t> image = DemoGp2Exe(mask, options);
  CockpitMask read;
  ForEachMaskValue(read, [&](const MaskValue& v) {
    *v.value = v.width == 1 ? image[v.offset] : image[v.offset] | image[v.offset + 1] << 8;
  });
  NormaliseLcdPos(read);
  return read;
}

CockpitOptions DemoOptions() {
  CockpitOptions o;
  o.AidMasks = {0x7F, 0x37, 0x32, 0x10, 0x00};  // Rookie .. Ace
  o.Fuel = FuelState::Off;
  o.RpmLedCode(1) = kLedGreen;
  o.RpmLedCode(2) = kLedGreen;
  o.RpmLedCode(3) = kLedAmber;
  o.RpmLedCode(4) = kLedRed;
  o.WarningLedCode(1) = kLedRed;
  o.WarningLedCode(2) = kLedRed;
  o.WarningLedCode(3) = kLedAmber;
  o.WarningLedCode(4) = kLedAmber;
  o.RpmValue(1) = 11000;
  o.RpmValue(2) = 11800;
  o.RpmValue(3) = 12600;
  o.RpmValue(4) = 13400;
  return o;
}

IndexedPicture DrawDemoCockpit(const CockpitMask& mask) {
  Canvas c;
  DrawScene(c);
  DrawDashboard(c);
  DrawGauge(c, 122, 378, "RPM", 160);
  DrawGauge(c, 518, 378, "KPH", 200);
  DrawLcd(c, mask);
  DrawCarBody(c, 0);
  DrawCarBody(c, 580);
  for (std::size_t n = 1; n <= kItemCount; ++n) DrawItem(c, n, Rect(mask.ItemPos[n], mask.ItemSize[n]));
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    const DemoRect r = Rect(mask.LedPos[n], mask.ItemSize[static_cast<std::size_t>(LedSizeItem[n])]);
    DrawLed(c, r, LampOf(n));
    // The gear windows show a gear, the suggested one a smaller digit.
    if (n == 8 && r.Width >= 14 && r.Height >= 22) c.Text(r.X + (r.Width - 12) / 2 + 1, r.Y + (r.Height - 20) / 2, "3", 4, kWhite);
    if (n == 9 && r.Width >= 8 && r.Height >= 12) c.Text(r.X + (r.Width - 6) / 2 + 1, r.Y + (r.Height - 10) / 2, "4", 2, kWhite);
  }

  IndexedPicture picture;
  picture.Width = kDemoWidth;
  picture.Height = kDemoHeight;
  picture.Pixels = c.Take();
  picture.Palette = DemoPalette();
  return picture;
}

std::vector<std::uint8_t> DemoGp2Exe(const CockpitMask& mask, const CockpitOptions& options) {
  std::vector<std::uint8_t> image(kDemoGp2Size, 0);
  image[0] = 'M';
  image[1] = 'Z';
  auto word = [&](std::uint32_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) image.at(at + static_cast<std::uint32_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
  };
  // In mask order, as an export writes them: a shared byte keeps the later value.
  CockpitMask copy = mask;
  ForEachMaskValue(copy, [&](const MaskValue& v) { word(v.offset, static_cast<std::uint32_t>(*v.value), v.width); });
  for (int level = 0; level < kAidLevelCount; ++level)
    word(AidMaskOffset(level), options.AidMasks[static_cast<std::size_t>(level)] & 0x7F, 1);
  word(kFuelSwitchOffset, FuelByte(options.Fuel == FuelState::On), 1);
  for (int i = 0; i < kOptionLedCount; ++i)
    word(LedCodeOffset(i), static_cast<std::uint32_t>(options.LedCodes[static_cast<std::size_t>(i)]), 1);
  for (int i = 0; i < kRpmCount; ++i)
    word(StoredRpmOffset(i), static_cast<std::uint32_t>(StoredRpm(options.Rpm[static_cast<std::size_t>(i)])), 4);
  return image;
}
