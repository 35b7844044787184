#include "drill/drill.h"

#include "drill/averagetext.h"
#include "drill/randomdraw.h"
#include "store/failure.h"
#include "store/storetexts.h"

#include <algorithm>

namespace qe {

namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

bool AnswerMatches(std::string_view typed, std::string_view expected)
{
    const auto alternatives = Alternatives(expected);
    return std::any_of(alternatives.begin(), alternatives.end(),
                       [&](std::string_view piece) { return SameIgnoringAsciiCase(typed, piece); });
}

Drill::Drill(DrillView& view, LessonFiles& files) : view_(view), files_(files) {}

void Drill::Start()
{
    LoadLesson();
    NextWord();
}

void Drill::LoadLesson()
{
    const auto notices = qe::LoadLesson(state_, files_, view_.LessonIndex(), view_.GetLevel());
    for (const auto& notice : notices)
        if (reportedUnreadable_.insert(notice).second)
            view_.ReportUnreadable(notice);
}

void Drill::SaveLesson()
{
    const SaveReport report = qe::SaveLesson(state_, files_);
    if (report.mergedOutsideChanges)
        view_.SetNotice(storetexts::MergedOutsideChanges);
    for (const auto& notice : report.notices)
        if (reportedUnreadable_.insert(notice).second)
            view_.ReportUnreadable(notice);
}

void Drill::NextWord()
{
    view_.ClearAnswer();
    ++state_.WordIndex;
    LevelList& list = DrilledList();
    if (list.empty()) {
        view_.SetNotice(NoticeWordsUsedUp);
        view_.SetWord({});
        unfinished_ = Unfinished::Nothing;
        if (view_.AutoLevel() && view_.GetLevel() != LevelCount - 1) {
            view_.SetLevel(view_.GetLevel() + 1);
            Restart();
        }
        return;
    }
    if (state_.WordIndex >= static_cast<std::int32_t>(list.size())) {
        ReopenLesson();
        return;
    }
    if (view_.RandomOrder())
        state_.WordIndex = RandomIndex(view_.MillisecondsOfDayUtc(), static_cast<std::uint32_t>(list.size()));
    EntrySides sides = SplitEntry(list[static_cast<std::size_t>(state_.WordIndex)]);
    state_.EnglishPart = std::move(sides.english);
    state_.DutchPart = std::move(sides.dutch);
    const int direction = view_.Direction();
    view_.SetWord(ShowSide(direction == 0 ? state_.EnglishPart : state_.DutchPart));
    state_.AskedDirection = direction;
    state_.AskStart = static_cast<std::int32_t>(view_.TickCount());
    unfinished_ = Unfinished::Nothing;
}

void Drill::ReopenLesson()
{
    view_.SetNotice(NoticeReopened);
    SaveLesson();
    LoadLesson();
    NextWord();
}

void Drill::Restart()
{
    SaveLesson();
    LoadLesson();
    if (!DrilledList().empty())
        view_.SetNotice({});
    NextWord();
}

void Drill::Reload()
{
    SaveLesson();
    LoadLesson();
    NextWord();
}

void Drill::Answer()
{
    view_.SetNotice({});
    if (view_.Word().empty()) {
        view_.SetNotice(NoticeNoWords);
        return;
    }
    if (unfinished_ != Unfinished::Nothing) {
        // The entry on display has moved already; judging it again could move
        // another entry or a second copy. Finish the interrupted step instead.
        view_.SetNotice(NoticeAnswerNotJudged);
        FinishAnswer();
        return;
    }
    const std::string typed = view_.TypedAnswer();
    if (Trimmed(typed).empty())
        view_.SetNotice(NoticeEmptyAnswer);
    CountTurn();
    const std::string& expected = state_.AskedDirection == 0 ? state_.DutchPart : state_.EnglishPart;
    view_.SetPreviousTranslation(ShowSide(expected));
    if (AnswerMatches(typed, expected))
        WordRight();
    else
        WordWrong();
    UpdateMistakeBar();
    unfinished_ = view_.RandomOrder() ? Unfinished::SaveAndReload : Unfinished::AddTime;
    FinishAnswer();
}

void Drill::FinishAnswer()
{
    if (unfinished_ == Unfinished::SaveAndReload) {
        SaveLesson();
        LoadLesson();
        unfinished_ = Unfinished::AddTime;
    }
    if (unfinished_ == Unfinished::AddTime) {
        AddAnswerTime();
        unfinished_ = Unfinished::ShowNextWord;
    }
    NextWord();
}

void Drill::MoveWordTo(int targetLevelIndex)
{
    LevelList& list = DrilledList();
    if (state_.WordIndex < 0 || state_.WordIndex >= static_cast<std::int32_t>(list.size()))
        throw Failure("List index out of bounds (" + std::to_string(state_.WordIndex) + ")");
    list.erase(list.begin() + state_.WordIndex);
    state_.Levels[static_cast<std::size_t>(targetLevelIndex)].push_back(
        JoinEntry(state_.EnglishPart, state_.DutchPart));
    --state_.WordIndex;
}

void Drill::WordRight()
{
    if (state_.CurrentLevel < LevelCount)
        MoveWordTo(state_.CurrentLevel);
    view_.SetVerdict(VerdictRight);
}

void Drill::WordWrong()
{
    view_.Beep();
    if (state_.CurrentLevel > 1)
        MoveWordTo(0);
    CountMistake();
    view_.SetVerdict(VerdictWrong);
}

void Drill::CountTurn()
{
    view_.SetTurns(++turns_);
}

void Drill::CountMistake()
{
    view_.SetMistakes(++mistakes_);
}

void Drill::UpdateMistakeBar()
{
    view_.SetMistakeBar(turns_, mistakes_);
}

void Drill::AddAnswerTime()
{
    ++state_.AnswerCount;
    const std::uint32_t elapsed = view_.TickCount() - static_cast<std::uint32_t>(state_.AskStart);
    state_.TotalTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(state_.TotalTime) + elapsed);
    view_.SetAverageTime(AverageTimeText(state_.TotalTime, state_.AnswerCount, view_.DecimalSeparator()));
}

void Drill::ClearStatistics()
{
    turns_ = 0;
    mistakes_ = 0;
    view_.SetTurns(0);
    view_.SetMistakes(0);
    view_.SetAverageTime("0");
    state_.AskStart = static_cast<std::int32_t>(view_.TickCount());
    state_.TotalTime = 0;
    state_.AnswerCount = 0;
    view_.SetMistakeBar(0, 0);
}

void Drill::StepLevel(int delta)
{
    const int level = view_.GetLevel() + delta;
    if (level < 0 || level >= LevelCount)
        return;
    view_.SetLevel(level);
    Restart();
}

void Drill::AppendPair(const std::string& english, const std::string& dutch)
{
    state_.Levels[0].push_back(JoinEntry(english, dutch));
}

}  // namespace qe
