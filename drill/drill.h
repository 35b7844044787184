// The drill: which word is asked next, judging the answer, moving the word
// between levels, and the statistics of the run. The main window's handlers
// delegate here. The window pushes its settings as the user changes them and
// the typed answer with the OK; the drill keeps the word on display and
// pushes everything it shows through DrillView.
#pragma once

#include "drill/clock.h"
#include "drill/drillview.h"
#include "drill/runtally.h"
#include "drill/typedtext.h"
#include "store/drillstate.h"
#include "store/levelcounts.h"
#include "store/lessonfiles.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qe {

class Drill {
public:
    Drill(DrillView& view, LessonFiles& files, Clock& clock = SystemClock());

    DrillState& state() { return state_; }
    const DrillState& state() const { return state_; }

    // Settings as the window shows them, pushed when they change. Each step
    // uses the values in force at the moment it runs, as reading the controls
    // would; they start as the window starts.
    void SelectLesson(int index);  // icLes: 0 to 39
    void SelectLevel(int index);   // the pressed level button: 0 to 4
    void SetDirection(int direction);  // rRichting: 0 English shown, 1 Dutch shown
    void SetRandomOrder(bool on);      // icDoorElkaar
    void SetAutoLevel(bool on);        // icAutoLevel
    void SetDecimalSeparator(std::string separator);  // of the user's locale

    // Loads the selected lesson and shows its first word (end of FormCreate).
    void Start();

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
    const RunTally& run() const { return run_; }
    void SetRunEnded(std::function<void(const RunTally&, const LessonCounts&)> ended);
    void EndRun();

private:
    // What is left of an answer step whose entry has already been moved.
    enum class Unfinished { Nothing, SaveAndReload, AddTime, ShowNextWord };

    LevelList& DrilledList() { return state_.Levels[state_.CurrentLevel - 1]; }
    void ShowWord(std::string word);
    void FinishAnswer();
    void CountTurn();
    void CountMistake();
    void UpdateMistakeBar();
    void AddAnswerTime();
    void MoveWordTo(int targetLevelIndex);
    void ReportOnce(const std::vector<std::string>& notices);

    DrillView& view_;
    LessonFiles& files_;
    Clock& clock_;
    DrillState state_;

    int lesson_ = 0;
    int level_ = 0;
    int direction_ = 0;
    bool randomOrder_ = false;
    bool autoLevel_ = true;
    std::string decimalSeparator_ = ".";

    std::string wordOnDisplay_;  // Windows-1252, as osWoord shows it
    Unfinished unfinished_ = Unfinished::Nothing;
    int turns_ = 0;
    int mistakes_ = 0;
    std::set<std::string> reportedUnreadable_;  // store notices already shown

    // Progress: counted beside the statistics above, see run().
    void StartRunIfOtherLesson();
    RunTally run_;
    std::function<void(const RunTally&, const LessonCounts&)> runEnded_;
};

// True when `typed` equals one of the ";"-separated alternatives of
// `expected`, byte for byte after folding the 26 ASCII letters to capitals.
bool AnswerMatches(std::string_view typed, std::string_view expected);

}  // namespace qe
