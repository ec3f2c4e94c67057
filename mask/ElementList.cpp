// SPDX-License-Identifier: GPL-3.0-or-later
#include "mask/ElementList.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// The number must not be negative, or it turns into a huge index; callers taking a number from
// outside check it with InGroup first.
std::size_t At(int number) { return static_cast<std::size_t>(number); }

// Elements are numbered from 1 up to and including the group's count, so 0 is refused although the
// tables are indexed by the number directly.
bool InGroup(ElementGroup group, int number) {
  return number > 0 && At(number) <= GroupCount(group);
}

// Case is ignored the way a user typing a name expects: ASCII letters only,
// since every name in the tables is ASCII.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  // An empty filter has to match even an empty text, where the search below would return the end
  // and read as not found.
  if (part.empty()) return true;
  // The cast to unsigned char matters because std::tolower is undefined for a negative char value.
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                 [&](char a, char b) { return lower(a) == lower(b); });
  return found != text.end();
}

// The places of the entry's four stored values. Left and Top have none, as they are computed.
std::array<std::uint32_t, 4> OffsetsOf(int entry) {
  const LcdEntryOffsets& o = LcdOffsets[At(entry)];
  return {o.X, o.DX, o.Y, o.DY};
}

}  // namespace

// Says which fields a group has. FieldIsTyped builds on these lists, so a field missing here
// cannot be set through SetFieldValue.
const std::vector<ElementField>& GroupFields(ElementGroup group) {
  using F = ElementField;
  static const std::vector<ElementField> placed{F::X, F::Y, F::Width, F::Height};
  static const std::vector<ElementField> lcd{F::X, F::DX, F::Y, F::DY, F::Left, F::Top};
  return group == ElementGroup::LcdText ? lcd : placed;
}

const char* FieldName(ElementField field) {
  switch (field) {
    case ElementField::X: return "X";
    case ElementField::Y: return "Y";
    case ElementField::DX: return "DX";
    case ElementField::DY: return "DY";
    case ElementField::Width: return "Width";
    case ElementField::Height: return "Height";
    case ElementField::Left: return "Left";
    case ElementField::Top: return "Top";
  }
  return "";
}

std::size_t GroupCount(ElementGroup group) {
  switch (group) {
    case ElementGroup::Items: return kItemCount;
    case ElementGroup::Leds: return kLedCount;
    case ElementGroup::LcdText: return kLcdCount;
  }
  // A value outside the enumeration counts as an empty group, which makes InGroup refuse every
  // number in it.
  return 0;
}

// Built once, on the first call, and unchanged afterwards, so the positions FilterRows returns
// stay valid. Numbers start again at 1 in each group: a row is identified by group and number
// together.
const std::vector<ElementRow>& ElementRows() {
  static const std::vector<ElementRow> rows = [] {
    std::vector<ElementRow> all;
    all.reserve(kElementRowCount);
    for (std::size_t n = 1; n <= kItemCount; ++n)
      all.push_back({ElementGroup::Items, static_cast<int>(n), ItemNames[n]});
    for (std::size_t n = 1; n <= kLedCount; ++n)
      all.push_back({ElementGroup::Leds, static_cast<int>(n), LedNames[n]});
    for (std::size_t n = 1; n <= kLcdCount; ++n)
      all.push_back({ElementGroup::LcdText, static_cast<int>(n), LcdNames[n]});
    return all;
  }();
  return rows;
}

int FieldValue(const CockpitMask& mask, ElementGroup group, int number, ElementField field) {
  // The 0 for a bad number, or for a field the group lacks, looks the same as a stored 0; callers
  // that must tell them apart have to check beforehand.
  if (!InGroup(group, number)) return 0;
  const std::size_t n = At(number);
  switch (group) {
    case ElementGroup::Items:
      switch (field) {
        case ElementField::X: return mask.ItemPos[n].X;
        case ElementField::Y: return mask.ItemPos[n].Y;
        case ElementField::Width: return mask.ItemSize[n].Width;
        case ElementField::Height: return mask.ItemSize[n].Height;
        default: return 0;
      }
    case ElementGroup::Leds: {
      // An LED has no size of its own: LedSizeItem names the item whose size it takes, so resizing
      // that item changes what is read here.
      const std::size_t item = At(LedSizeItem[n]);
      switch (field) {
        case ElementField::X: return mask.LedPos[n].X;
        case ElementField::Y: return mask.LedPos[n].Y;
        case ElementField::Width: return mask.ItemSize[item].Width;
        case ElementField::Height: return mask.ItemSize[item].Height;
        default: return 0;
      }
    }
    case ElementGroup::LcdText: {
      const LcdEntry& pos = mask.LcdPos[n];
      switch (field) {
        case ElementField::X: return pos.X;
        case ElementField::DX: return pos.DX;
        case ElementField::Y: return pos.Y;
        case ElementField::DY: return pos.DY;
        case ElementField::Left: return LcdMarkerLeft(pos);
        // The top depends on the mask's LcdShift as well as on the entry, so it can change while
        // the entry's own values stay the same.
        case ElementField::Top: return LcdMarkerTop(pos, mask.LcdShift);
        default: return 0;
      }
    }
  }
  return 0;
}

// A field can be typed when its group has it and its value is stored with the element. That leaves
// out the computed Left and Top, and an LED's Width and Height, which belong to an item.
bool FieldIsTyped(ElementGroup group, ElementField field) {
  const std::vector<ElementField>& fields = GroupFields(group);
  if (std::find(fields.begin(), fields.end(), field) == fields.end()) return false;
  if (field == ElementField::Left || field == ElementField::Top) return false;
  return !(group == ElementGroup::Leds &&
           (field == ElementField::Width || field == ElementField::Height));
}

// On false the mask is untouched. The value is stored as given, with no range check, and only this
// entry changes, even when another LCD entry shares bytes with it.
bool SetFieldValue(CockpitMask& mask, ElementGroup group, int number, ElementField field,
                   int value) {
  if (!InGroup(group, number) || !FieldIsTyped(group, field)) return false;
  const std::size_t n = At(number);
  // One of the cases below sets this before it is written through, since InGroup has already
  // refused a group outside the enumeration. The last branch of each chain likewise relies on
  // FieldIsTyped having ruled out the other fields.
  std::int32_t* target = nullptr;
  switch (group) {
    case ElementGroup::Items:
      target = field == ElementField::X       ? &mask.ItemPos[n].X
               : field == ElementField::Y     ? &mask.ItemPos[n].Y
               : field == ElementField::Width ? &mask.ItemSize[n].Width
                                              : &mask.ItemSize[n].Height;
      break;
    case ElementGroup::Leds:
      target = field == ElementField::X ? &mask.LedPos[n].X : &mask.LedPos[n].Y;
      break;
    case ElementGroup::LcdText:
      target = field == ElementField::X    ? &mask.LcdPos[n].X
               : field == ElementField::DX ? &mask.LcdPos[n].DX
               : field == ElementField::Y  ? &mask.LcdPos[n].Y
                                           : &mask.LcdPos[n].DY;
      break;
  }
  *target = value;
  return true;
}

// The number is compared as text, so "1" finds 1, 10 and 21, as well as names with a 1 in them.
bool RowMatches(const ElementRow& row, std::string_view filter) {
  return ContainsIgnoringCase(row.name, filter) ||
         ContainsIgnoringCase(std::to_string(row.number), filter);
}

// Returns positions in ElementRows(), in ascending order, not element numbers.
std::vector<std::size_t> FilterRows(std::string_view filter) {
  const std::vector<ElementRow>& rows = ElementRows();
  std::vector<std::size_t> kept;
  kept.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (RowMatches(rows[i], filter)) kept.push_back(i);
  return kept;
}

// One common offset is enough, whichever fields it belongs to: the X of one entry may match the Y
// of the other. Only equal offsets count, an entry shares with itself, and a bad number gives
// false.
bool LcdEntriesShareBytes(int a, int b) {
  if (!InGroup(ElementGroup::LcdText, a) || !InGroup(ElementGroup::LcdText, b)) return false;
  const auto first = OffsetsOf(a);
  const auto second = OffsetsOf(b);
  return std::any_of(first.begin(), first.end(), [&](std::uint32_t offset) {
    return std::find(second.begin(), second.end(), offset) != second.end();
  });
}

// Builds one marker for each spot to be drawn, so entries that are the same bytes at the same
// place do not lie on top of each other.
std::vector<LcdMarker> LcdMarkers(const CockpitMask& mask) {
  std::vector<LcdMarker> markers;
  markers.reserve(kLcdCount);
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    const int entry = static_cast<int>(n);
    const int left = LcdMarkerLeft(mask.LcdPos[n]);
    const int top = LcdMarkerTop(mask.LcdPos[n], mask.LcdShift);
    // Joins the marker of an earlier entry it shares bytes with at the same place.
    const auto same = std::find_if(markers.begin(), markers.end(), [&](const LcdMarker& m) {
      // Both conditions are needed: unrelated entries that merely coincide keep separate markers,
      // and so do sharing entries that stand apart. Sharing with one member is enough, so if 1
      // shares with 2 and 2 with 3, all three at one place join even when 1 and 3 share nothing.
      return m.left == left && m.top == top &&
             std::any_of(m.entries.begin(), m.entries.end(),
                         [&](int other) { return LcdEntriesShareBytes(other, entry); });
    });
    // Entries arrive in ascending order, so the first in each marker is its lowest number.
    if (same != markers.end())
      same->entries.push_back(entry);
    else
      markers.push_back({left, top, {entry}});
  }
  return markers;
}
