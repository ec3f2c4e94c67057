// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Windows program receives one command line, not an argument list; the C
// run-time and CommandLineToArgvW split it again by fixed rules. Quoting by
// those rules hands every argument over exactly, blanks, quotes and trailing
// backslashes included. Plain string work, so it is tested on every system.
#include <string>
#include <vector>

// argv[0] is the program; the rest are its arguments.
std::string WindowsCommandLine(const std::vector<std::string>& argv);

// The arguments CommandLineToArgvW reads back from `line`.
std::vector<std::string> SplitWindowsCommandLine(const std::string& line);
