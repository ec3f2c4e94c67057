// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LCD.INI: a profile file of the Windows kind. Opened by name at every read
// and write, nothing cached, so a value one window writes is what the next
// reader sees.
#include <stdexcept>
#include <string>

class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  // `fileName` is kept as the name in error texts; the file lives in Folder().
  explicit IniFile(std::string fileName = "LCD.INI");

  // VELMORA_INI_DIR when set (a relative one taken from the folder the
  // program started in), else $XDG_CONFIG_HOME/velmora, else
  // ~/.config/velmora; always with a trailing separator.
  static std::string Folder();
  std::string Path() const;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // A refused write throws EIniFileError("Unable to write to LCD.INI"), as
  // does a section, key or value that CanHold refuses. A value that the
  // reading rules would change (outer blanks, enclosing quotes) is written
  // in double quotes, so that it reads back as it was given. Each write
  // holds a lock on LCD.INI.lock for its read-modify-write.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // False when `text` holds CR, LF or NUL, which would break its line.
  static bool CanHold(const std::string& text);

  // Profile integer conversion: decimal with sign, "$" hex, "0x"/"0X" hex.
  static bool ParseInteger(const std::string& text, int& value);

  static constexpr std::size_t MaxStringLength = 2047;

 private:
  std::string fileName_;
};
