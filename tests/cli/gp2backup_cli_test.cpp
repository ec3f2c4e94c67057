// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli: export-gp2 makes the backup and refuses what is not a DOS
// executable, restore-gp2 puts the backup back, and an LCD save over a DOS
// executable needs --force.
#include <gtest/gtest.h>

#include <filesystem>

#include "mask/lcdinout.h"
#include "tests/cli/cli_run.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace {

// Runs the built program on a patterned GP2.EXE image and an LCD file in a temporary folder, and
// judges it by exit status, message text and the bytes left on disk. SetUp writes both inputs; the
// image also stays in memory as `original`, against which the file and its backup are compared
// after a command. Commands in one test build on each other: an export has to come before a
// restore can find a backup.
class Gp2BackupCli : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(gp2, original);
    ASSERT_TRUE(MaskFileSave(lcd, FilledMask(9)));
  }
  CliRun Cli(const std::string& args) { return RunCli(args, dir); }

  // Stands first because gp2 and lcd are built from it, and members are initialised in the order
  // they are declared.
  TempDir dir;
  const std::string gp2 = dir.file("GP2.EXE"), lcd = dir.file("mask.lcd");
  const std::vector<std::uint8_t> original = Gp2Image::Patterned().bytes;
};

TEST_F(Gp2BackupCli, ExportMakesTheBackupAndRestorePutsItBack) {
  // Before any export there is no GP2.EXE.bak, so the restore must fail and leave the file alone.
  CliRun run = Cli("restore-gp2 " + Quote(gp2));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velmora-cli: " + gp2 + ": Restore Failed: Error: There is no backup of " + gp2 + ": " + gp2 +
                         ".bak does not exist. Nothing was changed.\n");
  EXPECT_EQ(ReadBytes(gp2), original);

  run = Cli("export-gp2 " + Quote(lcd) + " " + Quote(gp2));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "GP2.EXE patched succesfully.\n");
  EXPECT_EQ(ReadBytes(gp2 + ".bak"), original);
  CockpitMask exported;
  ASSERT_TRUE(LcdImport(gp2, exported));

  run = Cli("restore-gp2 " + Quote(gp2));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, gp2 + " was restored from " + gp2 + ".bak.\n");
  EXPECT_EQ(ReadBytes(gp2), original);
  // The restore leaves the backup in place, so it can be used again.
  EXPECT_EQ(ReadBytes(gp2 + ".bak"), original);
}

TEST_F(Gp2BackupCli, ExportRefusesAFileThatIsNoDosExecutable) {
  // Two million bytes are more than the 1431854 an export requires, so the length cannot be the
  // reason for the refusal. The message shows eight bytes: the four set here, then four of the
  // 0x11 fill.
  std::vector<std::uint8_t> photo(2000000, 0x11);
  photo[0] = 0xFF, photo[1] = 0xD8, photo[2] = 0xFF, photo[3] = 0xE1;
  const std::string jpg = dir.file("photo.jpg");
  WriteBytes(jpg, photo);
  const CliRun run = Cli("export-gp2 " + Quote(lcd) + " " + Quote(jpg));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(WithoutWarnings(run.err), "velmora-cli: " + jpg + ": LCD Export Failed: Error: " + jpg +
                         " is not a DOS executable (its first bytes are FF D8 FF E1 11 11 11 11, not \"MZ\")\n");
  EXPECT_EQ(ReadBytes(jpg), photo);
  EXPECT_FALSE(std::filesystem::exists(jpg + ".bak"));
}

TEST_F(Gp2BackupCli, ABackupCutShortIsNeitherTrustedNorRestored) {
  // A true prefix of the original, so the two files differ in length alone; the message names both
  // sizes.
  const std::vector<std::uint8_t> cut(original.begin(), original.begin() + 65536);
  WriteBytes(gp2 + ".bak", cut);
  CliRun run = Cli("export-gp2 " + Quote(lcd) + " " + Quote(gp2));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::string damaged = "The backup " + gp2 + ".bak is damaged: GP2.EXE.bak is 65536 bytes, GP2.EXE is " +
                              std::to_string(original.size()) + " bytes.";
  EXPECT_EQ(WithoutWarnings(run.err), "velmora-cli: " + gp2 + ": LCD Export Failed: Error: " + damaged +
                         " GP2.EXE was not patched; move the damaged backup away and the patch makes a new one.\n");
  run = Cli("restore-gp2 " + Quote(gp2));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "velmora-cli: " + gp2 + ": Restore Failed: Error: " + damaged + " Nothing was changed.\n");
  EXPECT_EQ(ReadBytes(gp2), original);
  EXPECT_EQ(ReadBytes(gp2 + ".bak"), cut);
}

TEST_F(Gp2BackupCli, AnLcdSaveOverADosExecutableNeedsForce) {
  const std::string vlx = dir.file("leds.vlx");
  WriteBytes(vlx, std::vector<std::uint8_t>(600, 1));
  for (const std::string& save : {"import-gp2 " + Quote(gp2) + " " + Quote(gp2),
                                  "vlx-import " + Quote(vlx) + " " + Quote(lcd) + " " + Quote(gp2)}) {
    SCOPED_TRACE(save);
    // The forced save of the previous pass left an LCD file here; the refusal needs the executable
    // back.
    WriteBytes(gp2, original);
    CliRun run = Cli(save);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora-cli: " + gp2 +
                           ": begins with MZ, as a DOS executable such as GP2.EXE does; saving the mask over "
                           "it would destroy it. Give --force to save it anyway.\n");
    EXPECT_EQ(ReadBytes(gp2), original);

    run = Cli(save + " --force");
    EXPECT_EQ(run.status, 0) << run.err;
    // The LCD size shows that the executable was replaced as a whole, not patched.
    EXPECT_EQ(ReadBytes(gp2).size(), kLcdFileSize);
  }
  // An existing LCD file is overwritten as before; --force may stand first.
  WriteBytes(gp2, Gp2Image(FilledMask(2)).bytes);
  EXPECT_EQ(Cli("import-gp2 " + Quote(gp2) + " " + Quote(lcd)).status, 0);
  EXPECT_EQ(Cli("import-gp2 --force " + Quote(gp2) + " " + Quote(lcd)).status, 0);
  CockpitMask saved;
  ASSERT_TRUE(MaskFileLoad(lcd, saved));
  // The expected mask is read from the executable itself: fields that share bytes there need not
  // come back as FilledMask(2) set them.
  CockpitMask imported;
  ASSERT_TRUE(LcdImport(gp2, imported));
  EXPECT_EQ(saved, imported);
}

TEST_F(Gp2BackupCli, HelpNamesTheBackupAndTheRestore) {
  const CliRun run = Cli("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("GP2.EXE.bak"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("restore-gp2 GP2.EXE"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[--force]"), std::string::npos) << run.out;
}

}  // namespace
