// SPDX-License-Identifier: GPL-3.0-or-later
#include "mask/SharedFields.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

const char* LcdFieldName(LcdField field) {
  switch (field) {
    case LcdField::X: return "X";
    case LcdField::DX: return "DX";
    case LcdField::Y: return "Y";
    case LcdField::DY: return "DY";
  }
  return "";
}

std::int32_t& FieldOf(LcdEntry& entry, LcdField field) {
  switch (field) {
    case LcdField::X: return entry.X;
    case LcdField::DX: return entry.DX;
    case LcdField::Y: return entry.Y;
    case LcdField::DY: return entry.DY;
  }
  return entry.X;
}

std::int32_t FieldOf(const LcdEntry& entry, LcdField field) {
  // The cast only reuses the switch above; the value is read and copied out, so a const entry
  // stays unchanged.
  return FieldOf(const_cast<LcdEntry&>(entry), field);
}

std::uint32_t OffsetOf(const LcdEntryOffsets& offsets, LcdField field) {
  switch (field) {
    case LcdField::X: return offsets.X;
    case LcdField::DX: return offsets.DX;
    case LcdField::Y: return offsets.Y;
    case LcdField::DY: return offsets.DY;
  }
  return offsets.X;
}

// The groups are worked out on the first call and kept, so the returned reference stays valid for
// later calls.
const std::vector<SharedField>& SharedLcdFields() {
  static const std::vector<SharedField> groups = [] {
    // Every (entry, field) by its offset; entries come in increasing order.
    std::map<std::uint32_t, SharedField> byOffset;
    for (int n = 1; n <= int(kLcdCount); ++n) {
      for (const LcdField field : kLcdFields) {
        const std::uint32_t offset = OffsetOf(LcdOffsets[std::size_t(n)], field);
        // try_emplace leaves a group that is already there as it is and gives its iterator either
        // way, so the entry can be appended below.
        const auto at = byOffset.try_emplace(offset, SharedField{field, offset, {}}).first;
        // A byte behind an X of one entry and a Y of another would need
        // groups of mixed fields; the table has none, and must not get one
        // unnoticed.
        if (at->second.field != field)
          throw std::logic_error("LcdOffsets: one offset backs two different fields");
        at->second.entries.push_back(n);
      }
    }
    std::vector<SharedField> shared;
    for (auto& [offset, group] : byOffset)
      if (group.entries.size() > 1) shared.push_back(std::move(group));
    // The map yields the groups by offset, so they are sorted again: the byte of entries 4 and 9
    // at 0x15D450 comes before 0x15D452 in the map, but after the bytes of entries 2 and 7 here.
    std::sort(shared.begin(), shared.end(), [](const SharedField& a, const SharedField& b) {
      return std::pair(a.entries.front(), int(a.field)) < std::pair(b.entries.front(), int(b.field));
    });
    return shared;
  }();
  return groups;
}

// Entry 2 shares both Y and DY with entry 7, which gives one LcdPartners with entries {7} and
// fields {Y, DY}. An entry without shared bytes gives an empty list.
std::vector<LcdPartners> PartnersOf(int entry) {
  std::vector<LcdPartners> partners;
  for (const LcdField field : kLcdFields) {
    for (const SharedField& group : SharedLcdFields()) {
      if (group.field != field ||
          std::find(group.entries.begin(), group.entries.end(), entry) == group.entries.end())
        continue;
      std::vector<int> others;
      for (const int n : group.entries)
        if (n != entry) others.push_back(n);
      auto same = std::find_if(partners.begin(), partners.end(),
                               [&](const LcdPartners& p) { return p.entries == others; });
      if (same == partners.end())
        partners.push_back({others, {field}});
      else
        same->fields.push_back(field);
    }
  }
  return partners;
}

void SpreadSharedFields(const CockpitMask& before, CockpitMask& after) {
  for (const SharedField& group : SharedLcdFields()) {
    const std::int32_t* edited = nullptr;
    for (const int n : group.entries) {
      const std::int32_t& now = FieldOf(after.LcdPos[std::size_t(n)], group.field);
      // Entries run upwards, so a later changed entry replaces an earlier one here; that makes the
      // higher entry win.
      if (now != FieldOf(before.LcdPos[std::size_t(n)], group.field)) edited = &now;
    }
    // A group without an edit keeps its values, even when they disagree.
    if (!edited) continue;
    // Copied out first, because edited points into one of the entries written next.
    const std::int32_t value = *edited;
    for (const int n : group.entries) FieldOf(after.LcdPos[std::size_t(n)], group.field) = value;
  }
}
