// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs velmora-cli as a program and collects its exit status and output.
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "tests/support/testenv.h"

struct CliRun {
  int status = -1;
  std::string out, err;
};

// `s` in single quotes for the shell.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// `args` already quoted where needed; standard error goes through a file in `dir`.
// `program` is the built velmora-cli unless a test runs a copy of it.
inline CliRun RunCli(const std::string& args, const TempDir& dir,
                     const std::string& program = VELMORA_CLI) {
  const std::string errFile = dir.file("stderr.txt");
  const std::string command = Quote(program) + " " + args + " 2>" + Quote(errFile);
  CliRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadText(errFile);
  std::remove(errFile.c_str());
  return run;
}

// Standard error without export-gp2's warning lines: what a mask full of
// problems adds before the one line a test is about.
inline std::string WithoutWarnings(const std::string& err) {
  std::string kept;
  for (std::size_t at = 0; at < err.size();) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string line = err.substr(at, end - at);
    if (line.find(": warning: ") == std::string::npos) kept += line;
    at = end;
  }
  return kept;
}
