// The lesson in memory and the few variables the drill keeps about it.
#pragma once

#include "store/lessonfiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qe {

struct DrillState {
    LessonLists Levels;            // index 0 to 4 for levels 1 to 5, in file order
    LevelFlags Unreadable{};       // files that existed but could not be read at load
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

// Reads lesson `lessonIndex` (0 to 39) into fresh lists and puts them in place
// only when the whole lesson was read; drilling level `levelIndex` (0 to 4).
// A file that cannot be read gives an empty level; their names are returned
// so the user can be told.
std::vector<std::string> LoadLesson(DrillState& state, LessonFiles& files, int lessonIndex,
                                    int levelIndex);

// Writes the lists to the files of LoadedLesson (see LessonFiles::WriteLesson).
void SaveLesson(DrillState& state, LessonFiles& files);

}  // namespace qe
