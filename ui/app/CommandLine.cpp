// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/CommandLine.h"

const char* const kVelmoraUsage =
    "Usage: velmora [PICTURE.PCX]\n"
    "       velmora --demo [--reset]\n\n"
    "Velmora Professional, the editor of GP2's cockpit mask and options.\n\n"
    "  PICTURE.PCX  a 640-pixel-wide PCX cockpit picture to open at start\n"
    "  --demo       try everything on a demo cockpit and a stand-in GP2.EXE in the\n"
    "               demo's own folder ($XDG_DATA_HOME/velmora/demo, else\n"
    "               ~/.local/share/velmora/demo) with its own LCD.INI\n"
    "  --reset      with --demo: make the demo folder anew\n"
    "  --help       show this text\n";

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (arg == "--demo") {
      line.Demo = true;
    } else if (arg == "--reset") {
      line.Reset = true;
    } else if (arg == "--help" || arg == "-h") {
      line.Help = true;
    } else if (arg.rfind("--", 0) == 0) {
      line.Error = "unknown option " + arg;
    } else if (line.File.empty()) {
      line.File = arg;
    }
  }
  if (line.Error.empty() && line.Reset && !line.Demo) line.Error = "--reset goes with --demo";
  return line;
}
