// The folder the Qt file dialog is opened in.
#include <gtest/gtest.h>
#include <filesystem>

#include "platform/qt/filedialogs.h"
#include "tests/support/testenv.h"

namespace {

TEST(DialogFolder, AFileNameOpensItsFolderWithNothingSelected) {
  TempDir dir;
  const std::string folder = dir.path().string();
  const std::string gp2 = dir.file("GP2.EXE");
  WriteBytes(gp2, {1, 2, 3});
  std::filesystem::create_directory(folder + "/bitmaps");
  struct Case {
    std::string initial, opened;
  };
  for (const Case& c : {Case{"", ""}, Case{folder, folder}, Case{folder + "/bitmaps", folder + "/bitmaps"},
                        Case{gp2, folder}, Case{folder + "/MISSING.EXE", folder},
                        // A backslash is part of the name: "x\\GP2.EXE" is a file beside x.
                        Case{folder + "\\GP2.EXE", dir.path().parent_path().string()}}) {
    SCOPED_TRACE(c.initial);
    EXPECT_EQ(DialogFolder(c.initial), c.opened);
  }
}

}  // namespace
