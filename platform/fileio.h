// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte file I/O for the game's and our own binary files. Every failure throws
// EInOutError carrying the run-time error code the failure texts are keyed by.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

enum IoErrorCode : int {
  ioFileNotFound = 2,
  ioInvalidFilename = 3,
  ioTooManyOpenFiles = 4,
  ioAccessDenied = 5,
  ioNotEnoughMemory = 8,  // the DOS code for memory that could not be had
  ioReadBeyondEnd = 100,
  ioDiskFull = 101,
  ioInvalidNumericInput = 106,
  // An operating-system error the run-time has no code for is reported as
  // this base plus errno: EIO is 1005, never 5 ("File access denied").
  ioErrnoBase = 1000,
};

// "File not found", "Read beyond end of file", ... or "I/O error %d".
std::string IoErrorText(int code);

// Maps an errno value onto the run-time code; one without a code becomes
// ioErrnoBase + errno, shown as "I/O error %d".
int IoErrorFromErrno(int err);

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  EInOutError(int code, const std::string& text);
  int ErrorCode;
};

// One open file, closed when it goes out of scope. Opening never blocks: a
// FIFO, a device, a socket or a folder fails at once with "File access
// denied", as a folder does on the game's own platform.
class ByteFile {
 public:
  enum class Mode { Read, ReadWrite };
  ByteFile(const std::string& path, Mode mode);
  ~ByteFile();
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  std::uint64_t Size() const;
  void Seek(std::uint64_t offset);
  void Read(void* buffer, std::size_t count);   // short read: code 100
  // Up to `count` bytes; fewer only at the end of the file (0 there).
  std::size_t ReadUpTo(void* buffer, std::size_t count);
  void Write(const void* buffer, std::size_t count);  // short write: code 101
  std::uint8_t ReadByte();
  std::uint16_t ReadWord();  // little-endian
  void WriteByte(std::uint8_t value);
  void WriteWord(std::uint16_t value);  // little-endian
  void Close();  // reports a failing close; the destructor closes silently

 private:
  std::intptr_t fd_ = -1;  // a descriptor, or a Windows handle
};

// The whole file in one read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// A write past the file size limit (ulimit -f) raises SIGXFSZ, whose default
// ends the program on the spot: the window with its unsaved mask, a save
// with its temporary left behind. Ignored, the write fails with EFBIG
// instead, which every save reports as "Disk full" and cleans up after.
// Each program calls this once at its start; a program TAppExec launches
// gets the default back.
void FailWritesPastTheFileSizeLimit();

// Writes a new file through a temporary beside `path` and puts it in place of
// `path` only at Commit, when every byte is on disk, so a failure never
// destroys the file that was there. Without Commit the temporary is discarded.
//
// What other programs rely on is kept: a symlink is written through (a
// dangling one creates its target), the file's owner, group, mode and
// extended attributes carry over (setuid, setgid and sticky only when owner
// and group do), and a file with several hard links, or in a folder we may
// not write, is rewritten in place instead of renamed over. The file and its
// folder are synced.
//
// The temporary is named ".velmora-" + six letters + ".tmp". Temporaries of
// killed saves in the folder are removed: files of that form, owned by this
// user, that no live writer holds locked. A temporary of this run that
// cannot be removed (tried twice) fails the save, unless removal is
// impossible (the folder no longer permits it); then the save stands and
// standard error names the file.
class ReplacingWriter {
 public:
  explicit ReplacingWriter(const std::string& path);
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  void Write(const void* data, std::size_t count);
  void Commit();

 private:
  void Discard() noexcept;
  [[noreturn]] void Fail(int err);
  void CopyTemporaryOverTarget();

  std::string target_;  // symlinks resolved
  std::string temp_;
  std::intptr_t fd_ = -1;  // a descriptor, or a Windows handle
  std::uint64_t written_ = 0;
  bool committed_ = false;
  bool exists_ = false;
  unsigned oldMode_ = 0, oldOwner_ = 0, oldGroup_ = 0;
  std::uint64_t oldLinks_ = 0;
  bool inPlace_ = false;                 // no temporary could be made in the folder
  std::vector<std::uint8_t> pending_;    // the bytes an in-place rewrite will put
};

// The whole of `bytes` as the new content of `path`, through ReplacingWriter.
void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

// True for "-" and "/dev/stdout", the names a command's output file is
// given to send it to standard output.
bool NamesStandardOutput(const std::string& path);

// A command's output file. Standard output ("-", "/dev/stdout") is written
// to directly: a pipe or a terminal has no folder for a temporary, and
// through its link /dev/stdout would name a "pipe:[...]" that is no file.
// Any other name goes through ReplacingWriter, in place only at Commit.
// Writes are gathered into pieces of at least 256 KiB, so a picture written
// a row at a time still goes out in a few large writes. Throws EInOutError.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  void Write(const void* data, std::size_t count);
  // Room for `count` more bytes at the end of the output, to be filled
  // before the next call: a caller that makes its bytes in place saves a copy.
  std::uint8_t* Extend(std::size_t count);
  void Commit();

  static constexpr std::size_t kPiece = 1024 * 1024;

 private:
  void Flush();
  std::unique_ptr<ReplacingWriter> file_;  // none for standard output
  std::vector<std::uint8_t> pending_;
  std::size_t used_ = 0;
};

// The whole of `bytes` through OutputFile.
void WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Test seam: the steps of a write that a test can make fail. The hook is
// asked before each step (WriteData before every 64 KiB of a write, which
// then stops before the failing piece);
// an errno value other than 0 fails that step as if the system had said so.
// NameBackup is the moment the complete backup gets its name;
// RemoveTemporary is each unlink of a temporary this run made.
enum class WriteStep { CreateTemporary, WriteData, SyncFile, Rename, MakeBackup, NameBackup, RemoveTemporary };
using WriteFaultHook = std::function<int(WriteStep)>;
void SetWriteFaultHook(WriteFaultHook hook);  // an empty hook: no failures

// ---- Patching an executable ---------------------------------------------

// A patch refused before any byte of the file changed, for a reason of its
// own rather than an I/O failure: the file is not an executable, or its
// backup could not be made. what() says why.
class EPatchRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when the file at `path` begins with "MZ" (or the rare "ZM"), the
// signature of a DOS executable such as GP2.EXE. False also when it cannot
// be read.
bool BeginsWithDosSignature(const std::string& path);

// The backup made before the first patch: the name with ".bak" appended, in
// the name's own case ("GP2.EXE.bak", "gp2.exe.bak").
std::string BackupFileName(const std::string& path);

// Patches the executable at `path` all or nothing. Holding an exclusive
// flock on the file from the read to the replace (a second patch waits), it
// reads the whole file, refuses one without the DOS signature, lets `apply`
// change the image in memory (its length stays; `apply` may throw to
// refuse), makes the backup if none exists yet, and puts the patched image
// in place through ReplacingWriter. A backup that exists already is kept
// only when it can be a copy of the original: it begins with the DOS
// signature and has the executable's length; any other refuses the patch.
// Throws EInOutError or EPatchRefused; after any failure the file is byte
// for byte what it was.
void PatchExecutable(const std::string& path,
                     const std::function<void(std::vector<std::uint8_t>& image)>& apply);

// Puts the backup's bytes back in place of `path` the same all-or-nothing
// way, under the same lock; the backup stays. Throws EInOutError ("File not
// found" when there is no backup), or EPatchRefused, changing nothing, when
// the backup lacks the DOS signature or the executable's length.
void RestoreFromBackup(const std::string& path);
