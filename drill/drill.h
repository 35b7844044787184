// The drill: which word is asked next, judging the answer, moving the word
// between levels, and the statistics of the run. The main window's handlers
// delegate here. The window hands over its settings as one value when the
// user changes them, and the typed answer with the OK; the drill keeps the
// session (drillstate.h) and pushes everything it shows through DrillView.
#pragma once

#include "drill/clock.h"
#include "drill/drillstate.h"
#include "drill/drillview.h"
#include "drill/runtally.h"
#include "drill/typedtext.h"
#include "store/levelcounts.h"
#include "store/lessonfiles.h"

#include <functional>
#include <string>
#include <vector>

namespace qe {

class Drill {
public:
    Drill(DrillView& view, LessonFiles& files, Clock& clock = SystemClock());

    DrillState& state() { return state_; }
    const DrillState& state() const { return state_; }

    // The settings as the window shows them (see DrillSettings); they start
    // as the window starts.
    const DrillSettings& settings() const { return settings_; }
    void UseSettings(DrillSettings settings);

    // Loads the selected lesson and shows its first word (end of FormCreate).
    void Start();

    // Reads the selected lesson and level into the session.
    void LoadLesson();
    void SaveLesson();
    // The lesson saved, then read back (only what changed on disk is read).
    void SaveAndReload();
    void NextWord();
    void ReopenLesson();
    void Restart();                       // icLesClick
    void Answer(const TypedText& typed);  // obOKClick
    void WordRight();
    void WordWrong();
    void ClearStatistics();     // sbLeegClick
    void StepLevel(int delta);  // ibLevelMinClick (-1), ibLevelPlusClick (+1)
    // Appends english/dutch to level 1, as checked by CheckNewPair.
    void AppendPair(const std::string& english, const std::string& dutch);
    // Saves, reloads and asks from the start of the drilled level.
    void Reload();
    // The word list window changed the loaded lesson: `edited` is `base`
    // (the lists it last took from here) with its changes. These go on top of
    // the lists in memory now, so that words moved by answers since stay
    // where they went, and are saved in one commit, merged with what other
    // programs changed. When the drilled level's list changed, the drill
    // starts that level again: the word on display is always a pair of the
    // lesson. All or nothing: when the save fails, the lists in memory stay
    // as they were. Returns whether the drill started again.
    bool ApplyListEdits(const LessonLists& base, const LessonLists& edited);

    // Progress beyond the fixed window (practice history, progress window):
    // the run so far, and who hears when a run ends. A run ends when a
    // reload brings another lesson, or with EndRun (the program ends); the
    // lists of its lesson are still in state() while `ended` runs. A run
    // without turns is not reported.
    const RunTally& run() const { return state_.Run; }
    void SetRunEnded(std::function<void(const RunTally&, const LessonCounts&)> ended);
    void EndRun();

private:
    LevelList& DrilledList() { return state_.Levels[static_cast<std::size_t>(state_.CurrentLevel.Index())]; }
    void ShowWord(std::string word);
    void FinishAnswer();
    void CountTurn();
    void CountMistake();
    void UpdateMistakeBar();
    void AddAnswerTime();
    void MoveWordTo(Level target);
    void ReportOnce(const std::vector<std::string>& notices);

    DrillView& view_;
    LessonFiles& files_;
    Clock& clock_;
    DrillSettings settings_;
    DrillState state_;

    // Progress: counted beside the statistics, see run().
    void StartRunIfOtherLesson();
    std::function<void(const RunTally&, const LessonCounts&)> runEnded_;
};

// True when `typed` equals one of the ";"-separated alternatives of
// `expected`, byte for byte after folding the 26 ASCII letters to capitals.
bool AnswerMatches(std::string_view typed, std::string_view expected);

}  // namespace qe
