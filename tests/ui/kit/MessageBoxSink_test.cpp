// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes behind the sink: wide enough for their caption.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/kit/MessageBoxSink.h"

namespace {

// The width of the box the sink shows for `caption`, closed with its OK button.
int ShownWidth(const std::string& caption, const std::string& text) {
  MessageBoxSink sink;
  int width = -1;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    width = box->width();
    box->button(QMessageBox::Ok)->click();
  });
  sink.ShowMessage(caption, text, MessageKind::Error);
  return width;
}

TEST(MessageBoxSink, EveryBoxIsWideEnoughForItsCaption) {
  for (const std::string caption : {"Velmora Professional", "Error", "Information",
                                    "A caption much longer than any text in its box"}) {
    SCOPED_TRACE(caption);
    const int least = MessageBoxSink::CaptionWidth(QString::fromStdString(caption));
    EXPECT_GT(least, QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(caption)));
    EXPECT_GE(ShownWidth(caption, "OK."), least);
  }
  // A long text keeps its own width.
  const std::string text(300, 'x');
  EXPECT_GT(ShownWidth("Error", text), MessageBoxSink::CaptionWidth("Error"));
}

}  // namespace
