#include "platform/qt/MessageBoxSink.h"

#include <QMessageBox>

MessageBoxSink::MessageBoxSink() { previous_ = SetMessageSink(this); }

MessageBoxSink::~MessageBoxSink() { SetMessageSink(previous_); }

void MessageBoxSink::ShowMessage(const std::string& caption, const std::string& text,
                                 MessageKind kind) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case MessageKind::Error: icon = QMessageBox::Critical; break;
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Plain: icon = QMessageBox::NoIcon; break;
  }
  // No parent: a box parented to a disabled main window would be disabled
  // with it. On top, so the splash and the tool windows never cover it.
  // Texts break lines with CR LF (and the transfer failures with LF CR):
  // Qt wants plain line feeds.
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).remove(QLatin1Char('\r'));
  QMessageBox box(icon, QString::fromStdString(caption), shown, QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}
