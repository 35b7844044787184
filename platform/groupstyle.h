#pragma once

class QGroupBox;

namespace qe {

// Draws the group's caption on its frame line, as the window layouts expect:
// Qt's plain "Windows" style does so. A group's style is not passed on to the
// controls inside it, which keep the desktop's look.
void SetCaptionOnFrame(QGroupBox* group);

}  // namespace qe
