// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What velmora's command line asks for: a picture to open at start, or the
// demo (optionally made anew), or the usage text.
#include <string>
#include <vector>

struct CommandLine {
  bool Demo = false;   // --demo
  bool Reset = false;  // --reset, with --demo: the demo folder made anew
  bool Help = false;   // --help, -h
  std::string File;    // the first other argument; not used by the demo
  std::string Error;   // set when the arguments make no sense
};

// `args` without the program name. Only arguments beginning with "--" (and
// "-h") are options; any other is the picture's file name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
extern const char* const kVelmoraUsage;
