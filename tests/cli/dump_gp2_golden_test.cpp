// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli dump-gp2 of an image that knows nothing of the mask, against
// the dump committed in tests/fixtures/gp2 (see make_golden.sh there). Any
// change of an offset, a width, the order or a name shows as a line here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"
#include "tests/fixtures/gp2/distinct_gp2.h"
#include "tests/support/testenv.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DumpGp2Golden, EveryValueReadsAsCommitted) {
  TempDir dir;
  WriteBytes(dir.file("GP2.EXE"), DistinctGp2Image());
  const CliRun run = RunCli("dump-gp2 " + Quote(dir.file("GP2.EXE")), dir);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::vector<std::string> golden =
      Lines(ReadText(std::string(VELMORA_FIXTURES) + "/gp2/dump-gp2.golden"));
  const std::vector<std::string> dumped = Lines(run.out);
  ASSERT_EQ(golden.size(), 969u) << "the golden file is missing or cut short";
  EXPECT_EQ(dumped.size(), golden.size());
  int shown = 0;
  for (std::size_t i = 0; i < golden.size() && i < dumped.size(); ++i) {
    if (dumped[i] == golden[i]) continue;
    ADD_FAILURE() << "line " << i + 1 << ": dumped \"" << dumped[i] << "\", committed \"" << golden[i] << "\"";
    if (++shown == 10) break;
  }
}

}  // namespace
