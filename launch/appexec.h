// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TAppExec: starts an outside program (the game, the graphics program) as a
// process of its own, optionally after making its folder the current one and
// optionally waiting for it, and turns a failure into an EAppExec with a text
// from the launcher's message table.
//
// The program and every entry of ExeParams reach the new process as separate
// arguments, exactly as given: nothing is split at blanks, nothing is quoted,
// no shell sees them. An empty entry is one empty argument.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class EAppExec : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EAppExecChDir : public EAppExec {
 public:
  using EAppExec::EAppExec;
};
class EAppExecWinExec : public EAppExec {
 public:
  using EAppExec::EAppExec;
};

enum TLangType { ltFrench, ltEnglish, ltItalian };
enum TPriorClass { pcHigh, pcIdle, pcNormal, pcRealtime };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TAppExec {
 public:
  // ChangeDir true, ErrNo 32, normal priority and window (show command 1),
  // French texts (this program then selects English).
  TAppExec();

  bool ChangeDir() const { return changeDir_; }
  void SetChangeDir(bool value) { changeDir_ = value; }

  // The last system error code, or after a wait the program's exit code.
  std::uint32_t ErrNo() const { return errNo_; }

  const std::string& ExeName() const { return exeName_; }
  void SetExeName(const std::string& value) { exeName_ = value; }

  std::vector<std::string>& ExeParams() { return exeParams_; }
  const std::vector<std::string>& ExeParams() const { return exeParams_; }
  void SetExeParams(const std::vector<std::string>& value) { exeParams_ = value; }

  // Loses one trailing backslash, unless the value is "\" or a drive root
  // such as "c:\".
  const std::string& ExePath() const { return exePath_; }
  void SetExePath(const std::string& value);

  // Loads the message table, which all launchers share; the last set wins.
  // Only the English table is carried: the other languages show English.
  TLangType LangType() const { return langType_; }
  void SetLangType(TLangType value);

  TPriorClass PriorityClass() const { return priorityClass_; }
  void SetPriorityClass(TPriorClass value) { priorityClass_ = value; }

  bool Wait() const { return wait_; }
  void SetWait(bool value) { wait_ = value; }

  // Normal 1, minimized 2, maximized 3: the show command handed to the
  // program's first window. This platform has no way to pass it on; it is
  // kept for callers that look at it.
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState value);
  std::uint16_t ShowCommand() const { return showCommand_; }

  // Run while Execute waits, between looks at the child's state: the caller
  // handles its pending window messages here.
  void SetMessagePump(std::function<void()> pump) { pump_ = std::move(pump); }

  // The process waited for last (0 before any wait).
  std::intptr_t ProcessHandle() const { return process_; }

  // ErrNo 0, ExeName, ExePath and ExeParams empty; the rest stays.
  void Clear();

  // Starts the program. EAppExecChDir when ExePath cannot be made the current
  // folder, EAppExecWinExec with ErrorText() when the program cannot be
  // started (or, waiting, its state cannot be read).
  void Execute();

  // The message table's text for ErrNo.
  std::string ErrorText() const;
  static std::string ErrorText(std::uint32_t errNo);

  // The message table's codes that a failed start on this platform gives;
  // any other errno is passed on as it is. From kNoError on, ErrNo is no
  // failure: the table reads "No error".
  enum MessageCode : std::uint32_t {
    kFileNotFound = 2,         // "Error : File not found"
    kPathNotFound = 3,         // "Path was not found"
    kSharingError = 5,         // EACCES: the sharing or network-protection text
    kNoMemoryToStart = 8,      // "There was insufficient memory to start the application"
    kInvalidExecutable = 11,   // not a program this system can start
    kMessageTableSize = 22,    // codes 0 to 21 have texts of their own
    kNoError = 32,
  };

 private:
  void Pump();

  bool changeDir_ = true;
  std::uint32_t errNo_ = kNoError;
  std::string exeName_;
  std::vector<std::string> exeParams_;
  std::string exePath_;
  TLangType langType_ = ltFrench;
  TPriorClass priorityClass_ = pcNormal;
  bool wait_ = false;
  TWindowState windowState_ = wsNormal;
  std::uint16_t showCommand_ = 1;
  std::intptr_t process_ = 0;
  std::function<void()> pump_;
};
