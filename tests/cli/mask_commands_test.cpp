// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli's mask commands, run as a program on files built here.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/cli/cli_run.h"
#include "tests/support/gp2_image.h"
#include "tests/support/run_as_nobody.h"
#include "mask/lcdinout.h"
#include "tests/support/testenv.h"

namespace {

class MaskCommands : public ::testing::Test {
 protected:
  // Runs velmora-cli with `args` (already quoted where needed).
  CliRun Cli(const std::string& args) { return RunCli(args, dir); }
  std::string Q(const std::string& name) { return "'" + dir.file(name) + "'"; }

  // A GP2.EXE with the values the dump examples name.
  std::string KnownGp2() {
    Gp2Image image;
    image.Byte(0xEA3A2, 14);      // LcdShift
    image.Byte(0xE5486, 3);       // LcdPos 1 X
    image.Byte(0xE549B, 9);       // LcdPos 1 DY: imported as Y + 1, DY 1
    image.Word(0x139D80, 120);    // LedPos 30 Y
    image.Word(0x139C70, 9);      // ItemSize 22 Height
    image.Word(0x139944, 3);      // LedColours 8
    image.Word(0xE9311, 0xFFFF);  // AuxWords 2
    WriteBytes(dir.file("GP2.EXE"), image.bytes);
    return dir.file("GP2.EXE");
  }
  TempDir dir;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(MaskCommands, HelpListsTheCommands) {
  const CliRun run = Cli("--help");
  EXPECT_EQ(run.status, 0);
  for (const char* name : {"import-gp2 GP2.EXE OUT.LCD", "export-gp2 IN.LCD GP2.EXE",
                           "vlx-import IN.VLX BASE.LCD OUT.LCD", "dump-gp2 GP2.EXE", "dump-lcd IN.LCD"})
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
}

TEST_F(MaskCommands, DumpGp2PrintsEveryValueInMaskOrder) {
  KnownGp2();
  const CliRun run = Cli("dump-gp2 " + Q("GP2.EXE"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 969u);
  EXPECT_EQ(lines[0], "LcdShift 14");
  EXPECT_EQ(lines[1], "LcdPos[1].X 3");
  EXPECT_EQ(lines[3], "LcdPos[1].Y 1");
  EXPECT_EQ(lines[4], "LcdPos[1].DY 1");
  EXPECT_EQ(lines[622], "AuxWords[2] 65535");
  EXPECT_EQ(lines[625 + 2 * 29 + 1], "LedPos[30].Y 120");
  EXPECT_EQ(lines[785 + 43], "ItemSize[22].Height 9");
  EXPECT_EQ(lines[968], "LedColours[8] 3");
  EXPECT_EQ(lines[967], "LedColours[7] 0");
}

TEST_F(MaskCommands, ImportExportAndDumpsAgree) {
  KnownGp2();
  CliRun run = Cli("import-gp2 " + Q("GP2.EXE") + " " + Q("a.lcd"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  const std::vector<std::uint8_t> lcd = ReadBytes(dir.file("a.lcd"));
  ASSERT_EQ(lcd.size(), 2313u);
  EXPECT_EQ(std::vector<std::uint8_t>(lcd.begin(), lcd.begin() + 5),
            (std::vector<std::uint8_t>{14, 3, 0, 1, 1}));
  const std::string fromGp2 = Cli("dump-gp2 " + Q("GP2.EXE")).out;
  const CliRun fromLcd = Cli("dump-lcd " + Q("a.lcd"));
  ASSERT_EQ(fromLcd.status, 0);
  EXPECT_EQ(fromLcd.out, fromGp2);

  // An LCD file with every value set, exported into a fresh GP2.EXE and read back.
  CockpitMask mask;
  int i = 0;
  ForEachMaskValue(mask, [&](const MaskValue& v) { *v.value = (i++ * 37) % (v.width == 1 ? 8 : 60000); });
  {
    RecordingSink quiet;
    ASSERT_TRUE(MaskFileSave(dir.file("b.lcd"), mask));
  }
  WriteBytes(dir.file("fresh.exe"), Gp2Image{}.bytes);
  run = Cli("export-gp2 " + Q("b.lcd") + " " + Q("fresh.exe"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "GP2.EXE patched succesfully.\n");
  // Such a mask has groups that disagree and outlines off the picture: only
  // warnings, the patch goes on.
  EXPECT_NE(run.err, "");
  for (const std::string& line : Lines(run.err))
    EXPECT_EQ(line.rfind("velmora-cli: " + dir.file("b.lcd") + ": warning: ", 0), 0u) << line;
  ASSERT_EQ(Cli("import-gp2 " + Q("fresh.exe") + " " + Q("c.lcd")).status, 0);
  // Shared bytes come back with the last writer's value, so export c.lcd
  // again: a second round trip must change nothing.
  WriteBytes(dir.file("fresh2.exe"), Gp2Image{}.bytes);
  ASSERT_EQ(Cli("export-gp2 " + Q("c.lcd") + " " + Q("fresh2.exe")).status, 0);
  EXPECT_EQ(Cli("dump-gp2 " + Q("fresh2.exe")).out, Cli("dump-lcd " + Q("c.lcd")).out);
  EXPECT_EQ(ReadBytes(dir.file("fresh2.exe")), ReadBytes(dir.file("fresh.exe")));
  // The same mask as a text dump patches the same bytes, not its letters.
  WriteText(dir.file("c.txt"), Cli("dump-lcd " + Q("c.lcd")).out);
  WriteBytes(dir.file("fresh3.exe"), Gp2Image{}.bytes);
  ASSERT_EQ(Cli("export-gp2 " + Q("c.txt") + " " + Q("fresh3.exe")).status, 0);
  EXPECT_EQ(ReadBytes(dir.file("fresh3.exe")), ReadBytes(dir.file("fresh.exe")));
}

// A backslash in a name given on the command line is part of that name: it
// never climbs out of a folder. Run in the test's folder, so "sub\..\" would
// otherwise land on ./victim.lcd and ./GP2.EXE.
TEST_F(MaskCommands, BackslashesInNamesAreOrdinaryCharacters) {
  KnownGp2();
  std::filesystem::create_directory(dir.file("sub"));
  WriteBytes(dir.file("victim.lcd"), {1, 2, 3});
  WriteBytes(dir.file("sub\\..\\GP2.EXE"), Gp2Image{}.bytes);  // a file of its own
  WriteBytes(dir.file("sub/GP2.EXE"), Gp2Image{}.bytes);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const CliRun import = Cli("import-gp2 'sub\\..\\GP2.EXE' 'sub\\..\\victim.lcd'");
  const CliRun dump = Cli("dump-lcd 'sub\\..\\victim.lcd'");
  const CliRun missing = Cli("dump-gp2 'sub\\GP2.EXE'");  // sub/GP2.EXE is there, sub\GP2.EXE not
  std::filesystem::current_path(before);

  ASSERT_EQ(import.status, 0) << import.err;
  EXPECT_EQ(ReadBytes(dir.file("victim.lcd")), (std::vector<std::uint8_t>{1, 2, 3}));
  // The mask of the backslash-named GP2.EXE (all zero), not of ./GP2.EXE.
  EXPECT_EQ(ReadBytes(dir.file("sub\\..\\victim.lcd")).size(), 2313u);
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("LcdShift 0\n"), std::string::npos) << dump.out.substr(0, 40);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
}

TEST_F(MaskCommands, VlxImportTakesLedPlacesIntoTheBase) {
  CockpitMask base;
  base.LedPos[1] = {1, 2};
  base.LedPos[30] = {30, 31};
  base.ItemPos[5] = {50, 51};
  {
    RecordingSink quiet;
    ASSERT_TRUE(MaskFileSave(dir.file("base.lcd"), base));
  }
  std::vector<std::uint8_t> vlx(474, 0);
  vlx[244] = 0x2C, vlx[245] = 0x01, vlx[248] = 0xC8;
  WriteBytes(dir.file("a.vlx"), vlx);
  WriteText(dir.file("base.txt"), Cli("dump-lcd " + Q("base.lcd")).out);
  for (const char* baseFile : {"base.lcd", "base.txt"}) {
    SCOPED_TRACE(baseFile);
    const CliRun run = Cli("vlx-import " + Q("a.vlx") + " " + Q(baseFile) + " " + Q("out.lcd"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string dump = Cli("dump-lcd " + Q("out.lcd")).out;
    for (const char* line : {"LedPos[1].X 300\n", "LedPos[1].Y 200\n", "LedPos[30].X 30\n",
                             "ItemPos[5].Y 51\n"})
      EXPECT_NE(dump.find(line), std::string::npos) << line;
  }
}

TEST_F(MaskCommands, FailuresExitWith1AndTheBoxTextOnStandardError) {
  std::filesystem::create_directory(dir.file("folder"));
  std::vector<std::uint8_t> shortExe(1000, 0x42);
  shortExe[0] = 'M';
  shortExe[1] = 'Z';
  WriteBytes(dir.file("short.exe"), shortExe);
  WriteBytes(dir.file("empty.exe"), {});
  WriteBytes(dir.file("short.lcd"), std::vector<std::uint8_t>(1312, 0));
  WriteBytes(dir.file("short.vlx"), std::vector<std::uint8_t>(473, 0));
  WriteBytes(dir.file("good.lcd"), std::vector<std::uint8_t>(2313, 0));
  struct Case {
    std::string args, file, err;  // the file the failure line names
  };
  const Case cases[] = {
      {"dump-gp2 " + Q("none.exe"), dir.file("none.exe"), "LCD Import Failed: Error: File not found"},
      {"dump-gp2 " + Q("empty.exe"), dir.file("empty.exe"), "LCD Import Failed: Error: Read beyond end of file"},
      {"dump-gp2 " + Q("folder"), dir.file("folder"), "LCD Import Failed: Error: File access denied"},
      {"dump-gp2 ''", "", "LCD Import Failed: Error: No file name was given"},
      {"import-gp2 " + Q("short.exe") + " " + Q("x.lcd"), dir.file("short.exe"),
       "LCD Import Failed: Error: Read beyond end of file"},
      {"dump-lcd " + Q("short.lcd"), dir.file("short.lcd"), "File Load Failed: Error: Read beyond end of file"},
      {"export-gp2 " + Q("good.lcd") + " " + Q("short.exe"), dir.file("short.exe"),
       "LCD Export Failed: Error: File is too short to be GP2.EXE: it has 1000 bytes, 1431854 bytes are required"},
      {"export-gp2 " + Q("none.lcd") + " " + Q("short.exe"), dir.file("none.lcd"), "File not found"},
      {"vlx-import " + Q("short.vlx") + " " + Q("good.lcd") + " " + Q("x.lcd"), dir.file("short.vlx"),
       "VLX File Import Failed: Error: Read beyond end of file"},
      {"vlx-import " + Q("short.vlx") + " " + Q("none.lcd") + " " + Q("x.lcd"), dir.file("none.lcd"), "File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora-cli: " + c.file + ": " + c.err + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadBytes(dir.file("short.exe")), shortExe);
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.lcd")));
}

TEST_F(MaskCommands, UsageErrorsExitWith2) {
  for (const char* args : {"", "dump-gp2", "dump-gp2 a b", "import-gp2 a", "vlx-import a b",
                           "no-such-command x"}) {
    SCOPED_TRACE(args);
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Usage"), std::string::npos);
  }
}

TEST_F(MaskCommands, AWriteProtectedGp2ExeDumpsButIsNotPatched) {
  const std::string gp2 = KnownGp2();
  WriteBytes(dir.file("good.lcd"), std::vector<std::uint8_t>(2313, 0));
  const std::vector<std::uint8_t> before = ReadBytes(gp2);
  // "nobody" may not reach the build folder (a checkout under /root, say), so
  // it runs a copy of the program from the test's own folder.
  const std::string program = dir.file("velmora-cli");
  std::filesystem::copy_file(VELMORA_CLI, program);
  const auto Cli = [&](const std::string& args) { return RunCli(args, dir, program); };
  const int result = RunWithoutWriteAccess(gp2, true, [&] {
    const CliRun dump = Cli("dump-gp2 " + Q("GP2.EXE"));
    if (dump.status != 0 || Lines(dump.out).size() != 969) return 1;
    const CliRun patch = Cli("export-gp2 " + Q("good.lcd") + " " + Q("GP2.EXE"));
    if (patch.status != 1 || patch.err != "velmora-cli: " + gp2 + ": LCD Export Failed: Error: File access denied\n") return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(gp2), before);
}

}  // namespace
