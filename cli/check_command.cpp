// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli check-mask: what the game would see of a mask that the
// window does not show, one line a problem.
#include <iostream>
#include <string>

#include "cli/command.h"
#include "mask/MaskCheck.h"
#include "mask/lcdinout.h"

namespace {

int CheckMaskCommand(const CliArguments& args) {
  const std::string& file = args[0];
  CockpitMask mask;
  // Told apart as diff tells them: an LCD file's first two values may well
  // read "MZ" (LcdShift 77, X 90), and a text dump read as an LCD file
  // would be a mask of its letters.
  if (!LoadMaskOfAnyKind(file, mask)) return kExitFailure;
  const std::vector<MaskProblem> problems = CheckMask(mask);
  std::string text;
  for (const MaskProblem& p : problems) text += p.text + '\n';
  std::cout << text;
  return problems.empty() ? kExitOk : kExitFound;
}

const CliCommandRegistrar checkMask(
    {"check-mask", {{"FILE", {"lcd", "exe", "txt"}}},
     "Check the mask of an LCD file, GP2.EXE or a text dump (told apart as for diff) for what the game would get\n"
     "      otherwise than the editor shows: values a byte or word cannot hold, shared bytes whose\n"
     "      entries disagree, outlines off the 640 x 480 picture, LCD DX outside 0..4 or DY outside\n"
     "      0..7. One line a problem; exit 0 with none, 3 with some.",
     CheckMaskCommand});

}  // namespace
