// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli text-to-lcd, apply-text, diff and dump --comments, run as a
// program on masks built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "demo/DemoCockpit.h"
#include "mask/lcdinout.h"
#include "tests/cli/cli_run.h"
#include "tests/fixtures/gp2/distinct_gp2.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace {

// Takes masks through the program as LCD files, GP2.EXE images and text dumps, and checks that
// these forms agree. Tests mostly build a mask in memory, write it with SaveLcd or as an image,
// and get the text form by storing the output of dump-lcd; text-to-lcd, apply-text or diff then
// works on those files. The expected result comes from the mask in memory, from another dump or,
// for the unified format, from diff(1). Names such as out.lcd are reused within a test, so a later
// command overwrites an earlier result.
class MaskTextCli : public ::testing::Test {
 protected:
  CliRun Cli(const std::string& args) { return RunCli(args, dir); }
  std::string Q(const std::string& name) { return Quote(dir.file(name)); }
  void SaveLcd(const std::string& name, const CockpitMask& mask) {
    RecordingSink quiet;
    ASSERT_TRUE(MaskFileSave(dir.file(name), mask));
  }
  TempDir dir;
};

// Every mask the tests have: dump-lcd, text-to-lcd and dump-lcd again give
// the same text and the same LCD file, with and without comments.
TEST_F(MaskTextCli, EveryFixtureMaskRoundTrips) {
  WriteBytes(dir.file("distinct.exe"), DistinctGp2Image());
  ASSERT_EQ(Cli("import-gp2 " + Q("distinct.exe") + " " + Q("distinct.lcd")).status, 0);
  SaveLcd("zero.lcd", CockpitMask{});
  SaveLcd("demo.lcd", DemoMask());
  SaveLcd("filled.lcd", FilledMask(7));
  // Holds the largest value of each field, 255 for a byte and 65535 for a word, so the upper
  // limits pass through the text as well.
  CockpitMask widest;
  ForEachMaskValue(widest, [](const MaskValue& v) { *v.value = v.width == 1 ? 255 : 65535; });
  SaveLcd("widest.lcd", widest);
  for (const char* name : {"distinct.lcd", "zero.lcd", "demo.lcd", "filled.lcd", "widest.lcd"}) {
    SCOPED_TRACE(name);
    for (const char* comments : {"", " --comments"}) {
      const CliRun dump = Cli("dump-lcd " + Q(name) + comments);
      ASSERT_EQ(dump.status, 0) << dump.err;
      WriteText(dir.file("mask.txt"), dump.out);
      const CliRun made = Cli("text-to-lcd " + Q("mask.txt") + " " + Q("back.lcd"));
      ASSERT_EQ(made.status, 0) << made.err;
      EXPECT_EQ(made.out + made.err, "");
      // Both sides are dumped without comments, so they compare equal whichever form back.lcd was
      // made from. The byte comparison after it also covers what a dump does not print.
      EXPECT_EQ(Cli("dump-lcd " + Q("back.lcd")).out, Cli("dump-lcd " + Q(name)).out) << comments;
      EXPECT_EQ(ReadBytes(dir.file("back.lcd")), ReadBytes(dir.file(name))) << comments;
    }
  }
  // --comments adds only # lines to what scripts read.
  std::string uncommented;
  std::istringstream lines(Cli("dump-gp2 --comments " + Q("distinct.exe")).out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("# ", 0) != 0) uncommented += line + '\n';
  EXPECT_EQ(uncommented, Cli("dump-gp2 " + Q("distinct.exe")).out);
}

TEST_F(MaskTextCli, BadTextIsRefusedWithItsLineAndNothingIsWritten) {
  SaveLcd("base.lcd", FilledMask(8));
  const std::string full = Cli("dump-lcd " + Q("base.lcd")).out;
  std::string crlf;
  for (char c : full) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string withoutLast = full.substr(0, full.rfind("LedColours[8]"));
  struct Case {
    std::string text, error;  // error: after "velmora-cli: FILE: "; empty: accepted
  };
  const Case cases[] = {
      {withoutLast, "line 969: end of the text: LedColours[8] is missing"},
      {full + "LcdPos[7].DY 1\n", "line 970: LcdPos[7].DY is repeated (first on line 29)"},
      {"LcdShift 1\nLedPos[40].X 1\n" + full, "line 2: unknown name 'LedPos[40].X'"},
      {"LcdShift one\n", "line 1: LcdShift: 'one' is not a number"},
      {"LcdPos[1].Y 256\n", "line 1: LcdPos[1].Y: 256 does not fit in a byte (0 to 255)"},
      {"ItemPos[2].X 65536\n", "line 1: ItemPos[2].X: 65536 does not fit in a word (0 to 65535)"},
      {"", "line 1: end of the text: LcdShift is missing, and 968 more names"},
      {crlf, ""},
  };
  for (const char* command : {"text-to-lcd", "apply-text"}) {
    for (const Case& c : cases) {
      const bool apply = std::string(command) == "apply-text";
      if (apply && c.error.find("missing") != std::string::npos) continue;  // a part is enough there
      SCOPED_TRACE(std::string(command) + ": " + c.error);
      WriteText(dir.file("in.txt"), c.text);
      // Without this, a file left by an earlier run could pass for one written by this run.
      std::filesystem::remove(dir.file("out.lcd"));
      const CliRun run = Cli(std::string(command) + (apply ? " " + Q("base.lcd") : "") + " " + Q("in.txt") + " " +
                             Q("out.lcd"));
      if (c.error.empty()) {
        EXPECT_EQ(run.status, 0) << run.err;
        // The CR LF text holds the base's own values, so laying it over base.lcd gives the same
        // file as building one from it.
        EXPECT_EQ(ReadBytes(dir.file("out.lcd")), ReadBytes(dir.file("base.lcd")));
        continue;
      }
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "velmora-cli: " + dir.file("in.txt") + ": " + c.error + "\n");
      EXPECT_FALSE(std::filesystem::exists(dir.file("out.lcd")));
    }
  }
  const CliRun missing = Cli("text-to-lcd " + Q("none.txt") + " " + Q("out.lcd"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "velmora-cli: " + dir.file("none.txt") + ": File not found\n");
}

// A part of a mask laid over an LCD file and over GP2.EXE, which is read as
// "Load Mask from GP2" reads it (DY 8 and more carried into Y).
TEST_F(MaskTextCli, ApplyTextReplacesOnlyTheNamedValues) {
  // The comment and the blank line must be skipped. LedPos[13] is named by its Y alone, so its X
  // has to come from the base.
  const std::string part = "# RPM LEDs\nLedPos[10].X 300\nLedPos[10].Y 41\n\nLedPos[13].Y 0\n";
  WriteText(dir.file("rpm.txt"), part);
  CockpitMask base = FilledMask(9);
  SaveLcd("base.lcd", base);
  Gp2Image image(base);
  // Set after the image is filled, to make the import carry: DY 9 is 8 + 1, so Y 20 becomes 21 and
  // DY becomes 1.
  image.Byte(LcdOffsets[1].DY, 9);
  image.Byte(LcdOffsets[1].Y, 20);
  WriteBytes(dir.file("GP2.EXE"), image.bytes);
  const std::vector<std::uint8_t> exe = image.bytes;

  CockpitMask fromGp2;
  {
    RecordingSink quiet;
    ASSERT_TRUE(LcdImport(dir.file("GP2.EXE"), fromGp2));
  }
  // The expected mask comes from LcdImport itself, so fixed numbers are needed to show that the
  // carry took place.
  ASSERT_EQ(fromGp2.LcdPos[1].Y, 21);
  ASSERT_EQ(fromGp2.LcdPos[1].DY, 1);
  struct Case {
    std::string base;
    CockpitMask expected;
  };
  // A whole dump as the base, not its letters read as an LCD file's bytes.
  WriteText(dir.file("base.txt"), Cli("dump-lcd " + Q("base.lcd")).out);
  // Each case is taken by value because the three named values are written into its expected mask.
  for (Case c : {Case{"base.lcd", base}, Case{"GP2.EXE", fromGp2}, Case{"base.txt", base}}) {
    SCOPED_TRACE(c.base);
    c.expected.LedPos[10] = {300, 41};
    c.expected.LedPos[13].Y = 0;
    const CliRun run = Cli("apply-text " + Q(c.base) + " " + Q("rpm.txt") + " " + Q("out.lcd"));
    ASSERT_EQ(run.status, 0) << run.err;
    CockpitMask out;
    {
      RecordingSink quiet;
      ASSERT_TRUE(MaskFileLoad(dir.file("out.lcd"), out));
    }
    EXPECT_EQ(out, c.expected);
  }
  EXPECT_EQ(ReadBytes(dir.file("GP2.EXE")), exe);

  // Saving over GP2.EXE by a slip of the argument order needs --force.
  const CliRun slip = Cli("apply-text " + Q("base.lcd") + " " + Q("rpm.txt") + " " + Q("GP2.EXE"));
  EXPECT_EQ(slip.status, 1);
  EXPECT_NE(slip.err.find(dir.file("GP2.EXE") + ": begins with MZ"), std::string::npos) << slip.err;
  EXPECT_EQ(ReadBytes(dir.file("GP2.EXE")), exe);
  const CliRun missing = Cli("apply-text " + Q("none.lcd") + " " + Q("rpm.txt") + " " + Q("out2.lcd"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "velmora-cli: " + dir.file("none.lcd") + ": File not found\n");
}

// The same mask as an LCD file, a GP2.EXE and a text dump compares equal
// in every pairing; one changed value shows in each.
TEST_F(MaskTextCli, DiffComparesAnyTwoKindsOfInput) {
  // A mask as GP2.EXE gives it (shared bytes agree), so it reads back unchanged.
  WriteBytes(dir.file("filled.exe"), Gp2Image(FilledMask(10)).bytes);
  CockpitMask mask;
  {
    RecordingSink quiet;
    ASSERT_TRUE(LcdImport(dir.file("filled.exe"), mask));
  }
  SaveLcd("a.lcd", mask);
  WriteBytes(dir.file("a.exe"), Gp2Image(mask).bytes);
  WriteText(dir.file("a.txt"), Cli("dump-lcd " + Q("a.lcd")).out);
  // An LCD file without its reserved block, as another program may write it.
  std::vector<std::uint8_t> cut = ReadBytes(dir.file("a.lcd"));
  // A full LCD file has 2313 bytes, so this drops the last 1000. One byte fewer, 1312, fails to
  // load as a read beyond the end.
  cut.resize(1313);
  WriteBytes(dir.file("a-cut.lcd"), cut);
  CockpitMask changed = mask;
  // Picks 81, or 80 if the value is 81 already, so the two masks differ whatever the fill gave.
  changed.LedPos[12].Y = mask.LedPos[12].Y == 81 ? 80 : 81;
  SaveLcd("b.lcd", changed);
  WriteBytes(dir.file("b.exe"), Gp2Image(changed).bytes);
  WriteText(dir.file("b.txt"), Cli("dump-lcd " + Q("b.lcd")).out);
  const std::string line = "LED 12 RPM 3 LED: Y " + std::to_string(mask.LedPos[12].Y) + " \u2192 " +
                           std::to_string(changed.LedPos[12].Y) + "\n";
  // Four forms of one mask give 16 pairings, a file with itself included. Status 0 with no output
  // means equal and 3 means different; 1 and 2 are left for failures and usage errors.
  for (const char* a : {"a.lcd", "a.exe", "a.txt", "a-cut.lcd"}) {
    for (const char* b : {"a.lcd", "a.exe", "a.txt", "a-cut.lcd"}) {
      const CliRun same = Cli("diff " + Q(a) + " " + Q(b));
      EXPECT_EQ(same.status, 0) << a << " " << b << same.err;
      EXPECT_EQ(same.out + same.err, "");
    }
    for (const char* b : {"b.lcd", "b.exe", "b.txt"}) {
      const CliRun differs = Cli("diff " + Q(a) + " " + Q(b));
      EXPECT_EQ(differs.status, 3) << a << " " << b << differs.err;
      EXPECT_EQ(differs.out, line);
    }
  }
  struct Case {
    std::string args;
    int status;
    std::string err;
  };
  WriteText(dir.file("part.txt"), "LcdShift 3\n");
  const Case failures[] = {
      {"diff " + Q("a.lcd") + " " + Q("none.lcd"), 1, "velmora-cli: " + dir.file("none.lcd") + ": File not found\n"},
      {"diff " + Q("part.txt") + " " + Q("a.lcd"), 1,
       "velmora-cli: " + dir.file("part.txt") + ": line 2: end of the text: LcdPos[1].X is missing, and 967 more names\n"},
      {"diff " + Q("a.lcd"), 2, ""},
      {"diff --context " + Q("a.lcd") + " " + Q("b.lcd"), 2, ""},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.args);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
  }
  const CliRun all = Cli("diff --all " + Q("a.exe") + " " + Q("b.txt"));
  EXPECT_EQ(all.status, 3);
  // With --all, unchanged items are listed too. There are fewer lines than the 969 values because
  // values of one item share a line, as X and Y do below.
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 316);
  const std::string withX = "LED 12 RPM 3 LED: X " + std::to_string(mask.LedPos[12].X) + ", Y " +
                            std::to_string(mask.LedPos[12].Y) + " \u2192 " + std::to_string(changed.LedPos[12].Y) + "\n";
  EXPECT_NE(all.out.find(withX), std::string::npos) << withX;
}

// LcdShift 77 and LcdPos[1].X 90 make an LCD file begin with "MZ"; its
// size still tells it from GP2.EXE.
TEST_F(MaskTextCli, AnLcdFileThatBeginsWithMzIsStillAnLcdFile) {
  CockpitMask mask = FilledMask(14);
  mask.LcdShift = 'M';
  mask.LcdPos[1].X = 'Z';
  SaveLcd("mz.lcd", mask);
  ASSERT_EQ(ReadBytes(dir.file("mz.lcd"))[0], 'M');
  WriteText(dir.file("mz.txt"), Cli("dump-lcd " + Q("mz.lcd")).out);
  const CliRun same = Cli("diff " + Q("mz.lcd") + " " + Q("mz.txt"));
  EXPECT_EQ(same.status, 0) << same.err;
  WriteText(dir.file("part.txt"), "LedPos[1].X 5\n");
  const CliRun applied = Cli("apply-text " + Q("mz.lcd") + " " + Q("part.txt") + " " + Q("out.lcd"));
  ASSERT_EQ(applied.status, 0) << applied.err;
  // This single line of output shows that the base was read as an LCD file and that no value but
  // the named one changed.
  EXPECT_EQ(Cli("diff " + Q("mz.lcd") + " " + Q("out.lcd")).out,
            "LED 1 Aid 1 LED: X " + std::to_string(mask.LedPos[1].X) + " \u2192 5\n");
}

// --unified gives what diff -u gives for the two dumps, past its header.
TEST_F(MaskTextCli, UnifiedDiffMatchesDiffU) {
  if (std::system("diff --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no diff(1) to compare with";
  for (unsigned seed : {11u, 12u}) {
    CockpitMask a = FilledMask(seed), b = a;
    std::mt19937 random(seed);
    for (int i = 0; i < 12; ++i) {  // changes near and far apart
      int at = int(random() % kMaskValueCount), n = 0;
      // n counts the values until it meets at. The remainder keeps the result within a byte for
      // fields of either width, and it differs from the old value: 255 becomes 0, and a word of
      // 300 becomes 45.
      ForEachMaskValue(b, [&](const MaskValue& v) { if (n++ == at) *v.value = (*v.value + 1) % 256; });
    }
    SaveLcd("a.lcd", a);
    SaveLcd("b.lcd", b);
    WriteText(dir.file("a.txt"), Cli("dump-lcd " + Q("a.lcd")).out);
    WriteText(dir.file("b.txt"), Cli("dump-lcd " + Q("b.lcd")).out);
    const CliRun ours = Cli("diff --unified " + Q("a.lcd") + " " + Q("b.lcd"));
    EXPECT_EQ(ours.status, 3);
    std::string theirs;
    FILE* pipe = ::popen(("diff -u " + Q("a.txt") + " " + Q("b.txt")).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) theirs.append(buffer, n);
    ::pclose(pipe);
    // Starts at the first hunk and so drops the header, which in diff -u carries time stamps and
    // here the .txt names. With no hunk, find gives npos, npos + 1 wraps to 0 and the whole text
    // is returned.
    auto body = [](const std::string& text) { return text.substr(text.find("\n@@") + 1); };
    ASSERT_NE(ours.out.find("\n@@"), std::string::npos);
    EXPECT_EQ(ours.out.substr(0, ours.out.find("\n@@")),
              "--- " + dir.file("a.lcd") + "\n+++ " + dir.file("b.lcd"));
    EXPECT_EQ(body(ours.out), body(theirs)) << "seed " << seed;
  }
}

}  // namespace
