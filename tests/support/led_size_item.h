// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which item's size each LED outline takes, read off the two name tables by
// rule, so that a test does not take its expectation from LedSizeItem itself.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "mask/lcdinout.h"

namespace led_size_detail {

inline bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The words of a name in lower case and sorted: "Left Rear Wheel" and
// "Wheel Rear Left" name the same thing.
inline std::vector<std::string> Words(const std::string& name) {
  std::istringstream in(name);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  return words;
}

}  // namespace led_size_detail

// The item (1..22) whose size LED `led` (1..39) takes, or 0 when no item or
// more than one item fits the rules.
inline std::size_t SizeItemFromNames(std::size_t led) {
  using namespace led_size_detail;
  const std::string name = LedNames[led];
  // The seven aid LEDs sit in the aid buttons, the three detail LEDs in the
  // detail level; the RPM, warning, driver level and human/computer LEDs
  // all share the engine RPM item's size; every other LED has an item of
  // its own name.
  const std::string item = name.rfind("Aid ", 0) == 0  ? "Aid Buttons"
                           : EndsWith(name, " Detail")  ? "Detail Level"
                           : name == "Damage"           ? "Car Damage"
                           : EndsWith(name, " LED")     ? "Engine RTM"
                                                        : name;
  std::size_t found = 0;
  for (std::size_t n = 1; n <= kItemCount; ++n) {
    if (Words(ItemNames[n]) != Words(item)) continue;
    if (found) return 0;
    found = n;
  }
  return found;
}
