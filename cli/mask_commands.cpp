// velmora-cli commands for the cockpit mask: GP2.EXE, LCD and VLX files.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "mask/lcdinout.h"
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

int ImportGp2(const std::vector<std::string>& args) {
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
  StdErrBoxSink sink;
  CockpitMask mask;
  return Result(MaskFileLoad(args[1], mask) && VlxFileImport(args[0], mask) &&
                MaskFileSave(args[2], mask));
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

const CliCommandRegistrar importGp2({"import-gp2", "GP2.EXE OUT.LCD",
                                     "Read the cockpit mask from GP2.EXE and save it as an LCD file.",
                                     2, ImportGp2});
const CliCommandRegistrar exportGp2({"export-gp2", "IN.LCD GP2.EXE",
                                     "Write the cockpit mask of an LCD file into GP2.EXE.", 2,
                                     ExportGp2});
const CliCommandRegistrar vlxImport({"vlx-import", "IN.VLX BASE.LCD OUT.LCD",
                                     "Take the 29 LED places of a VLX file into BASE.LCD, save as OUT.LCD.",
                                     3, VlxImport});
const CliCommandRegistrar dumpGp2({"dump-gp2", "GP2.EXE",
                                   "Print the cockpit mask of GP2.EXE, one value a line in mask order.",
                                   1, DumpGp2});
const CliCommandRegistrar dumpLcd({"dump-lcd", "IN.LCD",
                                   "Print the cockpit mask of an LCD file, one value a line in mask order.",
                                   1, DumpLcd});

}  // namespace
