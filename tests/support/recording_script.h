// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny program the launch tests start: a shell script that records its
// working folder, niceness, session and arguments, then ends with a given
// code. The record is renamed into place only when complete.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/testenv.h"

class RecordingScript {
 public:
  // In a folder of its own; `pause` is a sleep(1) argument run before the record.
  explicit RecordingScript(int exitCode = 0, const char* pause = nullptr)
      : own_(std::make_unique<TempDir>()) {
    Write(own_->path().string(), exitCode, pause);
  }
  // As record.sh in `folder`, for tests that care where the program lies.
  explicit RecordingScript(const std::string& folder) { Write(folder, 0, nullptr); }

  const std::string& path() const { return script_; }
  // The script's own folder (the first constructor only).
  const TempDir& dir() const { return *own_; }
  bool recorded() const { return std::filesystem::exists(record_); }

  // The record's lines, once the script has written them; a generous bound,
  // never a measured time.
  std::vector<std::string> WaitForRecord() const {
    for (int i = 0; i < 2000 && !recorded(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::string line;
    for (char c : ReadText(record_)) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }
  // "cwd", "nice", "sid" or "argc" as recorded.
  std::string Value(const std::string& key) const {
    for (const std::string& line : WaitForRecord())
      if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "<missing " + key + ">";
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> args;
    for (const std::string& line : WaitForRecord())
      if (line.rfind("arg=", 0) == 0) args.push_back(line.substr(4));
    return args;
  }

 private:
  void Write(const std::string& folder, int exitCode, const char* pause) {
    script_ = folder + "/record.sh";
    record_ = folder + "/record.txt";
    std::string text = "#!/bin/sh\n";
    if (pause) text += std::string("sleep ") + pause + "\n";
    text += "{ echo \"cwd=$(pwd -P)\"; echo \"nice=$(nice)\";"
            " echo \"sid=$(cut -d' ' -f6 /proc/$$/stat)\"; echo \"argc=$#\";"
            " for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; } > '" +
            record_ + ".part'\nmv '" + record_ + ".part' '" + record_ + "'\nexit " +
            std::to_string(exitCode) + "\n";
    WriteText(script_, text);
    ::chmod(script_.c_str(), 0755);
  }

  std::unique_ptr<TempDir> own_;
  std::string script_, record_;
};
