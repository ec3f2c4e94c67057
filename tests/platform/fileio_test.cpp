// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileio.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/testenv.h"

namespace {

// Codes in the table give their fixed text; 32 has no entry there, so it falls back to a generic
// text that carries the number.
TEST(IoErrorText, FixedTexts) {
  EXPECT_EQ(IoErrorText(2), "File not found");
  EXPECT_EQ(IoErrorText(3), "Invalid filename");
  EXPECT_EQ(IoErrorText(4), "Too many open files");
  EXPECT_EQ(IoErrorText(5), "File access denied");
  EXPECT_EQ(IoErrorText(100), "Read beyond end of file");
  EXPECT_EQ(IoErrorText(101), "Disk full");
  EXPECT_EQ(IoErrorText(106), "Invalid numeric input");
  EXPECT_EQ(IoErrorText(32), "I/O error 32");
}

// An errno outside the table becomes 1000 plus its value, so EIO (5) gives 1005 and can't be
// mistaken for run-time code 5, "File access denied".
TEST(IoErrorFromErrno, ErrorsWithoutARunTimeCodeNeverTakeOneOfTheTable) {
  struct Case {
    int err, code;
    const char* text;
  } cases[] = {
      {ENOENT, 2, "File not found"},
      {EACCES, 5, "File access denied"},
      {ENOSPC, 101, "Disk full"},
      // errno 5 is EIO: a failing disk, not a refusal.
      {EIO, 1005, "I/O error 1005"},
      {EBADF, 1009, "I/O error 1009"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IoErrorFromErrno(c.err), c.code) << c.err;
    EXPECT_EQ(IoErrorText(IoErrorFromErrno(c.err)), c.text) << c.err;
  }
}

// Gives the run-time code an open fails with, or 0 when it succeeds, and checks on the way that
// the exception's text is the table's text for that code.
int OpenFailure(const std::string& path, ByteFile::Mode mode) {
  try {
    ByteFile f(path, mode);
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.what(), IoErrorText(e.ErrorCode));
    return e.ErrorCode;
  }
  return 0;
}

TEST(ByteFile, OpenFailuresMapToRunTimeCodes) {
  TempDir dir;
  WriteBytes(dir.file("plain"), {1, 2});
  EXPECT_EQ(OpenFailure(dir.file("missing"), ByteFile::Mode::Read), 2);
  // A path that runs through a plain file is an invalid name (3), unlike a missing last part (2).
  EXPECT_EQ(OpenFailure(dir.file("plain") + "/below", ByteFile::Mode::Read), 3);
  EXPECT_EQ(OpenFailure("", ByteFile::Mode::Read), 3);
  EXPECT_EQ(OpenFailure(dir.path().string(), ByteFile::Mode::Read), 5);
  EXPECT_EQ(OpenFailure(dir.path().string(), ByteFile::Mode::ReadWrite), 5);
  // Root passes permission checks whatever the mode bits say, so the refusal can only be seen as
  // another user.
  if (::geteuid() != 0) {
    ::chmod(dir.file("plain").c_str(), 0400);
    EXPECT_EQ(OpenFailure(dir.file("plain"), ByteFile::Mode::ReadWrite), 5);
    EXPECT_EQ(OpenFailure(dir.file("plain"), ByteFile::Mode::Read), 0);
  }
}

// A FIFO with no writer, a device, a folder and a socket: each fails at once
// with the folder's code, for both modes, the whole-file read and the patch
// of an executable. A
// socket cannot even be opened (ENXIO, as /dev/tty without a terminal), and
// is still no more than something that is not a file. Should an open block,
// the alarm ends the test program instead of hanging it.
TEST(ByteFile, InputsThatAreNotFilesFailAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("socket");
  // Strictly less, because copy() adds no terminator: the last byte of the zeroed array has to
  // stay 0 to end the path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's entry in the folder; nothing needs to listen on it.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string inputs[] = {dir.file("fifo"), "/dev/zero", dir.path().string(), socketPath};
  ::alarm(20);
  for (const std::string& input : inputs) {
    EXPECT_EQ(OpenFailure(input, ByteFile::Mode::Read), 5) << input;
    EXPECT_EQ(OpenFailure(input, ByteFile::Mode::ReadWrite), 5) << input;
    try {
      ReadWholeFile(input);
      ADD_FAILURE() << input << " was read";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, 5) << input;
    }
    try {
      // The patch does nothing, so the error can only come from the input itself.
      PatchExecutable(input, [](std::vector<std::uint8_t>&) {});
      ADD_FAILURE() << input << " was patched";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, 5) << input;
    }
  }
  ::alarm(0);
  ::close(listener);
}

TEST(ByteFile, WordsAreLittleEndianAndShortReadsFail) {
  TempDir dir;
  // Three bytes hold one whole word, 34 12 read as 0x1234, and a lone FF on which the second read
  // fails with code 100.
  WriteBytes(dir.file("f"), {0x34, 0x12, 0xFF});
  ByteFile f(dir.file("f"), ByteFile::Mode::ReadWrite);
  EXPECT_EQ(f.ReadWord(), 0x1234);
  try {
    f.ReadWord();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 100);
  }
  // Seeks explicitly, so the write doesn't depend on where the failed read left the position. EF
  // BE then replaces 12 FF, and the length stays 3.
  f.Seek(1);
  f.WriteWord(0xBEEF);
  f.Close();
  EXPECT_EQ(ReadBytes(dir.file("f")), (std::vector<std::uint8_t>{0x34, 0xEF, 0xBE}));
}

TEST(WriteFileReplacing, ReplacesWholeAndLeavesNoTemporary) {
  TempDir dir;
  WriteBytes(dir.file("a.lcd"), {9, 9, 9, 9});
  // The new content is shorter than the old, so a leftover 9 would show up in the comparison.
  WriteFileReplacing(dir.file("a.lcd"), {1, 2});
  EXPECT_EQ(ReadBytes(dir.file("a.lcd")), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_THROW(WriteFileReplacing(dir.path().string(), {1}), EInOutError);
  EXPECT_THROW(WriteFileReplacing(dir.file("none/a.lcd"), {1}), EInOutError);
  // Counted after both failed saves as well, so a temporary left in this folder by any of them
  // would raise the count above 1.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
  EXPECT_EQ(entries, 1);
}

// Counts the direct entries of a folder; subfolders aren't entered, and a dangling link doesn't
// count because exists() follows it.
int EntriesIn(const std::filesystem::path& folder) {
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) entries += e.exists();
  return entries;
}

TEST(ReplacingWriter, PiecesAppearOnlyAtCommitAndAnUncommittedWriterLeavesTheOldFile) {
  TempDir dir;
  WriteBytes(dir.file("out.ppm"), {7, 7});
  {
    ReplacingWriter writer(dir.file("out.ppm"));
    writer.Write("P6\n", 3);
    writer.Write("ab", 2);
    EXPECT_EQ(ReadBytes(dir.file("out.ppm")), (std::vector<std::uint8_t>{7, 7}));
    // The old file and the temporary that holds the pieces so far.
    EXPECT_EQ(EntriesIn(dir.path()), 2);
  }
  // The writer went out of scope without Commit, which removes its temporary and leaves the target
  // untouched.
  EXPECT_EQ(ReadBytes(dir.file("out.ppm")), (std::vector<std::uint8_t>{7, 7}));
  EXPECT_EQ(EntriesIn(dir.path()), 1);

  ReplacingWriter writer(dir.file("out.ppm"));
  writer.Write("P6\n", 3);
  writer.Write("ab", 2);
  writer.Commit();
  EXPECT_EQ(ReadText(dir.file("out.ppm")), "P6\nab");
  EXPECT_EQ(EntriesIn(dir.path()), 1);
}

}  // namespace
