// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/command.h"
#include "platform/fileio.h"
#include "platform/messagesink.h"
#include "platform/system.h"

namespace {

// Turns a command line into one run of a registered command and an exit status. Static registrars
// add commands to a shared list; main deals with the program-wide options, looks the first word up
// in that list and hands the rest to RunCommand, which sorts it into files and switches and calls
// the command's function. The usage, help and completion texts are built from the same list.
// Successful paths end in CheckedOutput, so lost output changes the exit status. The list is a
// function-local static, made at the first call, so registrars can use it whatever order the units
// are initialised in.
std::vector<CliCommand>& Registry() {
  static std::vector<CliCommand> commands;
  return commands;
}

// Sorts a copy: the registry's own order depends on the order in which units are initialised,
// which the language leaves open, and the printed lists should not change with it.
std::vector<CliCommand> SortedCommands() {
  std::vector<CliCommand> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(),
            [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
  return sorted;
}

// The pointer goes into the registry's vector, so it holds only while no further command is
// registered. Null means unknown; of two commands with one name, the first registered is found.
const CliCommand* FindCommand(const std::string& name) {
  for (const CliCommand& c : Registry())
    if (c.name == name) return &c;
  return nullptr;
}

// "dump-lcd IN.LCD [--comments]"
std::string UsageLine(const CliCommand& c) {
  std::string line = c.name;
  for (const CliFile& f : c.files) line += ' ' + f.name;
  for (const CliOption& o : c.options) line += " [" + o.name + ']';
  return line;
}

// A summary as one paragraph, the line breaks written into it undone, cut
// into lines of at most 79 columns that start with `indent` spaces.
std::string Wrapped(const std::string& text, std::size_t indent) {
  // First pass: a line break and the spaces after it become one space, so "text dump or\n
  // GP2.EXE" reads "text dump or GP2.EXE" and can be broken anew at any word.
  std::string words;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n') {
      words += text[at];
      continue;
    }
    while (at + 1 < text.size() && text[at + 1] == ' ') ++at;
    words += ' ';
  }
  const std::string margin(indent, ' ');
  std::string out, line;
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(start, end - start);
    // The 1 is the space before the word. With indent 6 and a line of 66 characters, a word of 6
    // still fits (6 + 66 + 1 + 6 = 79), and one of 7 starts the next line. A word too long for any
    // line is not cut, but gets a line to itself.
    if (!line.empty() && margin.size() + line.size() + 1 + word.size() > 79) {
      out += margin + line + '\n';
      line.clear();
    }
    // Two spaces in a row give an empty word, which is dropped here, so words are always one space
    // apart.
    if (!word.empty()) line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) out += margin + line + '\n';
  return out;
}

void PrintUsage(std::ostream& out) {
  out << "Usage: velmora-cli COMMAND [ARGUMENTS]\n"
         "       velmora-cli COMMAND --help\n\n"
         "Batch tool for GP2 cockpit masks, options and pictures.\n\nCommands:\n";
  for (const CliCommand& c : SortedCommands()) out << "  " << UsageLine(c) << '\n' << Wrapped(c.summary, 6);
  // Written by hand, unlike the command list above it: a change to the program-wide options or the
  // kExit codes has to be made here as well.
  out << "\nOptions:\n"
         "  -h, --help         list the commands; after a command, its own usage\n"
         "  -V, --version      print the version\n"
         "  --bash-completion  print the bash completion script\n"
         "\nExit status: 0 success, 1 failure (reason on standard error), 2 usage error,\n"
         "3 found: diff's masks differ, check-mask's problems, export-gp2 --strict\nrefused.\n";
}

void PrintCommandHelp(const CliCommand& c, std::ostream& out) {
  out << "Usage: velmora-cli " << UsageLine(c) << "\n\n" << Wrapped(c.summary, 2) << "\nOptions:\n";
  // The width of the name column, never less than the longest fixed name below. The padding is an
  // unsigned subtraction, so a name wider than this would wrap round to a huge count. At width 10,
  // "--comments" is followed by 2 spaces and "--" by 10.
  std::size_t width = 10;  // "-h, --help"
  for (const CliOption& o : c.options) width = std::max(width, o.name.size());
  auto option = [&](const std::string& name, const std::string& help) {
    out << "  " << name << std::string(width - name.size() + 2, ' ') << help << '\n';
  };
  for (const CliOption& o : c.options) option(o.name, o.help);
  option("-h, --help", "show this help");
  option("--", "end of options: the rest are files, even names that begin with -");
}

// The usage error of one command: what was wrong, its usage line, a hint.
int UsageError(const CliCommand& c, const std::string& what) {
  if (!what.empty()) std::cerr << "velmora-cli: " << c.name << ": " << what << '\n';
  std::cerr << "Usage: velmora-cli " << UsageLine(c) << "\nTry 'velmora-cli " << c.name << " --help'.\n";
  return kExitUsage;
}

// The completion is written from the registry, so a new command, option or
// file argument is completed without touching a script by hand.
void PrintBashCompletion(std::ostream& out) {
  std::string names;
  for (const CliCommand& c : SortedCommands()) names += c.name + ' ';
  // A raw string, so the script's quotes and backslashes stand as bash reads them. A closing
  // parenthesis followed directly by a double quote ends the literal; this first part ends that
  // way on purpose, inside the quotes of commands=, which the names then fill.
  out << R"(# bash completion for velmora-cli, written by velmora-cli --bash-completion

# Offers folders, and the files whose name ends in one of the extensions
# given, in any letter case; with no extension, every file. While switches
# may still come ($2 is yes), a name that begins with - would be taken for
# one: it is offered only after "--".
_velmora_cli_files() {
  local cur=$1 options=$2 f lower ext IFS=$'\n'
  shift 2
  compopt -o filenames 2>/dev/null
  for f in $(compgen -f -- "$cur"); do
    [[ $options == yes && $f == -* ]] && continue
    if [[ $# -eq 0 || -d $f ]]; then COMPREPLY+=("$f"); continue; fi
    lower=${f,,}
    for ext; do
      if [[ $lower == *."$ext" ]]; then COMPREPLY+=("$f"); break; fi
    done
  done
}

_velmora_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} commands=")"
      << names << R"("
  COMPREPLY=()
  if (( COMP_CWORD == 1 )); then
    COMPREPLY=($(compgen -W "$commands --help -h --version -V --bash-completion" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]} i word position=0 options=yes
  if [[ $command == help || $command == --help || $command == -h ]]; then
    (( COMP_CWORD == 2 )) && COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    return
  fi
  # Which file argument the cursor is at: the words before it that are
  # neither switches nor the "--" that ends them.
  for (( i = 2; i < COMP_CWORD; i++ )); do
    word=${COMP_WORDS[i]}
    if [[ $options == yes && $word == -- ]]; then options=no
    elif [[ $options == yes && $word == -?* ]]; then :
    else (( position++ )); fi
  done
  local switches files
  case $command in
)";
  for (const CliCommand& c : SortedCommands()) {
    // One case branch a command. For check-mask it sets switches to "-h --help --" and, at
    // position 0, files to "lcd exe txt".
    out << "    " << c.name << ")\n      switches=\"";
    for (const CliOption& o : c.options) out << o.name << ' ';
    out << "-h --help --\"\n      case $position in\n";
    // Counts from 0, as the script's position does. A file without extensions leaves files empty,
    // so _velmora_cli_files gets no extension and offers every file.
    for (std::size_t n = 0; n < c.files.size(); ++n) {
      out << "        " << n << ") files=\"";
      for (std::size_t e = 0; e < c.files[n].extensions.size(); ++e)
        out << (e ? " " : "") << c.files[n].extensions[e];
      out << "\" ;;\n";
    }
    out << "        *) return ;;\n      esac ;;\n";
  }
  out << R"(    *) return ;;
  esac
  if [[ $options == yes && $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$switches" -- "$cur"))
  else
    _velmora_cli_files "$cur" $options $files
  fi
}

complete -F _velmora_cli velmora-cli
)";
}

// Output that never arrived is a failure: a full disk or a reader that went
// away must not look like success to the script that asked for it.
int CheckedOutput(int status) {
  // Cleared first, so that a reason printed below comes from this flush and not from some earlier
  // call that left errno set.
  errno = 0;
  std::cout.flush();  // the streams are in step with stdio: this flushes stdout
  const int err = errno;
  // Both layers are asked, and their error flags stay set, so a write that failed earlier counts
  // too. When all went well the command's own status passes through unchanged, kExitFound
  // included.
  if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::cerr << "velmora-cli: unable to write to standard output";
  // Zero when the flush itself set no error, for instance because the write failed earlier; the
  // line then goes without a reason.
  if (err != 0) std::cerr << ": " << std::strerror(err);
  std::cerr << '\n';
  return kExitFailure;
}

// A lone "-" counts as a file name. "--" passes as a switch here, which is why RunCommand tests
// for it first.
bool IsSwitch(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Sorts a command's arguments into files and switches. Its switches, -h and
// --help may stand anywhere before "--"; after it every word is a file.
int RunCommand(const CliCommand& c, const std::vector<std::string>& words) {
  // Help is looked for before anything is judged, so "diff --nonsense -h" prints the help instead
  // of an error.
  for (const std::string& w : words) {
    if (w == "--") break;
    if (w == "-h" || w == "--help") {
      PrintCommandHelp(c, std::cout);
      return CheckedOutput(kExitOk);
    }
  }
  CliArguments args;
  bool options = true;
  for (const std::string& w : words) {
    // Only the first "--" is taken as the end of options. In "diff -- -a --" the files are "-a"
    // and "--".
    if (options && w == "--") {
      options = false;
    } else if (options && IsSwitch(w)) {
      const bool known = std::any_of(c.options.begin(), c.options.end(),
                                     [&](const CliOption& o) { return o.name == w; });
      if (!known) return UsageError(c, "unknown option '" + w + "'");
      args.switches.push_back(w);
    } else {
      args.files.push_back(w);
    }
  }
  // The count must match exactly, which lets a command index args up to its last declared file
  // without checking.
  if (args.files.size() != c.files.size())
    return UsageError(c, args.files.size() < c.files.size() ? "too few arguments" : "too many arguments");
  // An exception that leaves a command becomes one failure line and exit 1 instead of ending the
  // process abruptly.
  try {
    return CheckedOutput(c.run(args));
  } catch (const std::exception& e) {
    std::cerr << "velmora-cli: " << e.what() << '\n';
    return kExitFailure;
  }
}

// Prints a transfer's box as one failure line naming the file.
class FileFailureSink : public MessageSink {
 public:
  // Installs itself as the message sink and remembers the one before. The destructor puts that one
  // back, so these sinks must end in the reverse order of their making, as local variables do.
  explicit FileFailureSink(const std::string& file) : file_(file) { previous_ = SetMessageSink(this); }
  ~FileFailureSink() override { SetMessageSink(previous_); }
  // A copy would have a destructor of its own and put the previous sink back while the first
  // object is still in use.
  FileFailureSink(const FileFailureSink&) = delete;
  FileFailureSink& operator=(const FileFailureSink&) = delete;

  void ShowMessage(const std::string&, const std::string& text, MessageKind) override {
    const std::string boxBreak = "\n\r\n\r";
    std::string line = text;
    // Replaces every break, not just the first. The replacement holds no break itself, so the loop
    // ends.
    for (std::size_t at; (at = line.find(boxBreak)) != std::string::npos;) line.replace(at, boxBreak.size(), ": ");
    FailOn(file_, line);
  }

 private:
  std::string file_;
  MessageSink* previous_ = nullptr;
};

}  // namespace

// A read-only view for other units, in registration order rather than sorted.
const std::vector<CliCommand>& CliCommands() { return Registry(); }

// Runs while static objects are initialised. A name already taken is not noticed here.
CliCommandRegistrar::CliCommandRegistrar(CliCommand command) {
  Registry().push_back(std::move(command));
}

int FailOn(const std::string& file, const std::string& text) {
  std::cerr << "velmora-cli: " << file << ": " << text << '\n';
  return kExitFailure;
}

// The sink lasts exactly as long as the call, and is taken away again even when transfer throws.
// The result is passed on as it is: a transfer that returns false without a message prints nothing
// here.
bool ReportingOn(const std::string& file, const std::function<bool()>& transfer) {
  FileFailureSink sink(file);
  return transfer();
}

int main(int argc, char** argv) {
  // Both calls come before any output: by default POSIX ends a process on a broken pipe or a
  // passed file size limit, and CheckedOutput would never get to report it.
  ReportBrokenPipesAsWriteErrors();
  FailWritesPastTheFileSizeLimit();
  std::vector<std::string> args = ProgramArguments(argc, argv);
  // Drops the program's name; the test covers a caller that passed no arguments at all.
  if (!args.empty()) args.erase(args.begin());
  // No command is a usage error, so the list goes to standard error with exit 2; asked for with
  // --help, it goes to standard output with exit 0.
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    if (args.size() == 1) {
      PrintUsage(std::cout);
      return CheckedOutput(kExitOk);
    }
    // An unknown name is reported before a wrong count: "help nope extra" complains of 'nope',
    // "help diff extra" of too many arguments.
    const CliCommand* c = FindCommand(args[1]);
    if (args.size() == 2 && c) {
      PrintCommandHelp(*c, std::cout);
      return CheckedOutput(kExitOk);
    }
    std::cerr << "velmora-cli: " << (c ? "too many arguments" : "unknown command '" + args[1] + "'")
              << "\nUsage: velmora-cli help [COMMAND]\n";
    return kExitUsage;
  }
  if (first == "--version" || first == "-V") {
    std::cout << "velmora-cli " VELMORA_VERSION "\n";
    return CheckedOutput(kExitOk);
  }
  if (first == "--bash-completion") {
    PrintBashCompletion(std::cout);
    return CheckedOutput(kExitOk);
  }
  // Reached only when the first word is none of the program-wide options, so a command named
  // "help" could never be run.
  if (const CliCommand* c = FindCommand(first))
    return RunCommand(*c, std::vector<std::string>(args.begin() + 1, args.end()));
  std::cerr << "velmora-cli: unknown " << (IsSwitch(first) ? "option" : "command") << " '" << first
            << "'\nUsage: velmora-cli COMMAND [ARGUMENTS]\nTry 'velmora-cli --help'.\n";
  return kExitUsage;
}
