/*
 * Word entries are split at their first "/" into English and Dutch sides, rebuilt with one "/",
 * and a side is split at each ";" into views that point into the caller's text. ShowSide joins
 * those pieces for display, and the remaining helpers build level file names, lower ASCII capitals
 * and trim blank bytes.
 */
#include "store/entry.h"

namespace qe {

EntrySides SplitEntry(std::string_view entry)
{
    // Only the first slash counts: "a/b/c" gives English "a" and Dutch "b/c".
    const auto slash = entry.find('/');
    if (slash == std::string_view::npos)
        return {std::string(), std::string(entry)};
    return {std::string(entry.substr(0, slash)), std::string(entry.substr(slash + 1))};
}

std::string JoinEntry(std::string_view english, std::string_view dutch)
{
    std::string entry;
    entry.reserve(english.size() + 1 + dutch.size());
    entry.append(english).append(1, '/').append(dutch);
    return entry;
}

std::vector<std::string_view> Alternatives(std::string_view side)
{
    std::vector<std::string_view> pieces;
    // An empty side gives one empty piece, and "a;;b" gives "a", "" and "b", since each ";" ends a
    // piece.
    for (;;) {
        const auto semicolon = side.find(';');
        if (semicolon == std::string_view::npos)
            break;
        pieces.push_back(side.substr(0, semicolon));
        side.remove_prefix(semicolon + 1);
    }
    pieces.push_back(side);
    return pieces;
}

std::string ShowSide(std::string_view side)
{
    // An empty result swallows the next piece without a separator, so empty
    // alternatives at the start vanish while later ones stay as empty items.
    std::string shown;
    // For ";a;;b" the pieces "", "a", "", "b" give "a, , b".
    for (const auto piece : Alternatives(side)) {
        if (!shown.empty())
            shown += ", ";
        shown += piece;
    }
    return shown;
}

std::string LevelFileName(int lesson, int level)
{
    return std::to_string(lesson) + '-' + std::to_string(level) + ".enn";
}

std::string AsciiLowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

std::string_view Trimmed(std::string_view text)
{
    // The cast keeps bytes 128 to 255 from counting as blank where char is signed and they would
    // be negative.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace qe
