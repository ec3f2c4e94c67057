// SPDX-License-Identifier: GPL-3.0-or-later
// check-mask and export-gp2's warnings and --strict, run as a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "mask/MaskCheck.h"
#include "mask/masktext.h"
#include "tests/cli/cli_run.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace {

// A mask as an LCD file made elsewhere may hold it: an LED parked far off
// the picture and a shared byte whose entries disagree. (A file holds
// nothing a byte or word cannot: it stores the values at their widths.)
CockpitMask HostileMask() {
  // The default mask has no problems of its own, so these three settings give exactly two: the far
  // LED, and entries 22 and 24 asking for 40 and 41 in one byte. The strict test's "has 2
  // problems" depends on that count.
  CockpitMask mask;
  mask.LedPos[3].X = 65535;
  mask.LcdPos[22].Y = 40;
  mask.LcdPos[24].Y = 41;
  return mask;
}

// Expected output is built from CheckMask's own texts, so the tests pin how the program prints
// problems and not their wording. The prefix is empty for check-mask and holds the program, file
// and "warning: " for export-gp2. No problems give an empty string.
std::string LinesOf(const std::vector<MaskProblem>& problems, const std::string& prefix) {
  std::string text;
  for (const MaskProblem& p : problems) text += prefix + p.text + "\n";
  return text;
}

// The helpers write a file into the test's own folder and return its path already quoted for the
// shell, ready to join to a command. Expected messages use dir.file() instead, because the program
// prints the path without quotes.
class CheckMaskCli : public ::testing::Test {
 protected:
  CliRun Cli(const std::string& args) { return RunCli(args, dir); }
  // EXPECT_TRUE and not ASSERT_TRUE: a fatal assertion can only stand in a function that returns
  // void.
  std::string Lcd(const char* name, const CockpitMask& mask) {
    EXPECT_TRUE(MaskFileSave(dir.file(name), mask));
    return Quote(dir.file(name));
  }
  std::string Text(const char* name, const CockpitMask& mask) {
    WriteText(dir.file(name), MaskText(mask));
    return Quote(dir.file(name));
  }
  std::string Gp2(const char* name, const Gp2Image& image) {
    WriteBytes(dir.file(name), image.bytes);
    return Quote(dir.file(name));
  }
  TempDir dir;
};

TEST_F(CheckMaskCli, PrintsOneLineAProblemAndExitsByWhatItFound) {
  Gp2Image fine;
  fine.Byte(LcdOffsets[1].DX, 6);  // a fine column no step gives
  struct Case {
    const char* what;
    std::string file;
    int status;
    std::string out;
  };
  // The same DX of 6 as in the image above, so CheckMask of this mask gives the lines expected for
  // that GP2.EXE.
  CockpitMask fineMask;
  fineMask.LcdPos[1].DX = 6;
  // An LCD file whose first values read "MZ", as GP2.EXE begins.
  CockpitMask mzMask = fineMask;
  // The DX of 6 copied from fineMask stays in, so there is a problem to report. Getting this
  // mask's own lines back shows that the file was read as an LCD file in spite of its first bytes.
  mzMask.LcdShift = 'M';
  mzMask.LcdPos[1].X = 'Z';
  // The files are written while this array is initialised, so they all exist before the first run.
  // Status 3 means problems were found, and they go to standard output; standard error stays empty
  // in every case.
  const Case cases[] = {
      {"a clean LCD file", Lcd("clean.lcd", CockpitMask{}), 0, ""},
      {"a clean GP2.EXE", Gp2("clean.exe", Gp2Image()), 0, ""},
      {"a hostile LCD file", Lcd("hostile.lcd", HostileMask()), 3, LinesOf(CheckMask(HostileMask()), "")},
      {"a GP2.EXE with DX 6", Gp2("GP2.EXE", fine), 3, LinesOf(CheckMask(fineMask), "")},
      {"an LCD file that begins with MZ", Lcd("mz.lcd", mzMask), 3, LinesOf(CheckMask(mzMask), "")},
      {"a text dump", Text("hostile.txt", HostileMask()), 3, LinesOf(CheckMask(HostileMask()), "")},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli("check-mask " + c.file);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
  }
  // The expected lines above come from CheckMask too, so the count is pinned here on its own.
  ASSERT_EQ(CheckMask(HostileMask()).size(), 2u);
}

TEST_F(CheckMaskCli, AFileThatCannotBeReadIsAFailure) {
  // A hundred bytes end before a whole mask has been read. Both failures exit with 1, which a
  // script can tell from the 3 of a mask that was read and has problems.
  WriteBytes(dir.file("short.lcd"), std::vector<std::uint8_t>(100, 0));
  for (const auto& [name, failure] : {std::pair{"missing.lcd", "File not found\n"},
                                      std::pair{"short.lcd", "File Load Failed: Error: Read beyond end of file\n"}}) {
    const CliRun run = Cli("check-mask " + Quote(dir.file(name)));
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err, "velmora-cli: " + dir.file(name) + ": " + failure);
  }
}

TEST_F(CheckMaskCli, ExportWarnsAndPatchesButStrictRefusesAndWritesNothing) {
  const std::string lcd = Lcd("hostile.lcd", HostileMask());
  const std::string gp2 = Gp2("GP2.EXE", Gp2Image());
  const std::string warnings = LinesOf(CheckMask(HostileMask()), "velmora-cli: " + dir.file("hostile.lcd") + ": warning: ");

  // The strict run comes first, while GP2.EXE is still unpatched and has no backup, so any write
  // by it would show. The plain run then starts from the same bytes.
  const std::vector<std::uint8_t> original = ReadBytes(dir.file("GP2.EXE"));
  const CliRun strict = Cli("export-gp2 --strict " + lcd + " " + gp2);
  EXPECT_EQ(strict.status, 3);
  EXPECT_EQ(strict.out, "");
  EXPECT_EQ(strict.err, warnings + "velmora-cli: " + dir.file("GP2.EXE") + ": not patched: the mask of " +
                            dir.file("hostile.lcd") + " has 2 problems (--strict)\n");
  // Compared inside EXPECT_TRUE so that a failure does not print the bytes of the whole image.
  EXPECT_TRUE(ReadBytes(dir.file("GP2.EXE")) == original);
  EXPECT_FALSE(std::filesystem::exists(dir.file("GP2.EXE.bak")));

  const CliRun plain = Cli("export-gp2 " + lcd + " " + gp2);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "GP2.EXE patched succesfully.\n");
  EXPECT_EQ(plain.err, warnings);
  CockpitMask exported;
  ASSERT_TRUE(LcdImport(dir.file("GP2.EXE"), exported));
  // The warnings change nothing in what is written: the far position reaches GP2.EXE as it was
  // given.
  EXPECT_EQ(exported.LedPos[3].X, 65535);
  EXPECT_EQ(exported.LcdPos[22].Y, 41);  // the later entry's value

  // A clean mask passes --strict and patches, without a word on standard error.
  const CliRun clean = Cli("export-gp2 " + Lcd("clean.lcd", CockpitMask{}) + " " + gp2 + " --strict");
  // Here --strict follows the file names, where the first run had it before them; both places are
  // accepted.
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
  ASSERT_TRUE(LcdImport(dir.file("GP2.EXE"), exported));
  // GP2.EXE still held the hostile values from the plain run, so equality with the default mask
  // shows that the clean export replaced them.
  EXPECT_EQ(exported, CockpitMask{});
}

TEST_F(CheckMaskCli, HelpListsTheCommandAndTheStrictSwitch) {
  const CliRun run = Cli("--help");
  EXPECT_NE(run.out.find("check-mask FILE"), std::string::npos);
  EXPECT_NE(run.out.find("export-gp2 IN.LCD GP2.EXE [--strict]"), std::string::npos);
  EXPECT_NE(run.out.find("check-mask's problems"), std::string::npos);
}

}  // namespace
