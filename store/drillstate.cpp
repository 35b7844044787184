#include "store/drillstate.h"

#include "store/storetexts.h"

namespace qe {

std::vector<std::string> LoadLesson(DrillState& state, LessonFiles& files, int lessonIndex,
                                    int levelIndex)
{
    // Until the new lesson is read in full, none of its files may be written
    // over: a failure part-way leaves them all protected and the lists empty,
    // so that no later save can replace words that were never read.
    const auto protectAll = [&] {
        for (auto& list : state.Levels)
            list.clear();
        for (int i = 0; i < LevelCount; ++i) {
            LevelOnDisk& file = state.Disk[i];
            file = LevelOnDisk{};
            file.state = LevelOnDisk::State::Protected;
            file.name = LevelFileName(lessonIndex + 1, i + 1);
        }
        state.LoadedLesson = lessonIndex;
        state.CurrentLevel = levelIndex + 1;
        state.WordIndex = -1;
    };
    try {
        LessonRead read = files.ReadLesson(lessonIndex + 1);
        state.Levels = std::move(read.levels);
        state.Disk = std::move(read.disk);
        state.LoadedLesson = lessonIndex;
        state.CurrentLevel = levelIndex + 1;
        state.WordIndex = -1;
        return std::move(read.notices);
    } catch (...) {
        protectAll();
        throw;
    }
}

SaveReport SaveLesson(DrillState& state, LessonFiles& files)
{
    return files.WriteLesson(state.LoadedLesson + 1, state.Levels, state.Disk);
}

}  // namespace qe
