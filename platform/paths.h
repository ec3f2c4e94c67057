// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GP2 paths may come from Windows: backslashes and a drive letter.
#include <string>

// Everything up to and including the last '\', '/' or ':'; empty if none.
std::string FolderPart(const std::string& path);

// The folder of a name as this platform reads it: up to and including the
// last '/'; empty if none. A backslash is an ordinary character here (on
// Windows it separates folders, and so does a drive's colon).
std::string NativeFolderPart(const std::string& path);

// A name the program itself joins onto a configured folder, such as
// "bitmaps\cpithi.pcx" beside GP2.EXE. Only its own backslashes are folder
// separators: the folder is used exactly as given, and a name the user gave
// (a dialog, the command line, LCD.INI) never comes through here, since a
// backslash is an ordinary character in a file name on this platform.
// A game copied from a DOS disk keeps upper-case names, so each part whose
// exact spelling is missing is looked up without regard to case; of
// several entries that match, the first in byte order of the names wins,
// so the choice is the same on every machine. A part that matches nothing
// keeps its spelling, and so do the parts after it.
std::string JoinToConfiguredFolder(const std::string& folder, const std::string& name);

// The configured GP2.EXE as it is found: its file name looked up in its
// folder as JoinToConfiguredFolder does (a "GP2.EXE" configured as
// "gp2.exe", or the other way round). Unchanged when it exists as given or
// nothing matches.
std::string FindGameFile(const std::string& configured);

// The folder of the running program, with a trailing separator.
std::string ProgramFolder();
