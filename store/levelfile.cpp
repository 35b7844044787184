#include "store/levelfile.h"

namespace qe {

LevelList ParseLevelText(std::string_view bytes)
{
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);

    LevelList entries;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        entries.emplace_back(bytes.substr(start, i - start));
        ++i;
        if (c == '\r' && i < bytes.size() && bytes[i] == '\n')
            ++i;
        start = i;
    }
    if (start < bytes.size())
        entries.emplace_back(bytes.substr(start));
    return entries;
}

std::string FormatLevelText(const LevelList& entries)
{
    std::size_t size = 0;
    for (const auto& entry : entries)
        size += entry.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& entry : entries)
        text.append(entry).append("\r\n");
    return text;
}

}  // namespace qe
