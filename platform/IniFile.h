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

  // VELMORA_INI_DIR when set, else $XDG_CONFIG_HOME/velmora, else
  // ~/.config/velmora; always with a trailing separator.
  static std::string Folder();
  std::string Path() const;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // A refused write throws EIniFileError("Unable to write to LCD.INI").
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // Profile integer conversion: decimal with sign, "$" hex, "0x"/"0X" hex.
  static bool ParseInteger(const std::string& text, int& value);

  static constexpr std::size_t MaxStringLength = 2047;

 private:
  std::string fileName_;
};
