/*
 * SystemClock hands out one function-local static MachineClock, built on its first call. Answer
 * times come from the steady clock, which no change of the system time moves, and the time of day
 * comes from the system clock.
 */
#include "drill/clock.h"

#include <chrono>

namespace qe {

namespace {

class MachineClock : public Clock {
public:
    std::uint32_t TickCount() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        // The cast keeps only the low 32 bits of the count, so the tick wraps to 0 after 2^32 ms,
        // about 49.7 days.
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    std::uint32_t MillisecondsOfDayUtc() override
    {
        // The system clock counts UTC without leap seconds, so every day has
        // exactly 86,400,000 milliseconds.
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        constexpr std::int64_t MillisecondsPerDay = 86'400'000;
        // For a time before 1970 ms is negative and % gives a negative rest, so the day's length
        // is added and the rest taken again: ms = -1 gives -1, then 86,399,999.
        return static_cast<std::uint32_t>(((ms % MillisecondsPerDay) + MillisecondsPerDay) % MillisecondsPerDay);
    }
};

}  // namespace

Clock& SystemClock()
{
    static MachineClock clock;
    return clock;
}

}  // namespace qe
