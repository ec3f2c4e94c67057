// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/cockpitoptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fileio.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

extern char** environ;

namespace {

// A GP2.EXE image filled with a pattern so that any stray write shows,
// `size` bytes long.
std::vector<std::uint8_t> PatternImage(std::size_t size = Gp2Image::kSize) {
  std::vector<std::uint8_t> image = Gp2Image::Patterned().bytes;
  image.resize(size);
  return image;
}

void PokeInt32(std::vector<std::uint8_t>& image, std::uint32_t offset, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) image[offset + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(CockpitOptionsLayout, OffsetsAndFileOrder) {
  EXPECT_EQ(AidMaskOffset(0), 0x12AF14u);
  EXPECT_EQ(AidMaskOffset(4), 0x12AF18u);
  // RPM rows and warning LEDs stand bottom first in the file.
  EXPECT_EQ(LedCodeOffset(RpmLedFileIndex(4)), 0x139934u);
  EXPECT_EQ(LedCodeOffset(RpmLedFileIndex(1)), 0x139940u);
  EXPECT_EQ(LedCodeOffset(WarningLedFileIndex(4)), 0x139944u);
  EXPECT_EQ(LedCodeOffset(WarningLedFileIndex(1)), 0x139950u);
  EXPECT_EQ(StoredRpmOffset(RpmFileIndex(4)), 0x139954u);
  EXPECT_EQ(StoredRpmOffset(RpmFileIndex(1)), 0x139960u);
  EXPECT_EQ(StoredRpmOffset(RpmFileIndex(1)) + 3, kLastOptionByte);
  EXPECT_THROW(LedCodeOffset(8), std::out_of_range);
  EXPECT_THROW(RpmFileIndex(0), std::out_of_range);
}

TEST(CockpitOptionsBitText, BytesAndTexts) {
  struct Case {
    std::uint8_t mask;
    const char* text;
    std::uint8_t flags;
  } cases[] = {
      {0x45, "01000101", 0x45}, {0x00, "00000000", 0x00}, {0x7F, "01111111", 0x7F},
      {0xFF, "11111111", 0x7F},  // bit 7 is no aid
      {0x80, "10000000", 0x00},  {0x03, "00000011", 0x03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AidBitText(c.mask), c.text);
    EXPECT_EQ(AidMaskFromBitText(c.text), c.mask);
    EXPECT_EQ(AidFlagsFromBitText(c.text), c.flags);
    EXPECT_EQ(AidExportBitText(c.mask), AidBitText(c.flags));
  }
  // Anything but "1" is off, and missing characters count as off.
  EXPECT_EQ(AidFlagsFromBitText("0x1y1 01"), 0x29);
  EXPECT_EQ(AidFlagsFromBitText("0000001"), 0x02);
  EXPECT_EQ(AidFlagsFromBitText(""), 0x00);

  EXPECT_TRUE(AidFlag(0x04, 2));
  EXPECT_FALSE(AidFlag(0x04, 1));
  EXPECT_EQ(WithAidFlag(0x7F, 2, false), 0x7B);
  EXPECT_EQ(WithAidFlag(0x00, 6, true), 0x40);
}

TEST(CockpitOptionsFuel, SwitchByte) {
  EXPECT_EQ(FuelStateFromByte(0x74), FuelState::Off);
  EXPECT_EQ(FuelStateFromByte(0xEB), FuelState::On);
  EXPECT_EQ(FuelStateFromByte(0x90), FuelState::Unknown);
  EXPECT_EQ(FuelStateFromByte(0x00), FuelState::Unknown);
  EXPECT_EQ(FuelByte(true), 0xEB);
  EXPECT_EQ(FuelByte(false), 0x74);
  EXPECT_STREQ(FuelStateName(FuelState::Unknown), "unknown");
  for (bool current : {false, true}) {
    EXPECT_EQ(FuelBoxAfterImport(FuelState::Unknown, current), current);
    EXPECT_TRUE(FuelBoxAfterImport(FuelState::On, current));
    EXPECT_FALSE(FuelBoxAfterImport(FuelState::Off, current));
  }
}

TEST(CockpitOptionsRpm, StoredValuesAndSpinTexts) {
  struct Stored {
    std::int32_t stored;
    int shown;
  } stored[] = {{0, 6154},      {32767, 38921},   {40000, 38921},   {-1, 6154},
                {-40000, 6154}, {1000, 7154},     {INT32_MAX, 38921}, {INT32_MIN, 6154}};
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.stored);
    EXPECT_EQ(RpmFromStored(s.stored), s.shown);
  }
  EXPECT_EQ(StoredRpm(6154), 0);
  EXPECT_EQ(StoredRpm(38921), 32767);
  EXPECT_EQ(StoredRpm(40000), 32767);
  EXPECT_EQ(StoredRpm(0), 0);
  EXPECT_EQ(StoredRpm(7154), 1000);

  struct Text {
    const char* text;
    int value;
  } texts[] = {{"7000", 7000},   {" 7000 ", 7000}, {"+7000", 7000}, {"abc", 6154},
               {"", 6154},       {"12a", 6154},    {"7 000", 6154}, {"-", 6154},
               {"-5", 6154},     {"100", 6154},    {"40000", 38921},
               {"99999999999999999999", 38921}};
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(ParseRpmText(t.text), t.value);
  }
}

// Every option byte set to something telling, as the edge cases want them.
std::vector<std::uint8_t> EdgeCaseImage() {
  std::vector<std::uint8_t> image = PatternImage();
  const std::uint8_t masks[5] = {0x7F, 0xFF, 0x03, 0x45, 0x00};
  for (int level = 0; level < 5; ++level) image[AidMaskOffset(level)] = masks[level];
  image[kFuelSwitchOffset] = 0x90;
  image[0x139940] = 3;  // RPM row 1 red
  image[0x13993C] = 0;  // RPM row 2 off
  image[0x139938] = 7;  // RPM row 3: on, colour kept
  image[0x139934] = 1;  // RPM row 4 green
  image[0x139950] = 2;  // warning LED 1
  image[0x13994C] = 0;
  image[0x139948] = 3;
  image[0x139944] = 255;  // warning LED 4
  PokeInt32(image, 0x139960, 0);      // row 1
  PokeInt32(image, 0x13995C, 32767);  // row 2
  PokeInt32(image, 0x139958, 40000);  // row 3
  PokeInt32(image, 0x139954, -7);     // row 4
  return image;
}

TEST(CockpitOptionsRead, DecodesEveryValue) {
  TempDir dir;
  const std::string gp2 = dir.file("GP2.EXE");
  WriteBytes(gp2, EdgeCaseImage());

  const CockpitOptions v = ReadCockpitOptions(gp2);
  EXPECT_EQ(v.AidMasks, (std::array<std::uint8_t, 5>{0x7F, 0xFF, 0x03, 0x45, 0x00}));
  EXPECT_EQ(v.Fuel, FuelState::Unknown);
  EXPECT_EQ(v.RpmLedCode(1), 3);
  EXPECT_EQ(v.RpmLedCode(2), 0);
  EXPECT_EQ(v.RpmLedCode(3), 7);
  EXPECT_EQ(v.RpmLedCode(4), 1);
  EXPECT_EQ(v.WarningLedCode(1), 2);
  EXPECT_EQ(v.WarningLedCode(2), 0);
  EXPECT_EQ(v.WarningLedCode(3), 3);
  EXPECT_EQ(v.WarningLedCode(4), 255);
  EXPECT_EQ(v.RpmValue(1), 6154);
  EXPECT_EQ(v.RpmValue(2), 38921);
  EXPECT_EQ(v.RpmValue(3), 38921);
  EXPECT_EQ(v.RpmValue(4), 6154);
  // Reading changes nothing.
  EXPECT_EQ(ReadBytes(gp2), EdgeCaseImage());
}

TEST(CockpitOptionsWrite, WritesOnlyTheOptionBytes) {
  TempDir dir;
  const std::string gp2 = dir.file("GP2.EXE");
  const std::vector<std::uint8_t> before = PatternImage();
  WriteBytes(gp2, before);

  CockpitOptions v;
  v.AidMasks = {0x7F, 0xFF, 0x80, 0x45, 0x00};
  v.Fuel = FuelState::Unknown;  // a box left as it was: written as off
  v.RpmLedCode(1) = 3;
  v.RpmLedCode(2) = 0;
  v.RpmLedCode(3) = 0x102;  // only the lowest byte is stored
  v.RpmLedCode(4) = 1;
  v.WarningLedCode(1) = 1;
  v.WarningLedCode(2) = 2;
  v.WarningLedCode(3) = 3;
  v.WarningLedCode(4) = 0;
  v.RpmValue(1) = 6154;
  v.RpmValue(2) = 38921;
  v.RpmValue(3) = 40000;                   // clamped
  v.RpmValue(4) = ParseRpmText("fast");    // no number: 6154
  RecordingSink sink;
  ASSERT_TRUE(CockpitOptionsExport(gp2, v));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Information");
  EXPECT_EQ(sink.messages[0].text, "GP2 patched successfully!");
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Information);

  std::vector<std::uint8_t> expected = before;
  const std::uint8_t masks[5] = {0x7F, 0x7F, 0x00, 0x45, 0x00};
  for (int level = 0; level < 5; ++level) expected[AidMaskOffset(level)] = masks[level];
  expected[kFuelSwitchOffset] = 0x74;
  expected[0x139940] = 3;
  expected[0x13993C] = 0;
  expected[0x139938] = 2;
  expected[0x139934] = 1;
  expected[0x139950] = 1;
  expected[0x13994C] = 2;
  expected[0x139948] = 3;
  expected[0x139944] = 0;
  PokeInt32(expected, 0x139960, 0);
  PokeInt32(expected, 0x13995C, 32767);
  PokeInt32(expected, 0x139958, 32767);
  PokeInt32(expected, 0x139954, 0);
  // The three bytes after each colour byte, and everything else, untouched.
  EXPECT_EQ(ReadBytes(gp2), expected);

  v.Fuel = FuelState::On;
  ASSERT_TRUE(CockpitOptionsExport(gp2, v));
  EXPECT_EQ(ReadBytes(gp2)[kFuelSwitchOffset], 0xEB);
}

TEST(CockpitOptionsWrite, ImportThenExportOnlyClearsBitSevenAndSettlesFuel) {
  TempDir dir;
  const std::string gp2 = dir.file("GP2.EXE");
  std::vector<std::uint8_t> image = EdgeCaseImage();
  // Colour codes above 3 are not values the dialog keeps; put plain ones in.
  image[0x139938] = 2;
  image[0x139944] = 1;
  // Stored values outside 0..32767 come back clamped, so keep them inside.
  PokeInt32(image, 0x139958, 12345);
  PokeInt32(image, 0x139954, 0);
  WriteBytes(gp2, image);

  RecordingSink sink;
  ASSERT_TRUE(CockpitOptionsExport(gp2, ReadCockpitOptions(gp2)));
  std::vector<std::uint8_t> expected = image;
  expected[AidMaskOffset(1)] = 0x7F;  // was 0xFF
  expected[kFuelSwitchOffset] = 0x74;  // was 0x90
  EXPECT_EQ(ReadBytes(gp2), expected);
}

TEST(CockpitOptionsWrite, RefusesAFileTooShortAndWritesNothing) {
  TempDir dir;
  struct Case {
    const char* name;
    std::size_t size;
  } cases[] = {{"ends before the last RPM byte", kLastOptionByte},
               {"ends before the aid masks", 0x12AF10},
               {"only the signature", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gp2 = dir.file("short.exe");
    const std::vector<std::uint8_t> before = PatternImage(c.size);
    WriteBytes(gp2, before);
    RecordingSink sink;
    EXPECT_FALSE(CockpitOptionsExport(gp2, CockpitOptions{}));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error");
    EXPECT_EQ(sink.messages[0].text, "Unable to patch GP2");
    EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ReadBytes(gp2), before);
  }
  // Exactly long enough is accepted.
  const std::string gp2 = dir.file("exact.exe");
  WriteBytes(gp2, PatternImage(kLastOptionByte + 1));
  RecordingSink sink;
  EXPECT_TRUE(CockpitOptionsExport(gp2, CockpitOptions{}));
  EXPECT_EQ(ReadBytes(gp2).size(), kLastOptionByte + 1);
}

TEST(CockpitOptionsRead, AllOrNothing) {
  TempDir dir;
  // The file ends inside the RPM values: every earlier byte is readable, yet
  // no value comes back.
  const std::string gp2 = dir.file("GP2.EXE");
  WriteBytes(gp2, PatternImage(0x13995E));
  try {
    (void)ReadCockpitOptions(gp2);
    ADD_FAILURE() << "a short file was read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 100);
  }
  try {
    (void)ReadCockpitOptions(dir.file("missing.exe"));
    ADD_FAILURE() << "a missing file was read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
  }
}

TEST(CockpitOptionsTransfer, NameComesFromLcdIni) {
  ScopedIniDir ini;
  const std::string gp2 = ini.dir().file("GP2.EXE");
  WriteBytes(gp2, EdgeCaseImage());
  WriteText(ini.iniPath(), "[Paths]\r\nGP2=" + gp2 + "\r\n");

  std::string name = "stale";
  const CockpitOptions v = CockpitOptionsImport(name);
  EXPECT_EQ(name, gp2);
  EXPECT_EQ(v, ReadCockpitOptions(gp2));
}

TEST(CockpitOptionsTransfer, MissingGp2Key) {
  ScopedIniDir ini;
  WriteText(ini.iniPath(), "[Paths]\r\nGraphics=/usr/bin/true\r\n");
  std::string name = "stale";
  EXPECT_THROW((void)CockpitOptionsImport(name), EInOutError);
  EXPECT_EQ(name, "");  // the Exports that follow use the empty name

  RecordingSink sink;
  EXPECT_FALSE(CockpitOptionsExport(name, CockpitOptions{}));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "Unable to patch GP2");
}

// A file that cannot be opened for writing must not be touched. Root may
// write a file without write permission, but not an executable that is
// running, which is also the case met in practice: the game running from it.
TEST(CockpitOptionsWrite, FileThatCannotBeOpenedForWriting) {
  TempDir dir;
  const std::string gp2 = dir.file("GP2.EXE");
  std::vector<std::uint8_t> image = ReadBytes("/bin/sleep");
  if (image.empty()) GTEST_SKIP() << "no /bin/sleep to run as a busy executable";
  image.resize(Gp2Image::kSize, 0);  // trailing bytes do not disturb the loader
  WriteBytes(gp2, image);
  ASSERT_EQ(::chmod(gp2.c_str(), 0755), 0);

  pid_t pid = 0;
  char arg0[] = "GP2.EXE", arg1[] = "60";
  char* argv[] = {arg0, arg1, nullptr};
  ASSERT_EQ(::posix_spawn(&pid, gp2.c_str(), nullptr, nullptr, argv, environ), 0);
  struct Reap {
    pid_t pid;
    ~Reap() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reap{pid};

  const int probe = ::open(gp2.c_str(), O_RDWR);
  if (probe >= 0) {
    ::close(probe);
    GTEST_SKIP() << "this system lets a running executable be opened for writing";
  }
  RecordingSink sink;
  EXPECT_FALSE(CockpitOptionsExport(gp2, CockpitOptions{}));
  ASSERT_EQ(sink.messages.size(), 1u);
  // This one is no DOS executable either, which the box adds.
  EXPECT_EQ(sink.messages[0].text.rfind("Unable to patch GP2", 0), 0u);
  EXPECT_EQ(ReadBytes(gp2), image);

  // The same for a file without write permission, where that stops us.
  if (::geteuid() != 0) {
    const std::string ro = dir.file("RO.EXE");
    WriteBytes(ro, PatternImage());
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    EXPECT_FALSE(CockpitOptionsExport(ro, CockpitOptions{}));
    EXPECT_EQ(ReadBytes(ro), PatternImage());
  }
}

}  // namespace
