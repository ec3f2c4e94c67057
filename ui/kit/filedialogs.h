// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File dialogs behind an indirection, so a test can script the user's choice.
#include <optional>
#include <string>

struct FileDialogRequest {
  std::string title;
  std::string filter;      // "LCD Files (*.LCD)|*.LCD", pairs of text|pattern
  std::string initialDir;  // may be empty
  std::string defaultExt;  // ".LCD" for save dialogs; may be empty
  bool save = false;
};

class FileDialogProvider {
 public:
  virtual ~FileDialogProvider() = default;
  // The chosen file, or nothing when the user cancelled.
  virtual std::optional<std::string> Choose(const FileDialogRequest& request) = 0;
};

// The installed provider; the Qt file dialog until another is installed.
FileDialogProvider& FileDialogs();
FileDialogProvider* SetFileDialogProvider(FileDialogProvider* provider);

// The filter pair of every file that may be run: this platform's programs
// have no extension, so a "*.EXE" filter alone hides every one of them.
inline constexpr const char* kProgramsFilter = "Programs|*";

class QFileDialog;
// While the "Programs" filter of kProgramsFilter is chosen, `dialog` lists
// only folders and the files that may be run. That takes Qt's own dialog: a
// desktop's native one cannot filter on the execute permission. Nothing
// changes for a dialog without that filter.
void FilterPrograms(QFileDialog& dialog);

// "LCD Files (*.LCD)|*.LCD" -> "LCD Files (*.LCD)", one Qt filter a pair.
std::string QtFilterFromPairs(const std::string& pairs);

// The folder the Qt dialog opens in. An initial folder that names a file
// (the mask dialogs are given GP2.EXE's own name) opens that file's folder:
// handed to Qt as it is, the name would stand ready in the name box, and a
// save dialog confirmed at once would write the mask over GP2.EXE.
std::string DialogFolder(const std::string& initialDir);
