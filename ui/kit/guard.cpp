// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/guard.h"

#include <QGuiApplication>
#include <exception>

#include "platform/messagesink.h"

namespace {
// Turns an exception that leaves a handler into an error box, and drops a text already shown while
// the innermost OneBoxPerFailure lives. Scopes chain through this pointer, so they must end in
// reverse order.
OneBoxPerFailure* activeScope = nullptr;
}  // namespace

OneBoxPerFailure::OneBoxPerFailure() : outer_(activeScope) { activeScope = this; }

OneBoxPerFailure::~OneBoxPerFailure() { activeScope = outer_; }

void ShowStandardError(const std::string& text) {
  if (activeScope && !activeScope->FirstTime(text)) return;
  Messages().ShowMessage(QGuiApplication::applicationDisplayName().toStdString(), text,
                         MessageKind::Error);
}

void Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ShowStandardError(e.what());
  } catch (...) {
    ShowStandardError("Unknown error");
  }
}
