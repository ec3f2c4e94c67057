// SPDX-License-Identifier: GPL-3.0-or-later
// The folder the Qt file dialog is opened in, and its "Programs" filter.
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "ui/kit/filedialogs.h"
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

namespace {

// The names the dialog lists in its folder, once they are `expected` (the
// folder is read in the background) or a generous while has passed.
std::set<QString> Listed(QFileDialog& dialog, const std::set<QString>& expected) {
  auto* view = dialog.findChild<QListView*>("listView");
  if (!view) return {};
  std::set<QString> names;
  (void)QTest::qWaitFor([&] {
    names.clear();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
      names.insert(view->model()->index(row, 0, root).data().toString());
    return names == expected;
  });
  return names;
}

// Under "Programs" only the folders and the files that may be run are
// listed; the second filter, "*.EXE", lists what it always did.
TEST(FilterPrograms, ListsOnlyProgramsWhileItsFilterIsChosen) {
  TempDir dir;
  WriteText(dir.file("gimp"), "#!/bin/sh\n");
  ::chmod(dir.file("gimp").c_str(), 0755);
  WriteText(dir.file("notes.txt"), "text");
  WriteText(dir.file("GAME.EXE"), "MZ");
  std::filesystem::create_directory(dir.file("tools"));

  QFileDialog dialog(nullptr, "Browse to your graphics program", QString::fromStdString(dir.path().string()),
                     QString::fromStdString(QtFilterFromPairs(std::string(kProgramsFilter) +
                                                              "|Executables (*.EXE)|*.EXE")));
  FilterPrograms(dialog);
  ASSERT_EQ(dialog.nameFilters().size(), 2);
  EXPECT_EQ(dialog.nameFilters()[0], "Programs (*)");
  dialog.show();
  const std::set<QString> programs{"gimp", "tools"};
  EXPECT_EQ(Listed(dialog, programs), programs);

  auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  QTest::keyClick(types, Qt::Key_Down);  // the user's choice of the second filter
  ASSERT_EQ(types->currentIndex(), 1);
  const std::set<QString> exes{"GAME.EXE", "tools"};
  EXPECT_EQ(Listed(dialog, exes), exes);
  dialog.close();
}

// A dialog without the "Programs" filter keeps the desktop's own dialog.
TEST(FilterPrograms, OtherDialogsAreLeftAlone) {
  QFileDialog dialog(nullptr, "Please select LCD File", {}, "LCD Files (*.LCD)");
  FilterPrograms(dialog);
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog.proxyModel(), nullptr);
}

}  // namespace
