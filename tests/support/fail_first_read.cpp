// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into velmora-cli with LD_PRELOAD: the first read(2) of a file whose
// name ends in $VELMORA_FAIL_READ_OF fails with EIO; every later read
// passes. It shows what a command does when a disk answers once wrongly.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool NamesTheFile(int fd) {
  const char* wanted = std::getenv("VELMORA_FAIL_READ_OF");
  if (!wanted || !*wanted) return false;
  char name[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), name, sizeof name - 1);
  if (n <= 0) return false;
  const std::size_t length = std::size_t(n), tail = std::strlen(wanted);
  return length >= tail && std::memcmp(name + length - tail, wanted, tail) == 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
  static bool failed = false;
  if (!failed && NamesTheFile(fd)) {
    failed = true;
    errno = EIO;
    return -1;
  }
  return real(fd, buffer, size);
}
