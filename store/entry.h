// Word entries: one line of Windows-1252 bytes, English side first, "/" between
// the sides and ";" between the alternatives of one side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qe {

// One level list: the entries of a level in file order, duplicates kept.
using LevelList = std::vector<std::string>;

inline constexpr int LessonCount = 40;
inline constexpr int LevelCount = 5;

struct EntrySides {
    std::string english;  // bytes before the first "/"
    std::string dutch;    // bytes after the first "/"; a line without "/" is all Dutch
};

EntrySides SplitEntry(std::string_view entry);

// Rebuilds an entry from its sides, as the drill does when it moves a word.
std::string JoinEntry(std::string_view english, std::string_view dutch);

// The alternatives of a side in their order, joined by ", ". Leading empty
// alternatives vanish; later empty ones stay as empty items.
std::string ShowSide(std::string_view side);

// The alternatives of a side, split at every ";", nothing trimmed.
std::vector<std::string_view> Alternatives(std::string_view side);

// "12-3.enn" for lesson 12, level 3 (both counted from 1).
std::string LevelFileName(int lesson, int level);

// `text` with the capitals A-Z as small letters and every other byte as it
// is: level file names are found in any case ("1-1.ENN").
std::string AsciiLowered(std::string_view text);

// Leading and trailing bytes of value 32 or below removed.
std::string_view Trimmed(std::string_view text);

}  // namespace qe
