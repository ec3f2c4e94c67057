// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/appexec.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/recording_script.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Starts real child programs through TAppExec and compares what each child recorded about itself
// with what was asked for. A RecordingScript supplies the program, setters fill in a TAppExec,
// Execute starts it, and the child's arguments, folder, session and niceness are read back with
// Value and Args. The outcome of a start is read from ErrNo, or from an exception when the folder
// change or the start fails. Execute can change the folder of the whole test process, so the
// fixture notes it before each test and returns to it afterwards. The tests that start nothing do
// without the fixture.
class AppExecTest : public ::testing::Test {
 protected:
  void SetUp() override { start_ = fs::current_path(); }
  // Runs after a failed assertion too, so a test that stops halfway does not leave the next one in
  // a temporary folder.
  void TearDown() override { fs::current_path(start_); }
  fs::path start_;
};

TEST(AppExec, DefaultsSettersAndClear) {
  TAppExec exec;
  EXPECT_TRUE(exec.ChangeDir());
  // 32 is the lowest code whose text is "No error", so an object that has started nothing yet
  // reports no failure.
  EXPECT_EQ(exec.ErrNo(), 32u);
  EXPECT_EQ(exec.LangType(), ltFrench);
  EXPECT_EQ(exec.PriorityClass(), pcNormal);
  EXPECT_FALSE(exec.Wait());
  EXPECT_EQ(exec.WindowState(), wsNormal);
  EXPECT_EQ(exec.ShowCommand(), 1);
  EXPECT_TRUE(exec.ExeName().empty());
  EXPECT_TRUE(exec.ExeParams().empty());

  // ShowCommand follows from the window state: 1 for normal, 2 for minimized, 3 for maximized.
  exec.SetWindowState(wsMinimized);
  EXPECT_EQ(exec.ShowCommand(), 2);
  exec.SetWindowState(wsMaximized);
  EXPECT_EQ(exec.ShowCommand(), 3);

  // Assigning copies the list.
  std::vector<std::string> params = {"a"};
  exec.SetExeParams(params);
  params.push_back("b");
  EXPECT_EQ(exec.ExeParams(), std::vector<std::string>{"a"});

  exec.SetExeName("prog");
  exec.SetExePath("c:\\gp2");
  exec.SetChangeDir(false);
  exec.SetWait(true);
  exec.SetPriorityClass(pcIdle);
  exec.SetLangType(ltEnglish);
  // Clear empties the name, path and parameters and puts ErrNo at 0, not back at the constructor's
  // 32. The options keep the values given before it, all unlike their defaults, so a Clear that
  // restored the defaults would fail below.
  exec.Clear();
  EXPECT_EQ(exec.ErrNo(), 0u);
  EXPECT_TRUE(exec.ExeName().empty());
  EXPECT_TRUE(exec.ExePath().empty());
  EXPECT_TRUE(exec.ExeParams().empty());
  EXPECT_FALSE(exec.ChangeDir());
  EXPECT_TRUE(exec.Wait());
  EXPECT_EQ(exec.PriorityClass(), pcIdle);
  EXPECT_EQ(exec.LangType(), ltEnglish);
  EXPECT_EQ(exec.WindowState(), wsMaximized);
  EXPECT_EQ(exec.ShowCommand(), 3);
}

TEST(AppExec, ExePathLosesOneTrailingBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"c:\\gp2\\", "c:\\gp2"}, {"c:\\gp2\\\\", "c:\\gp2\\"}, {"\\", "\\"},
      {"c:\\", "c:\\"},         {"D:\\", "D:\\"},             {"ab\\", "ab"},
      {"c:", "c:"},             {"/opt/gp2/", "/opt/gp2/"},   {"", ""},
      {"\\\\", "\\"},
  };
  for (const auto& [given, stored] : cases) {
    SCOPED_TRACE(given);
    TAppExec exec;
    exec.SetExePath(given);
    EXPECT_EQ(exec.ExePath(), stored);
  }
}

TEST(AppExec, EnglishMessageTable) {
  TAppExec exec;
  exec.SetLangType(ltEnglish);
  // Lists just the codes that have a text. The loop expects an empty string for the gaps, which
  // are 1, 4, 7, 9, 17, 18 and 22 to 31.
  const std::map<std::uint32_t, std::string> texts = {
      {0, "System was out of memory, executable file was corrupt, or relocations were invalid"},
      {2, "Error : File not found"},
      {3, "Path was not found"},
      {5, "Attempt was made to dynamically link to a task, or there was a sharing or "
          "network-protection error"},
      {6, "Library required separate data segments for each task"},
      {8, "There was insufficient memory to start the application"},
      {10, "Windows version was incorrect"},
      {11, "Executable file was invalid. Either it was not a Windows application or there was an "
           "error in the .EXE image"},
      {12, "Application was designed for a different operating system"},
      {13, "Application was designed for MS-DOS 4.0"},
      {14, "Type of executable file was unknown"},
      {15, "Attempt was made to load a real-mode application (developed for an earlier version "
           "of Windows)"},
      {16, "Attempt to load second instance of an executable containing multiple data segments "
           "not marked read-only"},
      {19, "Attempt was made to load a compressed executable file. The file must be decompressed "
           "before it can be loaded"},
      {20, "Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this "
           "application was corrupt"},
      {21, "Application requires 32-bit extensions"},
  };
  for (std::uint32_t code = 0; code < 32; ++code) {
    SCOPED_TRACE(code);
    const auto it = texts.find(code);
    EXPECT_EQ(TAppExec::ErrorText(code), it == texts.end() ? "" : it->second);
  }
  // The "No error" range runs from 32 to 2147483647, the largest signed 32-bit value. From
  // 2147483648 on, where a signed reading would be negative, the text is empty.
  EXPECT_EQ(TAppExec::ErrorText(32), "No error");
  EXPECT_EQ(TAppExec::ErrorText(259), "No error");
  EXPECT_EQ(TAppExec::ErrorText(2147483647u), "No error");
  EXPECT_EQ(TAppExec::ErrorText(2147483648u), "");
  EXPECT_EQ(TAppExec::ErrorText(0xFFFFFFFFu), "");
  EXPECT_EQ(exec.ErrorText(), "No error");  // ErrNo 32 at construction
}

TEST_F(AppExecTest, ArgumentsArriveWholeAndUnchanged) {
  RecordingScript child;
  TAppExec exec;
  exec.SetLangType(ltEnglish);
  exec.SetChangeDir(false);
  exec.SetExeName(child.path());
  // Each value breaks if a shell or a joined command line comes in between: blanks would split it,
  // the empty one would vanish, and the third would run a command and expand the star.
  const std::vector<std::string> params = {"my cockpit.pcx", "", "a;b $(touch x) 'q' \"w\" *",
                                           "--two  blanks"};
  exec.SetExeParams(params);
  exec.Execute();
  // Wait is off, so this 0 tells of the start and not of the child's exit code.
  EXPECT_EQ(exec.ErrNo(), 0u);
  EXPECT_EQ(child.Value("argc"), "4");
  EXPECT_EQ(child.Args(), params);
  EXPECT_EQ(child.Value("cwd"), fs::canonical(start_).string());
}

TEST_F(AppExecTest, EmptyLocationIsOneEmptyArgument) {
  RecordingScript child;
  TAppExec exec;
  exec.SetChangeDir(false);
  exec.SetExeName(child.path());
  // ExeParams() gives access to the list itself, so this adds to what Execute passes on. One empty
  // string is not an empty list: the child must count 1 argument, not 0.
  exec.ExeParams().push_back("");
  exec.Execute();
  EXPECT_EQ(child.Value("argc"), "1");
  EXPECT_EQ(child.Args(), std::vector<std::string>{""});
}

TEST_F(AppExecTest, ChangeDirMovesVelmoraAndTheProgram) {
  RecordingScript child;
  const fs::path game = child.dir().path() / "game folder";
  fs::create_directory(game);
  TAppExec exec;
  exec.SetExeName(child.path());
  // On Linux a backslash is an ordinary character in a file name, so the folder is found only
  // because SetExePath drops it.
  exec.SetExePath(game.string() + "\\");  // as FolderPart of a Windows path leaves it
  exec.Execute();
  EXPECT_EQ(child.Value("cwd"), fs::canonical(game).string());
  // The change is not undone after the start.
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(game));

  // Switched off, the folder stays where it is.
  fs::current_path(start_);
  RecordingScript second;
  TAppExec stay;
  stay.SetChangeDir(false);
  stay.SetExeName(second.path());
  stay.SetExePath(game.string());
  stay.Execute();
  EXPECT_EQ(second.Value("cwd"), fs::canonical(start_).string());
  EXPECT_EQ(fs::current_path(), start_);
}

TEST_F(AppExecTest, FolderThatCannotBeEntered) {
  RecordingScript child;
  WriteText(child.dir().file("plain"), "x");
  const std::pair<std::string, std::string> cases[] = {
      {child.dir().file("no such folder"), "No such file or directory"},
      {child.dir().file("plain"), "Not a directory"},
  };
  for (const auto& [folder, text] : cases) {
    SCOPED_TRACE(folder);
    TAppExec exec;
    exec.SetExeName(child.path());
    exec.SetExePath(folder);
    try {
      exec.Execute();
      ADD_FAILURE() << "started in a folder that cannot be entered";
    } catch (const EAppExecChDir& e) {
      // These are the system's own words for the error, not the ErrorText table, which words a
      // missing file differently.
      EXPECT_EQ(std::string(e.what()), text);
    }
    // Never got as far as the start, which sets ErrNo to 0.
    EXPECT_EQ(exec.ErrNo(), 32u);
    EXPECT_EQ(fs::current_path(), start_);
  }
  // A detached child records a moment after its start, so an immediate check could pass although
  // one was running. The pause gives it time to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(child.recorded());
}

TEST_F(AppExecTest, FailedStartsCarryTheirCodeAndText) {
  TempDir dir;
  // A valid script, so the missing x bit is what keeps it from running. garbage.exe is the
  // reverse: marked executable, but its content is no program.
  WriteText(dir.file("data.txt"), "#!/bin/sh\nexit 0\n");
  ::chmod(dir.file("data.txt").c_str(), 0644);
  WriteText(dir.file("garbage.exe"), "MZ this is no program\n");
  ::chmod(dir.file("garbage.exe").c_str(), 0755);
  // Code 2 means the folder is there but the file is not, 3 that the folder part is missing or is
  // itself a file. A bare name not found on the PATH and an empty name also give 2.
  struct Case {
    std::string program;
    std::uint32_t code;
  } cases[] = {
      {dir.file("missing.exe"), 2},
      {dir.file("no folder") + "/GP2.EXE", 3},
      {dir.file("data.txt") + "/GP2.EXE", 3},
      {dir.file("data.txt"), 5},  // not executable (also for root: no x bit at all)
      {dir.path().string(), 5},   // a folder
      {dir.file("garbage.exe"), 11},
      {"velmora-no-such-program-on-path", 2},
      {"", 2},  // no GP2 path configured
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TAppExec exec;
    exec.SetLangType(ltEnglish);
    exec.SetChangeDir(false);
    exec.SetExeName(c.program);
    try {
      exec.Execute();
      ADD_FAILURE() << "started";
    } catch (const EAppExecWinExec& e) {
      // ErrNo is set although Execute leaves by an exception, so a caller can take the code from
      // the object and the text from either side.
      EXPECT_EQ(exec.ErrNo(), c.code);
      EXPECT_EQ(std::string(e.what()), TAppExec::ErrorText(c.code));
      EXPECT_EQ(std::string(e.what()), exec.ErrorText());
    }
  }
  // Caught as the base class, as the launch commands do.
  TAppExec exec;
  // ChangeDir is still on and ExePath empty, yet the start is reached and fails with its own code.
  // The language is still ltFrench, and the text comes in English.
  exec.SetExeName(dir.file("missing.exe"));
  EXPECT_THROW(exec.Execute(), EAppExec);
  EXPECT_EQ(exec.ErrorText(), "Error : File not found");
}

TEST(StartErrorCode, MapsTheLaunchersCodesAndKeepsUnknownValues) {
  EXPECT_EQ(StartErrorCode(ENOMEM, "/bin/x"), 8u);
  EXPECT_EQ(StartErrorCode(ENOEXEC, "/bin/x"), 11u);
  EXPECT_EQ(StartErrorCode(EACCES, "/bin/x"), 5u);
  EXPECT_EQ(StartErrorCode(ENOTDIR, "/bin/x"), 3u);
  // ENOENT does not say which part of the path is missing, so the folder is looked at: /bin
  // exists, which gives 2, and /velmora-missing does not, which gives 3.
  EXPECT_EQ(StartErrorCode(ENOENT, "/bin/velmora-missing"), 2u);
  EXPECT_EQ(StartErrorCode(ENOENT, "/velmora-missing/x"), 3u);
  // An error without a code of its own comes back as the plain errno value.
  EXPECT_EQ(StartErrorCode(ETXTBSY, "/bin/x"), static_cast<std::uint32_t>(ETXTBSY));
  EXPECT_EQ(StartErrorCode(E2BIG, "/bin/x"), static_cast<std::uint32_t>(E2BIG));
}

TEST_F(AppExecTest, PriorityClassSetsTheNiceness) {
  // -1 is a valid niceness as well as getpriority's failure result, so only errno, cleared
  // beforehand, tells them apart.
  errno = 0;
  const int own = ::getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(errno, 0);
  // 19 is the weakest niceness on Linux. pcNormal is expected to leave the child at the test's own
  // value, whatever that is.
  struct Case {
    TPriorClass priority;
    int nice;
  } cases[] = {{pcIdle, 19}, {pcNormal, own}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    RecordingScript child;
    TAppExec exec;
    exec.SetChangeDir(false);
    exec.SetPriorityClass(c.priority);
    exec.SetExeName(child.path());
    exec.Execute();
    EXPECT_EQ(child.Value("nice"), std::to_string(c.nice));
  }
  if (::geteuid() == 0) {  // raising the priority needs the privilege
    RecordingScript child;
    TAppExec exec;
    exec.SetChangeDir(false);
    exec.SetPriorityClass(pcHigh);
    exec.SetExeName(child.path());
    exec.Execute();
    EXPECT_EQ(child.Value("nice"), "-10");
  }
}

TEST_F(AppExecTest, DetachedProgramHasItsOwnSessionAndLeavesNoZombie) {
  RecordingScript child;
  TAppExec exec;
  exec.SetChangeDir(false);
  exec.SetExeName(child.path());
  exec.Execute();
  const std::string sid = child.Value("sid");
  EXPECT_NE(sid, std::to_string(::getsid(0)));
  // An empty value would also differ from our session id and pass the check above.
  EXPECT_NE(sid, "");
  // Neither the middle process nor the program is left for us to reap.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  errno = 0;
  // A child still running would give 0 and a zombie its pid, so -1 with ECHILD means that this
  // process has no children at all. One left over from another test would fail this as well.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(AppExecTest, WaitReturnsTheExitCodeWhileThePumpRuns) {
  RecordingScript child(7, "0.3");
  TAppExec exec;
  exec.SetChangeDir(false);
  exec.SetWait(true);
  exec.SetExeName(child.path());
  exec.ExeParams() = {"one arg"};
  int pumps = 0;
  bool pumpedWhileRunning = false;
  bool stillActiveSeen = false;
  // Execute returns only after the program has ended, so the pump is where the test can look at
  // ErrNo during the wait. It holds the locals by reference, and they must outlive its last call.
  exec.SetMessagePump([&] {
    ++pumps;
    if (!child.recorded()) pumpedWhileRunning = true;
    if (exec.ErrNo() == 259) stillActiveSeen = true;
  });
  exec.Execute();
  EXPECT_EQ(exec.ErrNo(), 7u);
  EXPECT_TRUE(child.recorded());  // the wait ended after the program did
  EXPECT_TRUE(pumpedWhileRunning);
  EXPECT_TRUE(stillActiveSeen);  // ErrNo reads 259 while the program runs
  // Two calls could be one before and one after the wait; a third shows that the pump runs
  // repeatedly.
  EXPECT_GE(pumps, 3);
  EXPECT_GT(exec.ProcessHandle(), 0);
  EXPECT_EQ(child.Args(), std::vector<std::string>{"one arg"});
  // A session's id is the pid of the process that opened it, so the handle is the program's own
  // pid and not that of a process in between.
  EXPECT_EQ(child.Value("sid"), std::to_string(exec.ProcessHandle()));  // a session of its own
  // Reaped by the wait.
  errno = 0;
  EXPECT_EQ(::waitpid(exec.ProcessHandle(), nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  // The same object starts a second program, and the 7 from the first must give way to 0.
  RecordingScript zero(0);
  exec.SetExeName(zero.path());
  exec.Execute();
  EXPECT_EQ(exec.ErrNo(), 0u);
}

}  // namespace
