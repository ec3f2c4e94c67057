// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The damage indicator window: the part of the cockpit picture under the LED
// outline `vlxled29`, enlarged four times so that every picture pixel is a
// 4 x 4 block. The view is copied once, when the window opens; it does not
// follow later moves of the outline or changes of the picture.
#include <QWidget>

#include "ui/kit/TImage.h"

class EditorHost;
class QFrame;

class TFormDamage : public QWidget {
 public:
  explicit TFormDamage(EditorHost& host, QWidget* parent = nullptr);

  // Creates the window as a child of the host's area (fixed frame, close
  // button only), records it in the host and shows it, which runs FormShow.
  // Does nothing and returns nullptr when the host has no mask window.
  static TFormDamage* Create(EditorHost& host);

  void FormShow();
  void FormClose();

  QFrame* Panel2 = nullptr;
  TImage* TestImage = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  EditorHost& host_;
  bool shown_ = false;
  bool closed_ = false;
};
