// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_run.h"
#include "tests/support/gp2_image.h"

namespace {

// The arguments are pasted onto the command line as they stand, so callers quote paths themselves.
// That is also what lets "a b" arrive as two arguments and "" as none.
CliRun RunOptionsShow(const std::string& args, const TempDir& dir) {
  return RunCli("options-show " + args, dir);
}

// Made byte by byte here, not through the options unit, so the command is
// checked against the file layout itself.
std::vector<std::uint8_t> Image() {
  Gp2Image image = Gp2Image::Patterned();
  // One byte for each level, Rookie first and Ace last. The command prints the highest bit first,
  // so 0x45 comes out as 01000101 and 0x03 as 00000011.
  const std::uint8_t masks[5] = {0x45, 0x7F, 0xFF, 0x00, 0x03};
  for (int i = 0; i < 5; ++i) image[0x12AF14 + i] = masks[i];
  image[0x0E4F02] = 0xEB;
  // File order: RPM rows 4..1, then warning LEDs 4..1, 4 bytes apart.
  const std::uint8_t codes[8] = {1, 2, 7, 3, 0, 1, 2, 3};
  // Rows run backwards in the file: codes[0] is RpmLed4 and codes[3] is RpmLed1, then codes[4] is
  // WarningLed4 and codes[7] is WarningLed1. The unequal codes 1, 2, 7, 3 would show a reversed
  // order.
  for (int i = 0; i < 8; ++i) image[0x139934 + 4 * i] = codes[i];
  // Stored RPM, rows 4..1: -1, 40000, 100, 0.
  const std::uint8_t rpm[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x9C, 0x00, 0x00,
                                0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  // Each value takes four bytes, lowest first: 0x40, 0x9C, 0, 0 is 0x9C40, or 40000.
  for (int i = 0; i < 16; ++i) image[0x139954 + i] = rpm[i];
  return image.bytes;
}

TEST(OptionsShow, PrintsWhatImportDecodes) {
  TempDir dir;
  WriteBytes(dir.file("GP2.EXE"), Image());
  const CliRun run = RunOptionsShow(Quote(dir.file("GP2.EXE")), dir);
  EXPECT_EQ(run.status, 0) << run.err;
  // The whole text is compared, so order and extra lines count too. The RPM lines fit a stored
  // value held to 0..32767 and then raised by 6154: 0 and -1 both give 6154, 100 gives 6254 and
  // 40000 gives 38921.
  EXPECT_EQ(run.out,
            "Rookie 01000101\n"
            "Amateur 01111111\n"
            "Semi-Pro 11111111\n"
            "Pro 00000000\n"
            "Ace 00000011\n"
            "Fuel on\n"
            "RpmLed1 3\n"
            "RpmLed2 7\n"
            "RpmLed3 2\n"
            "RpmLed4 1\n"
            "WarningLed1 3\n"
            "WarningLed2 2\n"
            "WarningLed3 1\n"
            "WarningLed4 0\n"
            "Rpm1 6154\n"
            "Rpm2 6254\n"
            "Rpm3 38921\n"
            "Rpm4 6154\n");
}

TEST(OptionsShow, FuelStates) {
  TempDir dir;
  // Two bytes are known states. The third is neither, and must be reported as unknown without
  // failing the command.
  for (const auto& [byte, line] : {std::pair<std::uint8_t, const char*>{0x74, "Fuel off\n"},
                                   {0xEB, "Fuel on\n"}, {0x90, "Fuel unknown\n"}}) {
    std::vector<std::uint8_t> image = Image();
    image[0x0E4F02] = byte;
    WriteBytes(dir.file("GP2.EXE"), image);
    const CliRun run = RunOptionsShow(Quote(dir.file("GP2.EXE")), dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
  }
}

TEST(OptionsShow, FailuresAndUsage) {
  TempDir dir;
  CliRun run = RunOptionsShow(Quote(dir.file("missing.exe")), dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("File not found"), std::string::npos) << run.err;

  // A file that ends inside the option bytes prints nothing at all.
  std::vector<std::uint8_t> image = Image();
  // The RPM values fill 0x139954 to 0x139963, so this cut leaves twelve of their sixteen bytes and
  // takes away row 1. The masks, fuel byte and LED codes are still whole, yet none of them may be
  // printed.
  image.resize(0x139960);
  WriteBytes(dir.file("short.exe"), image);
  run = RunOptionsShow(Quote(dir.file("short.exe")), dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Read beyond end of file"), std::string::npos) << run.err;

  // Wrong usage ends with 2, which scripts can tell from the 1 of a file that could not be read.
  // Both too few and too many arguments count.
  EXPECT_EQ(RunOptionsShow("", dir).status, 2);
  EXPECT_EQ(RunOptionsShow("a b", dir).status, 2);
}

}  // namespace
