// SPDX-License-Identifier: GPL-3.0-or-later
// What every velmora-cli command shares: its own --help, unknown options as
// usage errors, "--" before names that begin with a dash, the version, and
// the bash completion written from the same list of commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "mask/lcdinout.h"
#include "tests/cli/cli_run.h"
#include "tests/support/testenv.h"

namespace {

// The command names as the top-level help lists them ("  name ARGS..."
// under "Commands:"), so a command added later is covered too.
std::vector<std::string> ListedCommands(const TempDir& dir) {
  // The exit status is not looked at here. A failed run leaves the list short or empty, which the
  // caller has to check.
  std::istringstream help(RunCli("--help", dir).out);
  std::vector<std::string> names;
  bool inList = false;
  for (std::string line; std::getline(help, line);) {
    // A blank line ends the list, and a line indented by more than two blanks continues the entry
    // above it and is skipped. For "  dump-lcd IN.LCD" the next blank is at 10, so 10 - 2 = 8
    // characters from position 2 give "dump-lcd". A name without arguments runs to the end of its
    // line.
    if (line == "Commands:") inList = true;
    else if (line.empty()) inList = false;
    else if (inList && line.rfind("  ", 0) == 0 && line[2] != ' ') names.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return names;
}

TEST(CliConventions, EveryCommandTakesHelpAndRefusesUnknownOptions) {
  TempDir dir;
  const std::vector<std::string> commands = ListedCommands(dir);
  // Without this, an empty list would let the loop below pass with nothing tested.
  ASSERT_GE(commands.size(), 11u);
  std::istringstream usage(RunCli("--help", dir).out);
  for (std::string line; std::getline(usage, line);) EXPECT_LE(line.size(), 79u) << line;
  const std::filesystem::path before = std::filesystem::current_path();
  // The program inherits this folder, so an argument wrongly taken for an output name would leave
  // a file where the end of the test looks for it. Until the old folder is restored only EXPECT_
  // checks are used, since a failed ASSERT_ would return and leave later tests in here.
  std::filesystem::current_path(dir.path());
  for (const std::string& name : commands) {
    SCOPED_TRACE(name);
    // The last form shows that --help wins even between operands.
    for (const char* help : {"--help", "-h", "a --help b"}) {
      const CliRun run = RunCli(name + " " + help, dir);
      EXPECT_EQ(run.status, 0) << help;
      // rfind with position 0 tests for a prefix. The blank after the name keeps a longer command
      // name from matching.
      EXPECT_EQ(run.out.rfind("Usage: velmora-cli " + name + " ", 0), 0u) << run.out;
      EXPECT_NE(run.out.find("-h, --help"), std::string::npos);
      EXPECT_EQ(run.err, "");
    }
    std::istringstream help(RunCli(name + " --help", dir).out);
    for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 79u) << line;
    // The operands after the bad option must not turn the message into one about the number of
    // arguments: the unknown option is reported first, with status 2.
    const CliRun bogus = RunCli(name + " --bogus x y z", dir);
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.out, "");
    EXPECT_EQ(bogus.err.rfind("velmora-cli: " + name + ": unknown option '--bogus'\nUsage: velmora-cli " + name, 0),
              0u)
        << bogus.err;
    EXPECT_EQ(RunCli("help " + name, dir).out, RunCli(name + " --help", dir).out);
  }
  std::filesystem::current_path(before);
  // Nothing was taken for a file name: no "--help", "a" or "--bogus" appeared.
  std::vector<std::string> left;
  // stderr.txt is the file through which RunCli collects standard error in this same folder, so it
  // does not count.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename() != "stderr.txt") left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{});
}

TEST(CliConventions, DoubleDashEndsTheOptions) {
  TempDir dir;
  CockpitMask mask;
  // A value to recognise in the dump below, which proves that this file was the one read.
  mask.LcdShift = 14;
  {
    RecordingSink quiet;
    ASSERT_TRUE(MaskFileSave(dir.file("-odd.lcd"), mask));
  }
  const std::filesystem::path before = std::filesystem::current_path();
  // From inside the folder the bare name "-odd.lcd" can be given; a full path would not begin with
  // a dash. All four runs are made before any check, so a failed ASSERT_ cannot skip the way back.
  std::filesystem::current_path(dir.path());
  const CliRun dump = RunCli("dump-lcd -- -odd.lcd", dir);
  const CliRun dashName = RunCli("dump-lcd -odd.lcd", dir);
  const CliRun helpAfter = RunCli("demo-cockpit -- --help", dir);
  const CliRun forceAfter = RunCli("import-gp2 -- none.exe --force", dir);
  std::filesystem::current_path(before);

  ASSERT_EQ(dump.status, 0) << dump.err;
  // "LcdShift 14" and its line end are 12 characters, the first line of the dump.
  EXPECT_EQ(dump.out.substr(0, 12), "LcdShift 14\n");
  EXPECT_EQ(dashName.status, 2);
  EXPECT_NE(dashName.err.find("unknown option '-odd.lcd'"), std::string::npos) << dashName.err;
  // After "--", "--help" is the picture's name, and "--force" a file.
  EXPECT_EQ(helpAfter.status, 0) << helpAfter.err;
  EXPECT_GT(ReadBytes(dir.file("--help")).size(), 128u);
  // Status 1 and not 2: the command line was accepted and the missing input is what failed.
  EXPECT_EQ(forceAfter.status, 1);
  EXPECT_EQ(forceAfter.err, "velmora-cli: none.exe: LCD Import Failed: Error: File not found\n");
}

TEST(CliConventions, VersionAndTopLevelUsage) {
  TempDir dir;
  struct Case {
    std::string args;
    int status;
    std::string out, errStart;
  };
  // Standard output is compared whole, but standard error only by its start, so the usage text may
  // go on after it. An empty errStart matches whatever is there.
  const Case cases[] = {
      {"--version", 0, "velmora-cli " VELMORA_VERSION "\n", ""},
      {"-V", 0, "velmora-cli " VELMORA_VERSION "\n", ""},
      {"--frobnicate", 2, "", "velmora-cli: unknown option '--frobnicate'\nUsage: "},
      {"frobnicate", 2, "", "velmora-cli: unknown command 'frobnicate'\nUsage: "},
      {"help frobnicate", 2, "", "velmora-cli: unknown command 'frobnicate'\nUsage: "},
      {"restore-gp2", 2, "", "velmora-cli: restore-gp2: too few arguments\nUsage: velmora-cli restore-gp2 GP2.EXE\n"},
      {"dump-lcd a b", 2, "", "velmora-cli: dump-lcd: too many arguments\nUsage: velmora-cli dump-lcd IN.LCD [--comments]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun run = RunCli(c.args, dir);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
  }
}

// The completion script as bash runs it: COMP_WORDS set as bash would set
// them for the line typed so far, in a folder of files of several kinds.
class Completion : public ::testing::Test {
 protected:
  // Both cases of the .lcd ending, a name that begins with a dash and a folder, so that the cases
  // can tell filtering by kind from plain listing.
  void SetUp() override {
    for (const char* name : {"a.lcd", "B.LCD", "game.exe", "notes.txt", "pic.pcx", "-odd.lcd"})
      WriteText(dir.file(name), "x");
    std::filesystem::create_directory(dir.file("sub"));
  }
  // The offers for `line`, where a trailing space starts a new word.
  std::vector<std::string> Offers(const std::string& line) {
    std::istringstream in(line);
    std::string words;
    for (std::string w; in >> w;) words += Quote(w) + ' ';
    // The empty word is the one being completed. "velmora-cli dump-lcd " becomes three words with
    // COMP_CWORD 2, while "velmora-cli dump-l" is two words with COMP_CWORD 1. The line must not
    // be empty, as back() needs a last character.
    if (line.back() == ' ') words += "''";
    const std::string script = "cd " + Quote(dir.path().string()) + " && source " + Quote(VELMORA_CLI_COMPLETION) +
                               " && COMP_WORDS=(" + words + ") && COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))" +
                               " && _velmora_cli 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"";
    // Run from a file, the script needs no further layer of quoting. The file lies in the folder
    // being completed, but its kind is in none of the expected offers.
    const std::string file = dir.file("complete.sh");
    WriteText(file, script);
    FILE* pipe = ::popen(("bash " + Quote(file)).c_str(), "r");
    std::string out;
    char buffer[512];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (pipe) ::pclose(pipe);
    std::vector<std::string> offers;
    std::istringstream lines(out);
    // With an empty COMPREPLY printf still prints one blank line, which is not an offer.
    for (std::string l; std::getline(lines, l);)
      if (!l.empty()) offers.push_back(l);
    // Sorted so that the order of the offers does not matter. Expected lists must be in byte
    // order: "B.LCD" stands before "a.lcd".
    std::sort(offers.begin(), offers.end());
    return offers;
  }
  TempDir dir;
};

TEST_F(Completion, OffersCommandsOptionsAndFilesOfTheRightKind) {
  using Offered = std::vector<std::string>;
  struct Case {
    std::string line;
    Offered offers;
  };
  // The kind offered depends on the operand's place: import-gp2 wants an .exe first and an .lcd
  // second, and --force does not count as an operand. Folders are offered along with files, as a
  // way to names inside them. After the last operand nothing is offered, and after "--" a dash
  // begins a file name, still filtered by kind.
  const Case cases[] = {
      {"velmora-cli dump-l", {"dump-lcd"}},
      {"velmora-cli --v", {"--version"}},
      {"velmora-cli help dump-", {"dump-gp2", "dump-lcd"}},
      {"velmora-cli dump-lcd ", {"B.LCD", "a.lcd", "sub"}},
      {"velmora-cli dump-lcd a.lcd ", {}},
      {"velmora-cli import-gp2 ", {"game.exe", "sub"}},
      {"velmora-cli import-gp2 game.exe ", {"B.LCD", "a.lcd", "sub"}},
      {"velmora-cli import-gp2 --force game.exe ", {"B.LCD", "a.lcd", "sub"}},
      {"velmora-cli import-gp2 --f", {"--force"}},
      {"velmora-cli dump-lcd -- -", {"-odd.lcd"}},
      {"velmora-cli import-gp2 -- -", {}},
      {"velmora-cli to-pcx notes.txt ", {"pic.pcx", "sub"}},
      {"velmora-cli nonsense ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Offers(c.line), c.offers) << c.line;
  // Every listed command is completed.
  for (const std::string& name : ListedCommands(dir)) EXPECT_EQ(Offers("velmora-cli " + name), Offered{name});
}

}  // namespace
