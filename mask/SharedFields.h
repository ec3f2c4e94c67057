// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LCD text positions whose fields live in the same byte of GP2.EXE. The
// groups are read off LcdOffsets: fields of different entries at one offset
// are one value for the game, since an export writes the entries in
// increasing number and the last one's field is what the byte keeps.
#include <cstdint>
#include <vector>

#include "mask/lcdinout.h"

enum class LcdField { X, DX, Y, DY };
inline constexpr LcdField kLcdFields[] = {LcdField::X, LcdField::DX, LcdField::Y, LcdField::DY};

const char* LcdFieldName(LcdField field);  // "X", "DX", "Y", "DY"
std::int32_t& FieldOf(LcdEntry& entry, LcdField field);
std::int32_t FieldOf(const LcdEntry& entry, LcdField field);
std::uint32_t OffsetOf(const LcdEntryOffsets& offsets, LcdField field);

// One byte of GP2.EXE behind the same field of two or more entries.
struct SharedField {
  LcdField field;
  std::uint32_t offset;
  std::vector<int> entries;  // increasing; the export leaves the last one's value
};

// Every shared byte, in the order of its first entry, then of the field.
const std::vector<SharedField>& SharedLcdFields();

// The other entries that move with `entry`, and in which fields: entries
// that share the same set of fields with it are named together.
struct LcdPartners {
  std::vector<int> entries;       // increasing
  std::vector<LcdField> fields;   // in the order X, DX, Y, DY
};
std::vector<LcdPartners> PartnersOf(int entry);

// An edit changed `after` from `before`: every field that changed in an
// entry with shared bytes is set in every entry of its group, so that what
// the window shows is what the game will get. Where two entries of a group
// were changed to different values, the higher entry's value wins, as it
// would in GP2.EXE.
void SpreadSharedFields(const CockpitMask& before, CockpitMask& after);
