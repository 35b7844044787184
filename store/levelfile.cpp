#include "store/levelfile.h"

#include "store/storework.h"

#include <algorithm>

namespace qe {

LevelList ParseLevelText(std::string_view bytes)
{
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);

    // One allocation for the list in the usual case (LF or CR LF ends).
    LevelList entries;
    entries.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);

    // The next CR and the next LF at or after `start`, each searched again
    // only once passed, so that a file without one of them stays linear.
    constexpr auto none = std::string_view::npos;
    std::size_t nextCr = bytes.find('\r');
    std::size_t nextLf = bytes.find('\n');
    std::size_t start = 0;
    while (start < bytes.size()) {
        if (nextCr != none && nextCr < start)
            nextCr = bytes.find('\r', start);
        if (nextLf != none && nextLf < start)
            nextLf = bytes.find('\n', start);
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == none) {
            entries.emplace_back(bytes.substr(start));
            break;
        }
        entries.emplace_back(bytes.substr(start, end - start));
        if (entries.size() % StoreWorkLinesPerCall == 0)
            StoreWorkGoesOn(StoreWork::Reading);
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return entries;
}

std::string FormatLevelText(const LevelList& entries)
{
    std::size_t size = 0;
    for (const auto& entry : entries)
        size += entry.size() + 2;
    std::string text;
    text.reserve(size);
    std::size_t lines = 0;
    for (const auto& entry : entries) {
        text.append(entry).append("\r\n");
        if (++lines % StoreWorkLinesPerCall == 0)
            StoreWorkGoesOn(StoreWork::Writing);
    }
    return text;
}

}  // namespace qe
