// The drill: which word is asked next, judging the answer, moving the word
// between levels, and the statistics of the run. The main window's handlers
// delegate here; everything on screen goes through DrillView.
#pragma once

#include "drill/drillview.h"
#include "store/drillstate.h"
#include "store/lessonfiles.h"

#include <set>
#include <string>

namespace qe {

inline constexpr const char* NoticeWordsUsedUp = "De woorden zijn op!";
inline constexpr const char* NoticeReopened = "Het laatste woord is geweest, de les wordt heropend!";
inline constexpr const char* NoticeNoWords = "Er zijn geen woorden in deze les!";
inline constexpr const char* NoticeEmptyAnswer = "Lege invoer!";
inline constexpr const char* NoticeAnswerNotJudged =
    "Je antwoord is niet beoordeeld: eerst wordt de vorige beurt afgemaakt.";
inline constexpr const char* VerdictRight = "Woord GOED!";
inline constexpr const char* VerdictWrong = "Woord FOUT!";

class Drill {
public:
    Drill(DrillView& view, LessonFiles& files);

    DrillState& state() { return state_; }
    const DrillState& state() const { return state_; }

    // Loads the selected lesson and shows its first word (end of FormCreate).
    void Start();

    void LoadLesson();
    void SaveLesson();
    void NextWord();
    void ReopenLesson();
    void Restart();             // icLesClick
    void Answer();              // obOKClick
    void WordRight();
    void WordWrong();
    void ClearStatistics();     // sbLeegClick
    void StepLevel(int delta);  // ibLevelMinClick (-1), ibLevelPlusClick (+1)
    // Appends english/dutch to level 1, as typed (tbToevoegenClick, step 3).
    void AppendPair(const std::string& english, const std::string& dutch);
    // Saves, reloads and asks from the start of the drilled level.
    void Reload();

private:
    // What is left of an answer step whose entry has already been moved.
    enum class Unfinished { Nothing, SaveAndReload, AddTime, ShowNextWord };

    LevelList& DrilledList() { return state_.Levels[state_.CurrentLevel - 1]; }
    void FinishAnswer();
    void CountTurn();
    void CountMistake();
    void UpdateMistakeBar();
    void AddAnswerTime();
    void MoveWordTo(int targetLevelIndex);

    DrillView& view_;
    LessonFiles& files_;
    DrillState state_;
    Unfinished unfinished_ = Unfinished::Nothing;
    int turns_ = 0;
    int mistakes_ = 0;
    std::set<std::string> reportedUnreadable_;
};

// True when `typed` equals one of the ";"-separated alternatives of
// `expected`, byte for byte after folding the 26 ASCII letters to capitals.
bool AnswerMatches(std::string_view typed, std::string_view expected);

}  // namespace qe
