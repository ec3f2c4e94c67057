// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli commands for the cockpit mask: GP2.EXE, LCD and VLX files.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "mask/MaskCheck.h"
#include "mask/lcdinout.h"
#include "mask/masktext.h"
#include "platform/fileio.h"
#include "platform/messagesink.h"

namespace {

// Carries out the mask commands: most functions here load a mask from GP2.EXE, an LCD file or a
// text dump, then print, compare or write it. Transfers run inside ReportingOn, so a message they
// send becomes a failure line with the file's name, and the command only has to return its exit
// code. Commands that save an LCD file ask MaySaveMaskOver before they write. The registrars at
// the end tie each function to its name, file arguments and switches, and the order of those files
// is the order of args.
int Result(bool ok) { return ok ? kExitOk : kExitFailure; }

// One slip of the argument order would save a mask over the game: an LCD
// file that begins like GP2.EXE is written only when --force says so.
bool MaySaveMaskOver(const std::string& lcdFile, bool force) {
  // With force the file is not looked at. A genuine LCD file can be refused too: LcdShift 77 and a
  // first X of 90 are the letters MZ, and --force is the way past that.
  if (force || !BeginsWithDosSignature(lcdFile)) return true;
  FailOn(lcdFile,
         "begins with MZ, as a DOS executable such as GP2.EXE does; saving the mask over it would "
         "destroy it. Give --force to save it anyway.");
  return false;
}

// The mask is filled through the reference; on false the caller should give up, not use what is in
// it.
bool Load(const std::string& lcdFile, CockpitMask& mask) {
  return ReportingOn(lcdFile, [&] { return MaskFileLoad(lcdFile, mask); });
}
bool Save(const std::string& lcdFile, const CockpitMask& mask) {
  return ReportingOn(lcdFile, [&] { return MaskFileSave(lcdFile, mask); });
}
// Failures name the executable, which tells them apart from those of Save when a command handles
// both files.
bool Import(const std::string& gp2Exe, CockpitMask& mask) {
  return ReportingOn(gp2Exe, [&] { return LcdImport(gp2Exe, mask); });
}

int ImportGp2(const CliArguments& args) {
  // Asked before anything is read. With the arguments swapped, GP2.EXE stands as args[1] and is
  // refused here.
  if (!MaySaveMaskOver(args[1], args.Has("--force"))) return kExitFailure;
  CockpitMask mask;
  // Save runs only after a successful Import, so a failed read leaves OUT.LCD as it was.
  return Result(Import(args[0], mask) && Save(args[1], mask));
}

int ExportGp2(const CliArguments& args) {
  CockpitMask mask;
  // A text dump read as LCD bytes would patch the game with its letters.
  if (!LoadMaskOfAnyKind(args[0], mask)) return kExitFailure;
  // What the check finds is a warning, so that scripts that patched before
  // still patch; --strict makes it a refusal before anything is written.
  const std::vector<MaskProblem> problems = CheckMask(mask);
  // Warnings go to standard error and name the mask's file, since the problems are in the mask and
  // not in the game being patched.
  for (const MaskProblem& p : problems) std::cerr << "velmora-cli: " << args[0] << ": warning: " << p.text << '\n';
  // The refusal names the file that stays unpatched, as in "not patched: the mask of IN.LCD has 2
  // problems (--strict)". It exits with 3, so a script can tell it from a failed read or write,
  // which gives 1.
  if (!problems.empty() && args.Has("--strict")) {
    FailOn(args[1], "not patched: the mask of " + args[0] + " has " + std::to_string(problems.size()) +
                        (problems.size() == 1 ? " problem" : " problems") + " (--strict)");
    return kExitFound;
  }
  if (!ReportingOn(args[1], [&] { return LcdExport(args[1], mask); })) return kExitFailure;
  std::cout << "GP2.EXE patched succesfully.\n";
  return kExitOk;
}

int VlxImport(const CliArguments& args) {
  if (!MaySaveMaskOver(args[2], args.Has("--force"))) return kExitFailure;
  CockpitMask mask;
  // The order matters: the base fills the whole mask, the VLX places are laid over it, and only
  // then is it saved. With the first two swapped, the base would overwrite the LED places just
  // read.
  return Result(LoadMaskOfAnyKind(args[1], mask) && ReportingOn(args[0], [&] { return VlxFileImport(args[0], mask); }) &&
                Save(args[2], mask));
}

// Works on the file by name and needs no mask. The text is printed only once the restore has
// succeeded.
int RestoreGp2(const CliArguments& args) {
  if (!ReportingOn(args[0], [&] { return Gp2Restore(args[0]); })) return kExitFailure;
  std::cout << Gp2RestoredText(args[0]) << '\n';
  return kExitOk;
}

int DumpGp2(const CliArguments& args) {
  CockpitMask mask;
  // Nothing has gone to standard output yet, so a failed read leaves it empty for whoever captures
  // the dump.
  if (!Import(args[0], mask)) return kExitFailure;
  std::cout << MaskText(mask, args.Has("--comments"));
  return kExitOk;
}

int DumpLcd(const CliArguments& args) {
  CockpitMask mask;
  // Goes straight to Load without asking KindOfMaskFile: this command takes its file to be an LCD
  // file, where diff would first find out the kind.
  if (!Load(args[0], mask)) return kExitFailure;
  std::cout << MaskText(mask, args.Has("--comments"));
  return kExitOk;
}

// The values of a mask text, or false after the failure line.
bool ReadText(const std::string& file, MaskTextValues& values, bool everyName) {
  // The check for missing names stands inside the try, so an incomplete text ends in the same kind
  // of failure line as an unreadable one. By then values is already filled, so callers must go by
  // the result.
  try {
    values = ReadMaskTextFile(file);
    if (everyName) values.RequireEveryName();
    return true;
  } catch (const EInOutError& e) {
    FailOn(file, e.what());
  } catch (const EMaskTextError& e) {
    FailOn(file, e.what());
  }
  return false;
}

int TextToLcd(const CliArguments& args) {
  MaskTextValues values;
  // Evaluated from left to right and stopped at the first failure, so only one failure line
  // appears. The text has to be complete because there is no base mask to supply what it leaves
  // out.
  if (!ReadText(args[0], values, true) || !MaySaveMaskOver(args[1], args.Has("--force"))) return kExitFailure;
  CockpitMask mask;
  values.ApplyTo(mask);
  return Result(Save(args[1], mask));
}

// A mask from a whole text dump: every value named once.
bool LoadText(const std::string& file, CockpitMask& mask) {
  MaskTextValues values;
  // The mask is not touched until the whole text has been read and found complete.
  if (!ReadText(file, values, true)) return false;
  values.ApplyTo(mask);
  return true;
}

// The text case leaves the switch for the return below it. A kind added to MaskFileKind without a
// case of its own would end up there as well and be read as text.
bool LoadKind(MaskFileKind kind, const std::string& file, CockpitMask& mask) {
  switch (kind) {
    case MaskFileKind::Gp2Exe: return Import(file, mask);  // as "Load Mask from GP2" reads it
    case MaskFileKind::LcdFile: return Load(file, mask);
    case MaskFileKind::Text: break;
  }
  return LoadText(file, mask);
}

int ApplyText(const CliArguments& args) {
  CockpitMask mask;
  MaskTextValues values;
  // Base, text and target are checked in this order, and the first that fails ends the command
  // before anything is written.
  if (!LoadMaskOfAnyKind(args[0], mask) || !ReadText(args[1], values, false) ||
      !MaySaveMaskOver(args[2], args.Has("--force")))
    return kExitFailure;
  // Only the values named in the text are replaced, which is why ReadText was told not to require
  // every name; the rest stay as BASE has them.
  values.ApplyTo(mask);
  return Result(Save(args[2], mask));
}

int Diff(const CliArguments& args) {
  CockpitMask a, b;
  // When A cannot be loaded B is not tried, so one failure line is printed even if both are bad.
  if (!LoadMaskOfAnyKind(args[0], a) || !LoadMaskOfAnyKind(args[1], b)) return kExitFailure;
  const bool all = args.Has("--all");
  if (args.Has("--unified")) {
    std::cout << UnifiedMaskDiff(a, b, args[0], args[1], all);
  } else {
    for (const std::string& line : MaskDifferences(a, b, all)) std::cout << line << '\n';
  }
  // Decided by the masks and not by the lines printed, as --all lists unchanged fields too.
  return a == b ? kExitOk : kExitFound;
}

}  // namespace

// A file whose kind cannot be told is a failure: read as an LCD file,
// GP2.EXE would give a mask of its first bytes without a word.
bool LoadMaskOfAnyKind(const std::string& file, CockpitMask& mask) {
  // Covers telling the kind as well as loading, so a file that cannot be opened or recognised gets
  // its failure line here. Load and Import print theirs through ReportingOn, so no caller needs to
  // add one.
  try {
    return LoadKind(KindOfMaskFile(file), file, mask);
  } catch (const EInOutError& e) {
    FailOn(file, e.what());
    return false;
  }
}

namespace {

// These constants must stay above the registrars: objects in one unit are initialised from top to
// bottom, and the registrars copy them.
const CliOption kForce{"--force", "save even over a file that begins with MZ, as GP2.EXE does"};
// The extensions steer shell completion only. What a file is taken for is up to the command's
// function.
const std::vector<std::string> kExe{"exe"}, kLcd{"lcd"}, kVlx{"vlx"};

// The files' order is what ImportGp2 indexes: args[0] is GP2.EXE, args[1] the LCD file. Change one
// and the other has to follow.
const CliCommandRegistrar importGp2({"import-gp2", {{"GP2.EXE", kExe}, {"OUT.LCD", kLcd}},
                                     "Read the cockpit mask from GP2.EXE and save it as an LCD file. An OUT.LCD\n"
                                     "      that begins with MZ, as GP2.EXE does, is kept unless --force is given.",
                                     ImportGp2, {kForce}});
// The other way round from import-gp2: the mask comes first and the game second. A switch must be
// listed here to work, as RunCommand rejects unlisted ones before ExportGp2 could ask for them.
const CliCommandRegistrar exportGp2({"export-gp2", {{"IN.LCD", kLcd}, {"GP2.EXE", kExe}},
                                     "Write the cockpit mask of an LCD file (or of a text dump or another\n"
                                     "      GP2.EXE, told apart as for diff) into GP2.EXE, all or nothing. The\n"
                                     "      first patch keeps the original as GP2.EXE.bak beside it (never replaced).\n"
                                     "      The problems check-mask finds are warnings on standard error; with\n"
                                     "      --strict they stop the patch (exit 3) before anything is written.",
                                     ExportGp2, {{"--strict", "patch nothing when check-mask would find a problem"}}});
const CliCommandRegistrar restoreGp2({"restore-gp2", {{"GP2.EXE", kExe}},
                                      "Put the backup GP2.EXE.bak, made before the first patch, back in place of\n"
                                      "      GP2.EXE. Without a backup nothing is changed.",
                                      RestoreGp2});
// The usage line made from this reads "vlx-import IN.VLX BASE.LCD OUT.LCD [--force]"; VlxImport
// counts on exactly these places.
const CliCommandRegistrar vlxImport({"vlx-import", {{"IN.VLX", kVlx}, {"BASE.LCD", kLcd}, {"OUT.LCD", kLcd}},
                                     "Take the 29 LED places of a VLX file into BASE.LCD (or a text dump or\n"
                                     "      GP2.EXE, told apart as for diff), save as OUT.LCD (kept, as for\n"
                                     "      import-gp2, when it begins with MZ unless --force is given).",
                                     VlxImport, {kForce}});
const CliOption kComments{"--comments", "put each element's name as a # line before its values"};
const CliCommandRegistrar dumpGp2({"dump-gp2", {{"GP2.EXE", kExe}},
                                   "Print the cockpit mask of GP2.EXE, one value a line in mask order.",
                                   DumpGp2, {kComments}});
const CliCommandRegistrar dumpLcd({"dump-lcd", {{"IN.LCD", kLcd}},
                                   "Print the cockpit mask of an LCD file, one value a line in mask order.",
                                   DumpLcd, {kComments}});
const CliCommandRegistrar textToLcd({"text-to-lcd", {{"IN.TXT", {"txt"}}, {"OUT.LCD", kLcd}},
                                     "Save the mask that a text in dump-lcd's form gives as an LCD file. Every\n"
                                     "      value must be named once; blank lines and # lines are skipped.",
                                     TextToLcd, {kForce}});
// BASE lists three extensions because LoadMaskOfAnyKind accepts all three kinds, while IN.TXT is
// always read as text.
const CliCommandRegistrar applyText({"apply-text", {{"BASE", {"lcd", "exe", "txt"}}, {"IN.TXT", {"txt"}}, {"OUT.LCD", kLcd}},
                                     "Lay the values that a text names over the mask of BASE (an LCD file,\n"
                                     "      GP2.EXE or a text dump, told apart as for diff) and save the result as\n"
                                     "      OUT.LCD.",
                                     ApplyText, {kForce}});
// The two switches can be combined: Diff passes --all on to the unified form as well.
const CliCommandRegistrar diff({"diff", {{"A", {"lcd", "exe", "txt"}}, {"B", {"lcd", "exe", "txt"}}},
                                "Compare two masks (LCD files, GP2.EXE or text dumps), one line per element\n"
                                "      that differs. Exit 0 when equal, 3 when they differ.",
                                Diff,
                                {{"--all", "list the fields that did not change too"},
                                 {"--unified", "print the dump-lcd lines of both as a unified diff"}}});

}  // namespace
