// The clocks and the beep of the desktop.
#pragma once

#include <cstdint>

namespace qe {

// Milliseconds since the system started, wrapping at 2^32 like the old tick count.
std::uint32_t SystemTickCount();

// Milliseconds since midnight UTC by the system clock.
std::uint32_t MillisecondsOfDayUtc();

// The desktop's default sound.
void SystemBeep();

}  // namespace qe
