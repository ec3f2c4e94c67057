#pragma once
// Frames that Qt's window flags cannot ask every window manager for.
class QWidget;

// Asks the window manager for a plain single border around `window`: no
// title bar, so no minimise, maximise or close boxes, and the window can be
// moved but not resized. Qt's "title without buttons" flags go out as Motif
// hints that some X11 window managers (openbox among them) read for the
// title and border only, keeping every box; an X11 frame without a title is
// the one form they all draw without boxes. Creates the native window.
// Returns false where the platform offers nothing beyond the Qt flags (not
// X11, or the X connection library cannot be found); the window then keeps
// what its flags ask for.
bool AskForSingleBorderFrame(QWidget* window);

// Places `window` with its middle on the middle of the primary screen's free
// area. Given before the first show, it also keeps Qt's own placement of a
// parentless dialog away, which guesses a frame 40 pixels high and so puts
// the dialog that much above the middle.
void CentreOnScreen(QWidget* window);
