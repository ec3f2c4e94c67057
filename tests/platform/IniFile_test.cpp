#include "platform/IniFile.h"

#include <gtest/gtest.h>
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
