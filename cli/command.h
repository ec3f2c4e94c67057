// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velmora-cli's commands. Each unit registers its own with a static
// CliCommandRegistrar, so adding a command touches only its unit.
#include <string>
#include <vector>

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CliCommand {
  std::string name;
  std::string arguments;  // e.g. "GP2.EXE OUT.LCD"
  std::string summary;
  std::size_t argumentCount;
  // Receives the positional arguments, then those of `flags` that were given.
  int (*run)(const std::vector<std::string>& args);
  std::vector<std::string> flags = {};  // optional switches, e.g. "--no-limit"
};

const std::vector<CliCommand>& CliCommands();

struct CliCommandRegistrar {
  explicit CliCommandRegistrar(CliCommand command);
};
