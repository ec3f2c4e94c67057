// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "tests/support/run_as_nobody.h"
#include "tests/support/testenv.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  ScopedIniDir dir;
  IniFile ini;
};

TEST_F(IniFileTest, IntegerFormsAndDefaults) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"255", 255},  {"0xFF", 255}, {"0XfF", 255}, {"$FF", 255},   {"-12", -12},
      {"+7", 7},     {"0x", 99},    {"$", 99},     {"red", 99},    {"12a", 99},
      {"", 99},      {"$FFFFFFFF", -1}, {"2147483648", 99}, {"-2147483648", -2147483647 - 1},
      // A sign goes with decimal digits only; hex takes leading zeros up to 32 bits.
      {"-$FF", 99},  {"+0xFF", 99}, {"$0000000FF", 255}, {"$100000000", 99},
  };
  for (const Case& c : cases) {
    WriteText(dir.iniPath(), std::string("[Options]\nColor=") + c.text + "\n");
    EXPECT_EQ(ini.ReadInteger("Options", "Color", 99), c.expected) << c.text;
  }
}

TEST_F(IniFileTest, AbsentFileOrKeyGivesDefault) {
  EXPECT_EQ(ini.ReadInteger("Options", "Color", 255), 255);
  EXPECT_EQ(ini.ReadString("Paths", "GP2", "none"), "none");
  WriteText(dir.iniPath(), "[Paths]\nGP2=x\n");
  EXPECT_EQ(ini.ReadString("Paths", "Graphics", "none"), "none");
  EXPECT_EQ(ini.ReadString("Other", "GP2", "none"), "none");
}

TEST_F(IniFileTest, BooleansAreIntegers) {
  WriteText(dir.iniPath(), "[Config]\nOK=2\nNo=0\nWord=yes\n");
  EXPECT_TRUE(ini.ReadBool("Config", "OK", false));
  EXPECT_FALSE(ini.ReadBool("Config", "No", true));
  EXPECT_FALSE(ini.ReadBool("Config", "Word", false));
  EXPECT_TRUE(ini.ReadBool("Config", "Word", true));
  ini.WriteBool("Config", "OK", true);
  EXPECT_EQ(ini.ReadString("Config", "OK", ""), "1");
}

TEST_F(IniFileTest, NamesMatchWithoutCaseAndWritesKeepTheRest) {
  WriteText(dir.iniPath(),
            "; settings\n[PATHS]\ngp2=C:\\GP2\\GP2.EXE\nLastPath=C:\\pics\\\n\n[Mask]\nOutline=1\n");
  EXPECT_EQ(ini.ReadString("Paths", "GP2", ""), "C:\\GP2\\GP2.EXE");
  ini.WriteString("paths", "GP2", "D:\\GP2.EXE");
  ini.WriteString("Paths", "Graphics", "/usr/bin/gimp");
  ini.WriteInteger("Options", "Color", 65280);
  EXPECT_EQ(ReadText(dir.iniPath()),
            "; settings\n[PATHS]\nGP2=D:\\GP2.EXE\nLastPath=C:\\pics\\\nGraphics=/usr/bin/gimp\n\n"
            "[Mask]\nOutline=1\n[Options]\nColor=65280\n");
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileAndLongStringsAreCut) {
  ini.WriteString("User", "Name", std::string(3000, 'a'));
  EXPECT_EQ(ini.ReadString("User", "Name", "").size(), IniFile::MaxStringLength);
}

TEST_F(IniFileTest, CrLfFilesStayCrLf) {
  WriteText(dir.iniPath(), "[Paths]\r\nGP2=a\r\n");
  EXPECT_EQ(ini.ReadString("Paths", "GP2", ""), "a");
  ini.WriteString("Paths", "GP2", "b");
  EXPECT_EQ(ReadText(dir.iniPath()), "[Paths]\r\nGP2=b\r\n");
}

TEST_F(IniFileTest, RefusedWriteThrowsTheFixedText) {
  // A folder that is really a file refuses every write, also for root.
  const std::string notAFolder = dir.dir().file("plain");
  WriteText(notAFolder, "x");
  const ScopedEnv folder("VELMORA_INI_DIR", notAFolder);
  try {
    ini.WriteInteger("Options", "Color", 1);
    FAIL() << "write went through";
  } catch (const EIniFileError& e) {
    EXPECT_STREQ(e.what(), "Unable to write to LCD.INI");
  }
}

TEST_F(IniFileTest, WriteIntoAFolderNamedLikeTheFileThrows) {
  ::mkdir(dir.iniPath().c_str(), 0700);
  EXPECT_THROW(ini.WriteInteger("Options", "Color", 1), EIniFileError);
}

// A FIFO with no writer, a device and a folder in the place of LCD.INI: a
// read gives the default at once, a write fails with the fixed text, and
// the thing itself is left as it was. The alarm ends the program should an
// open block.
TEST_F(IniFileTest, NonFilesReadAsAbsentAndRefuseWrites) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool (*stillThere)(const std::filesystem::path&);
  } cases[] = {
      {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
       [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }},
      {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       [](const std::filesystem::path& p) { return std::filesystem::is_character_file(p); }},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }},
  };
  ::alarm(20);
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.iniPath());
    c.make(dir.iniPath());
    EXPECT_EQ(ini.ReadString("Paths", "GP2", "none"), "none") << c.what;
    EXPECT_EQ(ini.ReadInteger("Options", "Color", 255), 255) << c.what;
    try {
      ini.WriteString("Paths", "GP2", "x");
      ADD_FAILURE() << c.what << ": write went through";
    } catch (const EIniFileError& e) {
      EXPECT_STREQ(e.what(), "Unable to write to LCD.INI") << c.what;
    }
    EXPECT_TRUE(c.stillThere(dir.iniPath())) << c.what;
  }
  ::alarm(0);
}

// A line break in a section, key or value would write lines of its own, such
// as a "[Paths]" block naming another graphics program.
TEST_F(IniFileTest, LineBreaksAndNulAreNeverWritten) {
  const std::string before = "[Paths]\nGraphics=/usr/bin/gimp\n";
  WriteText(dir.iniPath(), before);
  for (const std::string& bad : {std::string("\r"), std::string("\n"), std::string(1, '\0')}) {
    const std::string evil = "a.pcx" + bad + "[Paths]" + bad + "Graphics=/tmp/evil.sh";
    const std::string where[3][3] = {{evil, "Location", "x"},
                                     {"CurrentPCXFile", evil, "x"},
                                     {"CurrentPCXFile", "Location", evil}};
    EXPECT_FALSE(IniFile::CanHold(evil));
    for (const auto& w : where) {
      try {
        ini.WriteString(w[0], w[1], w[2]);
        ADD_FAILURE() << "written";
      } catch (const EIniFileError& e) {
        EXPECT_STREQ(e.what(), "Unable to write to LCD.INI");
      }
    }
  }
  EXPECT_EQ(ReadText(dir.iniPath()), before);
  EXPECT_EQ(ini.ReadString("Paths", "Graphics", ""), "/usr/bin/gimp");
}

TEST_F(IniFileTest, EveryValueReadsBackAsWritten) {
  const std::string values[] = {" a.pcx ", "'q'.pcx'", "\"x\"", "'", "\"", "\t", "a\t",
                                "x\"", "'y", "C:\\GP2\\GP2.EXE", "", "\"\""};
  for (const std::string& value : values) {
    ini.WriteString("CurrentPCXFile", "Location", value);
    EXPECT_EQ(ini.ReadString("CurrentPCXFile", "Location", "default"), value) << value;
  }
  // Values that read back as they are stay unquoted, as older files have them.
  ini.WriteString("Paths", "GP2", "C:\\GP2\\GP2.EXE");
  ini.WriteString("Paths", "LastPath", " /pics/");
  EXPECT_NE(ReadText(dir.iniPath()).find("GP2=C:\\GP2\\GP2.EXE\nLastPath=\" /pics/\"\n"),
            std::string::npos);
}

TEST_F(IniFileTest, QuotedValuesReadWithoutOneMatchingPair) {
  struct Case {
    const char* line;  // as an editor or an older program left it
    const char* value;
  } cases[] = {
      {"GP2=\"C:\\GP2\\GP2.EXE\"", "C:\\GP2\\GP2.EXE"},
      {"GP2='/games/gp2/GP2.EXE'", "/games/gp2/GP2.EXE"},
      {"GP2=\" padded \"", " padded "},
      {"GP2=  \"x\"  ", "x"},  // the blanks go first, then the quotes
      {"GP2=\"\"", ""},
      {"GP2=\"\"\"\"", "\"\""},  // one pair only
      {"GP2=\"a'", "\"a'"},  // quotes that do not match stay
      {"GP2=\"", "\""},
      {"GP2=a\"b\"", "a\"b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteText(dir.iniPath(), std::string("[Paths]\n") + c.line + "\n");
    EXPECT_EQ(ini.ReadString("Paths", "GP2", "default"), c.value);
  }
  WriteText(dir.iniPath(), "[Options]\nColor=\"255\"\n");
  EXPECT_EQ(ini.ReadInteger("Options", "Color", 7), 255);
}

TEST_F(IniFileTest, ByteOrderMarkIsSkippedAndKept) {
  WriteText(dir.iniPath(), "\xEF\xBB\xBF[Paths]\r\nGP2=a\r\n");
  EXPECT_EQ(ini.ReadString("Paths", "GP2", ""), "a");
  ini.WriteString("Paths", "GP2", "b");
  EXPECT_EQ(ReadText(dir.iniPath()), "\xEF\xBB\xBF[Paths]\r\nGP2=b\r\n");
}

// A handful of processes, each writing its own key many times; gives the
// number of keys that did not end with their writer's last value, or -1
// when a writer failed.
int KeysLostByConcurrentWriters() {
  constexpr int kWriters = 5;
  constexpr int kWrites = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        for (int i = 1; i <= kWrites; ++i) IniFile().WriteInteger("Writers", "Key" + std::to_string(w), i);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  bool failed = false;
  for (const pid_t child : children) {
    int status = 0;
    failed |= child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
              WEXITSTATUS(status) != 0;
  }
  int lost = 0;
  for (int w = 0; w < kWriters; ++w)
    lost += IniFile().ReadInteger("Writers", "Key" + std::to_string(w), 0) != kWrites;
  return failed ? -1 : lost;
}

// Each writer reads the whole file and renames a new one over it; without
// the lock a writer that read before another's rename puts back old values.
TEST_F(IniFileTest, ConcurrentWritersKeepEachOthersKeys) {
  EXPECT_EQ(KeysLostByConcurrentWriters(), 0);
}

// In a folder that takes no new file (neither the lock file nor a
// temporary) LCD.INI is rewritten in place, and the writers lock the file
// itself.
TEST_F(IniFileTest, ConcurrentWritersInAFolderTheyCannotWriteKeepEachOthersKeys) {
  namespace fs = std::filesystem;
  WriteText(dir.iniPath(), "[Writers]\n");
  fs::permissions(dir.iniPath(), fs::perms::all);
  fs::permissions(dir.dir().path(), fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  const int lost = RunAsNobody([] {
    const std::string folder = IniFile::Folder();
    if (::access(folder.c_str(), W_OK) == 0 || ::access(IniFile().Path().c_str(), W_OK) != 0)
      return 100;  // the case would prove nothing
    return KeysLostByConcurrentWriters();
  });
  EXPECT_EQ(lost, 0);
}

// A link by the lock file's name is never followed: dangling, it would make
// an empty file wherever it points. LCD.INI itself is locked instead.
TEST_F(IniFileTest, ALinkAsTheLockFileIsNotFollowed) {
  const std::string target = dir.dir().file("elsewhere");
  ASSERT_EQ(::symlink(target.c_str(), (dir.iniPath() + ".lock").c_str()), 0);
  ini.WriteString("Paths", "GP2", "/games/GP2.EXE");
  EXPECT_EQ(ini.ReadString("Paths", "GP2", ""), "/games/GP2.EXE");
  struct stat st {};
  EXPECT_NE(::lstat(target.c_str(), &st), 0) << "the write created the link's target";
  ASSERT_EQ(::lstat((dir.iniPath() + ".lock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A read waits while a write holds the lock: a file rewritten in place (one
// with hard links, or in a folder that takes no new file) is never seen
// half written.
TEST_F(IniFileTest, ReadWaitsForAWriteInProgress) {
  ini.WriteString("Paths", "GP2", "/games/GP2.EXE");
  const int held = ::open((dir.iniPath() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as a writer in another program would
  int done[2];
  ASSERT_EQ(::pipe(done), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(held);  // the copy of the lock's descriptor would keep the lock held
    const bool read = IniFile().ReadString("Paths", "GP2", "") == "/games/GP2.EXE";
    ::_exit(::write(done[1], read ? "1" : "0", 1) == 1 ? 0 : 1);
  }
  ::close(done[1]);
  pollfd waiting{done[0], POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 200), 0) << "the read did not wait";
  ::close(held);
  char result = 0;
  EXPECT_EQ(::read(done[0], &result, 1), 1);
  EXPECT_EQ(result, '1');
  ::close(done[0]);
  int status = 0;
  ::waitpid(reader, &status, 0);
}

TEST(IniFolder, RelativeFolderIsTakenFromWhereTheProgramStarted) {
  const std::string start = std::filesystem::current_path().string();
  const ScopedEnv env("VELMORA_INI_DIR", "settings");
  EXPECT_EQ(IniFile::Folder(), start + "/settings/");
  TempDir elsewhere;
  std::filesystem::current_path(elsewhere.path());
  EXPECT_EQ(IniFile::Folder(), start + "/settings/");
  std::filesystem::current_path(start);
}

TEST(IniFolder, FromEnvironment) {
  ScopedEnv portable("VELMORA_INI_DIR", "/tmp/x");
  ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
  ScopedEnv home("HOME", "/home/u");
  EXPECT_EQ(IniFile::Folder(), "/tmp/x/");
  portable.Set(std::nullopt);
  EXPECT_EQ(IniFile::Folder(), "/tmp/cfg/velmora/");
  config.Set(std::nullopt);
  EXPECT_EQ(IniFile::Folder(), "/home/u/.config/velmora/");
}

}  // namespace

namespace {

// Root reads every file, so the unreadable case runs as the user "nobody".
TEST(IniFileUnreadable, WriteFailsAndKeepsTheFile) {
  ScopedIniDir dir;
  WriteText(dir.iniPath(), "[Paths]\nGP2=C:\\GP2\\GP2.EXE\n");
  std::filesystem::permissions(dir.dir().path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir.iniPath(), std::filesystem::perms::owner_write |
                                                  std::filesystem::perms::others_write);
  auto attempt = [] {
    if (std::ifstream(IniFile().Path())) return 3;  // still readable: proves nothing
    try {
      IniFile().WriteInteger("Options", "Color", 1);
    } catch (const EIniFileError& e) {
      return std::string(e.what()) == "Unable to write to LCD.INI" ? 0 : 2;
    }
    return 1;
  };
  EXPECT_EQ(RunAsNobody(attempt), 0);
  EXPECT_EQ(ReadText(dir.iniPath()), "[Paths]\nGP2=C:\\GP2\\GP2.EXE\n");
}

}  // namespace
