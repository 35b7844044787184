/*
 * Counts, per level, the entries of a lesson's lists that hold more than blanks, takes each
 * unreadable flag from the disk record, and adds such counts across lessons; Total and
 * AnyUnreadable feed Empty in the header.
 */
#include "store/levelcounts.h"

#include <algorithm>
#include <numeric>

namespace qe {

int LessonCounts::Total() const
{
    return std::accumulate(pairs.begin(), pairs.end(), 0);
}

bool LessonCounts::AnyUnreadable() const
{
    return std::find(unreadable.begin(), unreadable.end(), true) != unreadable.end();
}

LessonCounts CountLevels(const LessonLists& levels, const LessonOnDisk& disk)
{
    LessonCounts counts;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // An entry counts only when Trimmed leaves something, so a level holding "cat", "" and "
        // " counts 1; the flag is set only for a Protected disk state.
        counts.pairs[i] = static_cast<int>(std::count_if(levels[i].begin(), levels[i].end(),
                                                         [](const std::string& entry) { return !Trimmed(entry).empty(); }));
        counts.unreadable[i] = disk[i].state == LevelOnDisk::State::Protected;
    }
    return counts;
}

LessonCounts AddCounts(const LessonCounts& a, const LessonCounts& b)
{
    LessonCounts sum;
    for (std::size_t i = 0; i < sum.pairs.size(); ++i) {
        sum.pairs[i] = a.pairs[i] + b.pairs[i];
        sum.unreadable[i] = a.unreadable[i] || b.unreadable[i];
    }
    return sum;
}

}  // namespace qe
