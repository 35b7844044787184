// A stand-in for the main window that the drill talks to: settings the test
// sets, fields the test reads back, a beep counter and clocks the test moves.
#pragma once

#include "drill/drillview.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qe::test {

class FakeView : public qe::DrillView {
public:
    // Settings, as the user left them.
    int lessonIndex = 0;       // icLes
    int level = 0;             // pressed level button
    int direction = 0;         // rRichting
    bool randomOrder = false;  // icDoorElkaar
    bool autoLevel = true;     // icAutoLevel (on at start)
    std::string typed;         // oeVertaling

    // Clocks and locale.
    std::uint32_t tick = 1000;
    std::uint32_t msOfDay = 0;
    std::string separator = ",";

    // What the drill wrote. The statistics start as the window shows them.
    std::string word;
    std::string previousTranslation;
    std::string verdict;                 // panel 0
    std::string notice;                  // panel 1
    std::vector<std::string> notices;    // every text written to panel 1, "" included
    std::vector<std::string> verdicts;   // every text written to panel 0
    int turns = 0;
    int mistakes = 0;
    int barMaximum = 100;
    int barPosition = 0;
    std::string averageTime = "0";
    int averageTimeWrites = 0;
    int answerClears = 0;
    int previousTranslationWrites = 0;
    int turnWrites = 0;
    int beeps = 0;
    std::vector<int> setLevelCalls;
    std::vector<std::string> unreadableReports;

    bool NoticeWasShown(const std::string& text) const
    {
        for (const auto& shown : notices)
            if (shown == text)
                return true;
        return false;
    }

    int LessonIndex() const override { return lessonIndex; }
    int GetLevel() const override { return level; }
    void SetLevel(int index) override
    {
        setLevelCalls.push_back(index);
        level = index;
    }
    int Direction() const override { return direction; }
    bool RandomOrder() const override { return randomOrder; }
    bool AutoLevel() const override { return autoLevel; }
    std::string TypedAnswer() const override { return typed; }

    void ClearAnswer() override
    {
        typed.clear();
        ++answerClears;
    }
    std::string Word() const override { return word; }
    void SetWord(const std::string& text) override { word = text; }
    void SetPreviousTranslation(const std::string& text) override
    {
        previousTranslation = text;
        ++previousTranslationWrites;
    }
    void SetVerdict(const std::string& text) override
    {
        verdict = text;
        verdicts.push_back(text);
    }
    void SetNotice(const std::string& text) override
    {
        notice = text;
        notices.push_back(text);
    }
    void SetTurns(int value) override
    {
        turns = value;
        ++turnWrites;
    }
    void SetMistakes(int value) override { mistakes = value; }
    void SetMistakeBar(int maximum, int position) override
    {
        barMaximum = maximum;
        barPosition = position;
    }
    void SetAverageTime(const std::string& text) override
    {
        averageTime = text;
        ++averageTimeWrites;
    }
    void ReportUnreadable(const std::string& fileName) override { unreadableReports.push_back(fileName); }

    void Beep() override { ++beeps; }
    std::uint32_t TickCount() override { return tick; }
    std::uint32_t MillisecondsOfDayUtc() override { return msOfDay; }
    std::string DecimalSeparator() const override { return separator; }
};

}  // namespace qe::test
