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
