// SPDX-License-Identifier: GPL-3.0-or-later
#include "mask/MaskCheck.h"

#include <algorithm>
#include <string_view>

#include "mask/SharedFields.h"

namespace {

// What the stored width keeps of a value: its low 8 or 16 bits.
std::int64_t Stored(std::int64_t value, int width) {
  // A width of 1 keeps the low byte, other widths the low word. A byte value of 300 becomes 300 -
  // 256 = 44, and a word of -1 becomes 65535.
  return value & (width == 1 ? 0xFF : 0xFFFF);
}

std::string Joined(const std::vector<std::int64_t>& values) {
  std::string text;
  for (const std::int64_t v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
  return text;
}

// Builds the line the user reads, for example "LcdShift: mask 300, GP2.EXE 44: a byte holds 0 to
// 255". An empty element name leaves out the parentheses after the field.
MaskProblem Problem(MaskProblemKind kind, MaskElementKind elementKind, int number,
                    std::string elementName, std::string field, std::int64_t value,
                    std::int64_t stored, const std::string& reason) {
  const std::string shownValue = std::to_string(value), shownStored = std::to_string(stored);
  std::string text;
  text.reserve(field.size() + elementName.size() + reason.size() + shownValue.size() + 32);
  text += field;
  if (!elementName.empty()) text.append(" (").append(elementName).append(")");
  text.append(": mask ").append(shownValue).append(", GP2.EXE ").append(shownStored).append(": ").append(reason);
  // The strings are moved only now that the text has been put together from them; moved earlier,
  // they would be missing from the line.
  return {kind, elementKind, number, std::move(elementName), std::move(field), value, stored,
          std::move(text)};
}

// The element a walked value belongs to, told by the table in its name
// ("LedPos[3].X"). Values the windows never show belong to no element but
// keep the name of the LED or item of the same number where there is one.
struct Owner {
  MaskElementKind kind = MaskElementKind::Other;
  int number = 0;
  std::string name;
};

// Relies on the name format that SlotName in lcdinout.cpp produces: table, number in brackets,
// then the field. A change there has to be matched here, or problems lose their element.
Owner OwnerOf(std::string_view valueName) {
  const std::size_t bracket = valueName.find('[');
  if (bracket == std::string_view::npos) return {};
  const std::string_view table = valueName.substr(0, bracket);
  int n = 0;
  // Reads digits up to the closing bracket: "LedPos[12].X" gives 1, then 10 * 1 + 2 = 12.
  for (std::size_t i = bracket + 1; i < valueName.size() && valueName[i] >= '0' && valueName[i] <= '9'; ++i)
    n = 10 * n + (valueName[i] - '0');
  const auto at = std::size_t(n);
  if (table == "LcdPos") return {MaskElementKind::LcdText, n, LcdNames[at]};
  if (table == "LedPos") return {MaskElementKind::Led, n, LedNames[at]};
  if (table == "ItemPos" || table == "ItemSize") return {MaskElementKind::Item, n, ItemNames[at]};
  // Whole table names are compared, so LedPos2 has not matched LedPos above.
  if (table == "LedPos2") return {MaskElementKind::Other, 0, std::string(LedNames[at]) + ", second set"};
  if (table == "ItemPos2" || table == "ItemSize2")
    return {MaskElementKind::Other, 0, std::string(ItemNames[at]) + ", second set"};
  return {};
}

void CheckWidths(const CockpitMask& mask, std::vector<MaskProblem>& problems) {
  CockpitMask walked = mask;  // the walk hands out writable values
  ForEachMaskValue(walked, [&](const MaskValue& v) {
    const std::int64_t value = *v.value;
    const std::int64_t stored = Stored(value, v.width);
    if (value == stored) return;
    Owner owner = OwnerOf(v.name);
    problems.push_back(Problem(MaskProblemKind::OutOfRange, owner.kind, owner.number,
                               std::move(owner.name), v.name, value, stored,
                               v.width == 1 ? "a byte holds 0 to 255" : "a word holds 0 to 65535"));
  });
}

std::string LcdFieldPath(int entry, LcdField field) {
  return "LcdPos[" + std::to_string(entry) + "]." + LcdFieldName(field);
}

// Reports at most one problem for a shared byte: the first entry whose value differs from the last
// entry's. With Y at 5 in entry 2 and 6 in entry 7, which share that byte, entry 2 is reported
// with mask 5 and GP2.EXE 6.
void CheckSharedFields(const CockpitMask& mask, std::vector<MaskProblem>& problems) {
  for (const SharedField& group : SharedLcdFields()) {
    std::vector<std::int64_t> values;
    for (const int n : group.entries) values.push_back(FieldOf(mask.LcdPos[std::size_t(n)], group.field));
    const std::int64_t left = values.back();  // the last entry writes the byte last
    const auto lost = std::find_if(values.begin(), values.end(), [&](std::int64_t v) { return v != left; });
    if (lost == values.end()) continue;
    const int entry = group.entries[std::size_t(lost - values.begin())];
    std::vector<std::int64_t> numbers(group.entries.begin(), group.entries.end());
    problems.push_back(Problem(
        MaskProblemKind::GroupDisagrees, MaskElementKind::LcdText, entry, LcdNames[std::size_t(entry)],
        LcdFieldPath(entry, group.field), *lost, Stored(left, 1),
        "entries " + Joined(numbers) + " share this byte and hold " + Joined(values) +
            "; the export leaves entry " + std::to_string(group.entries.back()) + "'s value"));
  }
}

// An outline as the game will place it: the stored place and size.
void CheckOutline(MaskElementKind kind, int number, const char* name, const char* table,
                  const MaskPoint& place, const MaskSize& size, std::vector<MaskProblem>& problems) {
  // With stored values a place of -1 counts as 65535, so it lies beyond the right or lower edge.
  const std::int64_t x = Stored(place.X, 2), y = Stored(place.Y, 2);
  const std::int64_t width = Stored(size.Width, 2), height = Stored(size.Height, 2);
  // Stored values are never negative; an outline of no size still stands
  // off the picture when its corner does.
  const bool offSideways = x >= kPictureWidth || x + width > kPictureWidth;
  // An outline may touch the edge: y 470 with height 10 ends at 480 and fits, height 11 does not.
  const bool offDownwards = y >= kPictureHeight || y + height > kPictureHeight;
  if (!offSideways && !offDownwards) return;
  const bool wholly = x >= kPictureWidth || y >= kPictureHeight;
  // One outline gives one problem. When it is off both ways, X is the field named.
  const std::string field = std::string(table) + "[" + std::to_string(number) + "]." + (offSideways ? "X" : "Y");
  const std::int64_t value = offSideways ? place.X : place.Y;
  problems.push_back(Problem(
      MaskProblemKind::OffPicture, kind, number, name, field, value, offSideways ? x : y,
      "the outline at " + std::to_string(x) + "," + std::to_string(y) + " of " + std::to_string(width) +
          " x " + std::to_string(height) + " lies " + (wholly ? "wholly" : "partly") + " outside the " +
          std::to_string(kPictureWidth) + " x " + std::to_string(kPictureHeight) + " picture"));
}

void CheckOutlines(const CockpitMask& mask, std::vector<MaskProblem>& problems) {
  // An LED has no size of its own, so LedSizeItem supplies the item: LEDs 1 to 7 use item 1. The
  // second sets of places and sizes are not checked here.
  for (std::size_t n = 1; n <= kLedCount; ++n)
    CheckOutline(MaskElementKind::Led, int(n), LedNames[n], "LedPos", mask.LedPos[n],
                 mask.ItemSize[std::size_t(LedSizeItem[n])], problems);
  for (std::size_t n = 1; n <= kItemCount; ++n)
    CheckOutline(MaskElementKind::Item, int(n), ItemNames[n], "ItemPos", mask.ItemPos[n], mask.ItemSize[n],
                 problems);
}

// The navigator's steps keep DX in 0..4 and DY in 0..7; anything else came
// from a file, and the game draws it where no step would have put it.
void CheckFinePlaces(const CockpitMask& mask, std::vector<MaskProblem>& problems) {
  for (int n = 1; n <= int(kLcdCount); ++n) {
    const LcdEntry& pos = mask.LcdPos[std::size_t(n)];
    // Five fine columns of 2 pixels make one column of 10, and eight lines make one row, hence the
    // tops 4 and 7.
    for (const auto& [field, top] : {std::pair{LcdField::DX, 4}, std::pair{LcdField::DY, 7}}) {
      const std::int64_t value = FieldOf(pos, field);
      // The mask's own value is tested, not the stored one, so a DX of 256 is reported although
      // its low byte is 0.
      if (value >= 0 && value <= top) continue;
      problems.push_back(Problem(MaskProblemKind::FinePlace, MaskElementKind::LcdText, n,
                                 LcdNames[std::size_t(n)], LcdFieldPath(n, field), value, Stored(value, 1),
                                 std::string(LcdFieldName(field)) + " runs from 0 to " + std::to_string(top)));
    }
  }
}

}  // namespace

// One value can appear under two kinds: a DY of 300 is cut by its byte and also lies outside 0..7.
// The order of the calls gives the order by kind that the header promises.
std::vector<MaskProblem> CheckMask(const CockpitMask& mask) {
  std::vector<MaskProblem> problems;
  CheckWidths(mask, problems);
  CheckSharedFields(mask, problems);
  CheckOutlines(mask, problems);
  CheckFinePlaces(mask, problems);
  return problems;
}

std::string ProblemList(const std::vector<MaskProblem>& problems, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < problems.size() && i < shown; ++i) text += problems[i].text + "\n";
  // The test also keeps the unsigned subtraction from wrapping. With 5 problems and shown 3, three
  // lines are followed by "and 2 more".
  if (problems.size() > shown) text += "and " + std::to_string(problems.size() - shown) + " more\n";
  return text;
}
