/*
 * Runs an action and turns whatever it throws into one error box; a thrown value that is no
 * std::exception shows as "Unknown error".
 */
#include "platform/qt/guard.h"

#include <QGuiApplication>
#include <exception>

#include "platform/messagesink.h"

void ShowStandardError(const std::string& text) {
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
