// SPDX-License-Identifier: GPL-3.0-or-later
// A save replaces the file through a temporary one; the file keeps the
// permissions it had, and a new file gets the ones the umask gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include <functional>
#include <string>

#include "platform/IniFile.h"
#include "platform/fileio.h"
#include "tests/support/testenv.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST(SavedFileMode, KeptForAnExistingFileAndFromTheUmaskForANewOne) {
  const ScopedUmask umask(022);
  ScopedIniDir ini;
  struct Case {
    const char* what;
    std::string path;
    std::function<void()> save;
  };
  const std::string lcd = ini.dir().file("a.lcd"), ppm = ini.dir().file("a.ppm");
  const Case cases[] = {
      {"WriteFileReplacing", lcd, [&] { WriteFileReplacing(lcd, {1, 2, 3}); }},
      {"ReplacingWriter", ppm,
       [&] {
         ReplacingWriter writer(ppm);
         writer.Write("P6\n", 3);
         writer.Commit();
       }},
      {"LCD.INI", ini.iniPath(), [] { IniFile().WriteInteger("Options", "Color", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.save();
    EXPECT_EQ(ModeOf(c.path), 0644u) << std::oct << ModeOf(c.path);
    ASSERT_EQ(::chmod(c.path.c_str(), 0640), 0);
    c.save();
    EXPECT_EQ(ModeOf(c.path), 0640u) << std::oct << ModeOf(c.path);
    ASSERT_EQ(::chmod(c.path.c_str(), 0604), 0);
    c.save();
    EXPECT_EQ(ModeOf(c.path), 0604u) << std::oct << ModeOf(c.path);
  }
}

// A folder shared by a group often carries a default ACL, which takes the
// umask's place for the files made in it: a new file is made with the
// usual 0666 and the system applies whichever rule holds there.
TEST(SavedFileMode, ANewFileFollowsItsFoldersDefaultAcl) {
  const ScopedUmask umask(022);
  TempDir dir;
  const std::filesystem::path shared = dir.path() / "shared";
  std::filesystem::create_directory(shared);
  // The kernel's own form of an ACL: a version, then tag, permission and id
  // for the owner (rw), the group (rw) and others (r), little-endian.
  const std::uint8_t acl[] = {2, 0, 0, 0,                          //
                              0x01, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,  //
                              0x04, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,  //
                              0x20, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  if (::setxattr(shared.c_str(), "system.posix_acl_default", acl, sizeof acl, 0) != 0)
    GTEST_SKIP() << "no ACLs on this file system: errno " << errno;
  const std::string file = (shared / "a.lcd").string();
  WriteFileReplacing(file, {1, 2, 3});
  EXPECT_EQ(ModeOf(file), 0664u) << std::oct << ModeOf(file);
}

}  // namespace
