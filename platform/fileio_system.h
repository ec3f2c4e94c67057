// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the file rules every system shares (fileio.cpp) and each system's
// own calls (fileio_posix.cpp, fileio_windows.cpp). Not for use outside
// platform/.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fileio.h"

// True, with errno set to the hook's value, when a test has made this step
// fail.
bool Injected(WriteStep step);

// The executable, open and exclusively locked from the read of its bytes to
// the replace, so that a second patch waits.
class LockedExecutable {
 public:
  explicit LockedExecutable(const std::string& path);
  ~LockedExecutable();
  LockedExecutable(const LockedExecutable&) = delete;
  LockedExecutable& operator=(const LockedExecutable&) = delete;

  std::uint64_t Size() const;
  std::vector<std::uint8_t> ReadAll() const;

  // Makes the backup of the executable (read as `image`) unless a file of
  // the backup's name exists: the user's own earlier copy counts when
  // CheckExistingBackup passes it, and a backup is never replaced. The copy
  // has the original's bytes, times and attributes, and appears under its
  // name only when complete. Throws EPatchRefused.
  void MakeBackupOnce(const std::vector<std::uint8_t>& image) const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// Writes every byte to standard output; throws EInOutError.
void WriteStandardOutput(const void* data, std::size_t count);

// Refuses the patch (EPatchRefused) when the existing backup of `exe`, of
// `exeSize` bytes, cannot be a copy of it: the original would never be saved.
void CheckExistingBackup(const std::string& exe, std::uint64_t exeSize);
