// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/gamestart.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace {

bool Executable(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

bool ProgramExists(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return Executable(program);
  const char* pathEnv = std::getenv("PATH");
  const std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string folder = path.substr(start, end - start);
    if (Executable(folder.empty() ? program : folder + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

GameStart PlanGameStart(const std::string& gp2, const std::string& dosbox) {
  GameStart start;
  start.folder = FolderPart(gp2);
  // A file that cannot be read is started as it is: the launcher reports it.
  if (!BeginsWithDosSignature(gp2)) {
    start.program = gp2;
    return start;
  }
  start.program = dosbox.empty() ? "dosbox" : dosbox;
  if (!ProgramExists(start.program)) {
    start.dosboxMissing = true;
    return start;
  }
  // DOSBox is given the game's full name: it mounts that folder as its
  // drive C: and runs the game there. The launcher's folder change comes
  // after this name is made absolute.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(gp2, ec);
  start.params = {ec ? gp2 : full.lexically_normal().string()};
  return start;
}
