// The lesson in memory and the few variables the drill keeps about it.
#pragma once

#include "store/lessonfiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qe {

struct DrillState {
    LessonLists Levels;            // index 0 to 4 for levels 1 to 5, in file order
    LessonOnDisk Disk = UnreadLesson();  // the level files as last read or written
    std::int32_t WordIndex = -1;   // position of the word on display in the drilled list
    std::int32_t LoadedLesson = 0; // index 0 to 39 of the lesson Levels came from
    std::int32_t CurrentLevel = 1; // number 1 to 5 of the drilled level
    std::string EnglishPart;       // sides of the entry on display
    std::string DutchPart;
    std::int32_t AskedDirection = 0;  // direction when the word on display was shown
    std::int32_t AskStart = 0;        // tick count when it was shown (or statistics cleared)
    std::int32_t TotalTime = 0;       // milliseconds of answers since the last clearing
    std::int32_t AnswerCount = 0;
};

// Reads lesson `lessonIndex` (0 to 39) into fresh lists, drilling level
// `levelIndex` (0 to 4), and puts them in place only when the whole lesson
// was read. A file that cannot be read in full gives an empty level and is
// protected from being written over. Returns what the user should be told
// (Dutch, UTF-8): files left unread, leftovers of other programs.
std::vector<std::string> LoadLesson(DrillState& state, LessonFiles& files, int lessonIndex,
                                    int levelIndex);

// Writes the lists to the files of LoadedLesson (see LessonFiles::WriteLesson).
SaveReport SaveLesson(DrillState& state, LessonFiles& files);

// LoadLesson right after a SaveLesson that succeeded: the same result, but
// the levels of the saved lesson whose files are still as the save left them
// keep their lists instead of being read and parsed again.
std::vector<std::string> LoadSavedLesson(DrillState& state, LessonFiles& files, int lessonIndex,
                                         int levelIndex);

}  // namespace qe
