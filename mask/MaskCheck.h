// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the game would see of a mask that the window does not show: values
// that the stored width cuts, shared bytes whose entries disagree, outlines
// off the 640 x 480 picture, LCD fine places that no step could give.
#include <cstdint>
#include <string>
#include <vector>

#include "mask/lcdinout.h"

enum class MaskProblemKind {
  OutOfRange,      // the stored width cuts the value: GP2.EXE gets its low bits
  GroupDisagrees,  // entries sharing one byte hold different values
  OffPicture,      // an item or LED outline lies partly or wholly off the picture
  FinePlace,       // an LCD DX outside 0..4 or DY outside 0..7
};

// The element a problem is about, as the windows select it.
enum class MaskElementKind { LcdText, Led, Item, Other };

struct MaskProblem {
  MaskProblemKind kind;
  MaskElementKind elementKind;
  int number;               // the entry, LED or item; 0 for Other
  std::string elementName;  // "[ pos for fuel data (race) 2", "Gear", "LcdShift"
  std::string field;        // "LcdPos[2].Y", "ItemPos[2].X"
  std::int64_t value;       // in the mask
  std::int64_t stored;      // what GP2.EXE will hold after an export
  std::string text;         // the whole problem on one line
  // An export would write something else than the mask holds, or lose an
  // entry's value: worth a question before GP2.EXE is patched.
  bool LostOnExport() const {
    return kind == MaskProblemKind::OutOfRange || kind == MaskProblemKind::GroupDisagrees;
  }
};

inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 480;

// Every problem, by kind in the order above, each kind in mask order.
std::vector<MaskProblem> CheckMask(const CockpitMask& mask);

// The first `shown` problems' lines, then "and N more" for the rest.
std::string ProblemList(const std::vector<MaskProblem>& problems, std::size_t shown);
