// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/filedialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <algorithm>

#include "platform/paths.h"

// Turns a request into a Qt file dialog and hands back the chosen path, or nothing. Choose
// converts the filter pairs and the start folder first, then lets FilterPrograms put a proxy model
// on the dialog before it runs. Callers reach it through FileDialogs(), which prefers an installed
// provider over the built-in one.
std::string QtFilterFromPairs(const std::string& pairs) {
  const QStringList parts = QString::fromStdString(pairs).split('|');
  QStringList filters;
  // Parts are taken in twos, so a last text without a pattern is dropped, and an empty string
  // gives no filter.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // Qt reads the patterns from the text's brackets; make sure they are there.
    const QString text = parts[i];
    // Qt separates patterns by spaces: "Masks|*.a;*.b" becomes "Masks (*.a *.b)".
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    filters << (text.contains('(') ? text : text + " (" + patterns + ")");
  }
  return filters.join(";;").toStdString();
}

// Whatever is not an existing folder loses its last part: "/games/GP2.EXE" gives "/games", and a
// bare "GP2.EXE" gives ".".
std::string DialogFolder(const std::string& initialDir) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(initialDir));
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  return QFile::encodeName(info.isDir() ? path : info.path()).toStdString();
}

namespace {

// Hides the files that may not be run, while switched on.
class ProgramsOnly : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!active_ || !files) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    // Folders stay listed, so the user can still walk to a program.
    return info.isDir() || info.isExecutable();
  }

 private:
  bool active_ = false;
};

// Matches the bare text and the form QtFilterFromPairs makes of it, "Programs (*)", but not a
// longer name such as "Programs and tools".
bool IsProgramsFilter(const QString& nameFilter) {
  const QString text = QString::fromLatin1(kProgramsFilter).section('|', 0, 0);
  return nameFilter == text || nameFilter.startsWith(text + " (");
}

}  // namespace

void FilterPrograms(QFileDialog& dialog) {
  if (std::none_of(dialog.nameFilters().cbegin(), dialog.nameFilters().cend(), IsProgramsFilter))
    return;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* programs = new ProgramsOnly;
  dialog.setProxyModel(programs);  // the dialog owns it
  // filterSelected reports only later choices, so the filter chosen at the start is applied here.
  programs->SetActive(IsProgramsFilter(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, programs,
                   [programs](const QString& filter) { programs->SetActive(IsProgramsFilter(filter)); });
}

namespace {

class QtFileDialogs : public FileDialogProvider {
 public:
  std::optional<std::string> Choose(const FileDialogRequest& r) override {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(r.title),
                       QFile::decodeName(QByteArray::fromStdString(DialogFolder(r.initialDir))),
                       QString::fromStdString(QtFilterFromPairs(r.filter)));
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwriting an LCD file asks nothing: it is the command's behaviour.
    if (r.save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    FilterPrograms(dialog);
    if (!r.defaultExt.empty()) {
      std::string ext = r.defaultExt;
      // ".LCD" becomes "LCD", the suffix without its dot.
      if (ext.front() == '.') ext.erase(0, 1);
      dialog.setDefaultSuffix(QString::fromStdString(ext));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  }
};

// Not owned: the provider must outlive its installation. Null means the Qt dialog.
FileDialogProvider* installed = nullptr;

}  // namespace

FileDialogProvider& FileDialogs() {
  static QtFileDialogs qtDialogs;
  return installed ? *installed : qtDialogs;
}

// Handing the returned pointer back later restores the earlier state, also when it is null.
FileDialogProvider* SetFileDialogProvider(FileDialogProvider* provider) {
  FileDialogProvider* previous = installed;
  installed = provider;
  return previous;
}
