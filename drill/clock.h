// The clocks the drill reads: the millisecond tick count that times answers
// and the time of day that seeds the random draw. Tests hand the drill a
// clock of their own; the program uses SystemClock().
#pragma once

#include <cstdint>

namespace qe {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since the system started, wrapping at 2^32 like the old tick count.
    virtual std::uint32_t TickCount() = 0;
    // Milliseconds since midnight UTC by the system clock.
    virtual std::uint32_t MillisecondsOfDayUtc() = 0;
};

// The machine's clocks.
Clock& SystemClock();

}  // namespace qe
