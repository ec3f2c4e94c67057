// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs test code where file permissions really apply. Root ignores permission
// bits, so a root test run forks and drops to the unprivileged user "nobody"
// (uid and gid 65534) first.
#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>

// Returns body's result (0..253); -1 when body gave a negative result, -2
// when the child could not be run or did not end normally.
inline int RunAsNobody(const std::function<int()>& body) {
#ifdef _WIN32
  // No root here: the read-only mark applies to everybody.
  const int result = body();
  return result < 0 ? -1 : result;
#else
  if (::geteuid() != 0) {
    const int result = body();
    return result < 0 ? -1 : result;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
    const int result = body();
    ::_exit(result < 0 ? 254 : result);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
  const int code = WEXITSTATUS(status);
  if (code == 255) return -2;
  return code == 254 ? -1 : code;
#endif
}

// Makes `file` read-only and runs `body` where it really cannot be opened for
// writing; the folder is opened up so that "nobody" can reach (and, with
// `folderWritable`, create files in) it. Returns body's result, or -1 when
// the file could still be opened for writing (the test would prove nothing).
inline int RunWithoutWriteAccess(const std::string& file, bool folderWritable,
                                 const std::function<int()>& body) {
  namespace fs = std::filesystem;
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path folder = fs::path(file).parent_path();
  fs::permissions(folder, folderWritable ? fs::perms::all
                                         : fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
  return RunAsNobody([&]() -> int {
#ifdef _WIN32
    if (::_access(file.c_str(), 2) == 0) return -1;
#else
    if (::access(file.c_str(), W_OK) == 0) return -1;
#endif
    return body();
  });
}
