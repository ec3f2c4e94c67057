// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash window: covers the start, shows the progress of building the
// windows, and at its timer's first tick runs the first-run check.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

class TFormInitialize : public QWidget {
  Q_OBJECT

 public:
  // Disables `mainForm` until the first tick has run.
  explicit TFormInitialize(QWidget* mainForm);

  // The Configuration Center that the first run opens (made after the splash).
  void SetConfigurationCenter(QWidget* configurationCenter) { configurationCenter_ = configurationCenter; }
  // The optional first command-line argument, recorded at the first tick.
  void SetCommandLineFile(const std::string& file) { commandLineFile_ = file; }

  // Loads the picture named on the command line, only when an argument was
  // given: after the first tick, or on a first run once the Configuration
  // Center it opened has closed (the picture's mask comes from the GP2.EXE
  // set there).
  std::function<void(const std::string&)> OnCommandLineFile;
  // Run by the first tick once the first-run check is done: the start is over.
  std::function<void()> OnStarted;

  // The timer's tick: records the argument, runs the first-run check, closes
  // the splash, enables the main window and loads the picture named as the
  // argument.
  void Timer1Timer();
  // Shows the first-run box and the Configuration Center unless `Config`/`OK`
  // says the program ran before; then notes that it has.
  void FirstRunCheck();

  static const char* const kFirstRunText;

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  // Watches the Configuration Center while the picture waits for it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> mainForm_;
  QPointer<QWidget> configurationCenter_;
  std::string commandLineFile_;
  bool pictureWaits_ = false;
};
