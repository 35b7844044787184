/*
 * Reads the monotonic clock and the UTC wall clock as millisecond counts, and plays the desktop
 * beep.
 */
#include "platform/clock.h"

#include <QApplication>
#include <QDateTime>

#include <ctime>

namespace qe {

std::uint32_t SystemTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // The 64-bit count is truncated, so the result wraps about every 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

std::uint32_t MillisecondsOfDayUtc()
{
    return static_cast<std::uint32_t>(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
}

void SystemBeep()
{
    QApplication::beep();
}

}  // namespace qe
