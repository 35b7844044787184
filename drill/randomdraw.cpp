/*
 * Turns the time of day into an index below count with one multiply and shift.
 */
#include "drill/randomdraw.h"

namespace qe {

std::int32_t RandomIndex(std::uint32_t millisecondsOfDay, std::uint32_t count)
{
    const std::uint32_t seed = millisecondsOfDay * 134775813u + 1u;
    return static_cast<std::int32_t>((std::uint64_t{seed} * count) >> 32);
}

}  // namespace qe
