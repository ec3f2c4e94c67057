// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_run.h"
#include "tests/picture/pcx_builder.h"
#include "tests/picture/pnm.h"
#include "tests/support/testenv.h"

namespace {

// AddressSanitizer reserves terabytes of address space for its shadow
// memory, so under it no program starts within a small address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for the feature is nested inside the test for __has_feature itself, because a
// preprocessor that lacks it could not parse the call in a joint condition.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The macro is wrapped in a std::string so that + joins text, and the closing slash lets a bare
// file name be appended.
const std::string kPcxDir = std::string(VELMORA_FIXTURES) + "/pcx/";

TEST(PcxInfo, PrintsHeaderLayoutAndStatus) {
  TempDir dir;
  const CliRun run = RunCli("pcx-info " + Quote(kPcxDir + "ppmtopcx_grey.pcx"), dir);
  EXPECT_EQ(run.status, 0) << run.err;
  // The derived lines follow from the header: width is 32 - 0 + 1 = 33, and the row stride is 33
  // rounded up to a multiple of four, 36. The DIB size is a 40-byte header, 256 palette entries of
  // 4 bytes and 21 rows of 36: 40 + 1024 + 756 = 1820.
  EXPECT_EQ(run.out, "file " + kPcxDir + "ppmtopcx_grey.pcx\n"
                     "version 5\n"
                     "bits-per-plane 8\n"
                     "planes 1\n"
                     "xmin 0\n"
                     "ymin 0\n"
                     "xmax 32\n"
                     "ymax 20\n"
                     "bytes-per-line 33\n"
                     "width 33\n"
                     "height 21\n"
                     "bits-per-pixel 8\n"
                     "palette-count 256\n"
                     "layout 8 bits per plane, 1 plane\n"
                     "row-stride 36\n"
                     "dib-size 1820\n"
                     "status 0\n"
                     "status-text good\n"
                     "outcome good\n");
}

TEST(PcxInfo, ReportsWhyAPictureIsNotDecoded) {
  TempDir dir;
  CliRun run = RunCli("pcx-info " + Quote(kPcxDir + "ppmtopcx_packed2.pcx"), dir);
  // An unsupported layout is a finding, not a failure of the command: the report is complete, so
  // the exit status stays 0 while the status line carries the 3.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("layout 2 bits per plane, 1 plane (not supported)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("status 3\nstatus-text layout not supported\n"), std::string::npos) << run.out;

  run = RunCli("pcx-info " + Quote(dir.file("none.pcx")), dir);
  // Without a file there is nothing to report on, so here the command itself fails.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velmora-cli: " + dir.file("none.pcx") + ": file not found\n");
}

TEST(PcxInfo, ABombHeaderIsReportedWithoutReadingTheFile) {
  // 28.6 MB of zeros behind a header claiming 30000 x 30000 pixels: decoded,
  // 900 MB. Run with 16 MB of address space, so neither the decode nor a
  // read of the whole file could happen.
  if (kAddressSanitizer) GTEST_SKIP() << "no 16 MB address-space limit holds AddressSanitizer's shadow memory";
  TempDir dir;
  PcxFile bomb;
  // 30000 x 30000 is 900000000 pixels, well over the limit of 268435456.
  bomb.Size(30000, 30000);
  bomb.BytesPerLine = 30000;
  const std::string file = dir.file("bomb.pcx");
  WriteBytes(file, bomb.Bytes());
  // Growing a file this way fills the new part with zeros, so the test needs no buffer of that
  // size.
  std::filesystem::resize_file(file, 28600000);
  struct Case {
    std::string option, outcome;
  };
  const Case cases[] = {
      {"", "status 2\nstatus-text file unreadable or memory exhausted\n"
           "outcome more pixels than the limit of 268435456 (2^28); --no-limit decodes it anyway\n"},
      {"--header", "status 0\nstatus-text good\noutcome good (header only, not decoded)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // RunCli starts sh here in place of the program. The limit is given in units of 1024 bytes, so
    // 16384 is 16 MB, and exec puts the program in the shell's place under that limit. The script
    // is quoted as one argument, with the paths inside quoted once more for the inner shell.
    const CliRun run = RunCli("-c " + Quote("ulimit -v 16384; exec " + Quote(VELMORA_CLI) + " pcx-info " +
                                            c.option + " " + Quote(file)),
                              dir, "sh");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("width 30000\nheight 30000\n"), std::string::npos) << run.out;
    // Neither case makes a DIB, so a size for one must not be printed.
    EXPECT_EQ(run.out.find("dib-size"), std::string::npos) << run.out;
    // Compares everything from the first "status " to the end, so nothing may follow the outcome.
    // If the text were absent, substr would throw and fail the test.
    EXPECT_EQ(run.out.substr(run.out.find("status ")), c.outcome);
  }
}

TEST(PcxInfo, HeaderOnlyGivesTheHeaderOfAnyFileThatHasOne) {
  TempDir dir;
  const CliRun run = RunCli("pcx-info --header " + Quote(kPcxDir + "ppmtopcx_grey.pcx"), dir);
  EXPECT_EQ(run.status, 0) << run.err;
  // The size and palette lines match those of the full report, but the layout is followed directly
  // by the status, with no row stride or DIB size between.
  EXPECT_NE(run.out.find("width 33\nheight 21\nbits-per-pixel 8\npalette-count 256\n"
                         "layout 8 bits per plane, 1 plane\nstatus 0\n"),
            std::string::npos)
      << run.out;
  // A layout the decoder lacks is known from the header alone.
  const CliRun packed = RunCli("pcx-info --header " + Quote(kPcxDir + "ppmtopcx_packed2.pcx"), dir);
  // The outcome repeats the reason instead of saying "header only, not decoded", so --header does
  // not make an unsupported picture look good.
  EXPECT_NE(packed.out.find("status 3\nstatus-text layout not supported\noutcome layout not supported\n"),
            std::string::npos)
      << packed.out;
}

TEST(PcxToPpm, WritesTheDecodedPicture) {
  struct Case {
    const char* pcx;
    const char* source;
  };
  // Each PCX file is paired with the picture it must decode to. ReadPnm gives RGB bytes for the
  // PBM source as well, so one comparison serves them all.
  for (const Case& c : {Case{"ppmtopcx_planes4.pcx", "colours16.ppm"}, Case{"ppmtopcx_mono.pcx", "mono.pbm"},
                        Case{"convert_24bit.pcx", "truecolour.ppm"}}) {
    SCOPED_TRACE(c.pcx);
    TempDir dir;
    const CliRun run = RunCli("pcx-to-ppm " + Quote(kPcxDir + c.pcx) + " " + Quote(dir.file("out.ppm")), dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const PnmPicture out = ReadPnm(dir.file("out.ppm"));
    const PnmPicture source = ReadPnm(kPcxDir + c.source);
    EXPECT_EQ(out.Width, source.Width);
    EXPECT_EQ(out.Height, source.Height);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the contents of both vectors on a
    // mismatch.
    EXPECT_TRUE(out.Rgb == source.Rgb);
    // The output is a binary colour PPM even where the source is a black-and-white PBM.
    EXPECT_EQ(ReadText(dir.file("out.ppm")).substr(0, 3), "P6\n");
  }
}

TEST(PcxToPpm, FirstLoadWithoutMarkerIsBlack) {
  // A fresh program has an all-black colour table; an 8-bit file without the
  // palette marker keeps it.
  TempDir dir;
  PcxFile f;
  f.Size(2, 1);
  f.BytesPerLine = 2;
  f.Data = {1, 2};
  // In a PCX file the 256-colour palette is 768 bytes at the end with the marker 0x0C just before
  // it. The filler makes the file long enough to have that place, and puts 0x55 there instead of
  // the marker.
  f.Data.resize(900, 0x55);
  WriteBytes(dir.file("in.pcx"), f.Bytes());
  const CliRun run = RunCli("pcx-to-ppm " + Quote(dir.file("in.pcx")) + " " + Quote(dir.file("out.ppm")), dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // Two pixels of three bytes each, all zero although the pixel indexes are 1 and 2.
  EXPECT_EQ(ReadPnm(dir.file("out.ppm")).Rgb, std::vector<std::uint8_t>(6, 0));
}

TEST(PcxToPpm, FailsWithOneLineAndNoOutputFile) {
  TempDir dir;
  PcxFile cut;
  cut.Size(4, 2);
  cut.BytesPerLine = 4;
  // Two lines of four bytes need eight. These values are below 0xC0, so each stands for one byte
  // and not a run, and the data ends one byte into the second line.
  cut.Data = {1, 2, 3, 4, 5};
  WriteBytes(dir.file("cut.pcx"), cut.Bytes());
  struct Case {
    std::string in, err;
  };
  // Cut data and an absent file share Status 1, so only the wording tells them apart. The
  // unsupported layout has its own number, the same 3 that pcx-info prints.
  const std::vector<Case> cases = {
      {dir.file("cut.pcx"), "velmora-cli: " + dir.file("cut.pcx") + ": no picture: scan-line data cut short (Status 1)\n"},
      {kPcxDir + "ppmtopcx_packed2.pcx", "velmora-cli: " + kPcxDir + "ppmtopcx_packed2.pcx: no picture: layout not supported (Status 3)\n"},
      {dir.file("none.pcx"), "velmora-cli: " + dir.file("none.pcx") + ": no picture: file not found (Status 1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const CliRun run = RunCli("pcx-to-ppm " + Quote(c.in) + " " + Quote(dir.file("out.ppm")), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    // The cases share one output name, so a file left by an earlier case would fail the later ones
    // too.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.ppm")));
  }
  // Leaving out the output name is a usage error, even though the input named here would fail as
  // well.
  const CliRun usage = RunCli("pcx-to-ppm " + Quote(dir.file("cut.pcx")), dir);
  EXPECT_EQ(usage.status, 2);
}

// "-" and /dev/stdout are standard output, written to directly: through
// its link /dev/stdout names a "pipe:[...]", where no temporary can be made.
TEST(PictureOutputs, GoToStandardOutputByEitherName) {
  TempDir dir;
  struct Command {
    std::string before;  // the command up to its output file
  };
  const Command commands[] = {
      {"pcx-to-ppm " + Quote(kPcxDir + "ppmtopcx_planes4.pcx")},
      {"to-pcx " + Quote(kPcxDir + "colours16.ppm")},
      {"demo-cockpit"},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.before);
    // The run into a file supplies the bytes that both standard output names must then reproduce
    // exactly. Every command uses the same name, so each replaces the file of the one before.
    const CliRun toFile = RunCli(c.before + " " + Quote(dir.file("out")), dir);
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const std::string expected = ReadText(dir.file("out"));
    // An empty file would let the comparisons below pass without proving anything.
    ASSERT_FALSE(expected.empty());
    for (const char* name : {"-", "/dev/stdout"}) {
      SCOPED_TRACE(name);
      const CliRun run = RunCli(c.before + " " + name, dir);  // standard output is a pipe
      EXPECT_EQ(run.status, 0) << run.err;
      // Nothing may be reported on success, as a note beside the picture could end up in a
      // pipeline.
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(run.out == expected);
    }
  }
  // Only the file of the first runs is left, and no temporary.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // Comparing the full list also catches a file actually named "-".
  EXPECT_EQ(names, std::vector<std::string>{"out"});
}

TEST(PictureOutputs, AFailureToWriteNamesTheOutput) {
  TempDir dir;
  struct Case {
    std::string args, err;
  };
  // Each message must name the output and not the input, which is readable in all three cases. The
  // ">&-" is left unquoted so that the shell acts on it instead of passing it on as an argument.
  const Case cases[] = {
      {"pcx-to-ppm " + Quote(kPcxDir + "ppmtopcx_planes4.pcx") + " /dev/null",
       "velmora-cli: /dev/null: File access denied\n"},
      {"to-pcx " + Quote(kPcxDir + "colours16.ppm") + " " + Quote(dir.file("no/such/folder.pcx")),
       "velmora-cli: " + dir.file("no/such/folder.pcx") + ": File not found\n"},
      // Standard output closed: the write fails, and says where it went.
      {"pcx-to-ppm " + Quote(kPcxDir + "ppmtopcx_planes4.pcx") + " - >&-",
       "velmora-cli: -: unable to write to standard output: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun run = RunCli(c.args, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(PcxToPpm, PicturesOver2To28PixelsNeedNoLimit) {
  TempDir dir;
  // 16385 x 16384 is just over 2^28 pixels; two bytes of data cannot fill it,
  // which only shows once the limit is lifted.
  PcxFile big;
  // The product is 268451840, which is 16384 pixels over the limit: just one column too many.
  big.Size(16385, 16384);
  // One more than the width, as PCX lines are kept to an even number of bytes.
  big.BytesPerLine = 16386;
  // A byte with its top two bits set is a run length in the low six: 0xFF means 63 copies of the
  // next byte. The whole data thus yields 63 pixels.
  big.Data = {0xFF, 0};
  WriteBytes(dir.file("big.pcx"), big.Bytes());
  const std::string out = Quote(dir.file("out.ppm"));
  CliRun run = RunCli("pcx-to-ppm " + Quote(dir.file("big.pcx")) + " " + out, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velmora-cli: " + dir.file("big.pcx") +
                         ": no picture: 16385 x 16384 pixels is more than 268435456 (2^28); --no-limit converts it "
                         "anyway\n");
  // With the limit lifted the next check refuses the picture, and the new message proves that the
  // switch took effect. Here it comes last; further down it comes first.
  run = RunCli("pcx-to-ppm " + Quote(dir.file("big.pcx")) + " " + out + " --no-limit", dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velmora-cli: " + dir.file("big.pcx") + ": no picture: picture larger than the file's data can hold (Status 1)\n");
  // Checked before the run that succeeds, since that one writes to the same name.
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.ppm")));

  // The switch may stand anywhere and changes nothing for a small picture.
  run = RunCli("pcx-to-ppm --no-limit " + Quote(kPcxDir + "ppmtopcx_planes4.pcx") + " " + out, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadPnm(dir.file("out.ppm")).Rgb == ReadPnm(kPcxDir + "colours16.ppm").Rgb);
}

}  // namespace
