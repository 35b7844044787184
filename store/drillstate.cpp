#include "store/drillstate.h"

namespace qe {

std::vector<std::string> LoadLesson(DrillState& state, LessonFiles& files, int lessonIndex,
                                    int levelIndex)
{
    auto read = files.ReadLesson(lessonIndex + 1);

    LessonLists levels;
    LevelFlags unreadable{};
    std::vector<std::string> unreadableNames;
    for (int i = 0; i < LevelCount; ++i) {
        levels[i] = std::move(read[i].entries);
        unreadable[i] = read[i].status == ReadStatus::Unreadable;
        if (unreadable[i])
            unreadableNames.push_back(LevelFileName(lessonIndex + 1, i + 1));
    }

    state.Levels = std::move(levels);
    state.Unreadable = unreadable;
    state.LoadedLesson = lessonIndex;
    state.CurrentLevel = levelIndex + 1;
    state.WordIndex = -1;
    return unreadableNames;
}

void SaveLesson(DrillState& state, LessonFiles& files)
{
    files.WriteLesson(state.LoadedLesson + 1, state.Levels, state.Unreadable);
}

}  // namespace qe
