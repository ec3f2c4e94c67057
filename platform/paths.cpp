// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <algorithm>

#include "platform/system.h"

std::string FolderPart(const std::string& path) {
  const auto last = path.find_last_of("\\/:");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string NativeFolderPart(const std::string& path) {
#ifdef _WIN32
  const auto last = path.find_last_of("\\/:");
#else
  const auto last = path.find_last_of('/');
#endif
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

namespace {

// DOS names are ASCII: fold only A-Z, so no locale changes a match.
bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// The entry of `folder` (the current folder when empty) spelt like `part`
// apart from case, the first in byte order of the names when several are
// ("GP2.exe" before "gp2.exe"): the order a folder lists them in differs
// from one file system and one history to the next. Empty when there is none.
std::string MatchInFolder(const std::string& folder, const std::string& part) {
  std::string found;
  for (const std::string& entry : FolderEntries(folder)) {
    if (SameIgnoringCase(part, entry.c_str()) && (found.empty() || entry < found)) found = entry;
  }
  return found;
}

}  // namespace

std::string JoinToConfiguredFolder(const std::string& folder, const std::string& name) {
  std::string joined = folder;
  bool resolving = true;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    std::string part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    // The folder part of a configured path ends in its own separator.
    const std::string parent = joined;
    if (!joined.empty() && std::string("\\/:").find(joined.back()) == std::string::npos) joined += kSeparator;
    if (resolving && part != "." && part != ".." && !NameExists(joined + part)) {
      const std::string match = MatchInFolder(parent, part);
      if (match.empty())
        resolving = false;  // what follows cannot be there either
      else
        part = match;
    }
    joined += part;
  }
  return joined;
}

std::string FindGameFile(const std::string& configured) {
  // The folder part ends in its separator, so only the file name is looked up.
  const std::string folder = FolderPart(configured);
  return JoinToConfiguredFolder(folder, configured.substr(folder.size()));
}

std::string ProgramFolder() {
  const std::string file = ProgramFile();
  if (file.empty()) return std::string(".") + kSeparator;
  return FolderPart(file);
}
