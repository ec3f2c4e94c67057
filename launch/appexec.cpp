// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/appexec.h"

#include <array>

#include "platform/system.h"

namespace {

// The 17 texts of one language: codes 0 to 21 (gaps empty) and the text for
// 32 and above.
struct MessageTable {
  // The error code is the index, so inserting or dropping an entry would shift the meaning of each
  // text after it. A gap has to stay as an empty string to hold its place.
  std::array<const char*, TAppExec::kMessageTableSize> codes;
  const char* noError;
};

// Neighbouring literals with no comma between them join into one entry, as in 5 and 11; a comma
// put there would move the later codes up by one.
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

// The table returned must outlive the call, because SetLangType keeps its address in g_messages.
const MessageTable& TableFor(TLangType) {
  // French and Italian are not carried; they read as English.
  return kEnglish;
}

// What ErrNo reads while the waited-for program still runs.
constexpr std::uint32_t kStillActive = 259;

// Normal does not ask for a normal priority: it leaves the program with the inherited one, as does
// a value outside the enumeration.
ProcessPriority PriorityOf(TPriorClass value) {
  switch (value) {
    case pcHigh: return ProcessPriority::High;
    case pcIdle: return ProcessPriority::Idle;
    case pcRealtime: return ProcessPriority::Realtime;
    case pcNormal: break;
  }
  return ProcessPriority::Inherit;
}

}  // namespace

// Constructing a launcher also sets the shared table, so it takes part in "the last set wins" just
// like a later SetLangType call.
TAppExec::TAppExec() { SetLangType(ltFrench); }

// "c:\gp2\" is stored as "c:\gp2", while "c:\gp2\\" keeps one of its two backslashes. A trailing
// '/' is not touched.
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

// The early return relies on the initial pair, wsNormal with show command 1, already agreeing.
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

// Codes 22 to 31 and those above 2147483647 give an empty text, as the gaps in the table do. The
// 259 of a running program reads "No error".
std::string TAppExec::ErrorText(std::uint32_t errNo) {
  if (errNo < g_messages->codes.size()) return g_messages->codes[errNo];
  if (errNo >= kNoError && errNo <= 2147483647u) return g_messages->noError;
  return "";
}

void TAppExec::Pump() {
  if (pump_) pump_();
}

void TAppExec::Execute() {
  const std::string& program = exeName_;

  // The folder must change before the start, so that the program begins in it. A failure here
  // throws before errNo_ is reset, so ErrNo still holds its earlier value.
  if (changeDir_ && !exePath_.empty()) {
    // Kept after the start: the program's folder stays Velmora's current one.
    std::string why;
    if (!ChangeCurrentFolder(exePath_, why)) throw EAppExecChDir(why);
  }

  errNo_ = 0;
  // Without a wait nobody would reap the program, so it is detached; with a
  // wait it stays our child so its exit code can be read.
  const StartedProcess started = StartProgram(program, exeParams_, wait_, PriorityOf(priorityClass_));
  if (started.error != 0) {
    // The code is stored first because ErrorText() looks up errNo_, and the table knows its own
    // codes rather than the system's.
    errNo_ = StartErrorCode(started.error, program);
    throw EAppExecWinExec(ErrorText());
  }
  // Without a wait, ErrNo is left at 0 and ProcessHandle() keeps the value of an earlier wait.
  if (!wait_) return;

  // This first call still sees the previous ProcessHandle(); the one after process_ is set sees
  // the new program's.
  Pump();
  errNo_ = 0;
  process_ = started.handle;
  Pump();
  while (true) {
    std::uint32_t code = 0;
    // Polls the local handle rather than process_, so a callback that starts another program
    // through this launcher cannot redirect the wait.
    const ProcessState state = PollProgram(started.handle, code);
    if (state == ProcessState::Exited) {
      // A non-zero exit code is a result, not a failure: nothing is thrown, and the caller reads
      // it from ErrNo.
      errNo_ = code;
      break;
    }
    if (state == ProcessState::Failed) {
      errNo_ = code;
      Pump();
      throw EAppExecWinExec(ErrorText());
    }
    // Set before the pump runs, so the callback can tell from ErrNo that the program is still
    // going.
    errNo_ = kStillActive;
    Pump();
  }
  // One last call lets the callback see the exit code in ErrNo.
  Pump();
}
