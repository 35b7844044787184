#pragma once

#include <cstdint>
#include <string>

namespace qe {

// The average answer time in seconds, totalMs / count / 1000, in the general
// format: 15 significant digits, no trailing zeros, `decimalSeparator` between
// the whole and the fractional part ("3,33333333333333", "3,5", "4").
std::string AverageTimeText(std::int32_t totalMs, std::int32_t count,
                            const std::string& decimalSeparator);

}  // namespace qe
