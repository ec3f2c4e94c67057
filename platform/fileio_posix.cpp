// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX calls behind fileio.h: byte files, the replacing writer, the
// lock and the backup of an executable.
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

#include "platform/fileio_system.h"
#include "platform/paths.h"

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

std::size_t ByteFile::ReadUpTo(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd_, out + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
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

void ByteFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
}

void FailWritesPastTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

void WriteStandardOutput(const void* data, std::size_t count) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    const ssize_t put = ::write(STDOUT_FILENO, at, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int err = put < 0 ? errno : ENOSPC;
      throw EInOutError(IoErrorFromErrno(err), std::string("unable to write to standard output: ") + std::strerror(err));
    }
    at += put;
    count -= static_cast<std::size_t>(put);
  }
}

// ---------------------------------------------------------------------------
// Writing: ReplacingWriter and the executable patch.

namespace {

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

// "velmora-cli: NAME: this temporary file could not be removed: REASON",
// in the form of the program's other lines on standard error.
void TellTemporaryLeft(const std::string& name, int err) {
  std::fprintf(stderr, "%s: %s: this temporary file could not be removed: %s\n", program_invocation_short_name,
               name.c_str(), std::strerror(err));
}

// A save that succeeded except that its temporary stays: it is reported as
// a failure, so that success always means a clean folder, unless removal
// is impossible; then the success stands and standard error says so.
void RemoveTemporaryOrFail(const std::string& name) {
  const int err = RemoveTemporary(name);
  if (err == 0) return;
  if (!RemovalImpossible(err))
    throw EInOutError(IoErrorFromErrno(err),
                      name + ": this temporary file could not be removed: " + IoErrorText(IoErrorFromErrno(err)));
  TellTemporaryLeft(name, err);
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
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither owner nor group could be kept: the file stays the saver's,
    // which the check below reads back from the file itself.
  }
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

// ---------------------------------------------------------------------------
// Patching an executable.

// A patch that waited for the lock may find the name now shows the file the
// other patch renamed into place; the lock then belongs to the old file, so
// it is taken anew.
struct LockedExecutable::Handle {
  std::string path;
  int fd = -1;
  struct stat st {};
  ~Handle() {
    if (fd >= 0) ::close(fd);
  }
  [[noreturn]] void Fail(int err) {
    ::close(fd);
    fd = -1;
    ThrowError(err);
  }
};

LockedExecutable::LockedExecutable(const std::string& path) : handle_(std::make_unique<Handle>()) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  Handle& h = *handle_;
  h.path = path;
  for (;;) {
    h.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (h.fd < 0) ThrowOpenFailure(path);
    if (::fstat(h.fd, &h.st) != 0) h.Fail(errno);
    if (!S_ISREG(h.st.st_mode)) h.Fail(EACCES);
    while (::flock(h.fd, LOCK_EX) != 0)
      if (errno != EINTR) h.Fail(errno);
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == h.st.st_dev && now.st_ino == h.st.st_ino) {
      ::fstat(h.fd, &h.st);  // the times and size as they are now
      return;
    }
    ::close(h.fd);
    h.fd = -1;
  }
}

LockedExecutable::~LockedExecutable() = default;

std::uint64_t LockedExecutable::Size() const { return static_cast<std::uint64_t>(handle_->st.st_size); }

std::vector<std::uint8_t> LockedExecutable::ReadAll() const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(handle_->st.st_size));
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t got = ::pread(handle_->fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowErrno();
    if (got == 0) throw EInOutError(ioReadBeyondEnd);
    at += static_cast<std::size_t>(got);
  }
  return bytes;
}

namespace {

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

}  // namespace

void LockedExecutable::MakeBackupOnce(const std::vector<std::uint8_t>& image) const {
  const std::string& source = handle_->path;
  const struct stat& original = handle_->st;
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


