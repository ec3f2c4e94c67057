// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window placement that Qt does not do for parentless windows.
class QWidget;

// Places `window` with its middle on the middle of the primary screen's free
// area: its frame's middle once it has been shown. Given before the first
// show, it also keeps Qt's own placement of a parentless dialog away, which
// guesses a frame 40 pixels high and so puts the dialog that much above the
// middle.
void CentreOnScreen(QWidget* window);
