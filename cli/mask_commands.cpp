// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli commands for the cockpit mask: GP2.EXE, LCD and VLX files.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "mask/lcdinout.h"
#include "platform/fileio.h"
#include "platform/messagesink.h"

namespace {

// The transfers report their failure as a message box text; on the command
// line it goes to standard error, with the box's LF CR LF CR as one line break.
class StdErrBoxSink : public MessageSink {
 public:
  StdErrBoxSink() { previous_ = SetMessageSink(this); }
  ~StdErrBoxSink() override { SetMessageSink(previous_); }
  StdErrBoxSink(const StdErrBoxSink&) = delete;
  StdErrBoxSink& operator=(const StdErrBoxSink&) = delete;

  void ShowMessage(const std::string&, const std::string& text, MessageKind) override {
    const std::string boxBreak = "\n\r\n\r";
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
      if (text.compare(at, boxBreak.size(), boxBreak) == 0) {
        shown += '\n';
        at += boxBreak.size();
      } else {
        shown += text[at++];
      }
    }
    std::cerr << shown << '\n';
  }

 private:
  MessageSink* previous_ = nullptr;
};

int Result(bool ok) { return ok ? kExitOk : kExitFailure; }

// One slip of the argument order would save a mask over the game: an LCD
// file that begins like GP2.EXE is written only when --force says so.
bool MaySaveMaskOver(const std::string& lcdFile, bool force) {
  if (force || !BeginsWithDosSignature(lcdFile)) return true;
  std::cerr << lcdFile << " begins with MZ, as a DOS executable such as GP2.EXE does; saving the "
                          "mask over it would destroy it. Give --force to save it anyway.\n";
  return false;
}

// The switches follow the positional arguments.
bool Forced(const std::vector<std::string>& args, std::size_t positional) {
  return args.size() > positional && args[positional] == "--force";
}

int ImportGp2(const std::vector<std::string>& args) {
  if (!MaySaveMaskOver(args[1], Forced(args, 2))) return kExitFailure;
  StdErrBoxSink sink;
  CockpitMask mask;
  return Result(LcdImport(args[0], mask) && MaskFileSave(args[1], mask));
}

int ExportGp2(const std::vector<std::string>& args) {
  StdErrBoxSink sink;
  CockpitMask mask;
  if (!MaskFileLoad(args[0], mask) || !LcdExport(args[1], mask)) return kExitFailure;
  std::cout << "GP2.EXE patched succesfully.\n";
  return kExitOk;
}

int VlxImport(const std::vector<std::string>& args) {
  if (!MaySaveMaskOver(args[2], Forced(args, 3))) return kExitFailure;
  StdErrBoxSink sink;
  CockpitMask mask;
  return Result(MaskFileLoad(args[1], mask) && VlxFileImport(args[0], mask) &&
                MaskFileSave(args[2], mask));
}

int RestoreGp2(const std::vector<std::string>& args) {
  StdErrBoxSink sink;
  if (!Gp2Restore(args[0])) return kExitFailure;
  std::cout << Gp2RestoredText(args[0]) << '\n';
  return kExitOk;
}

void Dump(CockpitMask& mask) {
  std::string text;
  ForEachMaskValue(mask, [&](const MaskValue& v) {
    text += v.name;
    text += ' ';
    text += std::to_string(*v.value);
    text += '\n';
  });
  std::cout << text;
}

int DumpGp2(const std::vector<std::string>& args) {
  StdErrBoxSink sink;
  CockpitMask mask;
  if (!LcdImport(args[0], mask)) return kExitFailure;
  Dump(mask);
  return kExitOk;
}

int DumpLcd(const std::vector<std::string>& args) {
  StdErrBoxSink sink;
  CockpitMask mask;
  if (!MaskFileLoad(args[0], mask)) return kExitFailure;
  Dump(mask);
  return kExitOk;
}

const CliCommandRegistrar importGp2({"import-gp2", "GP2.EXE OUT.LCD [--force]",
                                     "Read the cockpit mask from GP2.EXE and save it as an LCD file. An OUT.LCD\n"
                                     "      that begins with MZ, as GP2.EXE does, is kept unless --force is given.",
                                     2, ImportGp2, {"--force"}});
const CliCommandRegistrar exportGp2({"export-gp2", "IN.LCD GP2.EXE",
                                     "Write the cockpit mask of an LCD file into GP2.EXE, all or nothing. The\n"
                                     "      first patch keeps the original as GP2.EXE.bak beside it (never replaced).",
                                     2, ExportGp2});
const CliCommandRegistrar restoreGp2({"restore-gp2", "GP2.EXE",
                                      "Put the backup GP2.EXE.bak, made before the first patch, back in place of\n"
                                      "      GP2.EXE. Without a backup nothing is changed.",
                                      1, RestoreGp2});
const CliCommandRegistrar vlxImport({"vlx-import", "IN.VLX BASE.LCD OUT.LCD [--force]",
                                     "Take the 29 LED places of a VLX file into BASE.LCD, save as OUT.LCD (kept,\n"
                                     "      as for import-gp2, when it begins with MZ unless --force is given).",
                                     3, VlxImport, {"--force"}});
const CliCommandRegistrar dumpGp2({"dump-gp2", "GP2.EXE",
                                   "Print the cockpit mask of GP2.EXE, one value a line in mask order.",
                                   1, DumpGp2});
const CliCommandRegistrar dumpLcd({"dump-lcd", "IN.LCD",
                                   "Print the cockpit mask of an LCD file, one value a line in mask order.",
                                   1, DumpLcd});

}  // namespace
