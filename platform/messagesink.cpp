// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messagesink.h"

#include <iostream>

namespace {

class StdErrSink : public MessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text, MessageKind) override {
    std::cerr << caption << ": " << text << '\n';
  }
};

StdErrSink& DefaultSink() {
  // Built the first time Messages finds no sink installed.
  static StdErrSink sink;
  return sink;
}

// Not owned: a sink must stay alive while installed, so MessageBoxSink puts the previous one back
// in its destructor.
MessageSink* current = nullptr;

}  // namespace

MessageSink& Messages() { return current ? *current : DefaultSink(); }

MessageSink* SetMessageSink(MessageSink* sink) {
  MessageSink* previous = current;
  current = sink;
  return previous;
}
