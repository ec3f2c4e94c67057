// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the application, the message boxes, the windows in
// their start order, and the event loop until the main window closes.
#include <QApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/app/CommandLine.h"
#include "ui/app/Main.h"
#include "ui/app/VelmoraStart.h"
#include "demo/DemoFolder.h"
#include "platform/fileio.h"
#include "platform/messagesink.h"
#include "platform/system.h"
#include "ui/kit/MessageBoxSink.h"

namespace {

// True when the environment variable `name` is set to something not empty.
bool HasEnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// A local X display (":0", ":99.0") has its socket in /tmp/.X11-unix; a
// remote one ("host:10") cannot be checked here and is left to Qt.
bool LocalDisplayMissing(const std::string& display) {
  if (display.empty() || display[0] != ':') return false;
  const std::string number = display.substr(1, display.find('.') - 1);
  return KindOf("/tmp/.X11-unix/X" + number) == FileKind::Missing;
}

// "-platform NAME" (or "--platform NAME") among Qt's options: the user
// chose where the windows go, and Qt says so itself when it cannot.
bool NamesQtPlatform(int argc, char** argv, int endOfOptions) {
  for (int i = 1; i < endOfOptions && i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  }
  return false;
}

bool DisplayAvailable() {
  if (HasEnvironmentValue("QT_QPA_PLATFORM") || HasEnvironmentValue("WAYLAND_DISPLAY")) return true;
  return HasEnvironmentValue("DISPLAY") && !LocalDisplayMissing(std::getenv("DISPLAY"));
}

}  // namespace

int main(int argc, char** argv) {
  FailWritesPastTheFileSizeLimit();

  // Qt takes its own options (-style, -platform, -reverse, ...) out of the
  // arguments it is given, and what it leaves is ours. Nothing after a "--"
  // is shown to Qt, so "-- -style" names a file. Without a display Qt would
  // abort in its constructor, before --help or --version could answer; it
  // then runs offscreen just for the options, and the windows are refused
  // below.
  const int endOfOptions = static_cast<int>(std::find_if(argv + 1, argv + argc, [](const char* arg) {
                                              return std::strcmp(arg, "--") == 0;
                                            }) - argv);
  int qtArgc = endOfOptions;
  const bool display = DisplayAvailable() || NamesQtPlatform(argc, argv, endOfOptions);
  if (!display) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // That stand-in's own complaints (no XDG_RUNTIME_DIR, say) are no
    // answer to the user; the one line below is.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  }
  QApplication app(qtArgc, argv);
  qInstallMessageHandler(nullptr);
  std::vector<std::string> args(argv + 1, argv + qtArgc);
  args.insert(args.end(), argv + endOfOptions, argv + argc);
  const CommandLine commandLine = ParseCommandLine(args);

  if (!commandLine.Error.empty()) {
    std::fprintf(stderr, "velmora: %s\n\n%s", commandLine.Error.c_str(), kVelmoraUsage);
    return 2;
  }
  if (commandLine.Help) {
    std::fputs(kVelmoraUsage, stdout);
    return 0;
  }
  if (commandLine.Version) {
    std::puts("velmora " VELMORA_VERSION);
    return 0;
  }
  if (!display) {
    std::fprintf(stderr,
                 "velmora: no display to open its windows on; without a desktop run it "
                 "as: xvfb-run -a %s\n",
                 argc > 0 ? argv[0] : "velmora");
    return 1;
  }
  MessageBoxSink messageBoxes;

  // The demo opens its own picture with its own settings; it must be in
  // place before the main window writes its first value to LCD.INI.
  std::string picture = commandLine.Picture;
  if (commandLine.Demo) {
    try {
      picture = EnterDemo(commandLine.Reset).Picture;
    } catch (const std::exception& e) {
      Messages().ShowMessage("Velmora Professional", std::string("The demo could not be made: ") + e.what(),
                             MessageKind::Error);
      return 1;
    }
  }

  VelmoraStart start;
  // A measuring run names a file descriptor: "usable" goes to it once the
  // start is over and on the screen (bench/bench_start.cpp).
  if (HasEnvironmentValue("VELMORA_USABLE_FD")) {
    const int descriptor = std::atoi(std::getenv("VELMORA_USABLE_FD"));
    start.WhenUsable([descriptor] {
      QFile report;
      if (report.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        report.write("usable\n");
    });
  }
  start.Run(picture, [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }, commandLine.Mask);
  if (commandLine.Demo) start.MainForm()->SetDemo(true);
  QObject::connect(start.MainForm(), &TMainForm::Closed, &app, &QApplication::quit);
  start.ShowMainForm();
  return app.exec();
}
