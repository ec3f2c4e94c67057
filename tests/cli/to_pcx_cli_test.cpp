// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_run.h"
#include "picture/DibToRgb.h"
#include "picture/PCX.h"
#include "tests/picture/pnm.h"
#include "tests/support/testenv.h"

namespace {

const std::string kPcxDir = std::string(VELMORA_FIXTURES) + "/pcx/";

// The pixels follow the text header as raw bytes. Building the string from a range keeps zero
// bytes, and rgb must hold width x height x 3 of them to match the header.
std::string PpmOf(int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::string text = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  return text + std::string(rgb.begin(), rgb.end());
}

TEST(ToPcx, ConvertsAPictureOfAtMost256Colours) {
  for (const char* source : {"colours256.ppm", "writer_runs.ppm", "colours16.ppm"}) {
    SCOPED_TRACE(source);
    TempDir dir;
    const CliRun run = RunCli("to-pcx " + Quote(kPcxDir + source) + " " + Quote(dir.file("out.pcx")), dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    TPCX pcx;
    // Reads the written file back through the project's own decoder, so the test covers the round
    // trip and not the exact bytes of the PCX file.
    const RgbPicture decoded = DibToRgb(pcx.LoadPcxBitmap(dir.file("out.pcx")));
    EXPECT_EQ(pcx.HeaderFields.Version, 5);
    // This holds for the 16-colour source too: the writer does not pick a smaller depth for fewer
    // colours.
    EXPECT_EQ(pcx.BitsPerPixel, 8);
    const PnmPicture expected = ReadPnm(kPcxDir + source);
    EXPECT_EQ(decoded.Width, expected.Width);
    // With the widths equal, equal pixel data also settles the height.
    EXPECT_TRUE(decoded.Pixels == expected.Rgb);
  }
}

TEST(ToPcx, MoreThan256ColoursFailWithTheCountAndLeaveTheTargetAlone) {
  TempDir dir;
  std::vector<std::uint8_t> rgb;
  // Red wraps round after 255 and green then steps up, so no colour repeats: 255 gives (255, 0,
  // 0), 256 gives (0, 1, 0) and 299 gives (43, 1, 0).
  for (int i = 0; i < 300; ++i) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 256), 0});
  WriteText(dir.file("many.ppm"), PpmOf(300, 1, rgb));
  // An existing target shows that a refused conversion does not empty or replace it.
  WriteText(dir.file("out.pcx"), "kept");
  const CliRun run = RunCli("to-pcx " + Quote(dir.file("many.ppm")) + " " + Quote(dir.file("out.pcx")), dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(dir.file("many.ppm") + ": 300 colours"), std::string::npos) << run.err;
  EXPECT_EQ(ReadText(dir.file("out.pcx")), "kept");
}

TEST(ToPcx, UnreadableInputFailsWithItsReason) {
  TempDir dir;
  // P3 is the plain-text form of PPM. The picture is well formed, so it is refused for its form
  // alone.
  WriteText(dir.file("plain.ppm"), "P3\n1 1\n255\n0 0 0\n");
  struct Case {
    std::string in, err;
  };
  for (const Case& c : {Case{dir.file("none.ppm"), "velmora-cli: " + dir.file("none.ppm") + ": File not found\n"},
                        Case{dir.file("plain.ppm"), "velmora-cli: " + dir.file("plain.ppm") + ": not a binary PPM picture (P6)\n"}}) {
    const CliRun run = RunCli("to-pcx " + Quote(c.in) + " " + Quote(dir.file("out.pcx")), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.pcx")));
  }
  // No output name is a usage error, reported as 2 and not as the 1 of an unreadable input.
  EXPECT_EQ(RunCli("to-pcx " + Quote(dir.file("plain.ppm")), dir).status, 2);
}

}  // namespace
