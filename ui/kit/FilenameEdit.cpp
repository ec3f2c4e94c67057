// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/FilenameEdit.h"

#include <QAction>
#include <QFile>
#include <QStyle>
#include <utility>

#include "platform/IniFile.h"
#include "platform/messagesink.h"
#include "platform/paths.h"
#include "ui/kit/filedialogs.h"
#include "ui/kit/guard.h"

// Holds a file name as stored bytes beside the text decoded from them, and compares the two to
// decide what Path() returns. SetPath renews both together. The browse action runs BrowseClick,
// which starts the dialog from the current path and feeds an accepted choice back through SetPath.
FilenameEdit::FilenameEdit(std::string dialogTitle, std::string filter, QWidget* parent)
    : QLineEdit(parent), title_(std::move(dialogTitle)), filter_(std::move(filter)) {
  browse_ = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse_->setObjectName("Browse");
  browse_->setToolTip("Browse");
  connect(browse_, &QAction::triggered, this, guarded([this] { BrowseClick(); }));
}

void FilenameEdit::SetPath(const std::string& path) {
  storedPath_ = path;
  shownPath_ = QFile::decodeName(QByteArray::fromStdString(path));
  setText(shownPath_);
}

std::string FilenameEdit::Path() const {
  // An edit that is undone by hand also matches here, so the stored bytes come back.
  if (text() == shownPath_) return storedPath_;
  return QFile::encodeName(text()).toStdString();
}

bool FilenameEdit::PathStorable() const { return IniFile::CanHold(Path()); }

void FilenameEdit::BrowseClick() {
  FileDialogRequest request;
  request.title = title_;
  request.filter = filter_;
  request.initialDir = FolderPart(Path());
  const auto chosen = FileDialogs().Choose(request);
  if (!chosen) return;
  // Checked before SetPath, so a refused choice leaves the field as it was.
  if (!IniFile::CanHold(*chosen)) {
    Messages().ShowMessage(kErrorCaption, kLineBreakText, MessageKind::Error);
    return;
  }
  SetPath(*chosen);
}
