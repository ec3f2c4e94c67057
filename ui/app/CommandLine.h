// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What velmora's command line asks for: a picture and a mask to open at
// start, or the demo (optionally made anew), or the usage text or version.
#include <string>
#include <vector>

struct CommandLine {
  bool Demo = false;     // --demo
  bool Reset = false;    // --reset, with --demo: the demo folder made anew
  bool Help = false;     // --help, -h
  bool Version = false;  // --version
  std::string Picture;   // the first file named that is no mask
  std::string Mask;      // the first file named that ends in .lcd, any case
  std::string Error;     // set when the arguments make no sense
};

// `args` without the program name, after Qt has taken its own options.
// Every argument that begins with "-" is an option up to a "--"; every one
// after it is a file name, so "-- -odd.pcx" opens "-odd.pcx".
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// True for a name that ends in ".lcd" in any letter case: a mask file.
bool IsMaskFileName(const std::string& name);

// The text --help prints.
extern const char* const kVelmoraUsage;
