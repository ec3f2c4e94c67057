// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/about.h"

#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/app/UnitGlobal.h"
#include "ui/kit/formfont.h"
#include "ui/kit/WindowFrame.h"
#include "ui/kit/guard.h"

// Builds a fixed-size box from child widgets at absolute positions, all owned through their Qt
// parents. The version text is read during construction, while the picture arrives later through
// SetPicture. The OK button only closes the box; handing control back to the main window happens
// in hideEvent, which the other ways of closing reach as well.
TFormAbout::TFormAbout(QWidget* mainForm)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      mainForm_(mainForm) {
  setObjectName("FormAbout");
  setWindowTitle("About Velmora Professional");
  setFont(FormFont());
  setFixedSize(389, 227);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(8, 8, 204, 154);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  // The 200 x 150 picture sits 2 pixels inside the 204 x 154 panel on each side, which leaves the
  // sunken frame visible.
  Image1->setGeometry(2, 2, 200, 150);

  Label1 = new QLabel("Velmora Professional", this);
  Label1->setObjectName("Label1");
  QFont big = FormFont();
  big.setPixelSize(16);
  big.setBold(true);
  Label1->setFont(big);
  Label1->setWordWrap(true);
  Label1->setGeometry(220, 14, 165, 44);

  // The label takes its own copy of the text, so a later change to VersionText would not show.
  // VelmoraStart::Run therefore creates the main window, which sets the string, before this box.
  Label2 = new QLabel(QString::fromStdString(VersionText), this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(220, 62, 165, 16);

  Button1 = new QPushButton("&OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(216, 141, 169, 21);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Raised);
  Bevel1->setGeometry(8, 168, 373, 4);

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel2->setGeometry(8, 178, 373, 41);
  Label3 = new QLabel(
      "Velmora writes the cockpit mask and options straight into GP2.EXE. "
      "Keep a copy of the original file before you patch it.",
      Panel2);
  Label3->setObjectName("Label3");
  Label3->setWordWrap(true);
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setGeometry(6, 3, 361, 35);

  CentreOnScreen(this);
}

void TFormAbout::SetPicture(const QPixmap& picture) { Image1->setPixmap(picture); }

// Closing hides the box without deleting it, so the same object can be shown again.
void TFormAbout::Button1Click() { close(); }

// The QPointer turns null if the main window is destroyed first, and the test then skips the call.
void TFormAbout::hideEvent(QHideEvent* event) {
  // Every way of closing (OK, close box, Escape) ends in a hide; a minimise
  // by the desktop is spontaneous and leaves the main window as it is.
  if (!event->spontaneous() && mainForm_) mainForm_->setEnabled(true);
  QDialog::hideEvent(event);
}
