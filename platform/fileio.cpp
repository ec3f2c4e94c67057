#include "platform/fileio.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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
    case EDQUOT: return ioDiskFull;
    default: return ioErrnoBase + err;
  }
}

EInOutError::EInOutError(int code) : EInOutError(code, IoErrorText(code)) {}
EInOutError::EInOutError(int code, const std::string& text)
    : std::runtime_error(text), ErrorCode(code) {}

namespace {
[[noreturn]] void ThrowErrno() { throw EInOutError(IoErrorFromErrno(errno)); }
}  // namespace

ByteFile::ByteFile(const std::string& path, Mode mode) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  const std::string& native = path;  // as given: a backslash is part of a name here
  // Without O_NONBLOCK opening a FIFO waits for a writer, for ever; the
  // type is checked before the first byte, and the flag is cleared for the
  // reads and writes of a regular file.
  fd_ = ::open(native.c_str(),
               (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) ThrowErrno();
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

ReplacingWriter::ReplacingWriter(const std::string& path) {
  if (path.empty()) throw EInOutError(ioInvalidFilename);
  target_ = path;
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) throw EInOutError(ioAccessDenied);
    // The rename would get past a write-protected file; refuse as opening it would.
    if (::access(target_.c_str(), W_OK) != 0) ThrowErrno();
  }
  temp_ = NativeFolderPart(target_) + ".velmora-XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) ThrowErrno();
}

ReplacingWriter::~ReplacingWriter() {
  if (!committed_) Discard();
}

void ReplacingWriter::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void ReplacingWriter::Fail(int err) {
  Discard();
  throw EInOutError(IoErrorFromErrno(err));
}

void ReplacingWriter::Write(const void* data, std::size_t count) {
  if (fd_ < 0) throw EInOutError(ioInvalidFilename);
  const auto* in = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t put = ::write(fd_, in, count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) Fail(errno);
    if (put == 0) Fail(ENOSPC);
    in += put;
    count -= static_cast<std::size_t>(put);
  }
}

void ReplacingWriter::Commit() {
  if (fd_ < 0) throw EInOutError(ioInvalidFilename);
  // Keep the old file's permissions; a new file gets the usual ones.
  struct stat st {};
  mode_t wanted = 0;
  if (::stat(target_.c_str(), &st) == 0) {
    wanted = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    wanted = 0666 & ~mask;
  }
  if (::fchmod(fd_, wanted) != 0) Fail(errno);
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  committed_ = true;
  temp_.clear();
  // The rename itself reaches the disk only with its folder.
  const std::string folder = NativeFolderPart(target_);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ReplacingWriter writer(path);
  writer.Write(bytes.data(), bytes.size());
  writer.Commit();
}
