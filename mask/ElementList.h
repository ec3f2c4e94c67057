// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every element of the mask as one row of a list: the 22 items, the 39 LEDs
// and the 155 LCD text positions, with their numbers, names and values, and
// where each LCD text position stands on the picture.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mask/lcdinout.h"

enum class ElementGroup { Items, Leds, LcdText };

// The values a row shows. Items and LEDs: X, Y, Width, Height (an LED takes
// its item's size). LCD text: X, DX, Y, DY and the marker's Left and Top.
enum class ElementField { X, Y, DX, DY, Width, Height, Left, Top };

const std::vector<ElementField>& GroupFields(ElementGroup group);
const char* FieldName(ElementField field);
std::size_t GroupCount(ElementGroup group);

struct ElementRow {
  ElementGroup group = ElementGroup::Items;
  int number = 0;
  std::string name;
};

inline constexpr std::size_t kElementRowCount = kItemCount + kLedCount + kLcdCount;

// The 216 rows: items 1 to 22, LEDs 1 to 39, LCD text positions 1 to 155.
const std::vector<ElementRow>& ElementRows();

// The value of `field` of element `number` of `group`; 0 for a field the
// group does not have.
int FieldValue(const CockpitMask& mask, ElementGroup group, int number, ElementField field);
// Whether a typed value can go into the field: the marker's place is worked
// out from the entry, and an LED's size is its item's, so those are shown only.
bool FieldIsTyped(ElementGroup group, ElementField field);
// Sets a typed field; false (and nothing changed) for any other field.
bool SetFieldValue(CockpitMask& mask, ElementGroup group, int number, ElementField field,
                   int value);

// True when the row's name or its number contains `filter`, ignoring case.
// An empty filter keeps every row.
bool RowMatches(const ElementRow& row, std::string_view filter);
// The indices into ElementRows() of the rows that match.
std::vector<std::size_t> FilterRows(std::string_view filter);

// True when LCD entries a and b share a byte of GP2.EXE in any field.
bool LcdEntriesShareBytes(int a, int b);

// One marker of the LCD text positions on the picture: its top-left corner
// and the entries it stands for. Entries that share bytes of GP2.EXE and
// stand on the same place are one marker; the first is the lowest number.
struct LcdMarker {
  int left = 0;
  int top = 0;
  std::vector<int> entries;
};
std::vector<LcdMarker> LcdMarkers(const CockpitMask& mask);
