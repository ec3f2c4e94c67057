// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include <windows.h>
#include <shellapi.h>

#include <cctype>
#include <cwctype>
#include <system_error>

#include "platform/paths.h"
#include "platform/wide.h"
#include "platform/windows_arguments.h"

std::wstring Wide(const std::string& utf8) {
  // The conversion call fails on a length of zero, so empty text is answered first. After that one
  // call counts the units and a second fills them; with the length given, neither counts a
  // terminating zero.
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                        nullptr);
  return utf8;
}

FileKind KindOf(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = ::GetLastError();
    // An invalid name counts as Missing, since no file can bear it; a refusal such as access
    // denied gives Other.
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME
               ? FileKind::Missing
               : FileKind::Other;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
  return FileKind::Regular;
}

namespace {

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  // A dot in the folder part is no extension: "dir.d\tool" gives an empty string. An extension
  // found keeps its dot, as the comparisons in IsExecutableFile expect.
  if (dot == std::string::npos || dot < NativeFolderPart(path).size()) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::towlower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

bool IsExecutableFile(const std::string& path) {
  if (KindOf(path) != FileKind::Regular) return false;
  const std::string ext = LowerExtension(path);
  return ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".cmd";
}

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const std::wstring wideName = Wide(name);
  // Without a buffer the call returns the size with the terminating zero, the second call the
  // length without it: "ab" gives 3, then 2, and resize drops the spare zero. An empty value gives
  // 1 here, so 0 means not set.
  const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD got = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  value.resize(got);
  return Utf8(value);
}

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  // Both the system's block, which programs started later inherit, and the
  // run-time's copy, which getenv reads.
  ::SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
  ::_wputenv_s(Wide(name).c_str(), Wide(value).c_str());
}

void ReportBrokenPipesAsWriteErrors() {
  // Nothing to do: a write into a closed pipe fails with ERROR_NO_DATA here.
}

bool ChangeCurrentFolder(const std::string& folder, std::string& why) {
  if (::SetCurrentDirectoryW(Wide(folder).c_str())) return true;
  why = std::system_category().message(static_cast<int>(::GetLastError()));
  return false;
}

std::string CurrentFolderPath() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  // The first size counts the terminating zero, the second does not: "C:\a" gives 5, then 4.
  folder.resize(::GetCurrentDirectoryW(size, folder.data()));
  return Utf8(folder);
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Wide(path);
  // The work is done on the text and the current folder alone, so the name need not exist.
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  full.resize(::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  return Utf8(full);
}

std::vector<std::string> ProgramCandidates(const std::string& program) {
  // A name without an extension is also tried as NAME.exe, as the command
  // prompt does for "dosbox".
  auto withExe = [](const std::string& name, std::vector<std::string>& files) {
    files.push_back(name);
    if (LowerExtension(name).empty()) files.push_back(name + ".exe");
  };
  std::vector<std::string> files;
  if (program.empty() || program.find_first_of("\\/:") != std::string::npos) {
    withExe(program, files);
    return files;
  }
  const std::string path = EnvironmentValue("PATH").value_or("");
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find(';', start);
    std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    // An empty entry stands for the current folder. PATH "C:\bin;;D:\t\" and program "x" give
    // "C:\bin\x", "C:\bin\x.exe", "x", "x.exe", "D:\t\x" and "D:\t\x.exe".
    withExe(folder + program, files);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return files;
}

namespace {

DWORD PriorityFlag(ProcessPriority priority) {
  switch (priority) {
    case ProcessPriority::High: return HIGH_PRIORITY_CLASS;
    case ProcessPriority::Idle: return IDLE_PRIORITY_CLASS;
    case ProcessPriority::Realtime: return REALTIME_PRIORITY_CLASS;
    case ProcessPriority::Inherit: break;
  }
  // Zero sets no class flag, so CreateProcessW picks its default.
  return 0;
}

bool TryNextCandidate(DWORD err) {
  // Other errors, such as a bad executable format, come from a file that was found, and end the
  // search.
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME ||
         err == ERROR_ACCESS_DENIED;
}

}  // namespace

StartedProcess StartProgram(const std::string& program, const std::vector<std::string>& params,
                            bool keepAsChild, ProcessPriority priority) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), params.begin(), params.end());
  // The file goes to CreateProcessW apart from this line, so the system makes no search of its own
  // and the program still sees the name as given for its first argument.
  std::wstring commandLine = Wide(WindowsCommandLine(argv));
  DWORD err = ERROR_FILE_NOT_FOUND;
  bool sawAccess = false;
  for (const std::string& file : ProgramCandidates(program)) {
    // CreateProcessW answers access denied for a folder; without this test a folder of that name
    // in PATH would set sawAccess and hide the plain "not found".
    if (KindOf(file) != FileKind::Regular) {
      err = ERROR_FILE_NOT_FOUND;
      continue;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The command line is the program's to change; a copy each time.
    std::wstring line = commandLine;
    // FALSE keeps Velmora's inheritable handles from the program. The null environment hands on
    // the current one, with what SetEnvironmentValue changed.
    if (::CreateProcessW(Wide(file).c_str(), line.data(), nullptr, nullptr, FALSE,
                         PriorityFlag(priority) | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT,
                         nullptr, nullptr, &startup, &info)) {
      ::CloseHandle(info.hThread);
      // Closing the handle does not end the program. The handle of a kept child belongs to the
      // caller until PollProgram reports Exited.
      if (!keepAsChild) {
        ::CloseHandle(info.hProcess);
        return {0, 0};
      }
      return {reinterpret_cast<std::intptr_t>(info.hProcess), 0};
    }
    err = ::GetLastError();
    if (err == ERROR_ACCESS_DENIED) sawAccess = true;
    if (!TryNextCandidate(err)) break;
  }
  // Access denied in one folder followed by "not found" in the last reports access denied, which
  // StartErrorCode turns into 5.
  if (sawAccess && TryNextCandidate(err)) err = ERROR_ACCESS_DENIED;
  return {0, static_cast<int>(err)};
}

ProcessState PollProgram(std::intptr_t handle, std::uint32_t& code) {
  const HANDLE process = reinterpret_cast<HANDLE>(handle);
  // The wait comes before the exit code is read, because GetExitCodeProcess answers 259 both for a
  // running program and for one that ended with 259.
  const DWORD waited = ::WaitForSingleObject(process, 0);
  if (waited == WAIT_TIMEOUT) return ProcessState::Running;
  if (waited == WAIT_OBJECT_0) {
    DWORD exitCode = 0;
    if (!::GetExitCodeProcess(process, &exitCode)) {
      code = ::GetLastError();
      return ProcessState::Failed;
    }
    ::CloseHandle(process);
    // The handle is closed by now and must not be polled again.
    code = exitCode;
    return ProcessState::Exited;
  }
  code = ::GetLastError();
  return ProcessState::Failed;
}

std::uint32_t StartErrorCode(int error, const std::string&) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return 3;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return 5;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return 8;
    // The system's own numbers do not all match the message table: a bad executable format is 193
    // here and becomes 11.
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return 11;
    default: return static_cast<std::uint32_t>(error);
  }
}

// Huge pages are a mere hint, so doing nothing keeps the promise of the header.
void PreferHugePages(void*, std::size_t) {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // The run-time's argv is in the ANSI code page, which cannot hold every
  // name; the wide command line can.
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // CommandLineToArgvW returns the pointers and strings as one block, so the single LocalFree
  // below releases them all, after the copies are made.
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

bool IsAbsolutePath(const std::string& path) {
  // "C:\x" and "C:/x" pass. "C:x" does not: it is relative to the current folder of drive C.
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      (path[2] == '\\' || path[2] == '/'))
    return true;
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

bool NameExists(const std::string& path) {
  // The attributes are those of a link itself, so a dangling one counts as a name.
  return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::string pattern = folder.empty() ? std::string(".") : folder;
  // "C:" gets no separator: "C:*" lists the current folder of the drive, while "C:\*" would list
  // its root.
  if (pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
  WIN32_FIND_DATAW entry{};
  const HANDLE find = ::FindFirstFileW(Wide(pattern + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already delivered the first entry, so the loop tests at its end.
  do {
    const std::string name = Utf8(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

bool MakeFolders(const std::string& folder) {
  std::string partial;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    partial += folder[i];
    const bool separator = folder[i] == '\\' || folder[i] == '/';
    // "C:" and "C:\" are drives, "\\server\share" a share: nothing to make.
    const bool root = partial.size() <= 3 && partial.find(':') != std::string::npos;
    if ((separator || i + 1 == folder.size()) && !root && partial != "\\" && partial != "/" &&
        partial.rfind("\\\\", 0) != 0) {
      // "C:\a\b" skips "C:\", then makes "C:\a\" and "C:\a\b". A folder already there does not
      // stop the walk.
      if (!::CreateDirectoryW(Wide(partial).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    }
  }
  return true;
}

std::string UserSettingsFolder() {
  if (const auto appData = EnvironmentValue("APPDATA"); appData && !appData->empty())
    return *appData + "\\Velmora";
  return ".";
}

std::string ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    // A name that does not fit is cut and the full buffer size returned, so only a smaller n
    // proves it whole. Otherwise the buffer doubles, from 260 to 520 and on.
    if (n < name.size()) {
      name.resize(n);
      return Utf8(name);
    }
    name.resize(name.size() * 2);
  }
}

TextFileRead ReadTextFile(const std::string& path, std::string& text) {
  // Full sharing lets other programs write, rename or delete the file meanwhile. A folder cannot
  // be opened with these flags, so it ends as Unreadable.
  const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? TextFileRead::Absent
                                                                       : TextFileRead::Unreadable;
  }
  TextFileRead result = TextFileRead::Read;
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    result = TextFileRead::Unreadable;
  } else {
    char buffer[8192];
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
        result = TextFileRead::Unreadable;
        break;
      }
      if (got == 0) break;
      text.append(buffer, got);
    }
  }
  ::CloseHandle(h);
  return result;
}

namespace {

// LockFileEx is content with read access. The reparse flag opens a link itself, not its target,
// even if one appears after the constructor's check.
HANDLE OpenForLock(const std::string& name, DWORD disposition) {
  return ::CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

FileLock::FileLock(const std::string& path, Kind kind) {
  const std::string lockPath = path + ".lock";
  HANDLE h = INVALID_HANDLE_VALUE;
  // A reparse point (a link) by the lock file's name is never followed.
  const DWORD attributes = ::GetFileAttributesW(Wide(lockPath).c_str());
  const bool link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  // Only a writer may create the lock file; for a reader a missing one makes the open fail and
  // leads to the file itself.
  if (!link) h = OpenForLock(lockPath, kind == Kind::Exclusive ? OPEN_ALWAYS : OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) h = OpenForLock(path, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return;  // unlocked
  // The zeroed offset and the two MAXDWORD lengths cover the whole possible range, so an empty
  // lock file can be locked too.
  OVERLAPPED whole{};
  const DWORD flags = kind == Kind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  // Without LOCKFILE_FAIL_IMMEDIATELY this waits for the other holder. On failure the handle is
  // closed here, since handle_ stays -1 and the destructor then closes nothing.
  if (!::LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
    ::CloseHandle(h);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

FileLock::~FileLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing lets go of the lock
}
