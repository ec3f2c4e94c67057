// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: product name, version text and the splash picture. Created
// once, shown modeless over a disabled main window, hidden on close.
#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  // Shows `VersionText`; closing it (OK, close box, Escape) enables `mainForm`.
  explicit TFormAbout(QWidget* mainForm);

  void SetPicture(const QPixmap& picture);
  void Button1Click();

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* Button1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* Label3 = nullptr;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QPointer<QWidget> mainForm_;
};
