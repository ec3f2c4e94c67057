// SPDX-License-Identifier: GPL-3.0-or-later
// The start order behind the splash, the splash's first tick and the
// first-run check.
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "ui/app/Main.h"
#include "ui/app/UnitGlobal.h"
#include "ui/app/VelmoraStart.h"
#include "ui/app/about.h"
#include "ui/app/configure.h"
#include "ui/app/init.h"
#include "ui/options/cockled.h"
#include "tests/ui/app/shell_fixture.h"
#include "platform/paths.h"
#include "ui/kit/ColorList.h"

namespace {

class StartTest : public ShellTest {
 protected:
  // A start with no picture named, run to the splash's first tick: the
  // main window is usable from here on.
  static void StartPastTheSplash(VelmoraStart& start) {
    start.Run("", [](int) {});
    start.ShowMainForm();
    start.FormInitialize()->Timer1Timer();
  }
};

const std::string kFirstRunText =
    "This appears to be the first time you run the \r\n"
    "Velmora. To be able to work right, you\r\n"
    "will first have to set the GP2 path in the \r\n"
    "configuration screen.";

TEST_F(StartTest, BuildsTheWindowsInOrderBehindTheSplash) {
  VelmoraStart start;
  struct Step {
    int progress;
    bool about, configurationCenter, cockpitOptions;
  };
  std::vector<Step> steps;
  std::vector<int> pauses;
  start.Run("", [&](int ms) {
    pauses.push_back(ms);
    // The pause comes with the splash up, painted, at 0, before any tool window.
    TFormInitialize* splash = start.FormInitialize();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    // On screen before the pause, so the pause shows its picture.
    ASSERT_NE(splash->windowHandle(), nullptr);
    EXPECT_TRUE(splash->windowHandle()->isExposed());
    EXPECT_EQ(splash->ProgressBar1->value(), 0);
    EXPECT_FALSE(start.MainForm()->isEnabled());
    EXPECT_FALSE(start.MainForm()->isVisible());
    EXPECT_EQ(start.FormAbout(), nullptr);
    QObject::connect(splash->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
      steps.push_back({value, start.FormAbout() != nullptr,
                       start.FormConfigurationCenter() != nullptr,
                       start.FormCockpitOptions() != nullptr});
    });
  });

  EXPECT_EQ(pauses, std::vector<int>{500});
  ASSERT_EQ(steps.size(), 4u);
  const Step expected[] = {{1, false, false, false},
                           {2, true, false, false},
                           {3, true, true, false},
                           {4, true, true, true}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(steps[i].progress, expected[i].progress);
    EXPECT_EQ(steps[i].about, expected[i].about) << "at progress " << steps[i].progress;
    EXPECT_EQ(steps[i].configurationCenter, expected[i].configurationCenter)
        << "at progress " << steps[i].progress;
    EXPECT_EQ(steps[i].cockpitOptions, expected[i].cockpitOptions)
        << "at progress " << steps[i].progress;
  }
  EXPECT_FALSE(start.FormAbout()->isVisible());
  EXPECT_FALSE(start.FormConfigurationCenter()->isVisible());
  EXPECT_FALSE(start.FormCockpitOptions()->isVisible());
  EXPECT_EQ(start.MainForm()->FormAbout, start.FormAbout());
  EXPECT_EQ(start.MainForm()->FormCockpitOptions, start.FormCockpitOptions());
  EXPECT_EQ(start.MainForm()->FormConfigurationCenter, start.FormConfigurationCenter());

  TFormInitialize* splash = start.FormInitialize();
  EXPECT_EQ(splash->windowTitle(), "Velmora");
  EXPECT_EQ(splash->size(), QSize(205, 184));
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  // A single border without any box: no system menu, minimise, maximise or close.
  EXPECT_TRUE(splash->windowFlags() & Qt::CustomizeWindowHint);
  EXPECT_FALSE(splash->windowFlags() &
               (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
  EXPECT_EQ(splash->Label1->text(), "Initializing ...");
  EXPECT_EQ(splash->ProgressBar1->maximum(), 4);
  EXPECT_TRUE(splash->Timer1->isActive());
  EXPECT_EQ(splash->Timer1->interval(), 1000);
  EXPECT_EQ(splash->Timer1->timerType(), Qt::PreciseTimer);  // a coarse one ends the start late

  start.ShowMainForm();
  EXPECT_TRUE(start.MainForm()->isVisible());
  EXPECT_TRUE(start.MainForm()->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(start.MainForm()->windowTitle(), "Velmora Professional");
  // Still unusable until the splash's first tick.
  EXPECT_FALSE(start.MainForm()->isEnabled());
  start.MainForm()->close();
}

// The splash, the About box and the Configuration Center each open with
// their middle on the middle of the screen.
TEST_F(StartTest, SplashAndToolWindowsOpenInTheMiddleOfTheScreen) {
  WriteIni("[Config]\r\nOK=1\r\n");
  VelmoraStart start;
  start.Run("", [](int) {});
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  // The window is placed before its frame is known; the client area sits
  // inside the frame by the frame's left and top margins.
  const auto placedInTheMiddle = [&](QWidget* window) {
    const QMargins frame = window->windowHandle()->frameMargins();
    EXPECT_EQ(window->geometry().center(), middle + QPoint(frame.left(), frame.top()));
  };
  placedInTheMiddle(start.FormInitialize());
  for (QWidget* tool : std::initializer_list<QWidget*>{start.FormAbout(),
                                                       start.FormConfigurationCenter()}) {
    SCOPED_TRACE(tool->objectName().toStdString());
    tool->show();
    QApplication::processEvents();
    placedInTheMiddle(tool);
    tool->close();
  }
  start.MainForm()->close();
}

// The tick comes from the splash's own timer once the event loop runs, and
// only once.
TEST_F(StartTest, TheTimerRunsTheFirstTickOnce) {
  WriteIni("[Config]\r\nOK=0\r\n");
  VelmoraStart start;
  start.Run("", [](int) {});
  start.ShowMainForm();
  TFormInitialize* splash = start.FormInitialize();
  for (int waited = 0; splash->isVisible() && waited < 5000; waited += 20) QTest::qWait(20);
  EXPECT_FALSE(splash->isVisible());
  EXPECT_TRUE(start.MainForm()->isEnabled());
  EXPECT_EQ(sink.messages.size(), 1u);
  QTest::qWait(1200);  // a second interval passes without a second tick
  EXPECT_EQ(sink.messages.size(), 1u);
  EXPECT_FALSE(splash->Timer1->isActive());
  start.FormConfigurationCenter()->close();
  start.MainForm()->close();
}

TEST_F(StartTest, FirstTickOfAFirstRunShowsTheBoxAndTheConfigurationCenter) {
  VelmoraStart start;
  start.Run("/pictures/cockpit.pcx", [](int) {});
  start.ShowMainForm();
  PCXFileName.clear();

  start.FormInitialize()->Timer1Timer();

  // The first-run box; the named picture waits for the Configuration Center.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Information");
  EXPECT_EQ(sink.messages[0].text, kFirstRunText);
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Information);
  EXPECT_FALSE(start.MainForm()->CockpitLoaded);
  EXPECT_TRUE(start.FormConfigurationCenter()->isVisible());
  EXPECT_FALSE(start.FormInitialize()->isVisible());
  EXPECT_FALSE(start.FormInitialize()->Timer1->isActive());
  EXPECT_TRUE(start.MainForm()->isEnabled());
  EXPECT_EQ(Read("Config", "OK"), "1");
  EXPECT_EQ(PCXFileName, "/pictures/cockpit.pcx");

  // Cancelling the Configuration Center leaves the flag written, and the
  // picture, which does not exist, is tried then.
  start.FormConfigurationCenter()->Button1Click();
  EXPECT_EQ(Read("Config", "OK"), "1");
  EXPECT_TRUE(QTest::qWaitFor([&] { return sink.messages.size() == 2u; }));
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[1].caption, "Velmora Professional");
  EXPECT_EQ(sink.messages[1].text.rfind("File not found\r\n\r\n", 0), 0u) << sink.messages[1].text;
  EXPECT_EQ(sink.messages[1].kind, MessageKind::Error);
  EXPECT_EQ(Read("CurrentPCXFile", "Location"), "/pictures/cockpit.pcx");
  start.MainForm()->close();
}

TEST_F(StartTest, FirstRunFlagDecidesWhetherTheBoxComes) {
  struct Case {
    const char* stored;
    bool boxShown;
    const char* afterwards;
  };
  const Case cases[] = {
      {"1", false, "1"},
      {"2", false, "2"},    // any number but 0 means "ran before"
      {"yes", true, "1"},   // a word is no number: the default, not run before
      {"0", true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteIni(std::string("[Config]\r\nOK=") + c.stored + "\r\n");
    sink.messages.clear();
    TMainForm main;
    TFormConfigurationCenter configurationCenter(&main);
    TFormInitialize splash(&main);
    splash.SetConfigurationCenter(&configurationCenter);

    splash.Timer1Timer();

    EXPECT_EQ(sink.messages.size(), c.boxShown ? 1u : 0u);
    EXPECT_EQ(configurationCenter.isVisible(), c.boxShown);
    EXPECT_EQ(Read("Config", "OK"), c.afterwards);
    EXPECT_TRUE(main.isEnabled());
    configurationCenter.close();
  }
}

// The measuring report comes once, after the tick, in the state the start
// ended in, and only once that state has been painted.
TEST_F(StartTest, TheUsableReportComesOnceAfterTheTickIsPainted) {
  VelmoraStart start;
  int reports = 0;
  bool enabledAndSplashGone = false;
  start.WhenUsable([&] {
    ++reports;
    enabledAndSplashGone = start.MainForm()->isEnabled() && !start.FormInitialize()->isVisible();
  });
  start.Run("", [](int) {});
  start.ShowMainForm();
  QApplication::processEvents();
  EXPECT_EQ(reports, 0);  // the splash is up
  start.FormInitialize()->Timer1Timer();
  EXPECT_EQ(reports, 0);  // not yet painted
  EXPECT_TRUE(QTest::qWaitFor([&] { return reports > 0; }));
  EXPECT_TRUE(enabledAndSplashGone);
  start.MainForm()->update();
  QTest::qWait(50);
  EXPECT_EQ(reports, 1);
  start.MainForm()->close();
}

TEST_F(StartTest, EveryStartRewritesTheProgramFolder) {
  WriteIni("[Paths]\r\nApplication=/somewhere/else/\r\n");
  { TMainForm main; }
  EXPECT_EQ(Read("Paths", "Application"), ProgramFolder());

  // The same folder is written again: the file is touched.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(iniDir.iniPath(), old);
  { TMainForm main; }
  EXPECT_GT(std::filesystem::last_write_time(iniDir.iniPath()), old);
  EXPECT_EQ(Read("Paths", "Application"), ProgramFolder());
  EXPECT_EQ(VersionText, "Version 1.0");
}

TEST_F(StartTest, CockpitOptionsFromTheMenuDisableTheMainWindowUntilClosed) {
  WriteIni("[Config]\r\nOK=1\r\n");
  VelmoraStart start;
  StartPastTheSplash(start);
  TMainForm* main = start.MainForm();
  TFormCockpitOptions* options = start.FormCockpitOptions();
  ASSERT_NE(options, nullptr);

  enum class Way { OkButton, CloseBox };
  for (Way way : {Way::OkButton, Way::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    main->CockpitOptions1->trigger();
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(options->isEnabled());
    EXPECT_FALSE(main->isEnabled());
    if (way == Way::OkButton)
      options->Button1Click();
    else
      options->close();
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(main->isEnabled());
  }
  main->close();
}

// The main window's close button under a tool window: ignored, and the tool
// window comes to the front; once the tool window is closed it ends the
// program as before.
TEST_F(StartTest, TheMainWindowDoesNotCloseUnderAToolWindow) {
  WriteIni("[Config]\r\nOK=1\r\n");
  VelmoraStart start;
  StartPastTheSplash(start);
  TMainForm* main = start.MainForm();
  bool ended = false;
  QObject::connect(main, &TMainForm::Closed, [&] { ended = true; });
  for (QAction* item : {main->ConfigurationCenter1, main->CockpitOptions1, main->AboutVelmora1}) {
    SCOPED_TRACE(item->objectName().toStdString());
    item->trigger();
    QWidget* tool = main->OpenToolWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(main->close());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(main->isEnabled());
    tool->close();
    EXPECT_TRUE(main->isEnabled());
  }
  EXPECT_TRUE(main->close());
  EXPECT_TRUE(ended);
}

TEST_F(StartTest, AnUnwritableIniIsReportedAndTheProgramGoesOn) {
  MakeIniUnwritable();
  VelmoraStart start;
  StartPastTheSplash(start);

  // The program folder and the first-run flag both fail: one failure, one
  // box, before any window; then the first-run box.
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[0].caption, "Velmora Professional");
  EXPECT_EQ(sink.messages[0].text, "Unable to write to LCD.INI");
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(sink.messages[1].text, kFirstRunText);
  // The splash is gone and the main window can be used.
  EXPECT_FALSE(start.FormInitialize()->isVisible());
  EXPECT_TRUE(start.MainForm()->isEnabled());
  EXPECT_TRUE(start.MainForm()->isVisible());
  start.FormConfigurationCenter()->close();
  // Commands after the start tell the failure each time.
  sink.messages.clear();
  start.MainForm()->ColorComboBox1->SetColorValue(65280);
  start.MainForm()->ColorComboBox1->SetColorValue(255);
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[1].text, "Unable to write to LCD.INI");
  start.MainForm()->close();
}

}  // namespace

namespace {

// Without any display the program says so in one line, names xvfb-run and
// ends without a crash.
TEST(Headless, NoDisplayIsReportedInOneLine) {
  const std::string cli = VELMORA_CLI;
  const std::string program = cli.substr(0, cli.find_last_of('/') + 1) + "velmora";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "velmora is not built";
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + program + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << "the program did not end by itself";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("no display"), std::string::npos) << output;
  EXPECT_NE(output.find("xvfb-run"), std::string::npos) << output;
}

}  // namespace
