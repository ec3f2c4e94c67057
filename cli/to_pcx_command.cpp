// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli to-pcx: a picture from any painting program, saved as binary
// PPM, turned into the game's 256-colour PCX.
#include <iostream>

#include "cli/command.h"
#include "picture/Ppm.h"
#include "picture/PcxWriter.h"
#include "platform/fileio.h"

namespace {

int ToPcx(const std::vector<std::string>& args) {
  RgbPicture rgb;
  try {
    rgb = ParsePpm(ReadWholeFile(args[0]));
  } catch (const std::exception& e) {  // EInOutError or EPpmError
    std::cerr << args[0] << ": " << e.what() << '\n';
    return kExitFailure;
  }
  if (rgb.Width > kPcxMaxWidth || rgb.Height > kPcxMaxHeight) {
    std::cerr << args[0] << ": " << rgb.Width << " x " << rgb.Height
              << " pixels; a PCX picture is at most " << kPcxMaxWidth << " x " << kPcxMaxHeight << '\n';
    return kExitFailure;
  }
  IndexedPicture indexed;
  const std::size_t colours = IndexColours(rgb, indexed);
  if (colours > 256) {
    // Reducing colours means choosing which to merge: the painting program's job.
    std::cerr << args[0] << ": " << colours
              << " colours; a 256-colour PCX holds at most 256. Reduce the colours in a graphics "
                 "program first.\n";
    return kExitFailure;
  }
  try {
    WritePcxFile(args[1], indexed);
  } catch (const EInOutError& e) {
    std::cerr << args[1] << ": " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

const CliCommandRegistrar registerToPcx({
    "to-pcx", "IN.PPM OUT.PCX",
    "Convert a binary PPM (P6) of at most 256 colours into a 256-colour PCX picture (8 bits, "
    "run-length encoded, palette at the end)",
    2, ToPcx});

}  // namespace
