// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cockpit option values the game keeps inside GP2.EXE: the driver aids of
// the five levels, the fuel display switch, the colours of the four RPM LEDs
// and the four warning LEDs, and the RPM value of each RPM LED. GP2.EXE is
// patched in place, one value at a time at fixed offsets; nothing else of the
// file is read or written.
//
// The Cockpit Options dialog calls, in this order:
//   Import:  std::string name;  CockpitOptions v = CockpitOptionsImport(name);
//            (throws EInOutError; nothing is returned, so nothing is applied,
//            unless every option byte was read)
//   Export:  CockpitOptionsExport(name, v);  (reports through the message sink)
#include <array>
#include <cstdint>
#include <string>

// ---- Layout in GP2.EXE ------------------------------------------------------

inline constexpr std::uint32_t kFuelSwitchOffset = 0x0E4F02;
inline constexpr std::uint32_t kAidMaskOffset = 0x12AF14;    // + level, 5 bytes
inline constexpr std::uint32_t kLedCodeOffset = 0x139934;    // + 4 * file index
inline constexpr std::uint32_t kLedCodeSpacing = 4;          // only the first byte is ours
inline constexpr std::uint32_t kStoredRpmOffset = 0x139954;  // + 4 * file index, int32 LE
// The last byte this unit touches; a file that does not reach it cannot be
// the game executable and is never written.
inline constexpr std::uint32_t kLastOptionByte = 0x139963;

inline constexpr int kAidLevelCount = 5;
inline constexpr int kAidCount = 7;
inline constexpr int kOptionLedCount = 8;  // 4 RPM rows and 4 warning LEDs
inline constexpr int kRpmCount = 4;

std::uint32_t AidMaskOffset(int level);      // level 0 "Rookie" .. 4 "Ace"
std::uint32_t LedCodeOffset(int fileIndex);  // 0..7, file order
std::uint32_t StoredRpmOffset(int fileIndex);  // 0..3, file order

// The file holds the LEDs bottom row first: RPM row 4, 3, 2, 1, then warning
// LED 4, 3, 2, 1; the RPM values likewise row 4 first. Rows and LEDs are
// numbered 1..4 as the dialog shows them.
int RpmLedFileIndex(int row);      // 1..4 -> 3..0
int WarningLedFileIndex(int led);  // 1..4 -> 7..4
int RpmFileIndex(int row);         // 1..4 -> 3..0

// "Rookie", "Amateur", "Semi-Pro", "Pro", "Ace".
extern const std::array<const char*, kAidLevelCount> kAidLevelNames;
// By bit: "Auto Brakes" (bit 0) .. "Throttle Aid" (bit 6). Bit 7 is no aid.
extern const std::array<const char*, kAidCount> kAidNames;

// ---- Aid masks and their bit texts ------------------------------------------

// Eight characters "1"/"0", bit 7 first: 0x45 -> "01000101".
std::string AidBitText(std::uint8_t mask);
// The byte of a bit text: the weights 128..1 of the characters that are "1".
// Characters past the end of a shorter text count as "0".
std::uint8_t AidMaskFromBitText(const std::string& text);
// The aid flags a bit text carries: characters 2..8 (bits 6..0); anything but
// "1" is off. Bit 7 is always clear in the result.
std::uint8_t AidFlagsFromBitText(const std::string& text);
// The text Export writes: "0" and then bits 6..0 of `flags`.
std::string AidExportBitText(std::uint8_t flags);

bool AidFlag(std::uint8_t flags, int aid);  // aid = bit 0..6
std::uint8_t WithAidFlag(std::uint8_t flags, int aid, bool on);

// ---- Fuel switch byte -------------------------------------------------------

inline constexpr std::uint8_t kFuelOffByte = 0x74;
inline constexpr std::uint8_t kFuelOnByte = 0xEB;

// Unknown: the byte is neither 0x74 nor 0xEB, and the fuel box keeps its state.
enum class FuelState { Off, On, Unknown };

FuelState FuelStateFromByte(std::uint8_t value);
std::uint8_t FuelByte(bool on);
const char* FuelStateName(FuelState state);  // "off", "on", "unknown"
// The fuel box after an Import: On and Off set it, Unknown leaves `current`.
bool FuelBoxAfterImport(FuelState state, bool current);

// ---- LED colour codes -------------------------------------------------------

inline constexpr int kLedOff = 0;
inline constexpr int kLedGreen = 1;
inline constexpr int kLedAmber = 2;
inline constexpr int kLedRed = 3;

// ---- RPM values -------------------------------------------------------------

inline constexpr int kRpmMin = 6154;   // what a stored 0 means
inline constexpr int kRpmMax = 38921;  // stored 32767
inline constexpr int kRpmStep = 50;    // the spin boxes' arrows

int ClampRpm(long long rpm);
// What the spin box shows for a stored value: value + 6154, clamped.
int RpmFromStored(std::int32_t stored);
// What Export stores for a spin box value: the clamped value - 6154, 0..32767.
std::int32_t StoredRpm(int rpm);
// The value of a spin box text: a whole number (blanks around it allowed) is
// clamped into the range; a text that is no number reads as 6154.
int ParseRpmText(const std::string& text);

// ---- The values ---------------------------------------------------------------

// Every option value, as Import reads it and Export writes it. The arrays are
// in file order; the accessors take the dialog's numbering.
struct CockpitOptions {
  // As stored, level 0 "Rookie" .. 4 "Ace". Import keeps bit 7 as read (it is
  // no aid); Export always writes it as 0.
  std::array<std::uint8_t, kAidLevelCount> AidMasks{};
  // Import gives Unknown for a byte it does not recognise; Export writes
  // 0xEB for On and 0x74 for anything else.
  FuelState Fuel = FuelState::Off;
  // Import gives the byte as read (0..255; above 3 means "switch on, keep the
  // colour"); Export writes the lowest byte of each code.
  std::array<int, kOptionLedCount> LedCodes{};
  // As the spin boxes show them, 6154..38921; Export clamps before storing.
  std::array<int, kRpmCount> Rpm{kRpmMin, kRpmMin, kRpmMin, kRpmMin};

  int& RpmLedCode(int row) { return LedCodes[static_cast<std::size_t>(RpmLedFileIndex(row))]; }
  int RpmLedCode(int row) const { return LedCodes[static_cast<std::size_t>(RpmLedFileIndex(row))]; }
  int& WarningLedCode(int led) { return LedCodes[static_cast<std::size_t>(WarningLedFileIndex(led))]; }
  int WarningLedCode(int led) const { return LedCodes[static_cast<std::size_t>(WarningLedFileIndex(led))]; }
  int& RpmValue(int row) { return Rpm[static_cast<std::size_t>(RpmFileIndex(row))]; }
  int RpmValue(int row) const { return Rpm[static_cast<std::size_t>(RpmFileIndex(row))]; }

  bool operator==(const CockpitOptions&) const = default;
};

// ---- Transfers ----------------------------------------------------------------

// Reads every option byte of `path`. All or nothing: throws EInOutError at
// the first failing read (missing file, empty name, file too short), and a
// value is returned only when all of them were read.
CockpitOptions ReadCockpitOptions(const std::string& path);

// Writes every option value into `path` through one opening, in place.
// Throws EInOutError; before the first byte it checks that the file reaches
// past kLastOptionByte (a shorter file: code 100, nothing written), so the
// file is never lengthened nor half patched for want of room.
void WriteCockpitOptions(const std::string& path, const CockpitOptions& values);

// The GP2.EXE name the transfers use: Paths/GP2 of LCD.INI (default empty),
// as found in its folder in any letter case (FindGameFile).
std::string CockpitOptionsFileName();

// Import: reads the name from LCD.INI into `fileName` (kept for the Exports
// that follow, also when the reading fails) and then every option byte.
// Failures throw EInOutError for the application's standard error box.
CockpitOptions CockpitOptionsImport(std::string& fileName);

// Export: writes `values` into `fileName` and reports through the message
// sink: "GP2 patched successfully!" (Information) or "Unable to patch GP2"
// (Error). Returns whether the file was patched.
bool CockpitOptionsExport(const std::string& fileName, const CockpitOptions& values);

inline constexpr const char* kPatchedText = "GP2 patched successfully!";
inline constexpr const char* kUnableToPatchText = "Unable to patch GP2";
