// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/paths.h"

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
    case ELOOP: return ioInvalidFilename;
    case EMFILE:
    case ENFILE: return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ioAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ioDiskFull;  // a file size limit is a full disk to the user
    default: return ioErrnoBase + err;
  }
}

EInOutError::EInOutError(int code) : EInOutError(code, IoErrorText(code)) {}
EInOutError::EInOutError(int code, const std::string& text)
    : std::runtime_error(text), ErrorCode(code) {}

namespace {
[[noreturn]] void ThrowErrno() { throw EInOutError(IoErrorFromErrno(errno)); }

// The failure of an open, with errno set. A socket, /dev/tty without a
// terminal or a device without its driver refuses the open itself (ENXIO,
// ENODEV), yet is only something that is not a file, as a FIFO is.
[[noreturn]] void ThrowOpenFailure(const std::string& path) {
  const int err = errno;
  struct stat st {};
  if ((err == ENXIO || err == ENODEV) && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw EInOutError(ioAccessDenied);
  throw EInOutError(IoErrorFromErrno(err));
}
}  // namespace

ByteFile::ByteFile(const std::string& path, Mode mode) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  const std::string& native = path;  // as given: a backslash is part of a name here
  // Without O_NONBLOCK opening a FIFO waits for a writer, for ever; the
  // type is checked before the first byte, and the flag is cleared for the
  // reads and writes of a regular file.
  fd_ = ::open(native.c_str(),
               (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) ThrowOpenFailure(native);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EInOutError(ioAccessDenied);
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    throw EInOutError(IoErrorFromErrno(err));
  }
}

ByteFile::~ByteFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t ByteFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) ThrowErrno();
  return static_cast<std::uint64_t>(st.st_size);
}

void ByteFile::Seek(std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) ThrowErrno();
}

void ByteFile::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::read(fd_, out, count);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (got == 0) throw EInOutError(ioReadBeyondEnd);
    out += got;
    count -= static_cast<std::size_t>(got);
  }
}

void ByteFile::Write(const void* buffer, std::size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t put = ::write(fd_, in, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (put == 0) throw EInOutError(ioDiskFull);
    in += put;
    count -= static_cast<std::size_t>(put);
  }
}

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

void ByteFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  ByteFile file(path, ByteFile::Mode::Read);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
  file.Close();
  return bytes;
}

void FailWritesPastTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

// ---------------------------------------------------------------------------
// Writing: ReplacingWriter and the executable patch.

namespace {

WriteFaultHook& FaultHook() {
  static WriteFaultHook hook;
  return hook;
}

// True, with errno set, when a test has made this step fail.
bool Injected(WriteStep step) {
  const WriteFaultHook& hook = FaultHook();
  const int err = hook ? hook(step) : 0;
  if (err != 0) errno = err;
  return err != 0;
}

[[noreturn]] void ThrowError(int err) { throw EInOutError(IoErrorFromErrno(err)); }

std::string FolderToOpen(const std::string& folder) { return folder.empty() ? "." : folder; }

// The file a write to `path` lands in: symlinks are followed to the real
// file, and a dangling one to the file it names, which the write creates.
std::string ResolveWriteTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) ThrowErrno();
    link.resize(static_cast<std::size_t>(n));
    at = (!link.empty() && link[0] == '/') ? link : NativeFolderPart(at) + link;
  }
  throw EInOutError(ioInvalidFilename);  // a loop of links
}

// The piece of a write a test may fail on its own, so that a failure can
// come halfway through.
constexpr std::size_t kWriteChunk = 64 * 1024;

// Writes every byte at `offset` onward, in as few calls as the system
// takes; 0 or the errno of the failure. The fault hook is asked for each
// 64 KiB piece first, and the pieces before a failing one are written.
int WriteAllAt(int fd, const std::uint8_t* data, std::size_t count, off_t offset) {
  std::size_t allowed = 0;
  int injected = 0;
  while (allowed < count) {
    if (Injected(WriteStep::WriteData)) {
      injected = errno;
      break;
    }
    allowed += std::min(count - allowed, kWriteChunk);
  }
  while (allowed > 0) {
    const ssize_t put = ::pwrite(fd, data, allowed, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    data += put;
    offset += put;
    allowed -= static_cast<std::size_t>(put);
  }
  return injected;
}

// A rename or a new name reaches the disk only with its folder. Best effort:
// the file is in place by now, and some file systems cannot sync a folder.
void SyncFolder(const std::string& folder) {
  const int dir = ::open(FolderToOpen(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

constexpr char kTemporaryPrefix[] = ".velmora-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporaryRandom = 6;

// ".velmora-" + six of kTemporaryLetters + ".tmp": the name only our writer
// gives, so that a user's own ".velmora-notes" is never taken for one.
bool IsTemporaryName(const char* name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  if (std::strlen(name) != prefix + kTemporaryRandom + suffix) return false;
  if (std::strncmp(name, kTemporaryPrefix, prefix) != 0) return false;
  if (std::strcmp(name + prefix + kTemporaryRandom, kTemporarySuffix) != 0) return false;
  for (std::size_t i = prefix; i < prefix + kTemporaryRandom; ++i)
    if (!std::strchr(kTemporaryLetters, name[i])) return false;
  return true;
}

// A killed save leaves its temporary behind. Every live writer holds a lock
// on its temporary, so one that can be locked has lost its writer and goes,
// but only when it is a file of ours: our name's form, and owned by the
// user who sweeps (in a shared folder another user's file is not ours to
// take, sticky bit or not).
void RemoveStaleTemporaries(int folderFd) {
  const int scan = ::dup(folderFd);
  if (scan < 0) return;
  DIR* dir = ::fdopendir(scan);
  if (!dir) {
    ::close(scan);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(folderFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// A new file `folder` + ".velmora-" + six letters + ".tmp", made with
// `mode`, which mkstemp would fix at 0600; -1 with errno set when none can
// be made.
int OpenNewTemporary(const std::string& folder, std::string& name, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t pick = 0;
    if (::getrandom(&pick, sizeof pick, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof pick))
      pick = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^ ++counter ^
             static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    name = folder + kTemporaryPrefix;
    for (std::size_t i = 0; i < kTemporaryRandom; ++i, pick /= 62) name += kTemporaryLetters[pick % 62];
    name += kTemporarySuffix;
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

// Removes a temporary this run made, trying a failing unlink once more; 0
// when it is gone, else the errno of the second try.
int RemoveTemporary(const std::string& name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Injected(WriteStep::RemoveTemporary) && ::unlink(name.c_str()) == 0) return 0;
    if (errno == ENOENT) return 0;  // a sweep took it after our lock went
  }
  return errno;
}

// A folder that no longer lets us remove a file (its mode changed, or it is
// now read-only) will not let us on a third try either; other failures may
// pass.
bool RemovalImpossible(int err) { return err == EACCES || err == EPERM || err == EROFS; }

void TellTemporaryLeft(const std::string& name, int err) {
  std::fprintf(stderr, "%s: this temporary file could not be removed: %s\n", name.c_str(), std::strerror(err));
}

// A save that succeeded except that its temporary stays: it is reported as
// a failure, so that success always means a clean folder, unless removal
// is impossible; then the success stands and standard error says so.
void RemoveTemporaryOrFail(const std::string& name) {
  const int err = RemoveTemporary(name);
  if (err == 0) return;
  TellTemporaryLeft(name, err);
  if (!RemovalImpossible(err))
    throw EInOutError(IoErrorFromErrno(err),
                      name + ": this temporary file could not be removed: " + IoErrorText(IoErrorFromErrno(err)));
}

// Makes a locked temporary in `folder` with `mode`, to which the umask and
// the folder's default ACL apply as to any new file; -1 with errno set when
// none can be made. The folder's own lock keeps a neighbour's sweep from
// taking a temporary in the moment between its creation and its lock.
int CreateTemporary(const std::string& folder, std::string& name, mode_t mode) {
  const int folderFd = ::open(FolderToOpen(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return -1;
  ::flock(folderFd, LOCK_EX);  // a folder that cannot be locked is only not swept safely
  RemoveStaleTemporaries(folderFd);
  int fd = -1;
  if (!Injected(WriteStep::CreateTemporary)) fd = OpenNewTemporary(folder, name, mode);
  const int err = errno;
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
  ::flock(folderFd, LOCK_UN);  // at once, even should the close fail
  ::close(folderFd);
  errno = err;
  if (fd < 0) name.clear();
  return fd;
}

// Gives a new file the owner, group, mode and extended attributes of `old`
// (the file at `oldPath`) where the system permits. The setuid, setgid and
// sticky bits, and file capabilities, come along only when owner and group
// both could be kept: otherwise they would grant the saver's rights to
// contents another user chose. 0, or the errno of a failing mode change.
int CarryAttributes(int fd, const struct stat& old, const std::string& oldPath) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  const bool ownerKept = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  if (::fchmod(fd, old.st_mode & (ownerKept ? 07777 : 0777)) != 0) return errno;

  const ssize_t length = ::llistxattr(oldPath.c_str(), nullptr, 0);
  if (length <= 0) return 0;
  std::vector<char> names(static_cast<std::size_t>(length));
  const ssize_t got = ::llistxattr(oldPath.c_str(), names.data(), names.size());
  for (ssize_t at = 0; at < got; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
    const char* name = names.data() + at;
    if (!ownerKept && std::strcmp(name, "security.capability") == 0) continue;
    const ssize_t size = ::lgetxattr(oldPath.c_str(), name, nullptr, 0);
    if (size < 0) continue;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t read = ::lgetxattr(oldPath.c_str(), name, value.data(), value.size());
    // An attribute this user may not set (trusted.*, or no support) stays behind.
    if (read >= 0) ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(read), 0);
  }
  return 0;
}

// Fills `bytes` from `fd`, from offset 0 on; 0 or the errno of the failure.
int ReadAllAt(int fd, std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t got = ::pread(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;  // shorter than it was a moment ago
    at += static_cast<std::size_t>(got);
  }
  return 0;
}

// Writes `bytes` over the existing file itself, keeping its inode, links,
// owner and attributes. Room for a longer file is claimed before the first
// byte changes, so a full disk fails it untouched. A failure partway puts
// the old bytes back, so that a passing fault leaves the old file whole
// rather than half old and half new; only a file we may write but not read
// has no way back.
void RewriteInPlace(const std::string& target, const std::vector<std::uint8_t>& bytes) {
  int fd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowErrno();
  std::vector<std::uint8_t> old;
  bool canUndo = false;
  auto fail = [&](int err) {
    if (canUndo && WriteAllAt(fd, old.data(), old.size(), 0) == 0 &&
        ::ftruncate(fd, static_cast<off_t>(old.size())) == 0)
      ::fsync(fd);
    ::close(fd);
    ThrowError(err);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) fail(EACCES);
  const auto oldSize = static_cast<std::uint64_t>(st.st_size);
  old.resize(static_cast<std::size_t>(oldSize));
  canUndo = ReadAllAt(fd, old) == 0;
  if (bytes.size() > oldSize) {
    const int err = ::posix_fallocate(fd, static_cast<off_t>(oldSize),
                                      static_cast<off_t>(bytes.size() - oldSize));
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) fail(err);
  }
  if (const int err = WriteAllAt(fd, bytes.data(), bytes.size(), 0)) fail(err);
  if (bytes.size() < oldSize && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) fail(errno);
  if (Injected(WriteStep::SyncFile) || ::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) ThrowErrno();
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

ReplacingWriter::ReplacingWriter(const std::string& path) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  target_ = ResolveWriteTarget(path);
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) throw EInOutError(ioAccessDenied);
    // The rename would get past a write-protected or running file; refuse
    // as opening it for writing does.
    const int probe = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) ThrowErrno();
    ::close(probe);
    exists_ = true;
    oldMode_ = st.st_mode;
    oldOwner_ = st.st_uid;
    oldGroup_ = st.st_gid;
    oldLinks_ = st.st_nlink;
  } else if (errno != ENOENT) {
    ThrowErrno();
  }
  // A new file is made as any other, 0666 less the umask (or as the folder's
  // default ACL says); the new bytes of an existing one are private until
  // they get its mode at Commit.
  fd_ = CreateTemporary(NativeFolderPart(target_), temp_, exists_ ? 0600 : 0666);
  if (fd_ >= 0) return;
  // A writable file in a folder we may not write: rewrite the file itself,
  // as the system allows, once every byte is known.
  if (exists_ && (errno == EACCES || errno == EPERM)) {
    inPlace_ = true;
    return;
  }
  ThrowErrno();
}

ReplacingWriter::~ReplacingWriter() {
  if (!committed_) Discard();
}

void ReplacingWriter::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty())
    if (const int err = RemoveTemporary(temp_)) TellTemporaryLeft(temp_, err);
  temp_.clear();
}

void ReplacingWriter::Fail(int err) {
  Discard();
  ThrowError(err);
}

void ReplacingWriter::Write(const void* data, std::size_t count) {
  if (committed_) throw EInOutError(ioInvalidFilename);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (inPlace_) {
    pending_.insert(pending_.end(), bytes, bytes + count);
    return;
  }
  if (fd_ < 0) throw EInOutError(ioInvalidFilename);
  if (const int err = WriteAllAt(fd_, bytes, count, static_cast<off_t>(written_))) Fail(err);
  written_ += count;
}

void ReplacingWriter::Commit() {
  if (committed_) return;
  if (inPlace_) {
    RewriteInPlace(target_, pending_);
    committed_ = true;
    return;
  }
  if (fd_ < 0) throw EInOutError(ioInvalidFilename);
  if (exists_ && oldLinks_ > 1) {
    // A rename would cut the file off from its other names. The complete
    // temporary is on disk first; then its bytes go over the file itself.
    if (Injected(WriteStep::SyncFile) || ::fsync(fd_) != 0) Fail(errno);
    CopyTemporaryOverTarget();
    return;
  }
  if (exists_) {
    struct stat old {};
    old.st_mode = oldMode_;
    old.st_uid = oldOwner_;
    old.st_gid = oldGroup_;
    if (const int err = CarryAttributes(fd_, old, target_)) Fail(err);
  }
  if (Injected(WriteStep::SyncFile) || ::fsync(fd_) != 0) Fail(errno);
  // The temporary stays open, and so locked, until it has its final name: a
  // neighbour's sweep takes any temporary it can lock, and would otherwise
  // delete this one between our close and our rename.
  if (Injected(WriteStep::Rename) || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    // A folder with the sticky bit refuses to rename over another user's
    // file that we may still write: put the complete bytes over it instead.
    if (!exists_ || (errno != EPERM && errno != EACCES)) Fail(errno);
    CopyTemporaryOverTarget();
    return;
  }
  committed_ = true;
  temp_.clear();
  // The bytes are synced and in place; a late close error changes nothing.
  ::close(fd_);
  fd_ = -1;
  SyncFolder(NativeFolderPart(target_));
}

void ReplacingWriter::CopyTemporaryOverTarget() {
  std::vector<std::uint8_t> bytes(written_);
  if (const int err = ReadAllAt(fd_, bytes)) Fail(err);
  // The temporary goes before the file changes: when it will not, the save
  // fails with the old file whole.
  ::close(fd_);
  fd_ = -1;
  const std::string temp = std::move(temp_);
  temp_.clear();
  RemoveTemporaryOrFail(temp);
  RewriteInPlace(target_, bytes);
  committed_ = true;
}

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ReplacingWriter writer(path);
  writer.Write(bytes.data(), bytes.size());
  writer.Commit();
}

// ---------------------------------------------------------------------------
// Patching an executable.

namespace {

// The executable, open and exclusively locked. A patch that waited for the
// lock may find the name now shows the file the other patch renamed into
// place; the lock then belongs to the old file, so it is taken anew.
class LockedExecutable {
 public:
  explicit LockedExecutable(const std::string& path) {
    if (path.empty()) throw EInOutError(ioInvalidFilename);
    for (;;) {
      fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) ThrowOpenFailure(path);
      if (::fstat(fd_, &stat_) != 0) Fail(errno);
      if (!S_ISREG(stat_.st_mode)) Fail(EACCES);
      while (::flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR) Fail(errno);
      struct stat now {};
      if (::stat(path.c_str(), &now) == 0 && now.st_dev == stat_.st_dev && now.st_ino == stat_.st_ino) {
        ::fstat(fd_, &stat_);  // the times and size as they are now
        return;
      }
      ::close(fd_);
    }
  }
  ~LockedExecutable() { ::close(fd_); }
  LockedExecutable(const LockedExecutable&) = delete;
  LockedExecutable& operator=(const LockedExecutable&) = delete;

  const struct stat& Stat() const { return stat_; }

  std::vector<std::uint8_t> ReadAll() const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat_.st_size));
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t got = ::pread(fd_, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ThrowErrno();
      if (got == 0) throw EInOutError(ioReadBeyondEnd);
      at += static_cast<std::size_t>(got);
    }
    return bytes;
  }

 private:
  [[noreturn]] void Fail(int err) {
    ::close(fd_);
    ThrowError(err);
  }
  int fd_ = -1;
  struct stat stat_ {};
};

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

// Why what already has the backup's name is no backup of `original`, or
// nullptr when it is one: only a file of its own counts. A folder, a FIFO
// or a link to nothing holds no copy to restore, and another name of the
// executable itself would change with the patch.
const char* NotABackup(const std::string& backup, const struct stat& original) {
  struct stat st {};
  if (::stat(backup.c_str(), &st) != 0) return "it is a link that leads to no file";
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode)) return "it is not a file";
  if (st.st_dev == original.st_dev && st.st_ino == original.st_ino) return "it is the executable itself";
  return nullptr;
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

// Makes the backup of the file `source` (read as `image`) unless a file of
// the backup's name exists: the user's own earlier copy counts when it can
// be a copy of the original, and a backup is never replaced. The copy has the original's bytes, times, owner, mode
// and attributes, and appears under its name only when complete.
void MakeBackupOnce(const std::string& source, const struct stat& original,
                    const std::vector<std::uint8_t>& image) {
  const std::string backup = BackupFileName(source);
  auto refuseWith = [&](const std::string& why) -> void {
    throw EPatchRefused("The backup " + backup + " could not be made: " + why);
  };
  auto refuse = [&](int err) -> void { refuseWith(IoErrorText(IoErrorFromErrno(err))); };
  struct stat st {};
  if (::lstat(backup.c_str(), &st) == 0) {
    if (const char* why = NotABackup(backup, original)) refuseWith(why);
    CheckExistingBackup(source, image.size());
    return;
  }
  if (errno != ENOENT) refuse(errno);
  if (Injected(WriteStep::MakeBackup)) refuse(errno);

  const std::string folder = NativeFolderPart(backup);
  std::string temp;
  const int fd = CreateTemporary(folder, temp, 0600);  // the original's mode comes below
  if (fd < 0) refuse(errno);
  auto fail = [&](int err) {
    ::close(fd);
    if (const int left = RemoveTemporary(temp)) TellTemporaryLeft(temp, left);
    refuse(err);
  };
  if (const int err = WriteAllAt(fd, image.data(), image.size(), 0)) fail(err);
  if (const int err = CarryAttributes(fd, original, ResolveWriteTarget(source))) fail(err);
  const struct timespec times[2] = {original.st_atim, original.st_mtim};
  if (::futimens(fd, times) != 0) fail(errno);
  if (Injected(WriteStep::SyncFile) || ::fsync(fd) != 0) fail(errno);
  // A new name that never replaces: the lock on the executable keeps other
  // patches out, and the user's own file of that name must win a race too.
  // The temporary stays open, and so locked, until then: a neighbour's save
  // sweeps away every temporary it can lock.
  if (Injected(WriteStep::NameBackup) || (::link(temp.c_str(), backup.c_str()) != 0 && errno != EEXIST)) {
    // File systems without hard links (FAT): nothing else writes here now.
    const int err = errno;
    if ((err != EPERM && err != ENOTSUP && err != EOPNOTSUPP) ||
        ::lstat(backup.c_str(), &st) == 0 || ::rename(temp.c_str(), backup.c_str()) != 0)
      fail(err);
  }
  ::close(fd);  // the bytes are synced and named; a late close error changes nothing
  // Only the backup's own name stays; GP2.EXE is not yet touched.
  RemoveTemporaryOrFail(temp);
  SyncFolder(folder);
}

}  // namespace

bool BeginsWithDosSignature(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::uint8_t head[2] = {};
  const bool dos = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, head, 2, 0) == 2 &&
                   HasDosSignature(head, 2);
  ::close(fd);
  return dos;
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
  MakeBackupOnce(path, file.Stat(), original);
  writer.Write(patched.data(), patched.size());
  writer.Commit();
}

void RestoreFromBackup(const std::string& path) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  // A missing executable is simply made again; there is nothing to lock.
  std::optional<LockedExecutable> lock;
  if (::access(path.c_str(), F_OK) == 0) lock.emplace(path);
  const std::vector<std::uint8_t> bytes = ReadWholeFile(BackupFileName(path));
  std::optional<std::uint64_t> exeSize;
  if (lock) exeSize = static_cast<std::uint64_t>(lock->Stat().st_size);
  if (const std::string damage = BackupDamage(path, bytes.data(), bytes.size(), exeSize); !damage.empty())
    throw EPatchRefused(DamagedBackupText(path, damage) + " Nothing was changed.");
  WriteFileReplacing(path, bytes);
}
