// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo cockpit: a 640 x 480 picture of our own drawing, the mask whose
// outlines stand on its drawn elements, cockpit option values, and a
// stand-in GP2.EXE that holds them. One table places every element; the
// mask is made from it and the picture is drawn from the mask, so picture
// and mask cannot drift apart.
#include <cstdint>
#include <vector>

#include "mask/lcdinout.h"
#include "options/cockpitoptions.h"
#include "picture/PcxWriter.h"

inline constexpr int kDemoWidth = 640;
inline constexpr int kDemoHeight = 480;

struct DemoRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// Palette indices a test can look for: every item box and every LED lamp is
// framed by a one-pixel rim of its own colour, and the LCD panel's ground.
inline constexpr std::uint8_t kDemoItemRim = 140;
inline constexpr std::uint8_t kDemoLedRim = 141;
inline constexpr std::uint8_t kDemoLcdGroundFirst = 100;  // 100..103, a gradient
inline constexpr std::uint8_t kDemoLcdInk = 104;
inline constexpr std::uint8_t kDemoLcdGroundLast = 103;

// The LCD panel, the ground every LCD text position stands on.
DemoRect DemoLcdPanel();

// The demo mask as GP2.EXE hands it back: entries that share a byte in
// GP2.EXE hold the same value, so importing the stand-in gives exactly this.
CockpitMask DemoMask();

// Driver aids falling from all seven at "Rookie" to none at "Ace", the fuel
// display off, green-green-amber-red RPM LEDs.
CockpitOptions DemoOptions();

// The picture, drawn with the elements where `mask` puts them.
IndexedPicture DrawDemoCockpit(const CockpitMask& mask);

// The stand-in GP2.EXE: 1,500,000 bytes, the "MZ" of a DOS executable, the
// mask and the option values at their offsets, zeros everywhere else.
inline constexpr std::size_t kDemoGp2Size = 1500000;
std::vector<std::uint8_t> DemoGp2Exe(const CockpitMask& mask, const CockpitOptions& options);
