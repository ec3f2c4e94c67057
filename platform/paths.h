#pragma once
// GP2 paths may come from Windows: backslashes and a drive letter.
#include <string>

// Everything up to and including the last '\', '/' or ':'; empty if none.
std::string FolderPart(const std::string& path);

// The name with every backslash turned into this platform's separator.
std::string NativePath(const std::string& path);

// The folder of the running program, with a trailing separator.
std::string ProgramFolder();
