#pragma once

class QWidget;

namespace qe {

// Shows `window` unminimized, on top of the others and with the keyboard
// focus, also where no window manager runs.
void BringWindowToFront(QWidget* window);

}  // namespace qe
