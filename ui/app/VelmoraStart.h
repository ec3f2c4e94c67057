// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start of the program: builds the windows in their order behind the
// splash and owns them for the whole run. The program entry runs it with
// the real pause; tests run it with their own.
#include <functional>
#include <memory>
#include <string>

class TFormAbout;
class TFormCockpitOptions;
class TFormConfigurationCenter;
class TFormInitialize;
class TMainForm;
class OneBoxPerFailure;

class VelmoraStart {
 public:
  using Pause = std::function<void(int milliseconds)>;

  VelmoraStart();
  ~VelmoraStart();
  VelmoraStart(const VelmoraStart&) = delete;
  VelmoraStart& operator=(const VelmoraStart&) = delete;

  // Title, main window, splash (shown and painted), the pause of 500 ms,
  // then the About box, the Configuration Center and the Cockpit Options
  // dialog, the splash progress going 1, 2, 3, 4. `commandLineFile` is the
  // picture named on the command line, recorded at the splash's first tick
  // and loaded right after the first-run check; `commandLineMask`, an LCD
  // file named there, is loaded over it (TMainForm::OpenCommandLineFiles).
  void Run(const std::string& commandLineFile, const Pause& pause,
           const std::string& commandLineMask = {});
  // The main window, visible and maximised, as the event loop begins.
  void ShowMainForm();
  // Runs `report` once, when the start is over and on the screen: the
  // splash gone, the main window enabled, the files named on the command
  // line open, and the main window painted so. Set before Run; for the
  // measuring of the start (VELMORA_USABLE_FD).
  void WhenUsable(std::function<void()> report) { whenUsable_ = std::move(report); }

  TMainForm* MainForm() const { return mainForm_.get(); }
  TFormInitialize* FormInitialize() const { return formInitialize_.get(); }
  TFormAbout* FormAbout() const { return formAbout_.get(); }
  TFormConfigurationCenter* FormConfigurationCenter() const { return formConfigurationCenter_.get(); }
  TFormCockpitOptions* FormCockpitOptions() const { return formCockpitOptions_.get(); }

  static constexpr int kPauseMilliseconds = 500;

 private:
  class UsableWatch;
  std::function<void()> whenUsable_;
  // Up to the splash's first tick, each failure is told in one box.
  std::unique_ptr<OneBoxPerFailure> startFailures_;
  // Destroyed in reverse: the tool windows go before the main window they
  // enable.
  std::unique_ptr<TMainForm> mainForm_;
  std::unique_ptr<TFormInitialize> formInitialize_;
  std::unique_ptr<TFormAbout> formAbout_;
  std::unique_ptr<TFormConfigurationCenter> formConfigurationCenter_;
  std::unique_ptr<TFormCockpitOptions> formCockpitOptions_;
  std::unique_ptr<UsableWatch> usable_;  // before the main window it watches goes
};
