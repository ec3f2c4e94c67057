// velmora-cli commands for PCX pictures: what the header says and how the
// decoder fares, and the decoded picture as a binary PPM.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "picture/DibToRgb.h"
#include "picture/PCX.h"
#include "platform/fileio.h"

namespace {

std::string LayoutText(const TPCX& pcx) {
  std::string text = std::to_string(pcx.HeaderFields.BitsPerPlane) + " bits per plane, " +
                     std::to_string(pcx.NPlanes) + (pcx.NPlanes == 1 ? " plane" : " planes");
  return text + (pcx.Status == 3 ? " (not supported)" : "");
}

int PcxInfo(const std::vector<std::string>& args) {
  TPCX pcx;
  pcx.LoadPcxBitmap(args[0]);
  if (pcx.Outcome == PcxOutcome::FileMissing) {
    std::cerr << args[0] << ": file not found\n";
    return kExitFailure;
  }
  std::string out = "file " + args[0] + '\n';
  auto line = [&](const char* name, long long value) {
    out += name;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
  };
  const bool header = pcx.Outcome != PcxOutcome::HeaderShort && pcx.Outcome != PcxOutcome::NotPcx;
  if (header) {
    line("version", pcx.HeaderFields.Version);
    line("bits-per-plane", pcx.HeaderFields.BitsPerPlane);
    line("planes", pcx.NPlanes);
    line("xmin", pcx.HeaderFields.Xmin);
    line("ymin", pcx.HeaderFields.Ymin);
    line("xmax", pcx.HeaderFields.Xmax);
    line("ymax", pcx.HeaderFields.Ymax);
    line("bytes-per-line", pcx.BytesPerLine);
    line("width", pcx.Width);
    line("height", pcx.Height);
    line("bits-per-pixel", pcx.BitsPerPixel);
    line("palette-count", pcx.PaletteCount);
    out += "layout " + LayoutText(pcx) + '\n';
    if (pcx.DibSize > 0) {
      line("row-stride", pcx.RowStride);
      line("dib-size", pcx.DibSize);
    }
  }
  line("status", pcx.Status);
  out += std::string("status-text ") + PcxStatusText(pcx.Status) + '\n';
  out += std::string("outcome ") + PcxOutcomeText(pcx.Outcome) + '\n';
  std::cout << out;
  return kExitOk;
}

int PcxToPpm(const std::vector<std::string>& args) {
  TPCX pcx;
  const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(args[0]);
  if (dib.empty()) {
    std::cerr << args[0] << ": no picture: " << PcxOutcomeText(pcx.Outcome) << " (Status "
              << int(pcx.Status) << ")\n";
    return kExitFailure;
  }
  const RgbPicture picture = DibToRgb(dib);
  if (picture.Width == 0) {
    std::cerr << args[0] << ": no picture: bitmap not convertible\n";
    return kExitFailure;
  }
  const std::string head =
      "P6\n" + std::to_string(picture.Width) + ' ' + std::to_string(picture.Height) + "\n255\n";
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), picture.Pixels.begin(), picture.Pixels.end());
  // Written beside the target and renamed over it, so a failure leaves no
  // partial file.
  WriteFileReplacing(args[1], bytes);
  return kExitOk;
}

const CliCommandRegistrar registerPcxInfo({"pcx-info", "IN.PCX",
                                           "Show the header fields, the layout and the decoder's Status of a PCX picture",
                                           1, PcxInfo});
const CliCommandRegistrar registerPcxToPpm({"pcx-to-ppm", "IN.PCX OUT.PPM",
                                            "Decode a PCX picture and write it as a binary PPM (P6)", 2,
                                            PcxToPpm});

}  // namespace
