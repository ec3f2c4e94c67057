// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/appexec.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/paths.h"

extern char** environ;

namespace {

// The 17 texts of one language: codes 0 to 21 (gaps empty) and the text for
// 32 and above.
struct MessageTable {
  std::array<const char*, TAppExec::kMessageTableSize> codes;
  const char* noError;
};

const MessageTable kEnglish = {
    {
        "System was out of memory, executable file was corrupt, or relocations were invalid",  // 0
        "",                                                                                     // 1
        "Error : File not found",                                                               // 2
        "Path was not found",                                                                   // 3
        "",                                                                                     // 4
        "Attempt was made to dynamically link to a task, or there was a sharing or "
        "network-protection error",  // 5
        "Library required separate data segments for each task",  // 6
        "",                                                        // 7
        "There was insufficient memory to start the application",  // 8
        "",                                                        // 9
        "Windows version was incorrect",                           // 10
        "Executable file was invalid. Either it was not a Windows application or there was an "
        "error in the .EXE image",                                      // 11
        "Application was designed for a different operating system",  // 12
        "Application was designed for MS-DOS 4.0",                      // 13
        "Type of executable file was unknown",                          // 14
        "Attempt was made to load a real-mode application (developed for an earlier version of "
        "Windows)",  // 15
        "Attempt to load second instance of an executable containing multiple data segments not "
        "marked read-only",  // 16
        "",                  // 17
        "",                  // 18
        "Attempt was made to load a compressed executable file. The file must be decompressed "
        "before it can be loaded",  // 19
        "Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this "
        "application was corrupt",                // 20
        "Application requires 32-bit extensions",  // 21
    },
    "No error",
};

// One table for every launcher: the language set last wins.
const MessageTable* g_messages = &kEnglish;

const MessageTable& TableFor(TLangType) {
  // French and Italian are not carried; they read as English.
  return kEnglish;
}

constexpr int kStartFailed = 127;
// What ErrNo reads while the waited-for program still runs.
constexpr std::uint32_t kStillActive = 259;

// What a failed start of one attempt tells about the next candidate: the
// same rule as the shell's own search of PATH.
bool TryNextCandidate(int err) {
  return err == ENOENT || err == ENOTDIR || err == EACCES || err == ESTALE || err == ENODEV ||
         err == ETIMEDOUT;
}

// The files a program name stands for: itself when it holds a '/', else each
// folder of PATH in turn.
std::vector<std::string> Candidates(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return {program};
  const char* pathEnv = std::getenv("PATH");
  const std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> files;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find(':', start);
    std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    files.push_back(folder.empty() ? program : folder + "/" + program);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return files;
}

void WriteErrno(int fd, int err) {
  ssize_t n;
  do n = ::write(fd, &err, sizeof err);
  while (n < 0 && errno == EINTR);
}

// Runs in the child between fork and exec, so only async-signal-safe calls.
[[noreturn]] void ExecChild(int reportFd, bool detach, bool setNice, int nice,
                            const std::vector<const char*>& files, char* const* argv) {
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
  if (setNice) ::setpriority(PRIO_PROCESS, 0, nice);  // refused: keep the inherited one
  // No descriptor of Velmora's reaches the program.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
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
  if (sawAccess && TryNextCandidate(err)) err = EACCES;
  WriteErrno(reportFd, err);
  ::_exit(kStartFailed);
}

struct Started {
  pid_t pid = -1;  // the program's own process when it was not detached
  int err = 0;
};

Started Spawn(const std::string& program, const std::vector<std::string>& params, bool detach,
              bool setNice, int nice) {
  // Everything the child needs is built here, before the fork.
  const std::vector<std::string> candidates = Candidates(program);
  std::vector<const char*> files;
  for (const std::string& c : candidates) files.push_back(c.c_str());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& p : params) argv.push_back(const_cast<char*>(p.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {-1, errno};
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {-1, err};
  }
  if (pid == 0) {
    ::close(report[0]);
    ExecChild(report[1], detach, setNice, nice, files, argv.data());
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

  if (detach || err != 0) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (err != 0) return {-1, err};
  return {detach ? -1 : pid, 0};
}

}  // namespace

TAppExec::TAppExec() { SetLangType(ltFrench); }

void TAppExec::SetExePath(const std::string& value) {
  if (value == exePath_) return;
  exePath_ = value;
  const bool driveRoot = exePath_.size() == 3 && exePath_[1] == ':' && exePath_[2] == '\\';
  if (!exePath_.empty() && exePath_.back() == '\\' && exePath_ != "\\" && !driveRoot)
    exePath_.pop_back();
}

void TAppExec::SetLangType(TLangType value) {
  langType_ = value;
  g_messages = &TableFor(value);
}

void TAppExec::SetWindowState(TWindowState value) {
  if (value == windowState_) return;
  windowState_ = value;
  switch (value) {
    case wsNormal: showCommand_ = 1; break;
    case wsMinimized: showCommand_ = 2; break;
    case wsMaximized: showCommand_ = 3; break;
  }
}

void TAppExec::Clear() {
  errNo_ = 0;
  exeName_.clear();
  exePath_.clear();
  exeParams_.clear();
}

std::string TAppExec::ErrorText() const { return ErrorText(errNo_); }

std::string TAppExec::ErrorText(std::uint32_t errNo) {
  if (errNo < g_messages->codes.size()) return g_messages->codes[errNo];
  if (errNo >= kNoError && errNo <= 2147483647u) return g_messages->noError;
  return "";
}

int TAppExec::Niceness(TPriorClass value) {
  switch (value) {
    case pcHigh: return -10;
    case pcIdle: return 19;
    case pcRealtime: return -20;
    case pcNormal: break;
  }
  return 0;
}

std::uint32_t TAppExec::ErrorCodeFromErrno(int err, const std::string& program) {
  switch (err) {
    case ENOENT: {
      // A missing folder is "Path was not found", a missing file in a folder
      // that is there "File not found".
      const std::string folder = NativeFolderPart(program);
      struct stat st {};
      if (!folder.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return kPathNotFound;
      return kFileNotFound;
    }
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM: return kSharingError;
    case ENOEXEC: return kInvalidExecutable;
    case ENOMEM: return kNoMemoryToStart;
    default: return static_cast<std::uint32_t>(err);
  }
}

void TAppExec::Pump() {
  if (pump_) pump_();
}

void TAppExec::Execute() {
  const bool setNice = priorityClass_ != pcNormal;
  const int nice = Niceness(priorityClass_);
  const std::string& program = exeName_;

  if (changeDir_ && !exePath_.empty()) {
    // Kept after the start: the program's folder stays Velmora's current one.
    if (::chdir(exePath_.c_str()) != 0) throw EAppExecChDir(std::strerror(errno));
  }

  errNo_ = 0;
  // Without a wait nobody would reap the program, so it is detached and left
  // to init; with a wait it stays our child so its exit code can be read.
  const Started started = Spawn(program, exeParams_, !wait_, setNice, nice);
  if (started.err != 0) {
    errNo_ = ErrorCodeFromErrno(started.err, program);
    throw EAppExecWinExec(ErrorText());
  }
  if (!wait_) return;

  Pump();
  errNo_ = 0;
  process_ = started.pid;
  Pump();
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(started.pid, &status, WNOHANG);
    if (done == started.pid) {
      errNo_ = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                                 : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
      break;
    }
    if (done < 0) {
      if (errno == EINTR) continue;
      errNo_ = static_cast<std::uint32_t>(errno);
      Pump();
      throw EAppExecWinExec(ErrorText());
    }
    errNo_ = kStillActive;
    Pump();
  }
  Pump();
}
