// How many word pairs each level of a lesson holds: what the progress window
// draws as a bar per lesson and what the practice history keeps at the end
// of a run. Plain C++, no Qt.
#pragma once

#include "store/lessonfiles.h"

#include <array>

namespace qe {

struct LessonCounts {
    // Pairs in levels 1 to 5 (index 0 to 4): entries that hold more than
    // blanks. A blank line is kept in its level file but is no word.
    std::array<int, LevelCount> pairs{};
    // The level file exists but could not be read (no permission, not a
    // text the store understands, two names): its words are unknown, and
    // the store never writes it. `pairs` then counts only what the drill has
    // put there in memory since.
    std::array<bool, LevelCount> unreadable{};

    int Total() const;
    bool AnyUnreadable() const;
    // Nothing to practise and nothing hidden in an unreadable file.
    bool Empty() const { return Total() == 0 && !AnyUnreadable(); }
    bool operator==(const LessonCounts&) const = default;
};

// The counts of a lesson as its lists and the record of its files give them:
// the lesson in memory (the drill's lists) or one just read (LessonRead).
LessonCounts CountLevels(const LessonLists& levels, const LessonOnDisk& disk);

// Adds up several lessons: pairs per level, a level unreadable where any is.
LessonCounts AddCounts(const LessonCounts& a, const LessonCounts& b);

}  // namespace qe
