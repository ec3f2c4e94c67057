// SPDX-License-Identifier: GPL-3.0-or-later
// The one safe writer: every save keeps what other programs rely on, and a
// failure at any step leaves the old file whole with no temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>

#include <functional>

#include "platform/fileio.h"
#include "tests/support/run_as_nobody.h"
#include "tests/support/testenv.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Runs `body` in a child process and gives its exit code; -1 when the child
// died. For limits that must not bind the test program itself.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// 0 when the save worked, else the run-time code it failed with.
int SaveCode(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  try {
    WriteFileReplacing(path, bytes);
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
  return 0;
}

TEST(WriterLinks, SymlinksAreWrittenThroughAndADanglingOneCreatesItsTarget) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  fs::create_directory(dir.path() / "dotfiles");
  WriteBytes(dir.file("real/LCD.INI"), kOld);
  fs::create_symlink("../real/LCD.INI", dir.path() / "dotfiles/LCD.INI");
  fs::create_symlink(dir.file("real/new.lcd"), dir.path() / "dotfiles/new.lcd");

  WriteFileReplacing(dir.file("dotfiles/LCD.INI"), kNew);
  WriteFileReplacing(dir.file("dotfiles/new.lcd"), kNew);

  EXPECT_TRUE(fs::is_symlink(dir.path() / "dotfiles/LCD.INI"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dotfiles/new.lcd"));
  EXPECT_EQ(ReadBytes(dir.file("real/LCD.INI")), kNew);
  EXPECT_EQ(ReadBytes(dir.file("real/new.lcd")), kNew);
  EXPECT_EQ(NamesIn(dir.path() / "real"), (std::vector<std::string>{"LCD.INI", "new.lcd"}));
}

TEST(WriterLinks, HardLinksKeepSharingTheFile) {
  TempDir dir;
  WriteBytes(dir.file("a.lcd"), std::vector<std::uint8_t>(5000, 'x'));
  fs::create_hard_link(dir.file("a.lcd"), dir.file("b.lcd"));
  const ino_t inode = StatOf(dir.file("a.lcd")).st_ino;

  WriteFileReplacing(dir.file("a.lcd"), kNew);

  EXPECT_EQ(StatOf(dir.file("a.lcd")).st_ino, inode);
  EXPECT_EQ(StatOf(dir.file("a.lcd")).st_nlink, 2u);
  EXPECT_EQ(ReadBytes(dir.file("b.lcd")), kNew);  // shorter: the tail is cut
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.lcd", "b.lcd"}));
}

TEST(WriterOwnership, RootKeepsTheUsersOwnerGroupModeAndAttributes) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  const std::string file = dir.file("LCD.INI");
  WriteBytes(file, kOld);
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(file.c_str(), 06640), 0);
  const bool xattrs = ::setxattr(file.c_str(), "user.origin", "dotfiles", 8, 0) == 0;

  WriteFileReplacing(file, kNew);

  const struct stat st = StatOf(file);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  // Owner and group are the old ones, so the special bits may stay.
  EXPECT_EQ(st.st_mode & 07777, 06640u);
  if (xattrs) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.origin", value, sizeof value), 8);
    EXPECT_STREQ(value, "dotfiles");
  }
  EXPECT_EQ(ReadBytes(file), kNew);
}

TEST(WriterOwnership, SetuidAndSetgidNeverPassToANewOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  const std::string file = dir.file("tool.lcd");
  WriteBytes(file, kOld);
  ASSERT_EQ(::chmod(file.c_str(), 06777), 0);  // root's, writable by all

  // "nobody" may write the file but cannot give the new one to root.
  EXPECT_EQ(RunAsNobody([&] { return SaveCode(file, kNew); }), 0);

  const struct stat st = StatOf(file);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0777u);
  EXPECT_EQ(ReadBytes(file), kNew);
}

TEST(WriterFolders, AWritableFileInAFolderWeMayNotWriteIsRewrittenInPlace) {
  TempDir dir;
  fs::create_directory(dir.path() / "shared");
  const std::string file = dir.file("shared/cockpit.lcd");
  WriteBytes(file, kOld);
  fs::permissions(file, fs::perms::all);
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir.path() / "shared", fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
  const ino_t inode = StatOf(file).st_ino;

  EXPECT_EQ(RunAsNobody([&] {
              if (::geteuid() == 0) return 99;
              const int code = SaveCode(file, kNew);
              // No temporary could be made, and none is: the new file was not possible.
              return code != 0 ? code : SaveCode(dir.file("shared/other.lcd"), kNew) == 5 ? 0 : 98;
            }),
            0);
  EXPECT_EQ(StatOf(file).st_ino, inode);
  EXPECT_EQ(ReadBytes(file), kNew);
  EXPECT_EQ(NamesIn(dir.path() / "shared"), (std::vector<std::string>{"cockpit.lcd"}));
}

TEST(WriterFolders, AnotherUsersWritableFileInAStickyFolderIsRewrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  const std::string file = dir.file("cockpit.lcd");
  WriteBytes(file, kOld);
  fs::permissions(file, fs::perms::all);  // root's, writable by all

  EXPECT_EQ(RunAsNobody([&] { return SaveCode(file, kNew); }), 0);

  EXPECT_EQ(StatOf(file).st_uid, 0u);
  EXPECT_EQ(ReadBytes(file), kNew);
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"cockpit.lcd"}));
}

TEST(WriterFailures, AFailureAtAnyStepKeepsTheOldFileWholeAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    WriteStep step;
    int failingCall;  // the how-many-th time the step is reached
    int error;
  };
  const Case cases[] = {
      {"the temporary cannot be made", WriteStep::CreateTemporary, 1, EMFILE},
      {"the first write fails", WriteStep::WriteData, 1, EDQUOT},
      {"the write fails halfway", WriteStep::WriteData, 3, ENOSPC},
      {"the sync fails", WriteStep::SyncFile, 1, EIO},
      {"the rename fails", WriteStep::Rename, 1, EXDEV},
  };
  const std::vector<std::uint8_t> big(300000, 'n');  // five chunks
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteBytes(dir.file("GP2.EXE"), kOld);
    int calls = 0;
    SetWriteFaultHook([&](WriteStep step) { return step == c.step && ++calls == c.failingCall ? c.error : 0; });
    EXPECT_EQ(SaveCode(dir.file("GP2.EXE"), big), IoErrorFromErrno(c.error));
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(dir.file("GP2.EXE")), kOld);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE"}));
  }
}

TEST(WriterFailures, ARewriteInPlaceThatFailsHalfwayPutsTheOldBytesBack) {
  // Where no rename can be had, the file's own bytes are overwritten; a
  // failure partway must still leave the old file whole, not half new.
  const std::vector<std::uint8_t> old(200000, 'o');  // four chunks
  const std::vector<std::uint8_t> big(300000, 'n');  // five chunks
  struct Case {
    const char* what;
    bool throughTemporary;  // a temporary is written first, as for a hard link
  };
  for (const Case c : {Case{"a file with a second name", true}, Case{"a folder we may not write", false}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.path() / "shared");
    const std::string file = dir.file("shared/cockpit.lcd");
    WriteBytes(file, old);
    if (c.throughTemporary) fs::create_hard_link(file, dir.file("shared/second.lcd"));
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(file, fs::perms::all);
    fs::permissions(dir.path() / "shared",
                    c.throughTemporary ? fs::perms::all
                                       : fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    // The third chunk written over the file fails.
    const int failingCall = (c.throughTemporary ? 5 : 0) + 3;
    const int code = RunAsNobody([&] {
      if (!c.throughTemporary && ::geteuid() == 0) return 99;
      int calls = 0;
      SetWriteFaultHook([&](WriteStep step) { return step == WriteStep::WriteData && ++calls == failingCall ? EIO : 0; });
      return SaveCode(file, big) == IoErrorFromErrno(EIO) && calls >= failingCall ? 0 : 98;
    });
    fs::permissions(dir.path() / "shared", fs::perms::all);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ReadBytes(file) == old);
    const std::vector<std::string> names = c.throughTemporary ? std::vector<std::string>{"cockpit.lcd", "second.lcd"}
                                                              : std::vector<std::string>{"cockpit.lcd"};
    EXPECT_EQ(NamesIn(dir.path() / "shared"), names);
  }
}

TEST(WriterFailures, AFullDiskKeepsTheOldFile) {
  TempDir dir;
  const std::string file = dir.file("big.ppm");
  WriteBytes(file, kOld);
  // A file size limit fails the write just as a full disk does.
  EXPECT_EQ(InChild([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{4096, 4096};
              ::setrlimit(RLIMIT_FSIZE, &limit);
              return SaveCode(file, std::vector<std::uint8_t>(100000, 'p'));
            }),
            101);
  EXPECT_EQ(ReadBytes(file), kOld);
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"big.ppm"}));
}

TEST(WriterTemporaries, TheSweepTakesOnlyOurOwnTemporariesOfKilledSaves) {
  TempDir dir;
  WriteBytes(dir.file("LCD.INI"), kOld);
  WriteBytes(dir.file(".velmora-Ab12Cd.tmp"), {1, 2});  // left by a killed save
  WriteBytes(dir.file(".velmora-Live01.tmp"), {3});     // a save that is still running
  const int live = ::open(dir.file(".velmora-Live01.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  // The user's own files, of names near ours.
  const std::vector<std::string> users = {".velmora-notes", ".velmora-notes.txt", ".velmora-mynote",
                                          ".velmora-Ab12Cd.txt", ".velmora-Ab-2Cd.tmp"};
  for (const std::string& name : users) WriteBytes(dir.file(name), {4});
  std::vector<std::string> kept = users;
  kept.insert(kept.end(), {".velmora-Live01.tmp", "LCD.INI"});
  // Another user's file of our form, in a folder both may write.
  if (::geteuid() == 0) {
    WriteBytes(dir.file(".velmora-Other1.tmp"), {5});
    ASSERT_EQ(::chown(dir.file(".velmora-Other1.tmp").c_str(), kNobody, kNobody), 0);
    kept.push_back(".velmora-Other1.tmp");
  }
  std::sort(kept.begin(), kept.end());

  WriteFileReplacing(dir.file("LCD.INI"), kNew);

  EXPECT_EQ(NamesIn(dir.path()), kept);
  ::close(live);
}

// A temporary of this run that will not go is tried once more; while it
// stays the save does not count as done, unless it cannot be removed at
// all, and then standard error says so.
TEST(WriterTemporaries, ATemporaryLeftBehindIsNeverASilentSuccess) {
  struct Way {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    std::function<void(const TempDir&)> run;
    std::function<bool(const TempDir&)> done;       // the new content is in place
    std::function<bool(const TempDir&)> untouched;  // the old content is
  };
  const std::vector<std::uint8_t> exe = {'M', 'Z', 1, 2, 3};
  const Way ways[] = {
      {"a file with a second name",
       [](const TempDir& d) {
         WriteBytes(d.file("a.lcd"), kOld);
         fs::create_hard_link(d.file("a.lcd"), d.file("b.lcd"));
       },
       [](const TempDir& d) { WriteFileReplacing(d.file("a.lcd"), kNew); },
       [](const TempDir& d) { return ReadBytes(d.file("b.lcd")) == kNew; },
       [](const TempDir& d) { return ReadBytes(d.file("b.lcd")) == kOld; }},
      {"the backup of a patch", [&](const TempDir& d) { WriteBytes(d.file("GP2.EXE"), exe); },
       [](const TempDir& d) { PatchExecutable(d.file("GP2.EXE"), [](std::vector<std::uint8_t>& i) { i[2] = 9; }); },
       [&](const TempDir& d) { return ReadBytes(d.file("GP2.EXE"))[2] == 9 && ReadBytes(d.file("GP2.EXE.bak")) == exe; },
       [&](const TempDir& d) { return ReadBytes(d.file("GP2.EXE")) == exe; }},
  };
  struct Fault {
    const char* what;
    int error;
    bool everyTry;
    bool succeeds;
    bool told;  // a temporary is left, and named on standard error or in the failure
  };
  const Fault faults[] = {
      {"the first unlink fails", EIO, false, true, false},
      {"every unlink fails", EIO, true, false, true},
      {"the folder no longer permits it", EACCES, true, true, true},
  };
  for (const Way& way : ways) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(way.what) + ", " + fault.what);
      TempDir dir;
      way.prepare(dir);
      int tries = 0;
      SetWriteFaultHook([&](WriteStep step) {
        return step == WriteStep::RemoveTemporary && (fault.everyTry || ++tries == 1) ? fault.error : 0;
      });
      testing::internal::CaptureStderr();
      int code = 0;
      std::string told;
      try {
        way.run(dir);
      } catch (const EInOutError& e) {
        code = e.ErrorCode;
        told = e.what();  // the failure itself says what is left
      }
      told += testing::internal::GetCapturedStderr();
      SetWriteFaultHook(nullptr);
      EXPECT_EQ(code, fault.succeeds ? 0 : IoErrorFromErrno(fault.error));
      EXPECT_TRUE(fault.succeeds ? way.done(dir) : way.untouched(dir));
      std::vector<std::string> left;
      for (const std::string& name : NamesIn(dir.path()))
        if (name.rfind(".velmora-", 0) == 0) left.push_back(name);
      EXPECT_EQ(!left.empty(), fault.told);
      for (const std::string& name : left) {
        EXPECT_NE(told.find(dir.file(name) + ": this temporary file could not be removed: "), std::string::npos)
            << told;
      }
      if (!fault.told) {
        EXPECT_EQ(told, "");
      } else if (fault.succeeds && !left.empty()) {  // said on standard error, as the program's other lines
        EXPECT_EQ(told.rfind(std::string(program_invocation_short_name) + ": " + dir.file(left.front()), 0), 0u)
            << told;
      }
    }
  }
}

// Each save sweeps the folder for temporaries it can lock. Saves of different
// files in one folder must never take each other's temporary, also not in the
// moment between the last write and the rename.
TEST(WriterTemporaries, NeighbouringSavesInOneFolderNeverTakeEachOthersTemporary) {
  TempDir dir;
  constexpr int kWriters = 4;
  constexpr int kSaves = 150;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const std::string target = dir.file("file" + std::to_string(w));
    const pid_t child = ::fork();
    if (child == 0) {
      int failures = 0;
      for (int n = 0; n < kSaves; ++n) failures += SaveCode(target, kNew) != 0;
      ::_exit(failures > 0 ? 1 : 0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer saw a save fail";
  }
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"file0", "file1", "file2", "file3"}));
}

}  // namespace
