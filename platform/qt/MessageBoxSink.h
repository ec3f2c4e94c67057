#pragma once
// The message sink of the windows: every message becomes a message box with
// one OK button, waited for before the caller goes on.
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

 private:
  MessageSink* previous_ = nullptr;
};
