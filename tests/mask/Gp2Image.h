#pragma once
// Test fixtures for the mask transfers: a GP2.EXE image (a zero-filled
// buffer of the game's size with values poked at their offsets) and a way to
// run code where a file cannot be opened for writing.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

inline constexpr std::size_t kGp2ImageSize = 1500000;

struct Gp2Image {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kGp2ImageSize, 0);

  void Byte(std::uint32_t offset, std::uint8_t value) { bytes.at(offset) = value; }
  void Word(std::uint32_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
  }
  std::uint16_t WordAt(std::uint32_t offset) const {
    return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
  }
};

// Makes `file` read-only and runs `body` where it really cannot be opened for
// writing. Root ignores permission bits, so a root test run forks and drops
// to the unprivileged user "nobody" first; the folder is opened up so that
// user can reach (and, with `folderWritable`, create files in) it. Returns
// body's result, or -1 when the file could still be opened for writing (the
// test would prove nothing).
inline int RunWithoutWriteAccess(const std::string& file, bool folderWritable,
                                 const std::function<int()>& body) {
  namespace fs = std::filesystem;
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path folder = fs::path(file).parent_path();
  fs::permissions(folder, folderWritable ? fs::perms::all
                                         : fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
  auto guarded = [&]() -> int {
    if (::access(file.c_str(), W_OK) == 0) return -1;
    return body();
  };
  if (::geteuid() != 0) return guarded();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
    const int result = guarded();
    ::_exit(result < 0 ? 254 : result);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
  const int code = WEXITSTATUS(status);
  return code == 254 ? -1 : code;
}
