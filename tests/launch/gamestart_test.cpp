// SPDX-License-Identifier: GPL-3.0-or-later
// What "Launch GP2" starts for a DOS GP2.EXE: DOSBox, given the game's name
// as an absolute, normalised path, since the launcher changes folder first.
#include <gtest/gtest.h>

#include <filesystem>

#include "launch/gamestart.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Runs in `folder` and goes back to where it was, whatever the test does.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

TEST(GameStart, DosboxGetsTheGameAsAnAbsoluteNormalisedPath) {
  TempDir dir;
  fs::create_directories(dir.path() / "GAME");
  fs::create_directories(dir.path() / "other");
  WriteBytes(dir.file("GAME/GP2.EXE"), Gp2Image().bytes);
  const InFolder inDir(dir.path());
  const std::string game = (fs::current_path() / "GAME" / "GP2.EXE").string();
  for (const char* configured :
       {"GAME/GP2.EXE", "./GAME/GP2.EXE", "other/../GAME/GP2.EXE", "GAME//./GP2.EXE"}) {
    SCOPED_TRACE(configured);
    const GameStart start = PlanGameStart(configured, "/bin/true");
    EXPECT_FALSE(start.dosboxMissing);
    EXPECT_EQ(start.program, "/bin/true");
    EXPECT_EQ(start.params, std::vector<std::string>{game});
  }
}

}  // namespace
