// SPDX-License-Identifier: GPL-3.0-or-later
// The demo folder: where it lives, what it holds, what a reset remakes, and
// that entering the demo leaves the real LCD.INI alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "demo/DemoCockpit.h"
#include "demo/DemoFolder.h"
#include "picture/PCX.h"
#include "platform/IniFile.h"
#include "tests/support/testenv.h"

namespace {

TEST(DemoFolder, LivesInTheUsersDataFolder) {
  struct Case {
    // An unset variable and an empty one are separate cases: std::nullopt unsets it and "" sets it
    // to nothing. Both must fall back to the home folder.
    std::optional<std::string> xdg, home;
    std::string folder;
  };
  const Case cases[] = {
      {"/data/x", "/home/u", "/data/x/velmora/demo/"},
      {"/data/x/", "/home/u", "/data/x/velmora/demo/"},
      {"relative/data", "/home/u", "/home/u/.local/share/velmora/demo/"},  // XDG wants absolute paths
      {"", "/home/u", "/home/u/.local/share/velmora/demo/"},
      {std::nullopt, "/home/u", "/home/u/.local/share/velmora/demo/"},
  };
  for (const Case& c : cases) {
    // Both guards end with the round, so no case inherits the variables of the one before.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DemoFolderPath(), c.folder) << c.xdg.value_or("(unset)");
  }
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  // With neither variable there is no place to derive the folder from, and the call throws rather
  // than return a relative path.
  EXPECT_THROW(DemoFolderPath(), std::runtime_error);
}

TEST(DemoFolder, HoldsTheGameFolderAndKeepsItUntilAReset) {
  TempDir dir;
  // Collects messages for the whole test, so that the last line can check that preparing the
  // folder reported nothing.
  RecordingSink sink;
  const std::string folder = dir.file("demo");
  // The folder does not exist yet, so this first call has to create it. The name is passed without
  // a closing slash, and the paths that come back still have one in the right place.
  const DemoFiles files = PrepareDemoFolder(folder, false);
  EXPECT_EQ(files.Gp2Exe, folder + "/GP2.EXE");
  EXPECT_EQ(std::filesystem::file_size(files.Gp2Exe), 1500000u);
  EXPECT_EQ(std::filesystem::file_size(files.LcdFile), 2313u);
  CockpitMask lcd;
  EXPECT_TRUE(MaskFileLoad(files.LcdFile, lcd));
  EXPECT_TRUE(lcd == DemoMask());
  TPCX pcx;
  EXPECT_FALSE(pcx.LoadPcxBitmap(files.Picture).empty());
  EXPECT_EQ(pcx.Width, 640);
  // Xmax is the last column and not the width, hence 640 - 1.
  EXPECT_EQ(pcx.HeaderFields.Xmax, 639);  // what the picture loader's width check reads
  EXPECT_EQ(pcx.Height, 480);
  EXPECT_EQ(pcx.BitsPerPixel, 8);

  // What the user did in the demo stays from one start to the next...
  const std::vector<std::uint8_t> fresh = ReadBytes(files.Gp2Exe);
  std::vector<std::uint8_t> patched = fresh;
  // A single changed byte is enough to tell a kept file from one made again.
  patched[0x1399BC] = 99;
  WriteBytes(files.Gp2Exe, patched);
  // Removes one file of the demo while the changed GP2.EXE stays, so the next call has to decide
  // for each file and not for the folder as a whole.
  std::filesystem::remove(files.Picture);
  WriteText(folder + "/mine.lcd", "the user's own");
  WriteText(files.Gp2Exe + ".bak", "an old backup");
  PrepareDemoFolder(folder, false);
  EXPECT_TRUE(ReadBytes(files.Gp2Exe) == patched);
  EXPECT_TRUE(std::filesystem::exists(files.Picture));  // a missing piece is made again

  // ...until a reset makes the demo's files anew; the user's own stay.
  PrepareDemoFolder(folder, true);
  EXPECT_TRUE(ReadBytes(files.Gp2Exe) == fresh);
  // The backup goes with the reset although the demo did not write it here: it bears the name of
  // the demo's GP2.EXE and would otherwise outlive the file it belongs to.
  EXPECT_FALSE(std::filesystem::exists(files.Gp2Exe + ".bak"));
  EXPECT_EQ(ReadText(folder + "/mine.lcd"), "the user's own");
  EXPECT_TRUE(sink.messages.empty());
}

TEST(DemoFolder, ALinkedFolderIsRefusedAndWhatItLeadsToIsUntouched) {
  // A real game folder, and a demo folder whose folders lead into it.
  TempDir dir;
  RecordingSink sink;
  const std::string game = dir.file("game");
  std::filesystem::create_directories(game + "/bitmaps");
  WriteText(game + "/GP2.EXE", "MZ the real game");
  WriteText(game + "/GP2.EXE.bak", "MZ its backup");
  WriteText(game + "/bitmaps/cpithi.pcx", "the real cockpit");
  struct Case {
    const char* what;
    // Builds the demo side of a case. The functions hold game by reference, so they may only run
    // while it exists.
    std::function<void(const std::string& demo)> link;
    std::string linkName;  // relative to the demo folder's parent
  };
  // In the second case the demo folder itself is real and only a folder inside it is a link, so a
  // check of the top folder alone would let it through.
  const Case cases[] = {
      {"the demo folder", [&](const std::string& demo) { std::filesystem::create_directory_symlink(game, demo); },
       "demo"},
      {"its bitmaps folder",
       [&](const std::string& demo) {
         std::filesystem::create_directory(demo);
         std::filesystem::create_directory_symlink(game + "/bitmaps", demo + "/bitmaps");
       },
       "demo/bitmaps"},
  };
  for (const Case& c : cases) {
    // A reset could delete through the link and a plain start could write through it, so both have
    // to be refused.
    for (const bool reset : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (reset ? ", reset" : ""));
      // A new parent for each round, because a link cannot be created where the last round left
      // one.
      TempDir parent;
      const std::string demo = parent.file("demo");
      c.link(demo);
      try {
        // The closing slash matters: a path that ends in one is resolved through the link, so a
        // check on the path as given would see an ordinary folder.
        PrepareDemoFolder(demo + "/", reset);
        ADD_FAILURE() << "no refusal";
      } catch (const std::runtime_error& e) {
        // The message names the link itself, without the slash that was passed in.
        EXPECT_EQ(std::string(e.what()), parent.file(c.linkName) +
                                             " is a symbolic link, not a folder of the demo's own; nothing was "
                                             "removed or written. Remove the link and the demo makes its "
                                             "folder anew.");
      }
      EXPECT_EQ(ReadText(game + "/GP2.EXE"), "MZ the real game");
      EXPECT_EQ(ReadText(game + "/GP2.EXE.bak"), "MZ its backup");
      EXPECT_EQ(ReadText(game + "/bitmaps/cpithi.pcx"), "the real cockpit");
      // The three entries are GP2.EXE, its backup and bitmaps. The reads above catch changed or
      // deleted files, the counts catch added ones.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game), {}), 3);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game + "/bitmaps"), {}), 1);
    }
  }
  EXPECT_TRUE(sink.messages.empty());
}

TEST(DemoFolder, EnteringTheDemoMakesItsLcdIniTheSettingsAndLeavesTheRealOneAlone) {
  ScopedIniDir real;
  WriteText(real.iniPath(), "[Paths]\r\nGP2=C:\\GP2\\GP2.EXE\r\n[Config]\r\nOK=1\r\n");
  // Kept as text, so the later comparisons notice any rewrite that changes a byte, even one that
  // keeps the settings.
  const std::string before = ReadText(real.iniPath());
  TempDir data;
  // Sends the demo folder into a temporary place, so the test does not touch the user's own data.
  ScopedEnv xdg("XDG_DATA_HOME", data.path().string());
  ScopedEnv iniDir("VELMORA_INI_DIR", real.dir().path().string());  // put back after the test

  DemoFiles files = EnterDemo(false);
  EXPECT_EQ(files.Folder, data.path().string() + "/velmora/demo/");
  EXPECT_EQ(IniFile::Folder(), files.Folder);
  IniFile ini;
  EXPECT_EQ(ini.ReadString("Paths", "GP2", ""), files.Gp2Exe);
  EXPECT_TRUE(ini.ReadBool("Config", "OK", false));
  // The fallback of 255 differs from the expected value, so a key that was never written fails the
  // check.
  EXPECT_EQ(ini.ReadInteger("Options", "BackColor2", 255), 65535);  // outlines that stand out
  EXPECT_EQ(ReadText(real.iniPath()), before);

  // Each start points the demo at its stand-in again; a reset remakes LCD.INI.
  ini.WriteString("Paths", "GP2", "/somewhere/else/GP2.EXE");
  // A setting the user might change, here from 65535 to 65280. The next plain start must keep it
  // while it puts the GP2 path back.
  ini.WriteString("Options", "BackColor2", "65280");
  EnterDemo(false);
  EXPECT_EQ(ini.ReadString("Paths", "GP2", ""), files.Gp2Exe);
  EXPECT_EQ(ini.ReadInteger("Options", "BackColor2", 255), 65280);
  // Only the reset brings the colour back to 65535. The same ini object is read after each start,
  // so it has to see what EnterDemo wrote since.
  EnterDemo(true);
  EXPECT_EQ(ini.ReadInteger("Options", "BackColor2", 255), 65535);
  EXPECT_EQ(ReadText(real.iniPath()), before);
}

}  // namespace
