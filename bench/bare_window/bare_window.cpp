// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start benchmark: a bare Qt main window, maximised, and
// nothing else. It tells when it is usable exactly as velmora does (see
// VELMORA_USABLE_FD in velmora(1)): once its window has been painted, a
// line "usable" on that file descriptor.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

class FirstPaintReport : public QObject {
 public:
  explicit FirstPaintReport(int fd) : fd_(fd) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest && !reported_) {
      reported_ = true;
      // After the paint this request runs.
      QTimer::singleShot(0, [fd = fd_] {
        if (::write(fd, "usable\n", 7) < 0) std::perror("bare_window: usable");
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int fd_;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("bare");
  const char* fd = std::getenv("VELMORA_USABLE_FD");
  FirstPaintReport report(fd ? std::atoi(fd) : -1);
  if (fd) window.installEventFilter(&report);
  window.showMaximized();
  return app.exec();
}
