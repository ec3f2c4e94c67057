// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows_arguments.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

// The examples of the documented rules for splitting a Windows command line,
// each after a program name.
TEST(WindowsCommandLine, SplitsAsTheDocumentedExamples) {
  const struct {
    const char* line;
    Args args;
  } cases[] = {
      {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
      {R"(p "ab\"c" "\\" d)", {"p", R"(ab"c)", R"(\)", "d"}},
      {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
      {R"("C:\Program Files\x.exe" "")", {R"(C:\Program Files\x.exe)", ""}},
      {R"(C:\dos\dosbox.exe   a	b)", {R"(C:\dos\dosbox.exe)", "a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitWindowsCommandLine(c.line), c.args);
  }
}

// Whatever the names hold, the program receives exactly the arguments it was
// given: none split at a blank, none losing a quote or a backslash.
TEST(WindowsCommandLine, EveryArgumentComesBackExactly) {
  const Args cases[] = {
      {"dosbox", R"(C:\GP2\GP2.EXE)"},
      {R"(C:\Program Files\DOSBox\dosbox.exe)", R"(D:\Spiele\GP2 Grand Prix\GP2.EXE)", "-noconsole"},
      {"x.exe", "", "a", ""},
      {"x.exe", R"(C:\dir with space\)", R"(ends\\)", R"(\)", R"(\\)"},
      {"x.exe", R"(say "hi")", R"(\")", R"(a\"b)", "\"", "\"\""},
      {"x.exe", "tab\there", "new\nline", "vt\vx"},
      {"x.exe", "Größe.pcx", "日本.lcd"},
  };
  for (const Args& argv : cases) {
    const std::string line = WindowsCommandLine(argv);
    SCOPED_TRACE(line);
    EXPECT_EQ(SplitWindowsCommandLine(line), argv);
  }
}

TEST(WindowsCommandLine, PlainNamesStayUnquoted) {
  EXPECT_EQ(WindowsCommandLine({"dosbox", R"(C:\GP2\GP2.EXE)", "-c", "exit"}),
            R"(dosbox C:\GP2\GP2.EXE -c exit)");
  EXPECT_EQ(WindowsCommandLine({R"(C:\Program Files\d.exe)", R"(a b\)"}), R"("C:\Program Files\d.exe" "a b\\")");
}

}  // namespace
