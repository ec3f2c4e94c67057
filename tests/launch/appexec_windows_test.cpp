// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher on Windows: CreateProcessW, each argument quoted so that the
// program reads back exactly what it was given. Built for Windows only.
#include <gtest/gtest.h>

#include <filesystem>

#include "launch/appexec.h"
#include "platform/system.h"
#include "tests/support/testenv.h"

namespace {

// velmora-cli.exe writes the demo picture under the very name it receives:
// a name with blanks, two in a row, and a non-ASCII letter shows any
// argument split or mangled on the way.
TEST(AppExecWindows, EveryArgumentArrivesWhole) {
  TempDir dir;
  const std::string name = dir.file("Bild mit  Leerzeichen ä.pcx");
  TAppExec exec;
  exec.SetChangeDir(false);
  exec.SetWait(true);
  exec.SetExeName(VELMORA_CLI);
  exec.SetExeParams({"demo-cockpit", name});
  exec.Execute();
  EXPECT_EQ(exec.ErrNo(), 0u);
  EXPECT_EQ(KindOf(name), FileKind::Regular);
}

TEST(AppExecWindows, TheExitCodeAndAMissingProgram) {
  TAppExec exec;
  exec.SetChangeDir(false);
  exec.SetWait(true);
  exec.SetExeName(VELMORA_CLI);
  exec.SetExeParams({"no-such-command"});
  exec.Execute();
  EXPECT_EQ(exec.ErrNo(), 2u);  // velmora-cli's usage error

  TempDir dir;
  TAppExec missing;
  missing.SetChangeDir(false);
  missing.SetExeName(dir.file("missing.exe"));
  EXPECT_THROW(missing.Execute(), EAppExecWinExec);
  EXPECT_EQ(missing.ErrorText(), "Error : File not found");
}

}  // namespace
