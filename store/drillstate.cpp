#include "store/drillstate.h"

namespace qe {

std::vector<std::string> LoadLesson(DrillState& state, LessonFiles& files, int lessonIndex,
                                    int levelIndex)
{
    // All or nothing: if reading fails as a whole, the lesson in memory and
    // the record of its files stay as they were.
    LessonRead read = files.ReadLesson(lessonIndex + 1);
    state.Levels = std::move(read.levels);
    state.Disk = std::move(read.disk);
    state.LoadedLesson = lessonIndex;
    state.CurrentLevel = levelIndex + 1;
    state.WordIndex = -1;
    return std::move(read.notices);
}

std::vector<std::string> LoadSavedLesson(DrillState& state, LessonFiles& files, int lessonIndex,
                                         int levelIndex)
{
    if (lessonIndex != state.LoadedLesson)
        return LoadLesson(state, files, lessonIndex, levelIndex);
    LessonRead read = files.ReadLessonAgain(lessonIndex + 1, state.Levels, state.Disk);
    state.Levels = std::move(read.levels);
    state.Disk = std::move(read.disk);
    state.CurrentLevel = levelIndex + 1;
    state.WordIndex = -1;
    return std::move(read.notices);
}

SaveReport SaveLesson(DrillState& state, LessonFiles& files)
{
    return files.WriteLesson(state.LoadedLesson + 1, state.Levels, state.Disk);
}

}  // namespace qe
