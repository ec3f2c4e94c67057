// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include <cstdint>
#include <vector>

#include "platform/fileio.h"
#include "platform/system.h"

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

// A file that is there but cannot be read sets `unreadable`: a write must
// then fail rather than replace the whole file with the one key it sets.
Lines Load(const std::string& path, bool* unreadable = nullptr) {
  Lines result;
  std::string text;
  const TextFileRead loaded = ReadTextFile(path, text);
  if (unreadable) *unreadable = loaded == TextFileRead::Unreadable;
  if (loaded != TextFileRead::Read) return result;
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

// The folder the program started in: a relative VELMORA_INI_DIR is taken
// from there, also after "Launch GP2" has changed the current folder.
const std::string kStartFolder = CurrentFolderPath();

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string IniFile::Folder() {
  std::string folder;
  if (const auto dir = EnvironmentValue("VELMORA_INI_DIR"); dir && !dir->empty()) {
    folder = *dir;
    if (!IsAbsolutePath(folder) && !kStartFolder.empty()) folder = kStartFolder + kSeparator + folder;
  } else {
    folder = UserSettingsFolder();
  }
  if (folder.back() != kSeparator && folder.back() != '/') folder += kSeparator;
  return folder;
}

std::string IniFile::Path() const { return Folder() + fileName_; }

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const std::string path = Path();
  const FileLock lock(path, FileLock::Kind::Shared);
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
  const FileLock lock(Path(), FileLock::Kind::Exclusive);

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
