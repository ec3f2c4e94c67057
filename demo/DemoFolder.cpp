// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/DemoFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "demo/DemoCockpit.h"
#include "mask/lcdinout.h"
#include "platform/IniFile.h"
#include "platform/fileio.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  // A plain file or a link; a folder of that name is not ours to take.
  if (fs::is_directory(fs::symlink_status(path, ec))) throw std::runtime_error(path + " is a folder");
  fs::remove(path, ec);
  if (ec) throw std::runtime_error("Cannot remove " + path + ": " + ec.message());
}

// A reset removes GP2.EXE, its backup and the picture, and every start
// writes what is missing: through a link to a real game folder that would
// delete and replace the game's own files. Only a real folder is used.
void RefuseLinkedFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "x/" would follow the link
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(folder, ec)))
    throw std::runtime_error(folder +
                             " is a symbolic link, not a folder of the demo's own; nothing was removed or "
                             "written. Remove the link and the demo makes its folder anew.");
}

}  // namespace

std::string DemoFolderPath() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    throw std::runtime_error("No folder for the demo: neither XDG_DATA_HOME nor HOME is set");
  }
  if (base.back() != '/') base += '/';
  return base + "velmora/demo/";
}

DemoFiles DemoFilesIn(const std::string& folder) {
  DemoFiles files;
  files.Folder = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  files.Gp2Exe = files.Folder + "GP2.EXE";
  files.Picture = files.Folder + "bitmaps/cpithi.pcx";
  files.LcdFile = files.Folder + "demo.lcd";
  files.IniFile = files.Folder + "LCD.INI";
  return files;
}

DemoFiles PrepareDemoFolder(const std::string& folder, bool reset) {
  const DemoFiles files = DemoFilesIn(folder);
  RefuseLinkedFolder(files.Folder);
  RefuseLinkedFolder(files.Folder + "bitmaps");
  if (reset)
    for (const std::string& path : {files.Gp2Exe, files.Gp2Exe + ".bak", files.Picture, files.LcdFile, files.IniFile})
      RemoveFile(path);

  std::error_code ec;
  fs::create_directories(files.Folder + "bitmaps", ec);
  if (ec) throw std::runtime_error("Cannot make " + files.Folder + "bitmaps: " + ec.message());

  const CockpitMask mask = DemoMask();
  // Each file goes in whole or not at all (written beside, renamed over).
  if (!Exists(files.Gp2Exe)) WriteFileReplacing(files.Gp2Exe, DemoGp2Exe(mask, DemoOptions()));
  if (!Exists(files.Picture)) WritePcxFile(files.Picture, DrawDemoCockpit(mask));
  // The LCD file's own writer reports its failure through the message sink.
  if (!Exists(files.LcdFile) && !MaskFileSave(files.LcdFile, mask))
    throw std::runtime_error("Cannot write " + files.LcdFile);
  return files;
}

DemoFiles EnterDemo(bool reset) {
  const DemoFiles files = PrepareDemoFolder(DemoFolderPath(), reset);
  const bool freshSettings = !Exists(files.IniFile);
  SetEnvironmentValue("VELMORA_INI_DIR", files.Folder);
  IniFile ini;
  ini.WriteString("Paths", "GP2", files.Gp2Exe);
  ini.WriteBool("Config", "OK", true);
  if (freshSettings) {
    // Outlines of three colours that stand out on the demo picture, the
    // selected one red; the Configuration Center changes them as ever.
    ini.WriteInteger("Options", "Color", 255);            // red
    ini.WriteInteger("Options", "BackColor1", 16776960);  // LEDs: aqua
    ini.WriteInteger("Options", "BackColor2", 65535);     // items: yellow
    ini.WriteInteger("Options", "BackColor3", 16711935);  // LCD text: fuchsia
  }
  return files;
}
