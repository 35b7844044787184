// Gives the keyboard back when a window of the program closes.
#pragma once

class QWidget;

namespace qe {

// Whenever a dialog or window of the program other than `mainWindow` is
// hidden, the window below it (a modal window still open, else `mainWindow`)
// is made active again. Without a window manager nobody else would do it:
// the X server leaves the keyboard on the root window, and the accelerators
// and Esc do nothing until a click.
void ReturnKeyboardOnClose(QWidget* mainWindow);

}  // namespace qe
