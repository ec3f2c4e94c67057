// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/command.h"
#include "platform/fileio.h"
#include "platform/system.h"

namespace {

std::vector<CliCommand>& Registry() {
  static std::vector<CliCommand> commands;
  return commands;
}

void PrintUsage(std::ostream& out) {
  out << "Usage: velmora-cli COMMAND [ARGUMENTS]\n\n"
         "Batch tool for GP2 cockpit masks, options and pictures.\n\nCommands:\n";
  std::vector<CliCommand> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(),
            [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
  for (const CliCommand& c : sorted)
    out << "  " << c.name << ' ' << c.arguments << "\n      " << c.summary << '\n';
  out << "\nExit status: 0 success, 1 failure (reason on standard error), 2 usage error.\n";
}

// Output that never arrived is a failure: a full disk or a reader that went
// away must not look like success to the script that asked for it.
int CheckedOutput(int status) {
  errno = 0;
  std::cout.flush();  // the streams are in step with stdio: this flushes stdout
  const int err = errno;
  if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::cerr << "velmora-cli: unable to write to standard output";
  if (err != 0) std::cerr << ": " << std::strerror(err);
  std::cerr << '\n';
  return kExitFailure;
}

}  // namespace

const std::vector<CliCommand>& CliCommands() { return Registry(); }

CliCommandRegistrar::CliCommandRegistrar(CliCommand command) {
  Registry().push_back(std::move(command));
}

int main(int argc, char** argv) {
  ReportBrokenPipesAsWriteErrors();
  FailWritesPastTheFileSizeLimit();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(std::cout);
    return CheckedOutput(kExitOk);
  }
  for (const CliCommand& c : Registry()) {
    if (c.name != args[0]) continue;
    // The command's switches may stand anywhere; they are handed on after
    // the positional arguments.
    std::vector<std::string> rest, switches;
    for (auto a = args.begin() + 1; a != args.end(); ++a)
      (std::find(c.flags.begin(), c.flags.end(), *a) != c.flags.end() ? switches : rest).push_back(*a);
    if (rest.size() != c.argumentCount) {
      std::cerr << "Usage: velmora-cli " << c.name << ' ' << c.arguments << '\n';
      return kExitUsage;
    }
    rest.insert(rest.end(), switches.begin(), switches.end());
    try {
      return CheckedOutput(c.run(rest));
    } catch (const std::exception& e) {
      std::cerr << e.what() << '\n';
      return kExitFailure;
    }
  }
  std::cerr << "velmora-cli: unknown command '" << args[0] << "'\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}
