/*
 * Drill turns the window's actions into changes of DrillState and calls on DrillView. Start reads
 * the lesson and asks a word. Answer judges the typed text, moves the entry between levels through
 * MoveWordTo, and lets FinishAnswer run the steps left in order, with state_.Unfinished recording
 * each one, so an interrupted answer is finished and never judged twice. Saves and reloads go
 * through the store functions, and their notices reach the user once each through ReportOnce. A
 * run tally is counted beside the statistics and handed to runEnded_ when a reload brings another
 * lesson or EndRun is called.
 */
#include "drill/drill.h"

#include "drill/averagetext.h"
#include "drill/drilltexts.h"
#include "drill/randomdraw.h"
#include "store/failure.h"
#include "store/lessonmerge.h"
#include "store/storetexts.h"

#include <algorithm>
#include <utility>

namespace qe {

namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Only a to z are folded, by subtracting 32; every other byte, including any non-ASCII letter,
    // matches only itself. So "Woord" matches "WOORD".
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

bool AnswerMatches(std::string_view typed, std::string_view expected)
{
    // Each ";"-separated piece is compared on its own. With expected "woord;term", both "TERM" and
    // "woord" are right, and "woord;term" as typed matches neither piece.
    const auto alternatives = Alternatives(expected);
    return std::any_of(alternatives.begin(), alternatives.end(),
                       [&](std::string_view piece) { return SameIgnoringAsciiCase(typed, piece); });
}

Drill::Drill(DrillView& view, LessonFiles& files, Clock& clock)
    : view_(view), files_(files), clock_(clock)
{
}

void Drill::UseSettings(DrillSettings settings)
{
    settings_ = std::move(settings);
}

void Drill::Start()
{
    LoadLesson();
    NextWord();
}

void Drill::LoadLesson()
{
    ReportOnce(ReadLessonInto(state_, files_, settings_.lesson, settings_.level));
    StartRunIfOtherLesson();
}

void Drill::SaveAndReload()
{
    // The old lesson is saved first. When the settings now name another lesson, EndRun reports the
    // run while state_ still holds the lists of the lesson it belongs to.
    SaveLesson();
    // Progress: another lesson ends the run of the one saved just now.
    if (settings_.lesson != state_.LoadedLesson)
        EndRun();
    const SavedLessonRead read = ReadSavedLessonInto(state_, files_, settings_.lesson, settings_.level);
    if (read.changedOutside)
        view_.ShowNotice(storetexts::MergedOutsideChanges);
    ReportOnce(read.notices);
    StartRunIfOtherLesson();
}

// Progress (see run()).

void Drill::SetRunEnded(std::function<void(const RunTally&, const LessonCounts&)> ended)
{
    runEnded_ = std::move(ended);
}

void Drill::EndRun()
{
    const RunTally ended = state_.Run;
    // The tally is copied out and a fresh one started before the callback runs. A run with zero
    // turns is dropped without a call.
    state_.Run = RunTally{state_.LoadedLesson};
    if (ended.turns > 0 && runEnded_)
        runEnded_(ended, CountLevels(state_.Levels, state_.Disk));
}

void Drill::StartRunIfOtherLesson()
{
    // Reloading the same lesson keeps the tally, so one run spans any number of reloads of a
    // lesson.
    if (state_.Run.lesson != state_.LoadedLesson)
        state_.Run = RunTally{state_.LoadedLesson};
}

void Drill::ReportOnce(const std::vector<std::string>& notices)
{
    // What is new goes to the user in one message, each notice once a run.
    std::string message;
    // insert().second is true only for a notice not reported before in this session. Notices A and
    // B, with A reported earlier, give the message "B"; notices A and B both new give "A.\n\n B"
    // without the space.
    for (const auto& notice : notices)
        if (state_.ReportedNotices.insert(notice).second)
            message += (message.empty() ? "" : ".\n\n") + notice;
    if (!message.empty())
        view_.ReportUnreadable(message);
}

void Drill::SaveLesson()
{
    const SaveReport report = WriteLessonFrom(state_, files_);
    if (report.mergedOutsideChanges)
        view_.ShowNotice(storetexts::MergedOutsideChanges);
    ReportOnce(report.notices);
}

void Drill::NextWord()
{
    view_.ClearAnswer();
    // The index is raised before any check. MoveWordTo lowers it after taking an entry out, so in
    // order the next word is the one that slid into the gap: an entry taken from index 3 leaves 2,
    // and this line makes it 3 again.
    ++state_.WordIndex;
    LevelList& list = DrilledList();
    // With autoLevel and a level below the last, the drill steps one level up and Restart asks
    // again, which comes back here on the new level.
    if (list.empty()) {
        view_.ShowNotice(NoticeWordsUsedUp);
        ShowWord({});
        state_.Unfinished = AnswerStep::Nothing;
        if (settings_.autoLevel && settings_.level.Number() != LevelCount) {
            settings_.level = Level::FromIndex(settings_.level.Index() + 1);
            view_.ShowLevel(settings_.level);
            Restart();
        }
        return;
    }
    // Past the last entry the level has been gone through in order, and ReopenLesson saves,
    // reloads and asks again.
    if (state_.WordIndex >= static_cast<std::int32_t>(list.size())) {
        ReopenLesson();
        return;
    }
    // The draw is seeded with the millisecond of the day, and its result becomes the index of the
    // entry asked.
    if (settings_.randomOrder)
        state_.WordIndex = RandomIndex(clock_.MillisecondsOfDayUtc(), static_cast<std::uint32_t>(list.size()));
    EntrySides sides = SplitEntry(list[static_cast<std::size_t>(state_.WordIndex)]);
    state_.EnglishPart = std::move(sides.english);
    state_.DutchPart = std::move(sides.dutch);
    // Direction 0 shows the English side and expects the Dutch one. AskedDirection is kept so that
    // a change of direction before the answer does not change which side is expected.
    ShowWord(ShowSide(settings_.direction == 0 ? state_.EnglishPart : state_.DutchPart));
    state_.AskedDirection = settings_.direction;
    state_.AskStart = static_cast<std::int32_t>(clock_.TickCount());
    state_.Unfinished = AnswerStep::Nothing;
}

void Drill::ShowWord(std::string word)
{
    state_.WordOnDisplay = std::move(word);
    view_.ShowWord(state_.WordOnDisplay);
}

void Drill::ReopenLesson()
{
    view_.ShowNotice(NoticeReopened);
    SaveAndReload();
    NextWord();
}

void Drill::Restart()
{
    SaveAndReload();
    if (!DrilledList().empty())
        view_.ShowNotice({});
    NextWord();
}

void Drill::Reload()
{
    SaveAndReload();
    NextWord();
}

void Drill::Answer(const TypedText& typed)
{
    view_.ShowNotice({});
    if (state_.WordOnDisplay.empty()) {
        view_.ShowNotice(NoticeNoWords);
        return;
    }
    if (state_.Unfinished != AnswerStep::Nothing) {
        // The entry on display has moved already; judging it again could move
        // another entry or a second copy. Finish the interrupted step instead.
        view_.ShowNotice(NoticeAnswerNotJudged);
        FinishAnswer();
        return;
    }
    // A blank answer still counts as a turn and is judged, so it is wrong unless an alternative is
    // empty too.
    if (typed.IsBlank())
        view_.ShowNotice(NoticeEmptyAnswer);
    CountTurn();
    const std::string& expected = state_.AskedDirection == 0 ? state_.DutchPart : state_.EnglishPart;
    view_.ShowPreviousTranslation(ShowSide(expected));
    // A character that no lesson file can hold matches no entry: such an
    // answer is simply wrong.
    if (typed.Fits() && AnswerMatches(typed.bytes, expected))
        WordRight();
    else
        WordWrong();
    UpdateMistakeBar();
    // In random order the answer is saved and the lesson read again before the time is added.
    // Otherwise only the time is added.
    state_.Unfinished = settings_.randomOrder ? AnswerStep::SaveAndReload : AnswerStep::AddTime;
    FinishAnswer();
}

void Drill::FinishAnswer()
{
    // Each step sets the next one only after it has finished. When SaveAndReload throws,
    // Unfinished stays SaveAndReload and the next Answer repeats it; NextWord sets it back to
    // Nothing at the end.
    if (state_.Unfinished == AnswerStep::SaveAndReload) {
        SaveAndReload();
        state_.Unfinished = AnswerStep::AddTime;
    }
    if (state_.Unfinished == AnswerStep::AddTime) {
        AddAnswerTime();
        state_.Unfinished = AnswerStep::ShowNextWord;
    }
    NextWord();
}

void Drill::MoveWordTo(Level target)
{
    LevelList& list = DrilledList();
    // A Failure is thrown before anything is removed, so the lists stay whole.
    if (state_.WordIndex < 0 || state_.WordIndex >= static_cast<std::int32_t>(list.size()))
        throw Failure("List index out of bounds (" + std::to_string(state_.WordIndex) + ")");
    // The entry is rebuilt from the parts that were asked and goes to the end of the target level.
    list.erase(list.begin() + state_.WordIndex);
    state_.Levels[static_cast<std::size_t>(target.Index())].push_back(
        JoinEntry(state_.EnglishPart, state_.DutchPart));
    --state_.WordIndex;
    // The move counts as up or down against CurrentLevel, the level loaded, not the level in the
    // settings.
    ++(target.Index() > state_.CurrentLevel.Index() ? state_.Run.movedUp : state_.Run.movedDown);  // progress
}

void Drill::WordRight()
{
    // A right answer on the last level moves nothing and leaves WordIndex as it was, so the next
    // word in order is the following one. A wrong answer on level 1 does the same.
    if (state_.CurrentLevel.Number() < LevelCount)
        MoveWordTo(Level::FromIndex(state_.CurrentLevel.Index() + 1));
    view_.ShowVerdict(VerdictRight);
}

void Drill::WordWrong()
{
    view_.Beep();
    if (state_.CurrentLevel.Number() > 1)
        MoveWordTo(Level::FromNumber(1));
    CountMistake();
    view_.ShowVerdict(VerdictWrong);
}

void Drill::CountTurn()
{
    view_.ShowTurns(++state_.Turns);
    ++state_.Run.turns;  // progress
}

void Drill::CountMistake()
{
    view_.ShowMistakes(++state_.Mistakes);
    ++state_.Run.mistakes;  // progress
}

void Drill::UpdateMistakeBar()
{
    view_.ShowMistakeBar(state_.Turns, state_.Mistakes);
}

void Drill::AddAnswerTime()
{
    ++state_.AnswerCount;
    // Unsigned subtraction survives the tick's wrap: AskStart 4,294,967,000 and a tick of 500 give
    // 796 ms. TotalTime is added to in unsigned form, so it wraps instead of overflowing as a
    // signed value.
    const std::uint32_t elapsed = clock_.TickCount() - static_cast<std::uint32_t>(state_.AskStart);
    state_.TotalTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(state_.TotalTime) + elapsed);
    state_.Run.answerMs += elapsed;  // progress
    ++state_.Run.timedAnswers;
    view_.ShowAverageTime(AverageTimeText(state_.TotalTime, state_.AnswerCount, settings_.decimalSeparator));
}

void Drill::ClearStatistics()
{
    state_.Turns = 0;
    state_.Mistakes = 0;
    view_.ShowTurns(0);
    view_.ShowMistakes(0);
    view_.ShowAverageTime(AverageTimeNone);
    // The answer clock starts over, so the word on display is timed from the clearing.
    state_.AskStart = static_cast<std::int32_t>(clock_.TickCount());
    state_.TotalTime = 0;
    state_.AnswerCount = 0;
    view_.ShowMistakeBar(0, 0);
}

void Drill::StepLevel(int delta)
{
    const int index = settings_.level.Index() + delta;
    // A step past either end is ignored: -1 on level 1 or +1 on the last level does nothing.
    if (index < 0 || index >= LevelCount)
        return;
    settings_.level = Level::FromIndex(index);
    view_.ShowLevel(settings_.level);
    Restart();
}

void Drill::AppendPair(const std::string& english, const std::string& dutch)
{
    state_.Levels[0].push_back(JoinEntry(english, dutch));
}

bool Drill::ApplyListEdits(const LessonLists& base, const LessonLists& edited)
{
    // The lists are taken out and restored on any exception, a failing save included, before the
    // exception goes on to the caller.
    LessonLists before = std::move(state_.Levels);
    try {
        // Nothing moved since the list window took the lists: its changes
        // stand as they are, edited pairs in their places.
        state_.Levels = before == base ? edited : MergeLesson(base, before, edited);
        SaveLesson();
    } catch (...) {
        state_.Levels = std::move(before);
        throw;
    }
    const auto drilled = static_cast<std::size_t>(state_.CurrentLevel.Index());
    // Only the drilled level is compared. Changes to other levels are saved but do not start the
    // drill again.
    if (state_.Levels[drilled] == before[drilled])
        return false;
    Restart();
    return true;
}

}  // namespace qe
