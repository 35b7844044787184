#pragma once

class QWidget;

namespace qe {

// SIGTERM, SIGHUP and SIGINT close `window` the ordinary way (which saves the
// lesson in use); a window that cannot close leaves the program running.
void CloseOnTermination(QWidget* window);

}  // namespace qe
