// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared set-up of the shell's window tests: a private LCD.INI folder,
// recorded message boxes, scripted file dialogs and the application title.
#include <QApplication>
#include <gtest/gtest.h>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "ui/kit/filedialogs.h"
#include "tests/support/testenv.h"

// Answers file dialogs from a list; nothing left means "cancelled".
class ScriptedDialogs : public FileDialogProvider {
 public:
  ScriptedDialogs() { previous_ = SetFileDialogProvider(this); }
  ~ScriptedDialogs() override { SetFileDialogProvider(previous_); }
  std::optional<std::string> Choose(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<FileDialogRequest> requests;

 private:
  FileDialogProvider* previous_ = nullptr;
};

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() { QApplication::setApplicationName("Velmora Professional"); }

  void WriteIni(const std::string& text) { WriteText(iniDir.iniPath(), text); }
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& def = "<absent>") const {
    return IniFile().ReadString(section, key, def);
  }
  // LCD.INI as a folder: every write is refused, also for root.
  void MakeIniUnwritable() { std::filesystem::create_directory(iniDir.iniPath()); }

  ScopedIniDir iniDir;
  RecordingSink sink;
  ScriptedDialogs dialogs;
};
