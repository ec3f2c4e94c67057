// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli demo-cockpit: the demo's cockpit picture, for the package and
// for anyone who wants a picture to start from.
#include <iostream>

#include "cli/command.h"
#include "demo/DemoCockpit.h"
#include "platform/fileio.h"

namespace {

int DemoCockpitPicture(const CliArguments& args) {
  try {
    WriteOutputFile(args[0], EncodePcx(DrawDemoCockpit(DemoMask())));
  } catch (const EInOutError& e) {
    return FailOn(args[0], e.what());
  }
  return kExitOk;
}

const CliCommandRegistrar registerDemoCockpit({
    "demo-cockpit", {{"OUT.PCX", {"pcx"}}},
    "Write the demo cockpit picture (640x480, 256 colours) whose elements stand where the demo's mask puts them",
    DemoCockpitPicture});

}  // namespace
