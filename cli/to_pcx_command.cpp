// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli to-pcx: a picture from any painting program, saved as binary
// PPM, turned into the game's 256-colour PCX.
#include <iostream>

#include "cli/command.h"
#include "picture/Ppm.h"
#include "picture/PcxWriter.h"
#include "platform/fileio.h"

namespace {

int ToPcx(const CliArguments& args) {
  RgbPicture rgb;
  try {
    rgb = ParsePpm(ReadWholeFile(args[0]));
  } catch (const std::exception& e) {  // EInOutError or EPpmError
    return FailOn(args[0], e.what());
  }
  if (rgb.Width > kPcxMaxWidth || rgb.Height > kPcxMaxHeight) {
    return FailOn(args[0], std::to_string(rgb.Width) + " x " + std::to_string(rgb.Height) +
                               " pixels; a PCX picture is at most " + std::to_string(kPcxMaxWidth) + " x " +
                               std::to_string(kPcxMaxHeight));
  }
  IndexedPicture indexed;
  const std::size_t colours = IndexColours(rgb, indexed);
  if (colours > 256) {
    // Reducing colours means choosing which to merge: the painting program's job.
    return FailOn(args[0], std::to_string(colours) +
                               " colours; a 256-colour PCX holds at most 256. Reduce the colours in a "
                               "graphics program first.");
  }
  try {
    WriteOutputFile(args[1], EncodePcx(indexed));
  } catch (const EInOutError& e) {
    return FailOn(args[1], e.what());
  }
  return kExitOk;
}

const CliCommandRegistrar registerToPcx({
    "to-pcx", {{"IN.PPM", {"ppm"}}, {"OUT.PCX", {"pcx"}}},
    "Convert a binary PPM (P6) of at most 256 colours into a 256-colour PCX picture (8 bits, "
    "run-length encoded, palette at the end)",
    ToPcx});

}  // namespace
