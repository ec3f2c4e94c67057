// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/gamestart.h"

#include <algorithm>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/system.h"

bool ProgramExists(const std::string& program) {
  if (program.empty()) return false;
  const std::vector<std::string> candidates = ProgramCandidates(program);
  return std::any_of(candidates.begin(), candidates.end(), IsExecutableFile);
}

GameStart PlanGameStart(const std::string& gp2, const std::string& dosbox) {
  GameStart start;
  // The folder as this platform names it: a backslash in the game's own
  // name (GP2\x.EXE) is a character of that name, as it was for the patch.
  start.folder = NativeFolderPart(gp2);
  // A file that cannot be read is started as it is: the launcher reports it.
  if (!BeginsWithDosSignature(gp2)) {
    start.program = gp2;
    return start;
  }
  start.program = dosbox.empty() ? "dosbox" : dosbox;
  if (!ProgramExists(start.program)) {
    start.dosboxMissing = true;
    return start;
  }
  // DOSBox is given the game's full name: it mounts that folder as its
  // drive C: and runs the game there. The launcher's folder change comes
  // after this name is made absolute.
  start.params = {AbsolutePath(gp2)};
  return start;
}
