// SPDX-License-Identifier: GPL-3.0-or-later
// The order in which a save reaches the disk, seen by strace: the temporary
// is synced before it is renamed over the file, and the folder after the
// rename, so a power cut leaves the old file or the new one, never a torn
// or vanished one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "launch/gamestart.h"
#include "mask/lcdinout.h"
#include "tests/cli/cli_run.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

struct SyncCall {
  std::string path;  // the file or folder the synced descriptor stands for
};
struct RenameCall {
  std::string from, to;
};
using Call = std::variant<SyncCall, RenameCall>;

// The fsync and rename calls of a log of `strace -y`, in order.
std::vector<Call> ReadCalls(const std::string& log) {
  static const std::regex sync(R"(^(?:\d+\s+)?fsync\(\d+<([^>]*)>\)\s*=\s*0)");
  static const std::regex rename(R"~(^(?:\d+\s+)?rename\("([^"]*)", "([^"]*)"\)\s*=\s*0)~");
  std::vector<Call> calls;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, sync)) calls.emplace_back(SyncCall{m[1]});
    else if (std::regex_search(line, m, rename)) calls.emplace_back(RenameCall{m[1], m[2]});
  }
  return calls;
}

class Durability : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramExists("strace")) GTEST_SKIP() << "strace is not installed: the order of syncs is not checked";
    WriteBytes(gp2, Gp2Image::Patterned().bytes);
    ASSERT_TRUE(MaskFileSave(lcd, FilledMask(9)));
  }
  // velmora-cli `args` under strace; the calls it made.
  std::vector<Call> Traced(const std::string& args) {
    const std::string log = dir.file("strace.log");
    // LeakSanitizer cannot stop a traced program to look for leaks; a
    // sanitizer build checks for them in every other run of velmora-cli.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    const CliRun run = RunCli("-f -qq -y -e trace=fsync,rename -E " + Quote("ASAN_OPTIONS=" + asanOptions) +
                                  " -o " + Quote(log) + " " + Quote(VELMORA_CLI) + " " + args,
                              dir, "strace");
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadCalls(ReadText(log));
  }
  // The rename onto `target` comes after a sync of the temporary it renames
  // and before a sync of the folder.
  static void ExpectSyncedAround(const std::vector<Call>& calls, const std::string& target) {
    const std::string folder = fs::path(target).parent_path().string();
    std::size_t at = 0;
    while (at < calls.size() &&
           !(std::holds_alternative<RenameCall>(calls[at]) && std::get<RenameCall>(calls[at]).to == target))
      ++at;
    ASSERT_LT(at, calls.size()) << "no rename onto " << target;
    const std::string temporary = std::get<RenameCall>(calls[at]).from;
    EXPECT_EQ(fs::path(temporary).parent_path().string(), folder);
    bool tempSynced = false, folderSynced = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const auto* synced = std::get_if<SyncCall>(&calls[i]);
      if (!synced) continue;
      if (i < at && synced->path == temporary) tempSynced = true;
      if (i > at && synced->path == folder) folderSynced = true;
    }
    EXPECT_TRUE(tempSynced) << "the temporary " << temporary << " is not synced before its rename";
    EXPECT_TRUE(folderSynced) << "the folder " << folder << " is not synced after the rename";
  }

  TempDir dir;
  // strace names a descriptor by its real path.
  const std::string folder = fs::canonical(dir.path()).string();
  const std::string gp2 = folder + "/GP2.EXE", lcd = folder + "/mask.lcd";
};

TEST_F(Durability, ExportGp2SyncsTheTemporaryBeforeTheRenameAndTheFolderAfter) {
  ExpectSyncedAround(Traced("export-gp2 " + Quote(lcd) + " " + Quote(gp2)), gp2);
  // A patch with the backup already there: the same order.
  ExpectSyncedAround(Traced("export-gp2 " + Quote(lcd) + " " + Quote(gp2)), gp2);
}

TEST_F(Durability, AnLcdSaveSyncsTheTemporaryBeforeTheRenameAndTheFolderAfter) {
  const std::string out = folder + "/out.lcd";
  ExpectSyncedAround(Traced("import-gp2 " + Quote(gp2) + " " + Quote(out)), out);
  // Over a file that is there already.
  ExpectSyncedAround(Traced("import-gp2 " + Quote(gp2) + " " + Quote(out) + " --force"), out);
}

}  // namespace
