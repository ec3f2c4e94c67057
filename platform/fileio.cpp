// SPDX-License-Identifier: GPL-3.0-or-later
// The file rules every system shares: the error texts, the backup's name and
// what counts as one, and the all-or-nothing patch. The system's own calls
// are in fileio_posix.cpp and fileio_windows.cpp.
#include "platform/fileio.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/fileio_system.h"
#include "platform/paths.h"
#include "platform/system.h"

std::string IoErrorText(int code) {
  switch (code) {
    case ioFileNotFound: return "File not found";
    case ioInvalidFilename: return "Invalid filename";
    case ioTooManyOpenFiles: return "Too many open files";
    case ioAccessDenied: return "File access denied";
    case ioReadBeyondEnd: return "Read beyond end of file";
    case ioDiskFull: return "Disk full";
    case ioInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

int IoErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return ioFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
#ifdef ELOOP
    case ELOOP:
#endif
      return ioInvalidFilename;
    case EMFILE:
    case ENFILE: return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return ioAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return ioDiskFull;  // a file size limit is a full disk to the user
    default: return ioErrnoBase + err;
  }
}

EInOutError::EInOutError(int code) : EInOutError(code, IoErrorText(code)) {}
EInOutError::EInOutError(int code, const std::string& text)
    : std::runtime_error(text), ErrorCode(code) {}


std::uint8_t ByteFile::ReadByte() {
  std::uint8_t b = 0;
  Read(&b, 1);
  return b;
}

std::uint16_t ByteFile::ReadWord() {
  std::uint8_t b[2];
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void ByteFile::WriteByte(std::uint8_t value) { Write(&value, 1); }

void ByteFile::WriteWord(std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value & 0xFF),
                             static_cast<std::uint8_t>(value >> 8)};
  Write(b, 2);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  ByteFile file(path, ByteFile::Mode::Read);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
  file.Close();
  return bytes;
}

namespace {

WriteFaultHook& FaultHook() {
  static WriteFaultHook hook;
  return hook;
}

}  // namespace

bool Injected(WriteStep step) {
  const WriteFaultHook& hook = FaultHook();
  const int err = hook ? hook(step) : 0;
  if (err != 0) errno = err;
  return err != 0;
}

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ReplacingWriter writer(path);
  writer.Write(bytes.data(), bytes.size());
  writer.Commit();
}

bool NamesStandardOutput(const std::string& path) { return path == "-" || path == "/dev/stdout"; }

OutputFile::OutputFile(const std::string& path) {
  if (!NamesStandardOutput(path)) file_ = std::make_unique<ReplacingWriter>(path);
}

void OutputFile::Flush() {
  if (used_ == 0) return;
  if (file_)
    file_->Write(pending_.data(), used_);
  else
    WriteStandardOutput(pending_.data(), used_);
  used_ = 0;
}

std::uint8_t* OutputFile::Extend(std::size_t count) {
  if (used_ + count > pending_.size()) {
    Flush();
    // Grown once, to a piece or to the largest single extension asked for.
    if (count > pending_.size()) pending_.resize(std::max(count, kPiece));
  }
  std::uint8_t* at = pending_.data() + used_;
  used_ += count;
  return at;
}

void OutputFile::Write(const void* data, std::size_t count) {
  if (count == 0) return;
  if (used_ == 0 && count >= kPiece) {  // already a piece of its own
    if (file_)
      file_->Write(data, count);
    else
      WriteStandardOutput(data, count);
    return;
  }
  std::copy_n(static_cast<const std::uint8_t*>(data), count, Extend(count));
}

void OutputFile::Commit() {
  Flush();
  if (file_) file_->Commit();
}

void WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  OutputFile out(path);
  out.Write(bytes.data(), bytes.size());
  out.Commit();
}

// ---------------------------------------------------------------------------
// Patching an executable.

namespace {

bool HasDosSignature(const std::uint8_t* bytes, std::size_t size) {
  return size >= 2 && ((bytes[0] == 'M' && bytes[1] == 'Z') || (bytes[0] == 'Z' && bytes[1] == 'M'));
}

void CheckDosSignature(const std::string& path, const std::vector<std::uint8_t>& image) {
  if (HasDosSignature(image.data(), image.size())) return;
  std::string text = path + " is not a DOS executable (";
  if (image.empty()) {
    text += "it is empty";
  } else {
    text += "its first bytes are";
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < image.size() && i < 8; ++i) {
      text += ' ';
      text += hex[image[i] >> 4];
      text += hex[image[i] & 15];
    }
  }
  throw EPatchRefused(text + ", not \"MZ\")");
}

std::string BaseName(const std::string& path) { return path.substr(NativeFolderPart(path).size()); }

// Why `bytes`, the content of the backup of `exe`, cannot be a copy of it,
// or empty when they can: the game begins with the DOS signature, and a
// patch never changes its length (`exeSize`, when the executable is there).
// An empty file, a text, or the first part of the game left by a copy that
// the disk cut short would otherwise be trusted, and restored over the game.
std::string BackupDamage(const std::string& exe, const std::uint8_t* head, std::uint64_t size,
                         std::optional<std::uint64_t> exeSize) {
  const std::string backupName = BaseName(BackupFileName(exe));
  if (size == 0) return backupName + " is empty";
  if (!HasDosSignature(head, static_cast<std::size_t>(std::min<std::uint64_t>(size, 2))))
    return backupName + " does not begin with \"MZ\"";
  if (exeSize && size != *exeSize)
    return backupName + " is " + std::to_string(size) + " bytes, " + BaseName(exe) + " is " +
           std::to_string(*exeSize) + " bytes";
  return {};
}

std::string DamagedBackupText(const std::string& exe, const std::string& damage) {
  return "The backup " + BackupFileName(exe) + " is damaged: " + damage + ".";
}

}  // namespace

// An existing backup of `exe` (of `exeSize` bytes) that is no copy of it
// refuses the patch, since the original would never be saved.
void CheckExistingBackup(const std::string& exe, std::uint64_t exeSize) {
  const std::string backup = BackupFileName(exe);
  std::uint8_t head[2] = {};
  std::uint64_t size = 0;
  try {
    ByteFile file(backup, ByteFile::Mode::Read);
    size = file.Size();
    if (size > 0) file.Read(head, static_cast<std::size_t>(std::min<std::uint64_t>(size, 2)));
  } catch (const EInOutError& e) {
    throw EPatchRefused("The backup " + backup + " cannot be read: " + e.what() + ". " + BaseName(exe) +
                        " was not patched.");
  }
  if (const std::string damage = BackupDamage(exe, head, size, exeSize); !damage.empty())
    throw EPatchRefused(DamagedBackupText(exe, damage) + " " + BaseName(exe) +
                        " was not patched; move the damaged backup away and the patch makes a new one.");
}

bool BeginsWithDosSignature(const std::string& path) {
  // ByteFile refuses a FIFO or a device without waiting on it.
  try {
    ByteFile file(path, ByteFile::Mode::Read);
    std::uint8_t head[2] = {};
    if (file.Size() < 2) return false;
    file.Read(head, 2);
    return HasDosSignature(head, 2);
  } catch (const EInOutError&) {
    return false;
  }
}

std::string BackupFileName(const std::string& path) { return path + ".bak"; }

void PatchExecutable(const std::string& path,
                     const std::function<void(std::vector<std::uint8_t>& image)>& apply) {
  const LockedExecutable file(path);
  const std::vector<std::uint8_t> original = file.ReadAll();
  CheckDosSignature(path, original);
  std::vector<std::uint8_t> patched = original;
  apply(patched);
  if (patched.size() != original.size()) throw std::logic_error("a patch changed the executable's length");
  // The writer first: a file we may not write is refused before a backup is made.
  ReplacingWriter writer(path);
  file.MakeBackupOnce(original);
  writer.Write(patched.data(), patched.size());
  writer.Commit();
}

void RestoreFromBackup(const std::string& path) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  // A missing executable is simply made again; there is nothing to lock.
  std::optional<LockedExecutable> lock;
  if (KindOf(path) != FileKind::Missing) lock.emplace(path);
  const std::vector<std::uint8_t> bytes = ReadWholeFile(BackupFileName(path));
  std::optional<std::uint64_t> exeSize;
  if (lock) exeSize = lock->Size();
  if (const std::string damage = BackupDamage(path, bytes.data(), bytes.size(), exeSize); !damage.empty())
    throw EPatchRefused(DamagedBackupText(path, damage) + " Nothing was changed.");
  WriteFileReplacing(path, bytes);
}
