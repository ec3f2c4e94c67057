// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small LED pictures of the cockpit options: a lit LED in green, amber or
// red, an unlit one, and the dark panel the preview LEDs sit on. Drawn once
// with radial gradients, so they read as round, domed lamps.
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <vector>

class LedPicture {
 public:
  enum class Colour { Green, Amber, Red, Unlit };

  static constexpr int Size = 11;

  // An 11 x 11 LED, transparent outside its round body.
  static const QPixmap& Led(Colour colour);

  // A dark panel of `size` with an unlit LED at each of `sockets` (top-left
  // corners of 11 x 11 LEDs), so a hidden preview LED shows as dark.
  static QPixmap Background(QSize size, const std::vector<QPoint>& sockets);
};
