// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message sink of the windows: every message becomes a message box with
// one OK button, waited for before the caller goes on.
#include <QString>

#include "platform/messagesink.h"

class MessageBoxSink : public MessageSink {
 public:
  // Installs itself; the sink installed before comes back on destruction.
  MessageBoxSink();
  ~MessageBoxSink() override;
  MessageBoxSink(const MessageBoxSink&) = delete;
  MessageBoxSink& operator=(const MessageBoxSink&) = delete;

  void ShowMessage(const std::string& caption, const std::string& text,
                   MessageKind kind) override;

  // The least width of a box captioned `caption`: the caption in the title
  // font, and room for the window manager's icon and buttons beside it.
  static int CaptionWidth(const QString& caption);
  static constexpr int kTitleBarRoom = 120;

 private:
  MessageSink* previous_ = nullptr;
};
