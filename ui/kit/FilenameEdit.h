// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line file-name field with a browse button inside it. The button
// opens the file dialog (through the dialog indirection) in the folder of
// the name already typed; the chosen full file name replaces the text.
//
// The name is held as the bytes it is stored as. A name that is not UTF-8
// (a Latin-1 folder, say) cannot be shown by Qt without loss, so while the
// field shows the text made from the stored bytes, Path() gives back those
// very bytes; only a name the user changed is taken from the text.
#include <QLineEdit>
#include <string>

class QAction;

class FilenameEdit : public QLineEdit {
  Q_OBJECT

 public:
  FilenameEdit(std::string dialogTitle, std::string filter, QWidget* parent = nullptr);

  void SetPath(const std::string& path);
  std::string Path() const;

  // False when the name holds a line break (or NUL), which no setting can keep.
  bool PathStorable() const;

  QAction* BrowseAction() const { return browse_; }
  void BrowseClick();

  // The box text for a name that PathStorable refuses.
  static constexpr const char* kLineBreakText =
      "The file name holds a line break, which LCD.INI cannot keep. Please choose or type "
      "another name.";

 private:
  std::string title_;
  std::string filter_;
  QAction* browse_ = nullptr;
  std::string storedPath_;
  QString shownPath_;  // the text made from storedPath_
};
