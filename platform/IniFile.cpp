// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/fileio.h"

namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

// "[name]" gives name; anything else is not a section line.
bool SectionName(const std::string& line, std::string& name) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  const auto close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value" gives both; comments and other lines give false.
bool KeyLine(const std::string& line, std::string& key, std::string& value) {
  const std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  const auto eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

struct Lines {
  std::vector<std::string> lines;
  std::string eol = "\n";
  bool byteOrderMark = false;  // kept on write, as the editor that wrote it left it
};

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

enum class LoadResult { Read, Absent, Unreadable };

// The whole file. Opening never blocks, and anything but a regular file
// (a FIFO, a device, a folder) counts as unreadable, as a folder always did.
LoadResult ReadText(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? LoadResult::Absent : LoadResult::Unreadable;
  struct stat st {};
  LoadResult result = LoadResult::Read;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = LoadResult::Unreadable;
  } else {
    char buffer[8192];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) result = LoadResult::Unreadable;
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return result;
}

// A file that is there but cannot be read sets `unreadable`: a write must
// then fail rather than replace the whole file with the one key it sets.
Lines Load(const std::string& path, bool* unreadable = nullptr) {
  Lines result;
  std::string text;
  const LoadResult loaded = ReadText(path, text);
  if (unreadable) *unreadable = loaded == LoadResult::Unreadable;
  if (loaded != LoadResult::Read) return result;
  // Some editors begin the file with a UTF-8 byte order mark; left in, it
  // would hide the first section's name.
  if (text.compare(0, 3, kByteOrderMark) == 0) {
    result.byteOrderMark = true;
    text.erase(0, 3);
  }
  if (text.find("\r\n") != std::string::npos) result.eol = "\r\n";
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.lines.push_back(line);
    start = end + 1;
  }
  return result;
}

// Reading drops the blanks around a value and one pair of matching quotes;
// a value that would lose either is written inside double quotes, which
// that same rule then takes off again.
std::string StoredValue(const std::string& value) {
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  return quoted || Trim(value) != value ? "\"" + value + "\"" : value;
}

// An advisory lock for one access to LCD.INI: exclusive around each
// read-modify-write, so two programs writing at once keep each other's
// keys; shared around each read, so no reader sees a file half rewritten in
// place. It is taken on LCD.INI.lock beside the file: a lock on LCD.INI
// itself would go with the old file when a write renames a new one over it.
// Where the folder takes no lock file it takes no temporary either, so the
// file is rewritten in place and the file itself serves. A reader never
// creates the lock file. The lock file's name is never followed: a link
// there, dangling, would make an empty file wherever it points; LCD.INI
// itself serves then too.
class IniLock {
 public:
  enum class Kind { Shared, Exclusive };
  IniLock(const std::string& iniPath, Kind kind) {
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const std::string lockPath = iniPath + ".lock";
    if (kind == Kind::Exclusive) fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | flags, 0666);
    if (fd_ < 0) fd_ = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | flags);
    if (fd_ < 0) fd_ = ::open(iniPath.c_str(), O_RDONLY | flags);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;  // unlocked
    while (::flock(fd_, kind == Kind::Shared ? LOCK_SH : LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~IniLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  IniLock(const IniLock&) = delete;
  IniLock& operator=(const IniLock&) = delete;

 private:
  int fd_ = -1;
};

// The folder the program started in: a relative VELMORA_INI_DIR is taken
// from there, also after "Launch GP2" has changed the current folder.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}
const std::string kStartFolder = CurrentFolder();

bool MakeFolders(const std::string& folder) {
  std::string partial;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    partial += folder[i];
    if ((folder[i] == '/' || i + 1 == folder.size()) && partial != "/") {
      if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string IniFile::Folder() {
  std::string folder;
  if (const char* dir = std::getenv("VELMORA_INI_DIR"); dir && *dir) {
    folder = dir;
    if (folder.front() != '/' && !kStartFolder.empty()) folder = kStartFolder + "/" + folder;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    folder = std::string(xdg) + "/velmora";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/.config/velmora";
  } else {
    folder = ".";
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string IniFile::Path() const { return Folder() + fileName_; }

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const std::string path = Path();
  const IniLock lock(path, IniLock::Kind::Shared);
  const Lines file = Load(path);
  bool inSection = false;
  for (const std::string& line : file.lines) {
    std::string name, k, v;
    if (SectionName(line, name)) {
      inSection = SameName(name, section);
    } else if (inSection && KeyLine(line, k, v) && SameName(k, key)) {
      // A value in matching quotes is given without them, as the profile
      // functions do.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      if (v.size() > MaxStringLength) v.resize(MaxStringLength);
      return v;
    }
  }
  return def;
}

bool IniFile::ParseInteger(const std::string& text, int& value) {
  std::string s = text;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  std::size_t i = 0;
  // Hexadecimal only with the "$" first; a sign belongs to decimal digits.
  if (!s.empty() && s[0] == '$') {
    if (s.size() == 1) return false;
    std::uint64_t v = 0;
    for (i = 1; i < s.size(); ++i) {
      const char c = s[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      v = v * 16 + static_cast<std::uint64_t>(d);
      if (v > 0xFFFFFFFFu) return false;
    }
    // Hex digits fill all 32 bits, as the run-time's conversion does.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = static_cast<int>(v);
  return true;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  int value = def;
  return ParseInteger(ReadString(section, key, ""), value) ? value : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::CanHold(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // A line break in any of the three would start a line of its own: a file
  // name could then write a section and keys of its choosing.
  if (!CanHold(section) || !CanHold(key) || !CanHold(value))
    throw EIniFileError("Unable to write to " + fileName_);
  if (!MakeFolders(Folder())) throw EIniFileError("Unable to write to " + fileName_);
  // The load below runs under this lock and takes none of its own: a second
  // lock from this process would wait for this one.
  const IniLock lock(Path(), IniLock::Kind::Exclusive);

  bool unreadable = false;
  Lines file = Load(Path(), &unreadable);
  if (unreadable) throw EIniFileError("Unable to write to " + fileName_);
  auto& lines = file.lines;
  const std::string entry = key + "=" + StoredValue(value);

  std::size_t sectionLine = lines.size();
  std::size_t lastInSection = 0;
  bool written = false;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size() && !written; ++i) {
    std::string name, k, v;
    if (SectionName(lines[i], name)) {
      if (inSection) break;  // the section ended without the key
      inSection = SameName(name, section);
      if (inSection) sectionLine = lastInSection = i;
    } else if (inSection) {
      if (KeyLine(lines[i], k, v) && SameName(k, key)) {
        lines[i] = entry;
        written = true;
      } else if (!Trim(lines[i]).empty()) {
        lastInSection = i;
      }
    }
  }
  if (!written) {
    if (sectionLine == lines.size()) {
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    } else {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastInSection + 1), entry);
    }
  }

  std::string text = file.byteOrderMark ? kByteOrderMark : "";
  for (const std::string& line : lines) text += line + file.eol;
  try {
    WriteFileReplacing(Path(), std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const EInOutError&) {
    throw EIniFileError("Unable to write to " + fileName_);
  }
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}
