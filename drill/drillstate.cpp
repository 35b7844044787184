#include "drill/drillstate.h"

namespace qe {

std::vector<std::string> ReadLessonInto(DrillState& state, LessonFiles& files, Lesson lesson, Level level)
{
    // All or nothing: if reading fails as a whole, the lesson in memory and
    // the record of its files stay as they were.
    LessonRead read = files.ReadLesson(lesson.Number());
    state.Levels = std::move(read.levels);
    state.Disk = std::move(read.disk);
    state.LoadedLesson = lesson;
    state.CurrentLevel = level;
    state.WordIndex = -1;
    return std::move(read.notices);
}

SavedLessonRead ReadSavedLessonInto(DrillState& state, LessonFiles& files, Lesson lesson, Level level)
{
    if (lesson != state.LoadedLesson)
        return {ReadLessonInto(state, files, lesson, level)};
    LessonRead read = files.ReadLessonAgain(lesson.Number(), state.Levels, state.Disk);
    state.Levels = std::move(read.levels);
    state.Disk = std::move(read.disk);
    state.CurrentLevel = level;
    state.WordIndex = -1;
    return {std::move(read.notices), read.changedOutside};
}

SaveReport WriteLessonFrom(DrillState& state, LessonFiles& files)
{
    return files.WriteLesson(state.LoadedLesson.Number(), state.Levels, state.Disk);
}

}  // namespace qe
