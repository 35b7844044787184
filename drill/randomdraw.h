#pragma once

#include <cstdint>

namespace qe {

// A uniform index below `count`, drawn from a generator seeded afresh with the
// milliseconds since midnight UTC: seed * 134775813 + 1, then the upper 32 bits
// of seed * count. count must be positive.
std::int32_t RandomIndex(std::uint32_t millisecondsOfDay, std::uint32_t count);

}  // namespace qe
