// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <climits>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/paths.h"

extern char** environ;

// EACCES on a folder along the way gives Other, so a missing name stays distinct from one that
// could not be examined.
FileKind KindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  return FileKind::Other;
}

bool IsExecutableFile(const std::string& path) {
  // access() with X_OK also succeeds for a folder that may be searched, so the kind is tested
  // first.
  return KindOf(path) == FileKind::Regular && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

// An ignored signal stays ignored across exec, so ExecChild has to put SIGPIPE back to its default
// for started programs.
void ReportBrokenPipesAsWriteErrors() { std::signal(SIGPIPE, SIG_IGN); }

bool ChangeCurrentFolder(const std::string& folder, std::string& why) {
  if (::chdir(folder.c_str()) == 0) return true;
  why = std::strerror(errno);
  return false;
}

std::string CurrentFolderPath() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  // The clean-up is purely textual: "a/link/../b" becomes "a/b" even where link leads to another
  // folder.
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> ProgramCandidates(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return {program};
  const char* pathEnv = std::getenv("PATH");
  const std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> files;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find(':', start);
    std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry stands for the current folder, hence the bare name: PATH "/bin::/opt" and
    // program "x" give "/bin/x", "x" and "/opt/x".
    files.push_back(folder.empty() ? program : folder + "/" + program);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return files;
}

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool NameExists(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself: for a dangling one this is true while KindOf says Missing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool MakeFolders(const std::string& folder) {
  std::string partial;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    partial += folder[i];
    // "/a/b" makes "/a/" and then "/a/b"; the lone root is skipped. EEXIST is accepted, or the
    // first folder already there would stop the walk.
    if ((folder[i] == '/' || i + 1 == folder.size()) && partial != "/") {
      if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

std::string UserSettingsFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/velmora";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/velmora";
  return ".";
}

std::string ProgramFile() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

TextFileRead ReadTextFile(const std::string& path, std::string& text) {
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer. The kind is checked afterwards on
  // the descriptor, so the file examined is the very one read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? TextFileRead::Absent : TextFileRead::Unreadable;
  struct stat st {};
  TextFileRead result = TextFileRead::Read;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = TextFileRead::Unreadable;
  } else {
    char buffer[8192];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) result = TextFileRead::Unreadable;
      if (got <= 0) break;
      // Text the caller already had stays in front, and after a read error the part read so far
      // remains in it.
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return result;
}

FileLock::FileLock(const std::string& path, Kind kind) {
  const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const std::string lockPath = path + ".lock";
  int fd = -1;
  if (kind == Kind::Exclusive) fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | flags, 0666);
  // flock needs no write access, so a lock file that can only be read still serves a writer.
  if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | flags);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | flags);
  // Stored before the check below, so the destructor closes the descriptor even when no lock is
  // taken.
  handle_ = fd;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;  // unlocked
  // Without LOCK_NB this waits until the other holder lets go; O_NONBLOCK above does not change
  // that. A signal only restarts the wait.
  while (::flock(fd, kind == Kind::Shared ? LOCK_SH : LOCK_EX) != 0 && errno == EINTR) {
  }
}

FileLock::~FileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing lets go of the lock
}

namespace {

constexpr int kStartFailed = 127;

// What a failed start of one attempt tells about the next candidate: the
// same rule as the shell's own search of PATH.
bool TryNextCandidate(int err) {
  return err == ENOENT || err == ENOTDIR || err == EACCES || err == ESTALE || err == ENODEV ||
         err == ETIMEDOUT;
}

int Niceness(ProcessPriority priority) {
  switch (priority) {
    case ProcessPriority::High: return -10;
    case ProcessPriority::Idle: return 19;
    case ProcessPriority::Realtime: return -20;
    case ProcessPriority::Inherit: break;
  }
  return 0;
}

// An int is far below PIPE_BUF, so the write is atomic and the parent reads a whole errno or none.
void WriteErrno(int fd, int err) {
  ssize_t n;
  do n = ::write(fd, &err, sizeof err);
  while (n < 0 && errno == EINTR);
}

// Runs in the child between fork and exec, so only async-signal-safe calls.
[[noreturn]] void ExecChild(int reportFd, bool detach, ProcessPriority priority,
                            const std::vector<const char*>& files, char* const* argv) {
  // The signal mask and ignored signals pass through exec; without this reset the program would
  // start with Velmora's.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);

  // A session of its own: no controlling terminal, no hang-up when
  // Velmora's terminal goes, and not in Velmora's process group.
  ::setsid();
  if (detach) {
    // The middle process ends at once and is reaped by Velmora; the program
    // itself becomes a child of init, which reaps it in turn.
    const pid_t pid = ::fork();
    if (pid < 0) {
      WriteErrno(reportFd, errno);
      ::_exit(kStartFailed);
    }
    if (pid > 0) ::_exit(0);
  }
  // Refused: the program keeps the niceness it inherited.
  if (priority != ProcessPriority::Inherit) ::setpriority(PRIO_PROCESS, 0, Niceness(priority));
  // No descriptor of Velmora's reaches the program.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    // The fallback where close_range is refused. Descriptors are marked, not closed, because
    // reportFd must still carry an errno if exec fails; it has close-on-exec from pipe2 already.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != reportFd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }

  int err = ENOENT;
  bool sawAccess = false;
  for (const char* file : files) {
    ::execve(file, argv, environ);
    err = errno;
    if (err == EACCES) sawAccess = true;
    if (!TryNextCandidate(err)) break;
  }
  // EACCES in one folder followed by ENOENT in the last reports EACCES, since a program found but
  // refused says more than a miss. An error that ended the search, such as ENOEXEC, stays as it
  // is.
  if (sawAccess && TryNextCandidate(err)) err = EACCES;
  WriteErrno(reportFd, err);
  ::_exit(kStartFailed);
}

}  // namespace

// The child reports over a pipe, so a failed exec reaches the caller as its exact errno and not
// just as exit code 127. The call blocks until the exec has succeeded or failed, not until the
// program ends.
StartedProcess StartProgram(const std::string& program, const std::vector<std::string>& params,
                            bool keepAsChild, ProcessPriority priority) {
  const bool detach = !keepAsChild;
  // Everything the child needs is built here, before the fork.
  const std::vector<std::string> candidates = ProgramCandidates(program);
  // This array and argv only point into candidates, program and params, which must stay unchanged
  // until the fork. argv[0] is the name as given, not the candidate that was found.
  std::vector<const char*> files;
  for (const std::string& c : candidates) files.push_back(c.c_str());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& p : params) argv.push_back(const_cast<char*>(p.c_str()));
  argv.push_back(nullptr);

  int report[2];
  // Close-on-exec is set in the same call, so a fork in another thread cannot carry the write end
  // into its program and hold back the end of file.
  if (::pipe2(report, O_CLOEXEC) != 0) return {0, errno};
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {0, err};
  }
  if (pid == 0) {
    ::close(report[0]);
    ExecChild(report[1], detach, priority, files, argv.data());
  }
  ::close(report[1]);

  // End of file without a word: the program's exec succeeded and closed the
  // report pipe. A word: the exact errno of the failed start.
  int err = 0;
  ssize_t n;
  do n = ::read(report[0], &err, sizeof err);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n != static_cast<ssize_t>(sizeof err)) err = 0;

  // This reaps the middle process of a detached start, or the child whose start failed. A child
  // kept and running is left for PollProgram to reap.
  if (detach || err != 0) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (err != 0) return {0, err};
  return {detach ? 0 : static_cast<std::intptr_t>(pid), 0};
}

ProcessState PollProgram(std::intptr_t handle, std::uint32_t& code) {
  const pid_t pid = static_cast<pid_t>(handle);
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // Without WUNTRACED only an exit or a fatal signal gets here: exit(3) gives 3, signal 9
      // gives 137. The process is now reaped and its number may be reused, so the handle must not
      // be polled again.
      code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                               : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
      return ProcessState::Exited;
    }
    if (done == 0) return ProcessState::Running;
    if (errno == EINTR) continue;
    code = static_cast<std::uint32_t>(errno);
    return ProcessState::Failed;
  }
}

std::uint32_t StartErrorCode(int error, const std::string& program) {
  switch (error) {
    case ENOENT: {
      // A missing folder is "Path was not found", a missing file in a folder
      // that is there "File not found".
      const std::string folder = NativeFolderPart(program);
      if (!folder.empty() && KindOf(folder) != FileKind::Folder) return 3;
      return 2;
    }
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOEXEC: return 11;
    case ENOMEM: return 8;
    default: return static_cast<std::uint32_t>(error);
  }
}

void PreferHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The start is rounded up and the end down to 2 MiB: a block at 3 MiB of 6 MiB in length is
  // advised from 4 to 8 MiB. Neighbouring memory is never touched.
  const std::uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t to = (start + size) & ~(kHuge - 1);
  // Without this test the unsigned difference would wrap for a block with no whole huge page
  // inside.
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}
