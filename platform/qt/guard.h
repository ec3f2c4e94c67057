#pragma once
// The one guard around every command and event handler: whatever escapes a
// handler is shown in the application's standard error box (caption: the
// application title) and the program goes back to its event loop.
#include <functional>
#include <string>
#include <utility>

void Guarded(const std::function<void()>& action);

// For connect(): `connect(button, &QPushButton::clicked, this, guarded([this] { ... }));`
template <class F>
auto guarded(F action) {
  return [action = std::move(action)](auto&&...) { Guarded(action); };
}

// The standard error box with `text`, through the message sink.
void ShowStandardError(const std::string& text);
