// Merging a lesson that another program changed on disk while it was open.
#pragma once

#include "store/entry.h"

#include <array>

namespace qe {

// base: the lists as last read from or written to disk; disk: the lists on
// disk now; memory: the lists in memory (the pupil's moves and added pairs
// since base). The result keeps every entry as it is on disk and applies the
// changes of memory on top, in each level's order on disk followed by the
// entries that memory brought in:
//  - an entry that memory moved from level a to level b leaves level a and
//    joins level b, once;
//  - an entry added in memory is added;
//  - when the entry that memory moved is no longer in level a on disk
//    (deleted there, or moved by the other program), the other program's
//    choice stands and the move is dropped: nothing is doubled.
// Entries are matched by their two sides (a line without "/" matches the
// same line that the drill rebuilt with a leading "/").
std::array<LevelList, 5> MergeLesson(const std::array<LevelList, 5>& base,
                                     const std::array<LevelList, 5>& disk,
                                     const std::array<LevelList, 5>& memory);

}  // namespace qe
