// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two program-wide strings of the windows. Both live for the whole run
// and start empty.
#include <string>

// Full name of the cockpit picture that the next picture load opens. Every
// load command sets it right before it loads; the start records the command
// line argument here and nothing acts on it.
extern std::string PCXFileName;

// "Version 1.0", set by the main window when it is created; the About box
// shows it.
extern std::string VersionText;
