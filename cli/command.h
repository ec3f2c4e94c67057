// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velmora-cli's commands. Each unit registers its own with a static
// CliCommandRegistrar, so adding a command touches only its unit. main.cpp
// does what every command shares: -h/--help, unknown options, "--", the
// argument count, and the form of failure lines.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// A comparison or a check that ran and found something: diff's masks differ,
// check-mask's problems.
inline constexpr int kExitFound = 3;

// A switch a command takes, e.g. {"--force", "save even over ..."}.
struct CliOption {
  std::string name;
  std::string help;
};

// One file argument: its name in the usage line, and the extensions (lower
// case, without the dot) that shell completion offers for it; none: any file.
struct CliFile {
  std::string name;
  std::vector<std::string> extensions = {};
};

// What a command is handed: its file arguments in order, and the switches
// that were given. args[0] is the first file.
struct CliArguments {
  std::vector<std::string> files;
  std::vector<std::string> switches;
  const std::string& operator[](std::size_t i) const { return files[i]; }
  bool Has(std::string_view option) const {
    for (const std::string& s : switches)
      if (s == option) return true;
    return false;
  }
};

struct CliCommand {
  std::string name;
  std::vector<CliFile> files;
  std::string summary;
  int (*run)(const CliArguments& args);
  std::vector<CliOption> options = {};
};

const std::vector<CliCommand>& CliCommands();

struct CliCommandRegistrar {
  explicit CliCommandRegistrar(CliCommand command);
};

// Every failure line: "velmora-cli: FILE: TEXT" on standard error, so a
// script that names three files learns which one failed. Returns kExitFailure.
int FailOn(const std::string& file, const std::string& text);

struct CockpitMask;
// The mask of GP2.EXE (read as "Load Mask from GP2" reads it), of an LCD
// file or of a whole text dump, told apart by content (KindOfMaskFile), or
// false after the failure line.
bool LoadMaskOfAnyKind(const std::string& file, CockpitMask& mask);

// Runs `transfer`, a core operation that reports its own failure through the
// message sink, with that report printed as FailOn(file, ...): the box's line
// break becomes ": ", "File Load Failed: Error: File not found".
bool ReportingOn(const std::string& file, const std::function<bool()>& transfer);
