// SPDX-License-Identifier: GPL-3.0-or-later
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

// Image libraries refuse pictures over 2^28 pixels unless told otherwise: a
// few kilobytes of run-length data can claim gigabytes.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 28;

int PcxToPpm(const std::vector<std::string>& args) {
  const bool noLimit = args.size() > 2 && args[2] == "--no-limit";
  TPCX pcx;
  pcx.MaxPixels = noLimit ? 0 : kMostPixels;
  const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(args[0]);
  if (pcx.Outcome == PcxOutcome::OverPixelLimit) {
    std::cerr << args[0] << ": no picture: " << pcx.Width << " x " << pcx.Height << " pixels is more than "
              << kMostPixels << " (2^28); --no-limit converts it anyway\n";
    return kExitFailure;
  }
  if (dib.empty()) {
    std::cerr << args[0] << ": no picture: " << PcxOutcomeText(pcx.Outcome) << " (Status "
              << int(pcx.Status) << ")\n";
    return kExitFailure;
  }
  const DibRgbRows rows(dib);
  if (rows.Width == 0) {
    std::cerr << args[0] << ": no picture: bitmap not convertible\n";
    return kExitFailure;
  }
  // Row by row: the decoded block and one output row are all that is held.
  // The writer puts the file in place only at Commit, so a failure leaves no
  // partial file.
  ReplacingWriter out(args[1]);
  const std::string head = "P6\n" + std::to_string(rows.Width) + ' ' + std::to_string(rows.Height) + "\n255\n";
  out.Write(head.data(), head.size());
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.Width) * 3);
  for (std::int32_t y = 0; y < rows.Height; ++y) {
    rows.Row(y, row.data());
    out.Write(row.data(), row.size());
  }
  out.Commit();
  return kExitOk;
}

const CliCommandRegistrar registerPcxInfo({"pcx-info", "IN.PCX",
                                           "Show the header fields, the layout and the decoder's Status of a PCX picture",
                                           1, PcxInfo});
const CliCommandRegistrar registerPcxToPpm({"pcx-to-ppm", "[--no-limit] IN.PCX OUT.PPM",
                                            "Decode a PCX picture and write it as a binary PPM (P6); pictures over "
                                            "2^28 pixels only with --no-limit",
                                            2, PcxToPpm, {"--no-limit"}});

}  // namespace
