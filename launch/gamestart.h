// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How "Launch GP2" starts the game on this platform. GP2 is a DOS program:
// a GP2.EXE that begins with the DOS signature "MZ" cannot be run by this
// kernel, so it is handed to DOSBox, which mounts the game's folder and runs
// it. Anything else (a wrapper script, a native build) is started itself.
#include <string>
#include <vector>

struct GameStart {
  // What the launcher starts, with its arguments.
  std::string program;
  std::vector<std::string> params;
  // The folder the launcher changes to: the game's, in both cases.
  std::string folder;
  // A DOS GP2.EXE and no DOSBox to run it: nothing is to be started.
  bool dosboxMissing = false;
};

// `gp2` is the configured GP2.EXE as found; `dosbox` the `Paths`/`Dosbox`
// key, where empty means "dosbox" on PATH.
GameStart PlanGameStart(const std::string& gp2, const std::string& dosbox);

// True when `program` names a file that can be executed: a name with a '/'
// as it is, a bare name in one of the folders of PATH.
bool ProgramExists(const std::string& program);

inline constexpr const char* kDosboxKey = "Dosbox";
inline constexpr const char* kDosboxNotFoundText =
    "GP2.EXE is a DOS program and DOSBox was not found, so GP2 cannot be launched. "
    "Please install DOSBox or set its path as \"DOSBox\" in the Configuration Center "
    "(key Dosbox in section [Paths] of LCD.INI).";
