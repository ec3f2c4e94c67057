// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/VelmoraStart.h"

#include <QApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "ui/app/Main.h"
#include "ui/app/about.h"
#include "ui/app/configure.h"
#include "ui/app/init.h"
#include "ui/editor/navigator.h"
#include "ui/options/cockled.h"
#include "ui/kit/guard.h"

namespace {

// A window manager maps a new window a moment after it is shown; what is
// painted before it is on screen is lost, and the start runs no event loop
// that would paint it later. So wait for the window to be exposed, a
// bounded while, before painting it.
void WaitUntilExposed(QWidget* window) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QApplication::processEvents();
    const QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed() || waited.elapsed() >= 2000) return;
    QThread::msleep(5);
  }
}

}  // namespace

// Waits, once armed, for the main window's next paint: the state the start
// ended in is then on the screen, and the report runs right after it.
class VelmoraStart::UsableWatch : public QObject {
 public:
  UsableWatch(QWidget* mainForm, std::function<void()> report)
      : mainForm_(mainForm), report_(std::move(report)) {}
  void Arm() {
    if (!report_ || armed_) return;
    armed_ = true;
    mainForm_->installEventFilter(this);
    mainForm_->update();  // there is a paint to wait for
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == mainForm_ && event->type() == QEvent::UpdateRequest) {
      mainForm_->removeEventFilter(this);
      // Queued, so it runs once this paint is done.
      QTimer::singleShot(0, this, [this] { report_(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* mainForm_;
  std::function<void()> report_;
  bool armed_ = false;
};

VelmoraStart::VelmoraStart() = default;

VelmoraStart::~VelmoraStart() = default;

void VelmoraStart::Run(const std::string& commandLineFile, const Pause& pause,
                       const std::string& commandLineMask) {
  // The application title: window captions and the standard error box. It
  // is the application name rather than the display name, which some
  // desktops would append to every window caption.
  QApplication::setApplicationName("Velmora Professional");

  startFailures_ = std::make_unique<OneBoxPerFailure>();
  mainForm_ = std::make_unique<TMainForm>();
  usable_ = std::make_unique<UsableWatch>(mainForm_.get(), whenUsable_);

  formInitialize_ = std::make_unique<TFormInitialize>(mainForm_.get());
  // The splash records the first file named; with a mask alone that is
  // the mask.
  formInitialize_->SetCommandLineFile(commandLineFile.empty() ? commandLineMask : commandLineFile);
  TMainForm* main = mainForm_.get();
  const bool fileNamed = !commandLineFile.empty() || !commandLineMask.empty();
  formInitialize_->OnCommandLineFile = [this, main, commandLineFile, commandLineMask](const std::string&) {
    main->OpenCommandLineFiles(commandLineFile, commandLineMask);
    usable_->Arm();
  };
  formInitialize_->OnStarted = [this, fileNamed] {
    startFailures_.reset();
    if (!fileNamed) usable_->Arm();
  };
  formInitialize_->show();
  formInitialize_->raise();
  WaitUntilExposed(formInitialize_.get());
  formInitialize_->repaint();

  pause(kPauseMilliseconds);
  formInitialize_->ProgressBar1->setValue(1);

  formAbout_ = std::make_unique<TFormAbout>(mainForm_.get());
  formAbout_->SetPicture(formInitialize_->Image1->pixmap());
  mainForm_->FormAbout = formAbout_.get();
  formInitialize_->ProgressBar1->setValue(2);

  formConfigurationCenter_ = std::make_unique<TFormConfigurationCenter>(mainForm_.get());
  mainForm_->FormConfigurationCenter = formConfigurationCenter_.get();
  formInitialize_->SetConfigurationCenter(formConfigurationCenter_.get());
  formInitialize_->ProgressBar1->setValue(3);

  formCockpitOptions_ = std::make_unique<TFormCockpitOptions>(mainForm_.get());
  mainForm_->FormCockpitOptions = formCockpitOptions_.get();
  formInitialize_->ProgressBar1->setValue(4);

  // Still behind the splash, which waits for its tick anyway: the first
  // picture then opens without building its navigator.
  TFormNavigator::Prepare(*mainForm_);
}

void VelmoraStart::ShowMainForm() {
  // Without a window manager nobody acts on the maximised state; the
  // window is given the screen's size as well.
  if (const QScreen* screen = mainForm_->screen()) mainForm_->setGeometry(screen->availableGeometry());
  mainForm_->showMaximized();
  // The splash stays over the main window until its first tick; a desktop
  // without a window manager stacks the window shown last on top.
  if (formInitialize_ && formInitialize_->isVisible()) formInitialize_->raise();
}
