// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cockpit mask as text, one "Name value" line per value in mask order
// ("LcdPos[12].X 30"), as modders share it and keep it in version control:
// writing it, reading it back (all of it, or any part to lay over a mask),
// and comparing two masks element by element.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mask/lcdinout.h"

// The element a value belongs to, as the user sees it: "LCD 34 Current lap
// in race data", "LED 12 RPM 3 LED", "Item 2 Gear" (ItemPos and ItemSize
// together). The tables no window shows keep their own names ("LedPos2 12",
// "AuxWords 2"), as do "LcdShift" and "LedColours 3".
std::string MaskElementName(const char* table, int entry);

// The 969 lines, in mask order. With `comments`, each element's values are
// preceded by a "# " line with its name, which a reader skips.
std::string MaskText(const CockpitMask& mask, bool comments = false);

// A line of a mask text that cannot be taken: what() is "line N: ..." and
// names the value.
class EMaskTextError : public std::runtime_error {
 public:
  EMaskTextError(std::size_t line, const std::string& text);
  std::size_t Line;
};

// The values one text gives, by their place in mask order. Each fits its
// stored width (a byte 0..255, a word 0..65535), so an LCD file holds it as
// written and reads it back the same.
struct MaskTextValues {
  std::array<std::int32_t, kMaskValueCount> value{};
  std::array<std::size_t, kMaskValueCount> line{};  // where each was given; 0: not given
  std::size_t lines = 0;                            // lines read

  bool Given(std::size_t index) const { return line[index] != 0; }
  // Throws EMaskTextError naming the first name that is not given, at the
  // line after the last.
  void RequireEveryName() const;
  // The given values replace those of `mask`; the rest stay.
  void ApplyTo(CockpitMask& mask) const;
};

// Reads a mask text, taking bytes from `read` (which fills up to `size`
// bytes and returns how many, 0 at the end). Lines may come in any order;
// blank lines, lines that begin with '#', blanks around the name and the
// value and a CR before the line feed are ignored. A repeated or unknown
// name, a value that is no decimal number or does not fit, or a line longer
// than kMaskTextLongestLine throws EMaskTextError at once: memory stays
// bounded whatever the input, and time linear in its length.
inline constexpr std::size_t kMaskTextLongestLine = 4096;
MaskTextValues ReadMaskText(const std::function<std::size_t(char* buffer, std::size_t size)>& read);
MaskTextValues ReadMaskText(const std::string& text);
// The same from a file; failures of the file throw EInOutError.
MaskTextValues ReadMaskTextFile(const std::string& path);

// What a file that may hold a mask is, told apart by its content: a file of
// an LCD file's size is an LCD file (also when its first values read "MZ"),
// else "MZ" at the start is GP2.EXE, else a file under 4 KiB that holds a
// NUL byte is an LCD file of another length (a whole text dump is far
// longer), and anything else is taken for text.
// Throws EInOutError when it cannot be read.
enum class MaskFileKind { Gp2Exe, LcdFile, Text };
MaskFileKind KindOfMaskFile(const std::string& path);

// One line per element whose values differ between `a` and `b`, in the
// order LcdShift, LCD, LED, Item, then the hidden tables:
// "Item 2 Gear: X 100 → 104, Width 20 → 22". With `all`, every element,
// and the fields that did not change too ("Y 50").
std::vector<std::string> MaskDifferences(const CockpitMask& a, const CockpitMask& b, bool all = false);

// The MaskText lines of `a` and `b` as a unified diff with three lines of
// context (every line with `all`), headed "--- nameA" and "+++ nameB";
// empty when the masks are equal.
std::string UnifiedMaskDiff(const CockpitMask& a, const CockpitMask& b, const std::string& nameA,
                            const std::string& nameB, bool all = false);
