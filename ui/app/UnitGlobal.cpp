// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/UnitGlobal.h"

// Holds the single definition behind each extern declaration, so the windows and the program entry
// share the same two strings.
std::string PCXFileName;
std::string VersionText;
