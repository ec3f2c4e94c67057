// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/cockpitoptions.h"

#include <cctype>
#include <exception>
#include <stdexcept>

#include "platform/IniFile.h"
#include "platform/paths.h"
#include "platform/fileio.h"
#include "platform/messagesink.h"

// Moves the cockpit option values between fixed offsets of the game executable and a
// CockpitOptions record. Import finds the file name and reads value by value through a ByteFile;
// Export fills an in-memory image handed over by PatchExecutable and reports the outcome through
// the message sink. Both directions share the offset helpers, which check an index before using
// it, and the conversions for aid bits, the fuel byte and RPM values.
const std::array<const char*, kAidLevelCount> kAidLevelNames = {"Rookie", "Amateur", "Semi-Pro",
                                                                "Pro", "Ace"};
const std::array<const char*, kAidCount> kAidNames = {
    "Auto Brakes", "Auto Gears", "Spin Control", "Indestructible",
    "Ideal Line",  "Sug. Gear",  "Throttle Aid"};

namespace {

// Both ends are inclusive. A bad index throws std::out_of_range, which is neither of the types
// CockpitOptionsExport catches, so it is not reported there as a failed patch.
void CheckIndex(int index, int first, int last, const char* what) {
  if (index < first || index > last) throw std::out_of_range(what);
}

}  // namespace

std::uint32_t AidMaskOffset(int level) {
  CheckIndex(level, 0, kAidLevelCount - 1, "aid level");
  return kAidMaskOffset + static_cast<std::uint32_t>(level);
}

// Index 7 gives 0x139950, so the eight four-byte slots end exactly where the RPM values begin, at
// 0x139954.
std::uint32_t LedCodeOffset(int fileIndex) {
  CheckIndex(fileIndex, 0, kOptionLedCount - 1, "LED index");
  return kLedCodeOffset + kLedCodeSpacing * static_cast<std::uint32_t>(fileIndex);
}

// Index 3 gives 0x139960, and the four bytes there end on kLastOptionByte. A larger kRpmCount or a
// wider value needs that limit raised too.
std::uint32_t StoredRpmOffset(int fileIndex) {
  CheckIndex(fileIndex, 0, kRpmCount - 1, "RPM index");
  return kStoredRpmOffset + 4u * static_cast<std::uint32_t>(fileIndex);
}

int RpmLedFileIndex(int row) {
  CheckIndex(row, 1, 4, "RPM LED row");
  return 4 - row;
}

// Counts down from 8 because the RPM LEDs take indices 0 to 3 of the same table.
int WarningLedFileIndex(int led) {
  CheckIndex(led, 1, 4, "warning LED");
  return 8 - led;
}

int RpmFileIndex(int row) {
  CheckIndex(row, 1, 4, "RPM row");
  return 4 - row;
}

std::string AidBitText(std::uint8_t mask) {
  std::string text;
  for (int bit = 7; bit >= 0; --bit) text += (mask >> bit) & 1 ? '1' : '0';
  return text;
}

std::uint8_t AidMaskFromBitText(const std::string& text) {
  unsigned mask = 0;
  // Character i has the weight 0x80 >> i, so "01" gives 0x40. Characters after the eighth are
  // ignored.
  for (std::size_t i = 0; i < 8 && i < text.size(); ++i)
    if (text[i] == '1') mask |= 0x80u >> i;
  return static_cast<std::uint8_t>(mask);
}

std::uint8_t AidFlagsFromBitText(const std::string& text) {
  return static_cast<std::uint8_t>(AidMaskFromBitText(text) & 0x7F);
}

std::string AidExportBitText(std::uint8_t flags) {
  return AidBitText(static_cast<std::uint8_t>(flags & 0x7F));
}

bool AidFlag(std::uint8_t flags, int aid) {
  CheckIndex(aid, 0, kAidCount - 1, "aid");
  return (flags >> aid) & 1;
}

// Leaves the other bits as they were, bit 7 included: switching aid 2 off in 0x45 gives 0x41.
std::uint8_t WithAidFlag(std::uint8_t flags, int aid, bool on) {
  CheckIndex(aid, 0, kAidCount - 1, "aid");
  const unsigned bit = 1u << aid;
  return static_cast<std::uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

FuelState FuelStateFromByte(std::uint8_t value) {
  if (value == kFuelOffByte) return FuelState::Off;
  if (value == kFuelOnByte) return FuelState::On;
  return FuelState::Unknown;
}

std::uint8_t FuelByte(bool on) { return on ? kFuelOnByte : kFuelOffByte; }

const char* FuelStateName(FuelState state) {
  switch (state) {
    case FuelState::Off: return "off";
    case FuelState::On: return "on";
    case FuelState::Unknown: break;
  }
  return "unknown";
}

bool FuelBoxAfterImport(FuelState state, bool current) {
  if (state == FuelState::Unknown) return current;
  return state == FuelState::On;
}

// Takes 64 bits so that sums and parsed numbers too large for an int are compared before they are
// narrowed.
int ClampRpm(long long rpm) {
  if (rpm < kRpmMin) return kRpmMin;
  if (rpm > kRpmMax) return kRpmMax;
  return static_cast<int>(rpm);
}

// The sum is taken in 64 bits: a stored value near INT32_MAX must not wrap
// round to a small RPM.
int RpmFromStored(std::int32_t stored) { return ClampRpm(static_cast<long long>(stored) + kRpmMin); }

// Clamping first keeps the result from going negative: 10000 is stored as 3846, and anything below
// 6154 as 0.
std::int32_t StoredRpm(int rpm) { return ClampRpm(rpm) - kRpmMin; }

int ParseRpmText(const std::string& text) {
  std::size_t i = 0, end = text.size();
  while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  bool negative = false;
  // One sign at most is accepted, and the index steps past it.
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Reached by an empty text, one of blanks only, or a lone sign.
  if (i == end) return kRpmMin;
  long long value = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    // One stray character rejects the whole text, so "9000.5" reads as 6154 and not as 9000.
    if (c < '0' || c > '9') return kRpmMin;
    // Saturate: a long row of digits is simply far above the range.
    if (value < 1'000'000'000'000LL) value = value * 10 + (c - '0');
  }
  // A negative number, however large, ends at kRpmMin.
  return ClampRpm(negative ? -value : value);
}

CockpitOptions ReadCockpitOptions(const std::string& path) {
  // Everything is read into a local copy first; the caller gets it only when
  // the last byte was read.
  CockpitOptions values;
  ByteFile file(path, ByteFile::Mode::Read);
  for (int level = 0; level < kAidLevelCount; ++level) {
    file.Seek(AidMaskOffset(level));
    values.AidMasks[static_cast<std::size_t>(level)] = file.ReadByte();
  }
  file.Seek(kFuelSwitchOffset);
  values.Fuel = FuelStateFromByte(file.ReadByte());
  for (int n = 0; n < kOptionLedCount; ++n) {
    file.Seek(LedCodeOffset(n));
    values.LedCodes[static_cast<std::size_t>(n)] = file.ReadByte();
  }
  for (int n = 0; n < kRpmCount; ++n) {
    std::uint8_t b[4];
    file.Seek(StoredRpmOffset(n));
    file.Read(b, sizeof b);
    // Built byte by byte, low byte first, so the result does not depend on the host's byte order:
    // 10 27 00 00 in hex is 10000, shown as 16154 RPM.
    const std::uint32_t raw = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                              (static_cast<std::uint32_t>(b[2]) << 16) |
                              (static_cast<std::uint32_t>(b[3]) << 24);
    // The cast restores the sign, so a stored value with its top bit set is negative and clamps to
    // 6154.
    values.Rpm[static_cast<std::size_t>(n)] = RpmFromStored(static_cast<std::int32_t>(raw));
  }
  file.Close();
  return values;
}

void WriteCockpitOptions(const std::string& path, const CockpitOptions& values) {
  // Every value goes into a copy of the file in memory; the file is replaced
  // only when the copy is complete.
  PatchExecutable(path, [&](std::vector<std::uint8_t>& image) {
    // A file this short is not the game executable; writing past its end
    // would have lengthened it.
    if (image.size() <= kLastOptionByte) throw EInOutError(ioReadBeyondEnd);
    // Writes the low byte first: StoredRpm's 3846 becomes 06 0F 00 00 in hex. It does no bounds
    // check of its own and relies on the size test above, so a new option beyond kLastOptionByte
    // must move that constant.
    auto put = [&](std::uint32_t offset, std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    for (int level = 0; level < kAidLevelCount; ++level) {
      // The trip through the text drops bit 7: 0xC5 becomes "01000101" and is stored as 0x45.
      const std::string text = AidExportBitText(values.AidMasks[static_cast<std::size_t>(level)]);
      put(AidMaskOffset(level), AidMaskFromBitText(text), 1);
    }
    // Unknown is stored as off, so the state to keep has to be in the record before an export.
    put(kFuelSwitchOffset, FuelByte(values.Fuel == FuelState::On), 1);
    // One byte per slot is written; the other three keep what the file had.
    for (int n = 0; n < kOptionLedCount; ++n)
      put(LedCodeOffset(n), static_cast<std::uint32_t>(values.LedCodes[static_cast<std::size_t>(n)] & 0xFF), 1);
    // RpmValue maps the row with the same RpmFileIndex as the offset, so array and file stay in
    // step.
    for (int row = 1; row <= kRpmCount; ++row)
      put(StoredRpmOffset(RpmFileIndex(row)), static_cast<std::uint32_t>(StoredRpm(values.RpmValue(row))), 4);
  });
}

std::string CockpitOptionsFileName() { return FindGameFile(IniFile().ReadString("Paths", "GP2", "")); }

CockpitOptions CockpitOptionsImport(std::string& fileName) {
  fileName = CockpitOptionsFileName();
  return ReadCockpitOptions(fileName);
}

bool CockpitOptionsExport(const std::string& fileName, const CockpitOptions& values) {
  // Only a failure of the file is this box's; a fault of the program goes on
  // to the standard error box.
  try {
    WriteCockpitOptions(fileName, values);
  } catch (const EPatchRefused& e) {
    // Not an executable, or no backup: the box says which.
    Messages().ShowMessage(kErrorCaption, std::string(kUnableToPatchText) + "\n\r\n\rError: " + e.what(),
                           MessageKind::Error);
    return false;
  } catch (const EInOutError&) {
    Messages().ShowMessage(kErrorCaption, kUnableToPatchText, MessageKind::Error);
    return false;
  }
  // Stands after the try block, so an exception from showing this message is not taken for a
  // failed patch.
  Messages().ShowMessage(kInformationCaption, kPatchedText, MessageKind::Information);
  return true;
}
