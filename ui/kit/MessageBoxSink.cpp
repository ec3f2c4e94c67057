// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/MessageBoxSink.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

int MessageBoxSink::CaptionWidth(const QString& caption) {
  QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  title.setBold(true);  // as most window managers draw a title
  return QFontMetrics(title).horizontalAdvance(caption) + kTitleBarRoom;
}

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
  // A box sizes itself to its text, and a short text leaves the window
  // manager too little title bar for the caption ("Velm... nal"). The box
  // lays itself out again when shown, so the room goes into its layout.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  box.exec();
}
