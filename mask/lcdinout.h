// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cockpit mask: the places of every live element of the GP2 cockpit, as
// stored in GP2.EXE, in our LCD files and (29 LED places) in VLX files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A table numbered from 1, as the game's tables are documented.
template <class T, std::size_t N>
struct OneBased {
  std::array<T, N> values{};
  T& operator[](std::size_t n) { return values[n - 1]; }
  const T& operator[](std::size_t n) const { return values[n - 1]; }
  static constexpr std::size_t Count = N;
  bool operator==(const OneBased&) const = default;
};

struct LcdEntry {
  std::int32_t X = 0, DX = 0, Y = 0, DY = 0;
  bool operator==(const LcdEntry&) const = default;
};
struct MaskPoint {
  std::int32_t X = 0, Y = 0;
  bool operator==(const MaskPoint&) const = default;
};
struct MaskSize {
  std::int32_t Width = 0, Height = 0;
  bool operator==(const MaskSize&) const = default;
};

inline constexpr std::size_t kLcdCount = 155;
inline constexpr std::size_t kLedCount = 39;
inline constexpr std::size_t kItemCount = 22;
inline constexpr std::size_t kVlxLedCount = 29;
inline constexpr std::size_t kMaskValueCount = 969;

// Every value is signed and unclamped: editing may leave -1 or 70000, and
// only the stored width (byte or word) cuts it when written out.
struct CockpitMask {
  std::int32_t LcdShift = 0;
  OneBased<LcdEntry, kLcdCount> LcdPos;
  OneBased<std::int32_t, 4> AuxWords;
  OneBased<MaskPoint, kLedCount> LedPos;
  OneBased<std::int32_t, 4> AuxBytes;
  OneBased<MaskPoint, kLedCount> LedPos2;
  OneBased<MaskSize, kItemCount> ItemSize;
  OneBased<MaskSize, kItemCount> ItemSize2;
  OneBased<MaskPoint, kItemCount> ItemPos;
  OneBased<MaskPoint, kItemCount> ItemPos2;
  OneBased<std::int32_t, 8> LedColours;
  bool operator==(const CockpitMask&) const = default;
};

// The program-wide mask the windows edit.
CockpitMask& Mask();

extern const OneBased<const char*, kLcdCount> LcdNames;
extern const OneBased<const char*, kLedCount> LedNames;
extern const OneBased<const char*, kItemCount> ItemNames;
extern const OneBased<int, kLedCount> LedSizeItem;  // item whose size LED n takes

// A DY of 8 or more carries into Y; DX and negative DY stay.
void NormaliseLcdPos(CockpitMask& mask);
void NormaliseLcdPos();

// Where the LCD text marker stands on the 640x480 picture.
int LcdMarkerLeft(const LcdEntry& pos);
int LcdMarkerTop(const LcdEntry& pos, int lcdShift);
// The entry a marker dropped with its top-left corner at (left, top) stands
// for: the exact inverse of the placement where one exists, else the nearest
// placed line (DY 0..7), ties going to the smaller top.
LcdEntry LcdMarkerFromDrop(int left, int top, int lcdShift);

// One value of the mask order, with its stored width and GP2.EXE offset.
struct MaskValue {
  std::int32_t* value;
  int width;              // 1 byte or 2 (a 16-bit word)
  std::uint32_t offset;   // in GP2.EXE
  std::string name;       // "LcdShift", "LcdPos[1].X", "ItemSize[22].Height"
  const char* table;      // "LcdShift", "LcdPos", "ItemSize"
  int entry;              // from 1; 0 for the single LcdShift
  const char* field;      // "X", "DY", "Height"; nullptr for one-value entries
};
// Walks all 969 values in mask order. The one place the order is written.
void ForEachMaskValue(CockpitMask& mask, const std::function<void(const MaskValue&)>& visit);

// ---------------------------------------------------------------------------
// Where each value lives in GP2.EXE (byte offsets from the start of the file).

struct LcdEntryOffsets {
  std::uint32_t X, DX, Y, DY;
};
struct PointOffsets {
  std::uint32_t X, Y;
};
struct SizeOffsets {
  std::uint32_t Width, Height;
};

inline constexpr std::uint32_t LcdShiftOffset = 0xEA3A2;
// The LCD text positions follow no rule; several entries share bytes.
extern const OneBased<LcdEntryOffsets, kLcdCount> LcdOffsets;
extern const OneBased<std::uint32_t, 4> AuxWordOffsets;
// LED records are 8 bytes; records 30 to 32 are unused, so LED 30 takes record 33.
extern const OneBased<PointOffsets, kLedCount> LedOffsets;
extern const OneBased<std::uint32_t, 4> AuxByteOffsets;
extern const OneBased<PointOffsets, kLedCount> LedOffsets2;
// Item records are 32 bytes: X +0, Y +4, Width +16, Height +20.
extern const OneBased<SizeOffsets, kItemCount> ItemSizeOffsets;
extern const OneBased<SizeOffsets, kItemCount> ItemSizeOffsets2;
extern const OneBased<PointOffsets, kItemCount> ItemPosOffsets;
extern const OneBased<PointOffsets, kItemCount> ItemPosOffsets2;
// RPM rows 4, 3, 2, 1, then warning LEDs 1, 2, 3, 4.
extern const OneBased<std::uint32_t, 8> LedColourOffsets;
// The 29 LED places in a VLX file: 8-byte records from offset 244, X at +0, Y at +4.
extern const OneBased<PointOffsets, kVlxLedCount> VlxLedOffsets;

// The smallest file that holds every mask offset; a shorter file cannot be GP2.EXE.
std::uint64_t Gp2ExeRequiredSize();

// An LCD file: the 969 values in mask order at their stored widths (1313
// bytes), then a reserved block of 1000 zero bytes.
inline constexpr std::size_t kLcdFileDataSize = 1313;
inline constexpr std::size_t kLcdFileSize = 2313;

// The whole-mask transfers. Each reports its own failure through the message
// sink and returns false; a failed load leaves the mask exactly as it was.
bool LcdImport(const std::string& gp2Exe, CockpitMask& mask);
bool LcdExport(const std::string& gp2Exe, const CockpitMask& mask);
bool MaskFileLoad(const std::string& lcdFile, CockpitMask& mask);
bool MaskFileSave(const std::string& lcdFile, const CockpitMask& mask);
bool VlxFileImport(const std::string& vlxFile, CockpitMask& mask);
// Puts the backup that the first patch made (GP2.EXE.bak) back in place of
// GP2.EXE, all or nothing. Without a backup it says so and changes nothing.
// Reports its own failure ("Restore Failed") and returns false, as the
// transfers do.
bool Gp2Restore(const std::string& gp2Exe);
// "<GP2.EXE> was restored from <GP2.EXE.bak>.", what a caller shows after it.
std::string Gp2RestoredText(const std::string& gp2Exe);

// The same on the program-wide mask.
bool LcdImport(const std::string& gp2Exe);
bool LcdExport(const std::string& gp2Exe);
bool MaskFileLoad(const std::string& lcdFile);
bool MaskFileSave(const std::string& lcdFile);
bool VlxFileImport(const std::string& vlxFile);
