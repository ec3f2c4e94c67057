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

// Both commands load a picture through TPCX and turn its Outcome into text or an exit code.
// PcxInfo reports a failed decode as a result and returns failure only for a missing file, while
// PcxToPpm fails whenever no pixels come back. MaxPixels has to be set before the load it bounds,
// and 0 lifts the limit. For a conversion the decoded block passes through DibRgbRows to an
// OutputFile.
std::string LayoutText(const TPCX& pcx) {
  std::string text = std::to_string(pcx.HeaderFields.BitsPerPlane) + " bits per plane, " +
                     std::to_string(pcx.NPlanes) + (pcx.NPlanes == 1 ? " plane" : " planes");
  return text + (pcx.Status == 3 ? " (not supported)" : "");
}

// Image libraries refuse pictures over 2^28 pixels unless told otherwise: a
// few kilobytes of run-length data can claim gigabytes.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 28;

int PcxInfo(const CliArguments& args) {
  TPCX pcx;
  pcx.MaxPixels = args.Has("--no-limit") ? 0 : kMostPixels;
  const bool headerOnly = args.Has("--header");
  // The decoded pixels are dropped: the report needs only the fields that loading leaves in pcx.
  if (headerOnly)
    pcx.LoadPcxHeader(args[0]);
  else
    pcx.LoadPcxBitmap(args[0]);
  if (pcx.Outcome == PcxOutcome::FileMissing) {
    return FailOn(args[0], "file not found");
  }
  std::string out = "file " + args[0] + '\n';
  // Widening to long long makes even a byte-sized field print as digits, not as a character.
  auto line = [&](const char* name, long long value) {
    out += name;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
  };
  // After these two outcomes the header lines are left out, but the status and outcome lines still
  // follow.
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
  out += std::string("outcome ") + PcxOutcomeText(pcx.Outcome);
  if (pcx.Outcome == PcxOutcome::OverPixelLimit)
    out += " of " + std::to_string(kMostPixels) + " (2^28); --no-limit decodes it anyway";
  // Without this note, Status 0 from a header-only run would read as a successful decode.
  if (headerOnly && pcx.Status == 0) out += " (header only, not decoded)";
  std::cout << out << '\n';
  return kExitOk;
}

int PcxToPpm(const CliArguments& args) {
  const bool noLimit = args.Has("--no-limit");
  TPCX pcx;
  pcx.MaxPixels = noLimit ? 0 : kMostPixels;
  const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(args[0]);
  // Tested before the empty check so that the message can give the dimensions and the switch that
  // lifts the limit.
  if (pcx.Outcome == PcxOutcome::OverPixelLimit) {
    return FailOn(args[0], "no picture: " + std::to_string(pcx.Width) + " x " + std::to_string(pcx.Height) +
                               " pixels is more than " + std::to_string(kMostPixels) +
                               " (2^28); --no-limit converts it anyway");
  }
  if (dib.empty()) {
    return FailOn(args[0], std::string("no picture: ") + PcxOutcomeText(pcx.Outcome) + " (Status " +
                               std::to_string(int(pcx.Status)) + ")");
  }
  const DibRgbRows rows(dib);
  // A block that is not empty may still be unconvertible, which Width 0 signals. Testing it here
  // means no output is begun for it.
  if (rows.Width == 0) {
    return FailOn(args[0], "no picture: bitmap not convertible");
  }
  // Row by row into the output's gathered piece: the decoded block and one
  // piece are all that is held. A file is put in place only at Commit, so a
  // failure leaves no partial file.
  try {
    OutputFile out(args[1]);
    // For 320 x 200 this is 15 bytes of text, followed by 200 rows of 960 bytes, 192,015 in all.
    const std::string head = "P6\n" + std::to_string(rows.Width) + ' ' + std::to_string(rows.Height) + "\n255\n";
    out.Write(head.data(), head.size());
    // PPM rows are packed at three bytes a pixel with no padding, so RowStride does not apply
    // here. The cast comes first so that the product is computed in size_t.
    const std::size_t rowBytes = static_cast<std::size_t>(rows.Width) * 3;
    for (std::int32_t y = 0; y < rows.Height; ++y) rows.Row(y, out.Extend(rowBytes));
    out.Commit();
  } catch (const EInOutError& e) {
    // Only the output is touched inside the try block, so the error names args[1].
    return FailOn(args[1], e.what());
  }
  return kExitOk;
}

// The switch names listed here must match the strings PcxInfo passes to Has.
const CliCommandRegistrar registerPcxInfo({"pcx-info", {{"IN.PCX", {"pcx"}}},
                                           "Show the header fields, the layout and the decoder's Status of a PCX "
                                           "picture; pictures over 2^28 pixels are decoded only with --no-limit",
                                           PcxInfo,
                                           {{"--header", "read only the 128-byte header; decode nothing"},
                                            {"--no-limit", "decode pictures of any size"}}});
const CliCommandRegistrar registerPcxToPpm({"pcx-to-ppm", {{"IN.PCX", {"pcx"}}, {"OUT.PPM", {"ppm"}}},
                                            "Decode a PCX picture and write it as a binary PPM (P6); pictures over "
                                            "2^28 pixels only with --no-limit",
                                            PcxToPpm, {{"--no-limit", "convert pictures of any size"}}});

}  // namespace
