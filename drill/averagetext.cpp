#include "drill/averagetext.h"

#include <charconv>

namespace qe {

std::string AverageTimeText(std::int32_t totalMs, std::int32_t count,
                            const std::string& decimalSeparator)
{
    if (count == 0)
        return "0";
    const long double seconds =
        static_cast<long double>(totalMs) / static_cast<long double>(count) / 1000.0L;
    char buffer[64];
    // to_chars ignores the C locale (which Qt sets from the environment), so
    // the separator it writes is always ".".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds,
                                   std::chars_format::general, 15).ptr;
    std::string text(buffer, end);
    if (const auto point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, decimalSeparator);
    return text;
}

}  // namespace qe
