// A clock that the test sets and moves by hand.
#pragma once

#include "drill/clock.h"

#include <cstdint>

namespace qe::test {

class FakeClock : public qe::Clock {
public:
    std::uint32_t tick = 1000;
    std::uint32_t msOfDay = 0;
    // Added to msOfDay after every reading, so that draws in a row differ.
    std::uint32_t msOfDayStep = 0;

    std::uint32_t TickCount() override { return tick; }
    std::uint32_t MillisecondsOfDayUtc() override
    {
        const std::uint32_t now = msOfDay;
        msOfDay = (msOfDay + msOfDayStep) % 86'400'000u;
        return now;
    }
};

}  // namespace qe::test
