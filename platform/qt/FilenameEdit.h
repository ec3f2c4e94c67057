#pragma once
// A one-line file-name field with a browse button inside it. The button
// opens the file dialog (through the dialog indirection) in the folder of
// the name already typed; the chosen full file name replaces the text.
#include <QLineEdit>
#include <string>

class QAction;

class FilenameEdit : public QLineEdit {
  Q_OBJECT

 public:
  FilenameEdit(std::string dialogTitle, std::string filter, QWidget* parent = nullptr);

  QAction* BrowseAction() const { return browse_; }
  void BrowseClick();

 private:
  std::string title_;
  std::string filter_;
  QAction* browse_ = nullptr;
};
