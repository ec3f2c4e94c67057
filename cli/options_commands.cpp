// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli options-show: the cockpit option values of a GP2.EXE, as the
// Cockpit Options dialog's Import reads them.
#include <iostream>

#include "cli/command.h"
#include "options/cockpitoptions.h"
#include "platform/fileio.h"

namespace {

// Reads all the values in one call before printing, so a file that cannot be read gives an error
// and no partial listing. The output is one name and value per line, in a fixed order that ends
// with the RPM values. The registrar below ties the function to its command name during static
// initialisation.
int OptionsShow(const CliArguments& args) {
  CockpitOptions values;
  try {
    values = ReadCockpitOptions(args[0]);
  } catch (const EInOutError& e) {
    return FailOn(args[0], e.what());
  }
  for (int level = 0; level < kAidLevelCount; ++level)
    std::cout << kAidLevelNames[static_cast<std::size_t>(level)] << ' '
              << AidBitText(values.AidMasks[static_cast<std::size_t>(level)]) << '\n';
  std::cout << "Fuel " << FuelStateName(values.Fuel) << '\n';
  for (int row = 1; row <= 4; ++row) std::cout << "RpmLed" << row << ' ' << values.RpmLedCode(row) << '\n';
  for (int led = 1; led <= 4; ++led)
    std::cout << "WarningLed" << led << ' ' << values.WarningLedCode(led) << '\n';
  for (int row = 1; row <= 4; ++row) std::cout << "Rpm" << row << ' ' << values.RpmValue(row) << '\n';
  // Flushing here makes a failed write, such as to a full disk, show in the exit code.
  return std::cout.flush() ? kExitOk : kExitFailure;
}

const CliCommandRegistrar registerOptionsShow({
    "options-show", {{"GP2.EXE", {"exe"}}},
    "Print the cockpit options of GP2.EXE: the aid bit texts of the five levels, the fuel "
    "switch, the eight LED colour codes and the four RPM values.",
    OptionsShow});

}  // namespace
