// SPDX-License-Identifier: GPL-3.0-or-later
// Both patches of GP2.EXE, the mask export and the Cockpit Options export,
// are all or nothing, make a backup first, refuse what is not a DOS
// executable and run one at a time; Restore puts the backup back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

#include "mask/lcdinout.h"
#include "options/cockpitoptions.h"
#include "platform/fileio.h"
#include "tests/support/gp2_image.h"
#include "tests/support/run_as_nobody.h"
#include "tests/support/testenv.h"

namespace {

namespace fs = std::filesystem;

CockpitOptions SomeOptions() {
  CockpitOptions options;
  options.AidMasks = {0x7F, 0x01, 0x22, 0x40, 0x00};
  options.Fuel = FuelState::On;
  options.LedCodes = {1, 2, 3, 0, 3, 2, 1, 3};
  options.Rpm = {7000, 8000, 9000, 12000};
  return options;
}

// One of the two patches, run on a file; true when it reported success.
struct Patch {
  const char* name;
  std::function<bool(const std::string&)> run;
  const char* refusalBox;  // how its failure box begins when it says why
};
const Patch kPatches[] = {
    {"mask export", [](const std::string& path) { return LcdExport(path, FilledMask(3)); },
     "LCD Export Failed\n\r\n\rError: "},
    {"options export", [](const std::string& path) { return CockpitOptionsExport(path, SomeOptions()); },
     "Unable to patch GP2\n\r\n\rError: "},
};

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Gp2Patch : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(gp2, original); }
  void TearDown() override { SetWriteFaultHook(nullptr); }

  // The image a patch gives when it works: patched once in a folder of its own.
  std::vector<std::uint8_t> Patched(const Patch& patch) {
    TempDir other;
    WriteBytes(other.file("GP2.EXE"), original);
    RecordingSink quiet;
    EXPECT_TRUE(patch.run(other.file("GP2.EXE")));
    return ReadBytes(other.file("GP2.EXE"));
  }
  std::string LastText() const { return sink.messages.empty() ? "" : sink.messages.back().text; }

  TempDir dir;
  const std::string gp2 = dir.file("GP2.EXE");
  const std::string bak = dir.file("GP2.EXE.bak");
  const std::vector<std::uint8_t> original = Gp2Image::Patterned().bytes;
  RecordingSink sink;
};

TEST_F(Gp2Patch, AFailureAtAnyStageLeavesGp2ExeAsItWasAndNoTemporary) {
  struct Stage {
    const char* what;
    WriteStep step;
    int failingCall;
    int error;
  };
  const Stage stages[] = {
      {"the temporary cannot be made", WriteStep::CreateTemporary, 1, EMFILE},
      {"the write fails halfway", WriteStep::WriteData, 30, ENOSPC},  // the first 23 chunks are the backup's
      {"the sync fails", WriteStep::SyncFile, 2, EIO},
      {"the rename fails", WriteStep::Rename, 1, EXDEV},
      {"the backup cannot be made", WriteStep::MakeBackup, 1, ENOSPC},
      {"the backup cannot get its name", WriteStep::NameBackup, 1, EIO},
  };
  for (const Patch& patch : kPatches) {
    for (const Stage& stage : stages) {
      SCOPED_TRACE(std::string(patch.name) + ": " + stage.what);
      fs::remove(bak);
      WriteBytes(gp2, original);
      int calls = 0;
      SetWriteFaultHook([&](WriteStep step) { return step == stage.step && ++calls == stage.failingCall ? stage.error : 0; });
      sink.messages.clear();
      EXPECT_FALSE(patch.run(gp2));
      SetWriteFaultHook(nullptr);
      EXPECT_EQ(calls >= stage.failingCall, true) << "the stage was never reached";
      EXPECT_EQ(ReadBytes(gp2), original);
      // The temporary comes before the backup, so that a file we may not write
      // gets no backup.
      const bool backupFails = stage.step == WriteStep::MakeBackup || stage.step == WriteStep::NameBackup;
      const bool backupMade = !backupFails && stage.step != WriteStep::CreateTemporary;
      const std::vector<std::string> left =
          backupMade ? std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak"} : std::vector<std::string>{"GP2.EXE"};
      EXPECT_EQ(NamesIn(dir.path()), left);
      if (backupFails) {
        EXPECT_EQ(LastText(), patch.refusalBox + ("The backup " + bak + " could not be made: " +
                                                  IoErrorText(IoErrorFromErrno(stage.error))));
      }
    }
  }
}

TEST_F(Gp2Patch, ASaveBesideItNeverTakesTheBackupsTemporary) {
  // Every save sweeps its folder of the temporaries it can lock, those of
  // killed saves. One that runs just as the backup is about to get its name
  // must find the backup's temporary still locked.
  const std::string neighbour = dir.file("my.lcd");
  bool saved = false;
  SetWriteFaultHook([&](WriteStep step) {
    if (step == WriteStep::NameBackup && !saved) {
      saved = true;
      const pid_t child = ::fork();  // another program: flock locks are per open file
      if (child == 0) ::_exit(MaskFileSave(neighbour, FilledMask(2)) ? 0 : 1);
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return 0;
  });
  for (const Patch& patch : kPatches) {
    SCOPED_TRACE(patch.name);
    fs::remove(bak);
    fs::remove(neighbour);
    WriteBytes(gp2, original);
    saved = false;
    EXPECT_TRUE(patch.run(gp2)) << LastText();
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(bak), original);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak", "my.lcd"}));
  }
}

TEST_F(Gp2Patch, AFullDiskLeavesGp2ExeAsItWas) {
  WriteBytes(bak, {'u', 's', 'e', 'r'});  // so that the patch itself meets the limit
  for (const Patch& patch : kPatches) {
    SCOPED_TRACE(patch.name);
    const int result = [&] {
      const pid_t child = ::fork();
      if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};  // less than the 1,500,000 bytes of GP2.EXE
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(patch.run(gp2) ? 0 : 1);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadBytes(gp2), original);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak"}));
  }
}

TEST_F(Gp2Patch, TheBackupIsTheOriginalWithItsTimesMadeOnceAndNeverChanged) {
  const struct timespec old[2] = {{1000000000, 0}, {1100000000, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, gp2.c_str(), old, 0), 0);
  ASSERT_EQ(::chmod(gp2.c_str(), 0750), 0);

  ASSERT_TRUE(kPatches[0].run(gp2));
  struct stat st {};
  ASSERT_EQ(::stat(bak.c_str(), &st), 0);  // before a read moves its access time
  EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500);
  EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_EQ(ReadBytes(bak), original);

  // The next patches, of either kind, leave it alone.
  const std::vector<std::uint8_t> afterFirst = ReadBytes(gp2);
  ASSERT_TRUE(kPatches[1].run(gp2));
  ASSERT_TRUE(kPatches[0].run(gp2));
  EXPECT_EQ(ReadBytes(bak), original);
  ASSERT_EQ(::stat(bak.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
  EXPECT_NE(ReadBytes(gp2), original);
}

TEST_F(Gp2Patch, ABackupTheUserMadeEarlierIsKept) {
  // Another release of the game, say: the signature and the length fit.
  std::vector<std::uint8_t> users(original.size(), 0x5A);
  users[0] = 'M', users[1] = 'Z';
  WriteBytes(bak, users);
  for (const Patch& patch : kPatches) {
    SCOPED_TRACE(patch.name);
    EXPECT_TRUE(patch.run(gp2));
    EXPECT_EQ(ReadBytes(bak), users);
  }
  // The backup's name keeps the file's own case.
  WriteBytes(dir.file("gp2.exe"), original);
  EXPECT_TRUE(kPatches[0].run(dir.file("gp2.exe")));
  EXPECT_EQ(ReadBytes(dir.file("gp2.exe.bak")), original);
}

TEST_F(Gp2Patch, WhatHasTheBackupsNameButHoldsNoCopyRefusesThePatch) {
  // Each would leave the game patched with nothing to restore it from.
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* why;
  };
  const Case cases[] = {
      {"a link to nothing", [&] { fs::create_symlink(dir.file("gone"), bak); }, "it is a link that leads to no file"},
      {"a folder", [&] { fs::create_directory(bak); }, "it is a folder"},
      {"a FIFO", [&] { EXPECT_EQ(::mkfifo(bak.c_str(), 0600), 0); }, "it is not a file"},
      // Patched in place or through the link, these would change with GP2.EXE.
      {"a second name of GP2.EXE", [&] { fs::create_hard_link(gp2, bak); }, "it is the executable itself"},
      {"a link to GP2.EXE", [&] { fs::create_symlink(gp2, bak); }, "it is the executable itself"},
  };
  for (const Patch& patch : kPatches) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(patch.name) + ": " + c.what);
      fs::remove_all(bak);
      WriteBytes(gp2, original);
      c.make();
      sink.messages.clear();
      EXPECT_FALSE(patch.run(gp2));
      EXPECT_EQ(LastText(), std::string(patch.refusalBox) + "The backup " + bak + " could not be made: " + c.why);
      EXPECT_EQ(ReadBytes(gp2), original);
      EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak"}));
    }
  }
}

TEST_F(Gp2Patch, ABackupThatCannotBeACopyOfGp2ExeRefusesPatchAndRestore) {
  // Trusted, such a file would leave the original unsaved, and a restore
  // would put it over the game.
  const std::vector<std::uint8_t> cut(original.begin(), original.begin() + 65536);
  std::vector<std::uint8_t> longer = original;
  longer.push_back(0);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string damage;
  };
  const Case cases[] = {
      {"an empty file", {}, "GP2.EXE.bak is empty"},
      {"a text", {'n', 'o', 't', 'e', 's', '\n'}, "GP2.EXE.bak does not begin with \"MZ\""},
      {"the start of the game", cut, "GP2.EXE.bak is 65536 bytes, GP2.EXE is 1500000 bytes"},
      {"a longer file", longer, "GP2.EXE.bak is 1500001 bytes, GP2.EXE is 1500000 bytes"},
  };
  for (const Case& c : cases) {
    const std::string damaged = "The backup " + bak + " is damaged: " + c.damage + ".";
    for (const Patch& patch : kPatches) {
      SCOPED_TRACE(std::string(patch.name) + ": " + c.what);
      WriteBytes(bak, c.bytes);
      sink.messages.clear();
      EXPECT_FALSE(patch.run(gp2));
      EXPECT_EQ(LastText(), std::string(patch.refusalBox) + damaged +
                                " GP2.EXE was not patched; move the damaged backup away and the patch "
                                "makes a new one.");
      EXPECT_EQ(ReadBytes(gp2), original);
      EXPECT_EQ(ReadBytes(bak), c.bytes);
      EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak"}));
    }
    SCOPED_TRACE(std::string("restore: ") + c.what);
    sink.messages.clear();
    EXPECT_FALSE(Gp2Restore(gp2));
    EXPECT_EQ(LastText(), "Restore Failed\n\r\n\rError: " + damaged + " Nothing was changed.");
    EXPECT_EQ(ReadBytes(gp2), original);
    EXPECT_EQ(ReadBytes(bak), c.bytes);
  }
  // Without GP2.EXE there is no length to compare; the signature still counts.
  fs::remove(gp2);
  WriteBytes(bak, {'n', 'o'});
  EXPECT_THROW(RestoreFromBackup(gp2), EPatchRefused);
  EXPECT_FALSE(fs::exists(gp2));
  WriteBytes(bak, cut);
  RestoreFromBackup(gp2);
  EXPECT_EQ(ReadBytes(gp2), cut);
}

TEST_F(Gp2Patch, OnlyADosExecutableIsPatched) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> head;
    bool whole;         // the head is the whole file, else it begins a file of GP2.EXE's size
    std::string shown;  // the refusal's end, or empty when the file is patched
  };
  const Case cases[] = {
      {"a JPEG picture", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, false,
       "is not a DOS executable (its first bytes are FF D8 FF E0 00 10 4A 46, not \"MZ\")"},
      {"an ELF program", {0x7F, 'E', 'L', 'F'}, false,
       "is not a DOS executable (its first bytes are 7F 45 4C 46 77 77 77 77, not \"MZ\")"},
      {"MX", {'M', 'X'}, false,
       "is not a DOS executable (its first bytes are 4D 58 77 77 77 77 77 77, not \"MZ\")"},
      {"a file of one M", {'M'}, true, "is not a DOS executable (its first bytes are 4D, not \"MZ\")"},
      {"an empty file", {}, true, "is not a DOS executable (it is empty, not \"MZ\")"},
      {"MZ the other way round", {'Z', 'M'}, false, ""},
      {"MZ", {'M', 'Z'}, false, ""},
  };
  for (const Patch& patch : kPatches) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(patch.name) + ": " + c.what);
      fs::remove(bak);
      std::vector<std::uint8_t> file = c.head;
      if (!c.whole) {
        file.resize(original.size(), 0x77);
      }
      WriteBytes(gp2, file);
      sink.messages.clear();
      EXPECT_EQ(patch.run(gp2), c.shown.empty());
      if (c.shown.empty()) continue;
      ASSERT_EQ(sink.messages.size(), 1u);
      EXPECT_EQ(sink.messages[0].caption, "Error");
      EXPECT_EQ(sink.messages[0].text, patch.refusalBox + gp2 + " " + c.shown);
      EXPECT_EQ(ReadBytes(gp2), file);
      EXPECT_FALSE(fs::exists(bak));
    }
  }
  // The imports still read any file.
  WriteBytes(gp2, std::vector<std::uint8_t>(original.size(), 0x77));
  CockpitMask mask;
  EXPECT_TRUE(LcdImport(gp2, mask));
  const ScopedEnv iniDir("VELMORA_INI_DIR", dir.path().string());
  EXPECT_NO_THROW(ReadCockpitOptions(gp2));
}

TEST_F(Gp2Patch, TwoPatchesAtOnceEndAsBothCompleteOneAfterTheOther) {
  // The mask export holds the file while it sleeps before its rename; the
  // options export starts meanwhile. Without the lock it would read the old
  // file and its rename would throw the mask away.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t first = ::fork();
  if (first == 0) {
    SetWriteFaultHook([&](WriteStep step) {
      if (step == WriteStep::CreateTemporary) {
        const char c = 'x';
        (void)!::write(ready[1], &c, 1);
      }
      if (step == WriteStep::Rename) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return 0;
    });
    ::_exit(kPatches[0].run(gp2) ? 0 : 1);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const pid_t second = ::fork();
  if (second == 0) ::_exit(kPatches[1].run(gp2) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(::waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  ::close(ready[1]);

  // The mask first, then the options over it, as if run one after the other.
  TempDir other;
  WriteBytes(other.file("GP2.EXE"), original);
  ASSERT_TRUE(kPatches[0].run(other.file("GP2.EXE")));
  ASSERT_TRUE(kPatches[1].run(other.file("GP2.EXE")));
  EXPECT_TRUE(ReadBytes(gp2) == ReadBytes(other.file("GP2.EXE")));
  EXPECT_EQ(ReadBytes(bak), original);
}

TEST_F(Gp2Patch, OwnerAndModeAreKeptAndASymlinkIsPatchedThroughItsLink) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(gp2.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(gp2.c_str(), 0751), 0);
  fs::create_directory(dir.path() / "game");
  fs::create_symlink(gp2, dir.path() / "game/GP2.EXE");
  const std::string link = dir.file("game/GP2.EXE");

  for (const Patch& patch : kPatches) EXPECT_TRUE(patch.run(link));

  EXPECT_TRUE(fs::is_symlink(link));
  TempDir other;
  WriteBytes(other.file("GP2.EXE"), original);
  for (const Patch& patch : kPatches) patch.run(other.file("GP2.EXE"));
  EXPECT_TRUE(ReadBytes(gp2) == ReadBytes(other.file("GP2.EXE")));
  struct stat st {};
  ASSERT_EQ(::stat(gp2.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  if (::geteuid() == 0) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  // The backup stands beside the name the user gave.
  EXPECT_EQ(ReadBytes(dir.file("game/GP2.EXE.bak")), original);
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE", "game"}));
}

TEST_F(Gp2Patch, WithoutARenameTheFileIsPatchedInPlaceOnlyOnceTheBackupExists) {
  // Hard links: the rename would cut the second name off.
  fs::create_hard_link(gp2, dir.file("GP2-copy.EXE"));
  ASSERT_TRUE(kPatches[0].run(gp2));
  EXPECT_EQ(ReadBytes(bak), original);
  EXPECT_EQ(ReadBytes(dir.file("GP2-copy.EXE")), ReadBytes(gp2));
  EXPECT_NE(ReadBytes(gp2), original);
  fs::remove(dir.file("GP2-copy.EXE"));
  fs::remove(bak);

  // A folder we may not write: no backup can be made there, so no patch...
  WriteBytes(gp2, original);
  fs::permissions(gp2, fs::perms::all);
  const auto closed = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(dir.path(), closed);
  EXPECT_EQ(RunAsNobody([&] { return kPatches[0].run(gp2) ? 1 : 0; }), 0);
  EXPECT_EQ(ReadBytes(gp2), original);
  // ...until the backup is there; then the file itself is rewritten.
  fs::permissions(dir.path(), fs::perms::all);
  WriteBytes(bak, original);
  fs::permissions(dir.path(), closed);
  EXPECT_EQ(RunAsNobody([&] { return kPatches[1].run(gp2) ? 0 : 1; }), 0);
  fs::permissions(dir.path(), fs::perms::all);
  EXPECT_EQ(ReadBytes(gp2), Patched(kPatches[1]));
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak"}));
}

TEST_F(Gp2Patch, RestorePutsTheBackupBackAndWithoutOneChangesNothing) {
  EXPECT_THROW(RestoreFromBackup(gp2), EInOutError);
  EXPECT_EQ(ReadBytes(gp2), original);
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE"}));

  ASSERT_TRUE(kPatches[0].run(gp2));
  ASSERT_TRUE(kPatches[1].run(gp2));
  RestoreFromBackup(gp2);
  EXPECT_EQ(ReadBytes(gp2), original);
  EXPECT_EQ(ReadBytes(bak), original);

  // All or nothing, as the patches.
  ASSERT_TRUE(kPatches[0].run(gp2));
  const std::vector<std::uint8_t> patched = ReadBytes(gp2);
  SetWriteFaultHook([](WriteStep step) { return step == WriteStep::Rename ? EIO : 0; });
  EXPECT_THROW(RestoreFromBackup(gp2), EInOutError);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(ReadBytes(gp2), patched);
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak"}));
}

TEST_F(Gp2Patch, AFaultOfTheProgramIsNotShownAsAFailedPatch) {
  // Only failures of the file get the export's own box; anything else goes
  // on to the one guard that shows uncaught errors.
  SetWriteFaultHook([](WriteStep step) -> int {
    if (step == WriteStep::WriteData) throw std::bad_alloc();
    return 0;
  });
  for (const Patch& patch : kPatches) {
    SCOPED_TRACE(patch.name);
    EXPECT_THROW(patch.run(gp2), std::bad_alloc);
  }
  EXPECT_THROW(MaskFileSave(dir.file("a.lcd"), FilledMask(1)), std::bad_alloc);
  SetWriteFaultHook(nullptr);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(ReadBytes(gp2), original);
}

}  // namespace
