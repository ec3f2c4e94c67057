// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/init.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "ui/app/SplashPicture.h"
#include "ui/app/UnitGlobal.h"
#include "platform/IniFile.h"
#include "platform/messagesink.h"
#include "ui/kit/formfont.h"
#include "ui/kit/WindowFrame.h"
#include "ui/kit/guard.h"

// Four lines joined by CR LF; the first and the third end in a blank.
const char* const TFormInitialize::kFirstRunText =
    "This appears to be the first time you run the \r\n"
    "Velmora. To be able to work right, you\r\n"
    "will first have to set the GP2 path in the \r\n"
    "configuration screen.";

TFormInitialize::TFormInitialize(QWidget* mainForm)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      mainForm_(mainForm) {
  setObjectName("FormInitialize");
  setWindowTitle("Velmora");
  setFont(FormFont());
  setFixedSize(205, 184);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(0, 0, 204, 154);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setGeometry(2, 2, 200, 150);
  Image1->setPixmap(DrawSplashPicture(devicePixelRatioF()));

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel2->setGeometry(0, 157, 205, 27);
  Label1 = new QLabel("Initializing ...", Panel2);
  Label1->setObjectName("Label1");
  QFont small = FormFont();
  small.setPixelSize(9);
  Label1->setFont(small);
  Label1->setGeometry(8, 1, 189, 11);
  ProgressBar1 = new QProgressBar(Panel2);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 12, 189, 13);
  ProgressBar1->setRange(0, 4);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  CentreOnScreen(this);

  if (mainForm_) mainForm_->setEnabled(false);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  // A coarse timer may fire up to 5 % late: the start would end at 1.05 s
  // instead of 1.0 s.
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(); }));
  Timer1->start();
}

void TFormInitialize::Timer1Timer() {
  Timer1->stop();
  // Whatever the check runs into (an LCD.INI that cannot be written), the
  // splash must go and the main window must come back, or the program is
  // left unusable behind it.
  Guarded([this] {
    PCXFileName = commandLineFile_;
    FirstRunCheck();
  });
  close();
  if (mainForm_) mainForm_->setEnabled(true);
  if (OnStarted) OnStarted();
  // A picture named on the command line: loaded as if chosen in the picture
  // dialog. A first run waits for the Configuration Center, or the picture
  // would open under it with the mask of a GP2.EXE not yet set.
  if (commandLineFile_.empty() || !OnCommandLineFile) return;
  if (configurationCenter_ && configurationCenter_->isVisible()) {
    pictureWaits_ = true;
    configurationCenter_->installEventFilter(this);
    return;
  }
  Guarded([this] { OnCommandLineFile(commandLineFile_); });
}

bool TFormInitialize::eventFilter(QObject* watched, QEvent* event) {
  if (pictureWaits_ && watched == configurationCenter_ && event->type() == QEvent::Hide) {
    pictureWaits_ = false;
    watched->removeEventFilter(this);
    // After the Configuration Center's own OK or Cancel has run to its end.
    QTimer::singleShot(0, this, guarded([this] { OnCommandLineFile(commandLineFile_); }));
  }
  return QWidget::eventFilter(watched, event);
}

void TFormInitialize::FirstRunCheck() {
  IniFile ini;
  if (ini.ReadBool("Config", "OK", false)) return;
  Messages().ShowMessage(kInformationCaption, kFirstRunText, MessageKind::Information);
  if (mainForm_) mainForm_->setEnabled(false);
  if (configurationCenter_) {
    configurationCenter_->show();
    configurationCenter_->raise();
    configurationCenter_->activateWindow();
  }
  ini.WriteBool("Config", "OK", true);
}
