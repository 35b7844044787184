// The desktop's beep.
#pragma once

namespace qe {

// The desktop's default sound.
void SystemBeep();

}  // namespace qe
