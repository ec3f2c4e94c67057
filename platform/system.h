// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operating-system services the core needs beyond byte files: what a
// name is, the environment, the current folder, and starting programs. One
// header, one implementation per system (system_posix.cpp,
// system_windows.cpp); nothing outside platform/ calls the system directly.
//
// Names are UTF-8 everywhere in the program; the Windows implementation turns
// them into UTF-16 at the system calls.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class FileKind { Missing, Regular, Folder, Other };

// What `path` names, following symlinks. Missing also when a folder on the
// way is missing or is not a folder; Other for a device, a FIFO, a socket,
// or a name that cannot be looked at.
FileKind KindOf(const std::string& path);

// A regular file this user may run.
bool IsExecutableFile(const std::string& path);

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

// Sets an environment variable of this process (and of the programs it
// starts from now on).
void SetEnvironmentValue(const std::string& name, const std::string& value);

// Makes `folder` the current folder; false with the system's reason in `why`.
bool ChangeCurrentFolder(const std::string& folder, std::string& why);

// The current folder, without a trailing separator; empty if unknown.
std::string CurrentFolderPath();

// `path` made absolute against the current folder and normalised ("a/./b",
// "a/x/../b" become "a/b"); unchanged when that cannot be done.
std::string AbsolutePath(const std::string& path);

// The program's arguments, argv[0] first, in UTF-8. Windows hands argv over
// in its ANSI code page, which cannot hold every name; there they are taken
// from the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The files a program name stands for, in the order the system's own search
// tries them: the name itself when it names a folder, else each folder of
// PATH in turn.
std::vector<std::string> ProgramCandidates(const std::string& program);

// A write into a pipe whose reader has gone then fails with an error that is
// reported, instead of ending the program silently halfway (SIGPIPE).
void ReportBrokenPipesAsWriteErrors();

// ---- Files and folders --------------------------------------------------

// The separator of folders in this system's names.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// "/x" here, "C:\x", "\\server\share" or "\x" on Windows.
bool IsAbsolutePath(const std::string& path);

// True when something has this name, a symlink leading nowhere included.
bool NameExists(const std::string& path);

// The names in `folder` (the current folder when empty), "." and ".."
// left out, in the order the system lists them; empty if it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// Makes `folder` and every missing folder above it; false if one cannot be.
bool MakeFolders(const std::string& folder);

// Where a user's settings live when nothing else is said:
// $XDG_CONFIG_HOME/velmora, ~/.config/velmora, or %APPDATA%\Velmora.
std::string UserSettingsFolder();

// The running program's own file.
std::string ProgramFile();

enum class TextFileRead { Read, Absent, Unreadable };

// The whole of a small file. Opening never blocks, and anything but a
// regular file (a FIFO, a device, a folder) counts as unreadable.
TextFileRead ReadTextFile(const std::string& path, std::string& text);

// An advisory lock for one access to a shared file such as LCD.INI:
// exclusive around each read-modify-write, so two programs writing at once
// keep each other's keys; shared around each read, so no reader sees a file
// half rewritten in place. It is taken on FILE.lock beside the file: a lock
// on the file itself would go with the old file when a write renames a new
// one over it. Where the folder takes no lock file it takes no temporary
// either, so the file is rewritten in place and the file itself serves. A
// reader never creates the lock file. The lock file's name is never
// followed: a link there, dangling, would make an empty file wherever it
// points; the file itself serves then too. Without any of them the access
// goes unlocked.
class FileLock {
 public:
  enum class Kind { Shared, Exclusive };
  FileLock(const std::string& path, Kind kind);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  std::intptr_t handle_ = -1;
};

// ---- Starting programs ----------------------------------------------------

enum class ProcessPriority { Inherit, High, Idle, Realtime };

// A started program. `error` is 0 on success, else the system's code for the
// failed start (errno, or GetLastError on Windows).
struct StartedProcess {
  std::intptr_t handle = 0;  // the process, when kept as a child; else 0
  int error = 0;
};

// Starts `program` with `params`, each reaching it as one argument exactly as
// given: nothing is split at blanks, no shell sees them. Without
// `keepAsChild` the program is detached and nobody needs to wait for it.
StartedProcess StartProgram(const std::string& program, const std::vector<std::string>& params,
                            bool keepAsChild, ProcessPriority priority);

enum class ProcessState { Running, Exited, Failed };

// Looks once, without blocking, at a program kept as a child. Exited puts its
// exit code in `code` (128 + the signal for one ended by a signal) and
// releases the handle; Failed puts the system's code there.
ProcessState PollProgram(std::intptr_t handle, std::uint32_t& code);

// The launcher's message-table code for the system's code of a failed start
// of `program`: 2 file not found, 3 path not found, 5 access denied,
// 8 not enough memory, 11 not a program this system can start; any other
// code is passed on as it is.
std::uint32_t StartErrorCode(int error, const std::string& program);

// ---- Memory ---------------------------------------------------------------

// Filling a fresh block of tens of megabytes costs more in page faults than
// in decoding (a 4000 x 3000 picture at 24 bits took 23 ms, 11 ms with huge
// pages). Over the block's 2 MB-aligned interior the system is asked for
// huge pages, 512 times fewer faults. Only a hint: where it is unknown or
// refused nothing changes, and a block under 4 MB has no such interior.
void PreferHugePages(void* data, std::size_t size);
