// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli given inputs that are not files, and an output it cannot write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mask/lcdinout.h"
#include "tests/cli/cli_run.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace {

struct Outcome {
  bool exited = false;  // false also when the alarm ended a program that hung
  int status = -1;
  std::string err;
};

// Runs velmora-cli with `args`, its standard output on `outFd`, under a
// file size limit of `fileSizeLimit` bytes. The alarm survives the exec: a
// program that blocks is ended after ten seconds.
Outcome RunCliOn(const std::vector<std::string>& args, int outFd, const TempDir& dir,
                 rlim_t fileSizeLimit = RLIM_INFINITY) {
  const std::string errFile = dir.file("stderr.txt");
  const pid_t child = ::fork();
  if (child == 0) {
    const int errFd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errFd < 0 || ::dup2(errFd, 2) < 0 || ::dup2(outFd, 1) < 0) ::_exit(120);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
    std::vector<char*> argv{const_cast<char*>(VELMORA_CLI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::alarm(10);
    ::execv(VELMORA_CLI, argv.data());
    ::_exit(121);
  }
  Outcome run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.exited = true;
    run.status = WEXITSTATUS(status);
  }
  run.err = ReadText(errFile);
  return run;
}

class CliIo : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(gp2, Gp2Image(FilledMask(3)).bytes);
    ASSERT_TRUE(MaskFileSave(lcd, FilledMask(4)));
    WriteBytes(vlx, std::vector<std::uint8_t>(600, 1));
    WriteBytes(txt, {'L', 'c', 'd', 'S', 'h', 'i', 'f', 't', ' ', '1', '\n'});
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  }

  TempDir dir;
  const std::string gp2 = dir.file("GP2.EXE");
  const std::string lcd = dir.file("a.lcd");
  const std::string vlx = dir.file("a.vlx");
  const std::string txt = dir.file("a.txt");
  const std::string pcx = std::string(VELMORA_FIXTURES) + "/pcx/cockpit640.pcx";
  const std::string fifo = dir.file("fifo");
};

// Every input of every command, in turn a FIFO with no writer, a device and
// a folder: the command fails at once with exit 1 and a reason.
TEST_F(CliIo, InputsThatAreNotFilesFailAtOnce) {
  const std::string input = "<input>";
  const std::vector<std::vector<std::string>> commands = {
      {"dump-gp2", input},
      {"dump-lcd", input},
      {"pcx-info", input},
      {"pcx-to-ppm", input, dir.file("out.ppm")},
      {"to-pcx", input, dir.file("out.pcx")},
      {"options-show", input},
      {"import-gp2", input, dir.file("out.lcd")},
      {"export-gp2", input, gp2},
      {"export-gp2", lcd, input},
      {"vlx-import", input, lcd, dir.file("out.lcd")},
      {"vlx-import", vlx, input, dir.file("out.lcd")},
      {"restore-gp2", input},
      {"restore-gp2", gp2},  // its backup GP2.EXE.bak is the thing that is not a file
      {"text-to-lcd", input, dir.file("out.lcd")},
      {"apply-text", input, txt, dir.file("out.lcd")},
      {"apply-text", lcd, input, dir.file("out.lcd")},
      {"diff", input, lcd},
      {"diff", gp2, input},
      {"check-mask", input},
  };
  for (const std::string& notAFile : {fifo, std::string("/dev/zero"), dir.path().string()}) {
    std::filesystem::remove(gp2 + ".bak");
    std::filesystem::create_symlink(notAFile, gp2 + ".bak");
    for (std::vector<std::string> args : commands) {
      std::string shown;
      for (std::string& a : args) {
        if (a == input) a = notAFile;
        shown += a + ' ';
      }
      const Outcome run = RunCliOn(args, 1, dir);
      EXPECT_TRUE(run.exited) << shown << "did not end";
      EXPECT_EQ(run.status, 1) << shown;
      EXPECT_NE(run.err, "") << shown;
    }
  }
}

// The first read of GP2.EXE fails once, while the command tells what kind
// of file it was given: the command fails. Taken for an LCD file instead,
// GP2.EXE gave a mask of its first bytes, saved or checked with exit 0.
TEST_F(CliIo, AFailedReadWhileTellingAFilesKindIsAFailure) {
  const std::string out = dir.file("out.lcd");
  const std::vector<std::vector<std::string>> commands = {
      {"apply-text", gp2, txt, out},
      {"check-mask", gp2},
      {"diff", gp2, lcd},
  };
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanBefore = asan ? asan : "";
  // A sanitizer's runtime wants to be loaded first; the shim only wraps read.
  ::setenv("ASAN_OPTIONS", (asanBefore + (asanBefore.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
  ::setenv("VELMORA_FAIL_READ_OF", "/GP2.EXE", 1);
  ::setenv("LD_PRELOAD", VELMORA_FAIL_FIRST_READ, 1);
  std::vector<Outcome> runs;
  const int devNull = ::open("/dev/null", O_WRONLY);
  for (const auto& args : commands) runs.push_back(RunCliOn(args, devNull, dir));
  ::close(devNull);
  ::unsetenv("LD_PRELOAD");
  ::unsetenv("VELMORA_FAIL_READ_OF");
  if (asan) {
    ::setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i][0]);
    EXPECT_TRUE(runs[i].exited);
    EXPECT_EQ(runs[i].status, 1) << runs[i].err;
    EXPECT_EQ(runs[i].err.rfind("velmora-cli: " + gp2 + ": ", 0), 0u) << runs[i].err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

// The output of a command that cannot be written, to a full device or into
// a pipe whose reader has gone, is a failure with a message.
TEST_F(CliIo, OutputThatCannotBeWrittenFails) {
  const std::vector<std::vector<std::string>> commands = {
      {"dump-gp2", gp2}, {"dump-lcd", lcd}, {"pcx-info", pcx}, {"export-gp2", lcd, gp2}, {"--help"},
      {"diff", "--unified", lcd, gp2}, {"dump-lcd", "--comments", lcd}};
  for (const auto& args : commands) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);  // nobody will read
    for (const int out : {full, pipeFds[1]}) {
      const Outcome run = RunCliOn(args, out, dir);
      EXPECT_TRUE(run.exited) << args[0];
      EXPECT_EQ(run.status, 1) << args[0] << (out == full ? " to /dev/full" : " into a closed pipe");
      EXPECT_NE(run.err.find("velmora-cli: unable to write to standard output"), std::string::npos)
          << args[0] << ": " << run.err;
    }
    ::close(full);
    ::close(pipeFds[1]);
  }
  // The same commands written to a file still succeed.
  const int file = ::open(dir.file("out.txt").c_str(), O_WRONLY | O_CREAT, 0600);
  EXPECT_EQ(RunCliOn({"dump-lcd", lcd}, file, dir).status, 0);
  ::close(file);
}

// A file size limit (ulimit -f) is a full disk to every save: the command
// fails with the reason and leaves the old file whole and no temporary,
// where the limit's signal would end it on the spot.
TEST_F(CliIo, AFileSizeLimitFailsASaveAsAFullDisk) {
  const std::string saved = dir.file("saved.lcd"), ppm = dir.file("out.ppm");
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  WriteBytes(saved, old);
  WriteBytes(ppm, old);
  const std::vector<std::uint8_t> image = ReadBytes(gp2);
  struct Case {
    std::vector<std::string> args;
    rlim_t limit;
    std::string target, err;
  };
  const Case cases[] = {
      // GP2.EXE is 1,500,000 bytes: the backup meets the limit first.
      {{"export-gp2", lcd, gp2}, 1 << 20, gp2,
       "velmora-cli: " + gp2 + ": LCD Export Failed: Error: The backup " + gp2 + ".bak could not be made: Disk full\n"},
      {{"import-gp2", gp2, saved}, 1000, saved, "velmora-cli: " + saved + ": File Save Failed: Error: Disk full\n"},
      {{"pcx-to-ppm", pcx, ppm}, 1000, ppm, "velmora-cli: " + ppm + ": Disk full\n"},
  };
  const int out = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(out, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::vector<std::uint8_t> before = ReadBytes(c.target);
    const Outcome run = RunCliOn(c.args, out, dir, c.limit);
    EXPECT_TRUE(run.exited) << "ended by a signal";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(WithoutWarnings(run.err), c.err);
    EXPECT_TRUE(ReadBytes(c.target) == before);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_NE(entry.path().filename().string().rfind(".velmora-", 0), 0u) << entry.path();
  }
  ::close(out);
  EXPECT_FALSE(std::filesystem::exists(gp2 + ".bak"));
  EXPECT_TRUE(ReadBytes(gp2) == image);
}

}  // namespace
