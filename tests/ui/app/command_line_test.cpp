// SPDX-License-Identifier: GPL-3.0-or-later
// velmora's command line: what is left after Qt took its options, and the
// program itself run with Qt's options, "--", --help and --version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_run.h"
#include "tests/support/testenv.h"
#include "ui/app/CommandLine.h"

namespace {

TEST(VelmoraCommandLine, OptionsPicturesMasksAndTheEndOfOptions) {
  struct Case {
    std::vector<std::string> args;
    bool demo, reset, help, version;
    std::string picture, mask, error;
  };
  const Case cases[] = {
      {{}, false, false, false, false, "", "", ""},
      {{"cockpit.pcx"}, false, false, false, false, "cockpit.pcx", "", ""},
      {{"a.pcx", "b.pcx"}, false, false, false, false, "a.pcx", "", ""},
      {{"--demo"}, true, false, false, false, "", "", ""},
      {{"--reset", "--demo"}, true, true, false, false, "", "", ""},
      {{"--reset"}, false, true, false, false, "", "", "--reset goes with --demo"},
      {{"--help"}, false, false, true, false, "", "", ""},
      {{"-h"}, false, false, true, false, "", "", ""},
      {{"--version"}, false, false, false, true, "", "", ""},
      {{"--dmeo"}, false, false, false, false, "", "", "unknown option --dmeo"},
      // A single dash is an option too: Qt has taken its own before.
      {{"-style"}, false, false, false, false, "", "", "unknown option -style"},
      {{"-odd-name.pcx"}, false, false, false, false, "", "", "unknown option -odd-name.pcx"},
      // After "--" every argument is a file, "--" included.
      {{"--", "-odd-name.pcx"}, false, false, false, false, "-odd-name.pcx", "", ""},
      {{"--", "--version", "--"}, false, false, false, false, "--version", "", ""},
      {{"--", "-m.LCD"}, false, false, false, false, "", "-m.LCD", ""},
      // "-" alone is a name.
      {{"-"}, false, false, false, false, "-", "", ""},
      // A name ending in .lcd, any case, is a mask; the first of each kind counts.
      {{"m.lcd"}, false, false, false, false, "", "m.lcd", ""},
      {{"M.LCD", "pic.pcx"}, false, false, false, false, "pic.pcx", "M.LCD", ""},
      {{"pic.pcx", "a.Lcd", "b.lcd"}, false, false, false, false, "pic.pcx", "a.Lcd", ""},
      {{"lcd"}, false, false, false, false, "lcd", "", ""},
      {{".lcd.pcx"}, false, false, false, false, ".lcd.pcx", "", ""},
      {{"--demo", "mine.lcd"}, true, false, false, false, "", "mine.lcd", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.Demo, c.demo);
    EXPECT_EQ(line.Reset, c.reset);
    EXPECT_EQ(line.Help, c.help);
    EXPECT_EQ(line.Version, c.version);
    EXPECT_EQ(line.Picture, c.picture);
    EXPECT_EQ(line.Mask, c.mask);
    EXPECT_EQ(line.Error, c.error);
  }
}

// The built program, with no display at all: what would open windows ends
// with the no-display line (status 1), so no case can hang on a window.
TEST(VelmoraProgram, QtOptionsEndOfOptionsHelpAndVersion) {
  TempDir dir;
  const std::string version = std::string("velmora ") + VELMORA_VERSION + "\n";
  struct Case {
    std::string args;
    int status;
    std::string out, errHas;
  };
  const Case cases[] = {
      {"--version", 0, version, ""},
      // Qt takes its options and their values; ours are what is left. (X11
      // alone takes -geometry and -display; without a display they are ours.)
      {"-style fusion --version", 0, version, ""},
      {"--style fusion --version", 0, version, ""},
      {"-reverse -qwindowgeometry 640x480+0+0 -qwindowtitle T --version", 0, version, ""},
      {"-platform offscreen --version", 0, version, ""},
      {"--bogus", 2, "", "velmora: unknown option --bogus\n\nUsage: velmora"},
      {"-odd-name.pcx", 2, "", "velmora: unknown option -odd-name.pcx"},
      // After "--" a name that looks like an option is a file to open.
      {"-- --version", 1, "", "velmora: no display to open its windows on"},
      {"-- -odd-name.pcx", 1, "", "velmora: no display to open its windows on"},
      {"-style fusion pic.pcx", 1, "", "velmora: no display to open its windows on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun run = RunCli("-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                  Quote(VELMORA_PROGRAM) + " " + c.args,
                              dir, "env");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
  }
  const CliRun help = RunCli("-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                 Quote(VELMORA_PROGRAM) + " -reverse --help",
                             dir, "env");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kVelmoraUsage);
}

}  // namespace
