// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows calls behind fileio.h: byte files, the replacing writer, the
// lock and the backup of an executable. Names are UTF-8 in the program and
// UTF-16 at every call.
#include "platform/fileio.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/fileio_system.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/wide.h"

namespace {

// Windows error codes onto the run-time's: the first five are the same
// numbers; a full disk is the run-time's "Disk full"; anything else is
// ioErrnoBase plus the code, as errno is on POSIX.
int IoErrorFromWindows(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: return ioFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return ioInvalidFilename;
    case ERROR_TOO_MANY_OPEN_FILES: return ioTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return ioAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ioDiskFull;
    case ERROR_HANDLE_EOF: return ioReadBeyondEnd;
    default: return ioErrnoBase + static_cast<int>(err);
  }
}

[[noreturn]] void ThrowLastError() { throw EInOutError(IoErrorFromWindows(::GetLastError())); }

// A test's injected failure carries an errno value.
[[noreturn]] void ThrowInjected() { throw EInOutError(IoErrorFromErrno(errno)); }

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
std::intptr_t FromHandle(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }
constexpr std::intptr_t kNoHandle = -1;  // INVALID_HANDLE_VALUE

// Opens an existing regular file. Shared for reading and writing, as the
// game and other tools keep it open; a folder or a device is "File access
// denied", as on the game's own platform.
HANDLE OpenExisting(const std::string& path, DWORD access, DWORD share) {
  const HANDLE h = ::CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowLastError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::CloseHandle(h);
    throw EInOutError(ioAccessDenied);
  }
  return h;
}

std::uint64_t SizeOf(HANDLE h) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) ThrowLastError();
  return static_cast<std::uint64_t>(size.QuadPart);
}

// Writes all of `data`, the fault hook asked before each 64 KiB piece.
void WriteAll(HANDLE h, const std::uint8_t* data, std::size_t count) {
  constexpr std::size_t kChunk = 64 * 1024;
  while (count > 0) {
    if (Injected(WriteStep::WriteData)) ThrowInjected();
    const DWORD piece = static_cast<DWORD>(std::min(count, kChunk));
    DWORD put = 0;
    if (!::WriteFile(h, data, piece, &put, nullptr)) ThrowLastError();
    if (put == 0) throw EInOutError(ioDiskFull);
    data += put;
    count -= put;
  }
}

constexpr char kTemporaryPrefix[] = ".velmora-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporaryRandom = 6;

bool IsTemporaryName(const std::string& name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  if (name.size() != prefix + kTemporaryRandom + suffix) return false;
  if (name.compare(0, prefix, kTemporaryPrefix) != 0) return false;
  if (name.compare(prefix + kTemporaryRandom, suffix, kTemporarySuffix) != 0) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix), name.begin() + static_cast<long>(prefix + kTemporaryRandom),
                     [](char c) { return std::string(kTemporaryLetters).find(c) != std::string::npos; });
}

// Temporaries of saves that were killed. A writer's own temporary is open
// without delete sharing until it is renamed, so it cannot be removed here.
void RemoveStaleTemporaries(const std::string& folder) {
  for (const std::string& name : FolderEntries(folder))
    if (IsTemporaryName(name)) ::DeleteFileW(Wide(folder + name).c_str());
}

// A new temporary beside the target, of the writer's own name form.
HANDLE CreateTemporary(const std::string& folder, std::string& name) {
  if (Injected(WriteStep::CreateTemporary)) ThrowInjected();
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kTemporaryLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + kTemporaryPrefix;
    for (std::size_t i = 0; i < kTemporaryRandom; ++i) candidate += kTemporaryLetters[letter(random)];
    candidate += kTemporarySuffix;
    const HANDLE h = ::CreateFileW(Wide(candidate).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      name = candidate;
      return h;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) ThrowLastError();
  }
  throw EInOutError(ioTooManyOpenFiles);
}

// Removes a temporary; one retry, since a virus scanner may hold it a
// moment. False when it stays.
bool RemoveTemporary(const std::string& name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Injected(WriteStep::RemoveTemporary) && ::DeleteFileW(Wide(name).c_str())) return true;
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    ::Sleep(50);
  }
  return false;
}

void TellTemporaryLeft(const std::string& name) {
  std::fprintf(stderr, "velmora: the temporary file %s could not be removed\n", name.c_str());
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

// ---- ByteFile ---------------------------------------------------------------

ByteFile::ByteFile(const std::string& path, Mode mode) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  fd_ = FromHandle(OpenExisting(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE));
}

ByteFile::~ByteFile() {
  if (fd_ != kNoHandle) ::CloseHandle(AsHandle(fd_));
}

std::uint64_t ByteFile::Size() const { return SizeOf(AsHandle(fd_)); }

void ByteFile::Seek(std::uint64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(AsHandle(fd_), to, nullptr, FILE_BEGIN)) ThrowLastError();
}

std::size_t ByteFile::ReadUpTo(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    if (!::ReadFile(AsHandle(fd_), out + done, want, &got, nullptr)) ThrowLastError();
    if (got == 0) break;
    done += got;
  }
  return done;
}

void ByteFile::Read(void* buffer, std::size_t count) {
  if (ReadUpTo(buffer, count) != count) throw EInOutError(ioReadBeyondEnd);
}

void ByteFile::Write(const void* buffer, std::size_t count) {
  auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!::WriteFile(AsHandle(fd_), in, want, &put, nullptr)) ThrowLastError();
    if (put == 0) throw EInOutError(ioDiskFull);
    in += put;
    count -= put;
  }
}

void ByteFile::Close() {
  if (fd_ == kNoHandle) return;
  const HANDLE h = AsHandle(fd_);
  fd_ = kNoHandle;
  if (!::CloseHandle(h)) ThrowLastError();
}

void WriteStandardOutput(const void* data, std::size_t count) {
  // Straight to the handle: the run-time's text mode would turn every LF of
  // a picture into CR LF.
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (out == INVALID_HANDLE_VALUE || out == nullptr || !::WriteFile(out, at, want, &put, nullptr) || put == 0) {
      const DWORD err = ::GetLastError();
      throw EInOutError(IoErrorFromWindows(err), "unable to write to standard output: " +
                                                    std::system_category().message(static_cast<int>(err)));
    }
    at += put;
    count -= put;
  }
}

void FailWritesPastTheFileSizeLimit() {
  // Windows has no file size signal: such a write fails with an error.
}

// ---- ReplacingWriter ----------------------------------------------------------

// The temporary in the target's folder, then ReplaceFileW, which keeps the
// target's attributes, ACL and short name, or for a new file MoveFileExW.
// Folders that take no new file here are refused: there is no in-place
// rewrite on this system.
ReplacingWriter::ReplacingWriter(const std::string& path) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  // Whole names: ReplaceFileW refuses a name without its folder.
  target_ = AbsolutePath(path);
  const FileKind kind = KindOf(target_);
  if (kind == FileKind::Folder || kind == FileKind::Other) throw EInOutError(ioAccessDenied);
  exists_ = kind == FileKind::Regular;
  const std::string folder = NativeFolderPart(target_);
  RemoveStaleTemporaries(folder);
  fd_ = FromHandle(CreateTemporary(folder, temp_));
}

ReplacingWriter::~ReplacingWriter() {
  if (!committed_) Discard();
}

void ReplacingWriter::Discard() noexcept {
  if (fd_ != kNoHandle) ::CloseHandle(AsHandle(fd_));
  fd_ = kNoHandle;
  if (!temp_.empty() && !RemoveTemporary(temp_)) TellTemporaryLeft(temp_);
  temp_.clear();
}

void ReplacingWriter::Fail(int err) {
  Discard();
  throw EInOutError(IoErrorFromWindows(static_cast<DWORD>(err)));
}

void ReplacingWriter::Write(const void* data, std::size_t count) {
  try {
    WriteAll(AsHandle(fd_), static_cast<const std::uint8_t*>(data), count);
  } catch (...) {
    Discard();
    throw;
  }
  written_ += count;
}

void ReplacingWriter::Commit() {
  if (Injected(WriteStep::SyncFile)) {
    Discard();
    ThrowInjected();
  }
  if (!::FlushFileBuffers(AsHandle(fd_))) Fail(static_cast<int>(::GetLastError()));
  ::CloseHandle(AsHandle(fd_));
  fd_ = kNoHandle;
  if (Injected(WriteStep::Rename)) {
    Discard();
    ThrowInjected();
  }
  const std::wstring from = Wide(temp_), to = Wide(target_);
  const BOOL moved = exists_ ? ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                             : ::MoveFileExW(from.c_str(), to.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!moved) Fail(static_cast<int>(::GetLastError()));
  temp_.clear();
  committed_ = true;
}

// ---- The executable's lock and backup -----------------------------------------

struct LockedExecutable::Handle {
  std::string path;
  HANDLE file = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
};

// LockFileEx over the whole file: a second patch waits here. The name may
// show another file once it has the lock (the first patch replaced it), so
// then the lock is taken anew on that one.
LockedExecutable::LockedExecutable(const std::string& path) : handle_(std::make_unique<Handle>()) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  Handle& h = *handle_;
  h.path = path;
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  for (;;) {
    h.file = OpenExisting(path, GENERIC_READ, kShare);
    OVERLAPPED whole{};
    if (!::LockFileEx(h.file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) ThrowLastError();
    const HANDLE now = ::CreateFileW(Wide(path).c_str(), 0, kShare, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool same = now != INVALID_HANDLE_VALUE && SameFile(now, h.file);
    if (now != INVALID_HANDLE_VALUE) ::CloseHandle(now);
    if (same) return;
    ::CloseHandle(h.file);
    h.file = INVALID_HANDLE_VALUE;
  }
}

LockedExecutable::~LockedExecutable() = default;

std::uint64_t LockedExecutable::Size() const { return SizeOf(handle_->file); }

std::vector<std::uint8_t> LockedExecutable::ReadAll() const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Size()));
  for (std::size_t at = 0; at < bytes.size();) {
    OVERLAPPED from{};
    from.Offset = static_cast<DWORD>(at);
    from.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
    if (!::ReadFile(handle_->file, bytes.data() + at, want, &got, &from)) ThrowLastError();
    if (got == 0) throw EInOutError(ioReadBeyondEnd);
    at += got;
  }
  return bytes;
}

void LockedExecutable::MakeBackupOnce(const std::vector<std::uint8_t>& image) const {
  const std::string& source = handle_->path;
  const std::string backup = BackupFileName(source);
  auto refuseWith = [&](const std::string& why) {
    throw EPatchRefused("The backup " + backup + " could not be made: " + why);
  };
  auto refuse = [&](const EInOutError& e) { refuseWith(e.what()); };

  const FileKind kind = KindOf(backup);
  if (kind == FileKind::Folder) refuseWith("it is a folder");
  if (kind == FileKind::Other) refuseWith("it is not a file");
  if (kind == FileKind::Regular) {
    // Another name of the executable itself would change with the patch.
    const HANDLE other = ::CreateFileW(Wide(backup).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    const bool itself = other != INVALID_HANDLE_VALUE && SameFile(other, handle_->file);
    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    if (itself) refuseWith("it is the executable itself");
    CheckExistingBackup(source, image.size());
    return;
  }
  if (Injected(WriteStep::MakeBackup)) refuse(EInOutError(IoErrorFromErrno(errno)));

  const std::string folder = NativeFolderPart(backup);
  std::string temp;
  HANDLE copy = INVALID_HANDLE_VALUE;
  try {
    copy = CreateTemporary(folder, temp);
    WriteAll(copy, image.data(), image.size());
    FILETIME created{}, accessed{}, written{};
    if (::GetFileTime(handle_->file, &created, &accessed, &written))
      ::SetFileTime(copy, &created, &accessed, &written);
    if (Injected(WriteStep::SyncFile)) ThrowInjected();
    if (!::FlushFileBuffers(copy)) ThrowLastError();
    ::CloseHandle(copy);
    copy = INVALID_HANDLE_VALUE;
    // A new name that never replaces: the user's own file of that name wins
    // a race.
    if (Injected(WriteStep::NameBackup)) ThrowInjected();
    if (!::MoveFileExW(Wide(temp).c_str(), Wide(backup).c_str(), MOVEFILE_WRITE_THROUGH)) ThrowLastError();
  } catch (const EInOutError& e) {
    if (copy != INVALID_HANDLE_VALUE) ::CloseHandle(copy);
    if (!temp.empty() && !RemoveTemporary(temp)) TellTemporaryLeft(temp);
    refuse(e);
  }
  // The original's read-only, hidden, system and archive marks carry over.
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle_->file, &info)) {
    const DWORD kept = info.dwFileAttributes &
                       (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    ::SetFileAttributesW(Wide(backup).c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
  }
}
