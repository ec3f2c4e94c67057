// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo's own folder: a game folder with the stand-in GP2.EXE, the demo
// cockpit picture and an LCD file, and the demo's own LCD.INI, so that the
// demo never reads or writes the user's settings or game.
#include <string>

struct DemoFiles {
  std::string Folder;   // with a trailing separator
  std::string Gp2Exe;   // Folder + "GP2.EXE"
  std::string Picture;  // Folder + "bitmaps/cpithi.pcx"
  std::string LcdFile;  // Folder + "demo.lcd"
  std::string IniFile;  // Folder + "LCD.INI"
};

// $XDG_DATA_HOME/velmora/demo/, else ~/.local/share/velmora/demo/. A relative
// XDG_DATA_HOME is ignored, as the XDG rules ask. Throws std::runtime_error
// when neither it nor HOME gives a folder.
std::string DemoFolderPath();

DemoFiles DemoFilesIn(const std::string& folder);

// Makes whatever of the demo is missing in `folder`; with `reset`, first
// removes the files the demo makes (and the backup a patch may have left),
// so all are made anew. Files of the user's own there are left alone.
// The folder and its bitmaps folder are used only when they are real
// folders: a symbolic link to either is refused before anything is removed
// or written. Throws EInOutError or std::runtime_error.
DemoFiles PrepareDemoFolder(const std::string& folder, bool reset);

// Prepares the demo folder and makes its LCD.INI the program's settings
// file (VELMORA_INI_DIR), with Paths/GP2 on the stand-in and Config/OK set,
// at every start: nothing the demo does can reach the real game.
DemoFiles EnterDemo(bool reset);
