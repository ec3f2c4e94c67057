/*
 * Wires an action inside the line edit to BrowseClick, which hands title, filter and starting
 * folder to the file dialog.
 */
#include "platform/qt/FilenameEdit.h"

#include <QAction>
#include <QStyle>
#include <utility>

#include "platform/paths.h"
#include "platform/qt/filedialogs.h"
#include "platform/qt/guard.h"

FilenameEdit::FilenameEdit(std::string dialogTitle, std::string filter, QWidget* parent)
    : QLineEdit(parent), title_(std::move(dialogTitle)), filter_(std::move(filter)) {
  browse_ = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse_->setObjectName("Browse");
  browse_->setToolTip("Browse");
  connect(browse_, &QAction::triggered, this, guarded([this] { BrowseClick(); }));
}

void FilenameEdit::BrowseClick() {
  FileDialogRequest request;
  request.title = title_;
  request.filter = filter_;
  // "C:\GP2\gp2.exe" gives "C:\GP2\"; a bare "gp2.exe" gives an empty folder.
  request.initialDir = FolderPart(text().toStdString());
  // Without a chosen name the typed text stays.
  if (const auto chosen = FileDialogs().Choose(request)) setText(QString::fromStdString(*chosen));
}
