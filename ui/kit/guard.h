// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one guard around every command and event handler: whatever escapes a
// handler is shown in the application's standard error box (caption: the
// application title) and the program goes back to its event loop.
#include <functional>
#include <set>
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

// While one lives, the standard error box shows each failure text once. The
// start writes LCD.INI at several steps before any window can be used; one
// unwritable file is one failure, so it is told once. Commands after the
// start tell their failures each time.
class OneBoxPerFailure {
 public:
  OneBoxPerFailure();
  ~OneBoxPerFailure();
  OneBoxPerFailure(const OneBoxPerFailure&) = delete;
  OneBoxPerFailure& operator=(const OneBoxPerFailure&) = delete;

  // False when `text` was shown before while this scope lived.
  bool FirstTime(const std::string& text) { return shown_.insert(text).second; }

 private:
  std::set<std::string> shown_;
  OneBoxPerFailure* outer_ = nullptr;
};
