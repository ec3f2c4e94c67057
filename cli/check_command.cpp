// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli check-mask: what the game would see of a mask that the
// window does not show, one line a problem.
#include <iostream>
#include <string>

#include "cli/command.h"
#include "mask/MaskCheck.h"
#include "mask/lcdinout.h"
#include "mask/masktext.h"
#include "platform/fileio.h"

namespace {

int CheckMaskCommand(const CliArguments& args) {
  const std::string& file = args[0];
  CockpitMask mask;
  // Told apart as diff tells them: an LCD file's first two values may well
  // read "MZ" (LcdShift 77, X 90), so its size counts before the signature.
  // A file whose kind cannot be told is a failure: read as an LCD file,
  // GP2.EXE would give a mask of its first bytes.
  bool gp2 = false;
  try {
    gp2 = KindOfMaskFile(file) == MaskFileKind::Gp2Exe;
  } catch (const EInOutError& e) {
    return FailOn(file, e.what());
  }
  if (!ReportingOn(file, [&] { return gp2 ? LcdImport(file, mask) : MaskFileLoad(file, mask); }))
    return kExitFailure;
  const std::vector<MaskProblem> problems = CheckMask(mask);
  std::string text;
  for (const MaskProblem& p : problems) text += p.text + '\n';
  std::cout << text;
  return problems.empty() ? kExitOk : kExitFound;
}

const CliCommandRegistrar checkMask(
    {"check-mask", {{"FILE", {"lcd", "exe"}}},
     "Check the mask of an LCD file or of GP2.EXE (told apart as for diff) for what the game would get\n"
     "      otherwise than the editor shows: values a byte or word cannot hold, shared bytes whose\n"
     "      entries disagree, outlines off the 640 x 480 picture, LCD DX outside 0..4 or DY outside\n"
     "      0..7. One line a problem; exit 0 with none, 3 with some.",
     CheckMaskCommand});

}  // namespace
