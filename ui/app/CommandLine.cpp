// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/CommandLine.h"

#include <algorithm>
#include <cctype>

// Sorts the arguments into a CommandLine in one pass, by spelling alone: no file is opened and
// nothing is printed. Problems come back as text in Error, and the flags are only recorded, so the
// caller decides which of them wins.
const char* const kVelmoraUsage =
    "Usage: velmora [QT-OPTIONS] [--] [PICTURE.PCX] [MASK.LCD]\n"
    "       velmora --demo [--reset] [MASK.LCD]\n\n"
    "Velmora Professional, the editor of GP2's cockpit mask and options.\n\n"
    "  PICTURE.PCX  a 640-pixel-wide PCX cockpit picture to open at start\n"
    "  MASK.LCD     a mask file to load at start, over the picture named, else the\n"
    "               last picture, else the configured game's SVGA cockpit\n"
    "  --demo       try everything on a demo cockpit and a stand-in GP2.EXE in the\n"
    "               demo's own folder ($XDG_DATA_HOME/velmora/demo, else\n"
    "               ~/.local/share/velmora/demo) with its own LCD.INI\n"
    "  --reset      with --demo: make the demo folder anew\n"
    "  --           what follows are file names, also when they begin with -\n"
    "  --help       show this text\n"
    "  --version    show the program's version\n\n"
    "Qt's own options (-style NAME, -platform NAME, -reverse, -geometry WxH+X+Y,\n"
    "-qwindowtitle TITLE, ...) go before the files.\n";

bool IsMaskFileName(const std::string& name) {
  static const std::string extension = ".lcd";
  // A shorter name would put the start of the comparison below before its first character.
  if (name.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                    [](char want, char c) {
                      // std::tolower is undefined for negative values, which a plain char can hold
                      // for bytes above 127.
                      return want == std::tolower(static_cast<unsigned char>(c));
                    });
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool options = true;
  for (const std::string& arg : args) {
    // Only the first "--" is swallowed; a second one is taken as a file name.
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--demo") {
        line.Demo = true;
      } else if (arg == "--reset") {
        line.Reset = true;
      } else if (arg == "--help" || arg == "-h") {
        line.Help = true;
      } else if (arg == "--version") {
        line.Version = true;
      } else if (line.Error.empty()) {
        line.Error = "unknown option " + arg;
      }
    } else if (IsMaskFileName(arg)) {
      // A further mask is dropped here and never becomes the picture: "a.lcd b.lcd" gives Mask
      // "a.lcd" and an empty Picture.
      if (line.Mask.empty()) line.Mask = arg;
    } else if (line.Picture.empty()) {
      line.Picture = arg;
    }
  }
  // Tested after the loop so that "--reset --demo" works in either order; an unknown option found
  // earlier keeps its message.
  if (line.Error.empty() && line.Reset && !line.Demo) line.Error = "--reset goes with --demo";
  return line;
}
