// SPDX-License-Identifier: GPL-3.0-or-later
// Folder parts of GP2 paths, and the names the program joins onto a
// configured folder, found in any letter case.
#include <gtest/gtest.h>
#include <filesystem>

#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

TEST(Paths, FolderParts) {
  EXPECT_EQ(FolderPart("C:\\GP2\\GP2.EXE"), "C:\\GP2\\");
  EXPECT_EQ(FolderPart("/games/gp2/GP2.EXE"), "/games/gp2/");
  EXPECT_EQ(FolderPart("C:GP2.EXE"), "C:");
  EXPECT_EQ(FolderPart("GP2.EXE"), "");
  // A backslash is part of a name here; only '/' ends a folder.
  EXPECT_EQ(NativeFolderPart("/games/gp2/GP2.EXE"), "/games/gp2/");
  EXPECT_EQ(NativeFolderPart("sub\\..\\victim.lcd"), "");
  EXPECT_EQ(NativeFolderPart("C:\\GP2\\bitmaps/cpithi.pcx"), "C:\\GP2\\bitmaps/");
}

TEST(Paths, JoinedNamesAreFoundInAnyLetterCase) {
  TempDir dir;
  const std::string game = dir.path().string() + "/";
  fs::create_directories(game + "upper/BITMAPS");
  WriteBytes(game + "upper/BITMAPS/CPITHI.PCX", {1});
  fs::create_directories(game + "lower/bitmaps");
  WriteBytes(game + "lower/bitmaps/cpithi.pcx", {1});
  WriteBytes(game + "lower/bitmaps/CPITHI.PCX", {2});
  fs::create_directories(game + "nofile/Bitmaps");
  fs::create_directories(game + "none");
  struct Case {
    std::string folder, expected;
  };
  for (const Case& c : {
           Case{game + "upper/", game + "upper/BITMAPS/CPITHI.PCX"},
           Case{game + "lower/", game + "lower/bitmaps/cpithi.pcx"},  // the exact spelling first
           Case{game + "nofile/", game + "nofile/Bitmaps/cpithi.pcx"},
           Case{game + "none/", game + "none/bitmaps/cpithi.pcx"},
           Case{game + "missing/", game + "missing/bitmaps/cpithi.pcx"},
           Case{game + "upper", game + "upper/BITMAPS/CPITHI.PCX"},  // no trailing separator
           // The folder is used as given: its backslashes are part of its name.
           Case{"C:\\GP2\\", "C:\\GP2\\bitmaps/cpithi.pcx"},
       }) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(JoinToConfiguredFolder(c.folder, "bitmaps\\cpithi.pcx"), c.expected);
  }
}

TEST(Paths, OfNamesThatClashInCaseTheSameOneWinsWhateverTheFolderOrder) {
  // Made in two orders, so that the folders list them differently.
  const std::vector<std::vector<const char*>> orders = {{"gp2.exe", "GP2.exe", "Gp2.EXE"},
                                                        {"Gp2.EXE", "GP2.exe", "gp2.exe"}};
  for (const auto& order : orders) {
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    for (const char* name : order) WriteText(folder + name, name);
    SCOPED_TRACE(order.front());
    EXPECT_EQ(FindGameFile(folder + "GP2.EXE"), folder + "GP2.exe");  // first in byte order
    EXPECT_EQ(FindGameFile(folder + "gp2.exe"), folder + "gp2.exe");  // the exact spelling first
    fs::create_directory(folder + "bitmaps");
    fs::create_directory(folder + "BITMAPS");
    EXPECT_EQ(JoinToConfiguredFolder(folder, "Bitmaps\\cpithi.pcx"), folder + "BITMAPS/cpithi.pcx");
  }
}

TEST(Paths, WithoutAFolderTheCurrentOneIsSearched) {
  TempDir dir;
  fs::create_directories(dir.path() / "BITMAPS");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const std::string joined = JoinToConfiguredFolder("", "bitmaps\\cpithi.pcx");
  fs::current_path(before);
  EXPECT_EQ(joined, "BITMAPS/cpithi.pcx");
}

TEST(Paths, TheConfiguredGameFileIsFoundInAnyLetterCase) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  WriteBytes(folder + "GP2.EXE", {1});
  WriteBytes(folder + "gp2.exe", {2});
  fs::create_directory(folder + "dos");
  WriteBytes(folder + "dos/GP2.EXE", {3});
  struct Case {
    std::string configured, found;
  };
  for (const Case& c : {Case{folder + "GP2.EXE", folder + "GP2.EXE"},
                        Case{folder + "gp2.exe", folder + "gp2.exe"},
                        Case{folder + "dos/gp2.exe", folder + "dos/GP2.EXE"},
                        Case{folder + "dos/Gp2.Exe", folder + "dos/GP2.EXE"},
                        Case{folder + "dos/GP3.EXE", folder + "dos/GP3.EXE"},
                        Case{folder + "DOS/gp2.exe", folder + "DOS/gp2.exe"},  // the folder is as given
                        Case{"", ""}}) {
    SCOPED_TRACE(c.configured);
    EXPECT_EQ(FindGameFile(c.configured), c.found);
  }
}

}  // namespace
