// A stand-in for the main window that the drill pushes to: it records what
// the drill shows and counts the beeps. The drill tests, the fuzzer and the
// benchmark all use it. Plain C++: the fuzzer links no Qt.
#pragma once

#include "drill/drillview.h"

#include <string>
#include <vector>

namespace qe::test {

class FakeView : public qe::DrillView {
public:
    // The answer field: the test types here; the drill clears it.
    std::string typed;
    // The pressed level button, as the drill pressed it.
    int level = 0;

    // What the drill showed. The statistics start as the window shows them.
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

    void ClearAnswer() override
    {
        typed.clear();
        ++answerClears;
    }
    void ShowWord(const std::string& text) override { word = text; }
    void ShowPreviousTranslation(const std::string& text) override
    {
        previousTranslation = text;
        ++previousTranslationWrites;
    }
    void ShowVerdict(const std::string& text) override
    {
        verdict = text;
        verdicts.push_back(text);
    }
    void ShowNotice(const std::string& text) override
    {
        notice = text;
        notices.push_back(text);
    }
    void ShowTurns(int value) override
    {
        turns = value;
        ++turnWrites;
    }
    void ShowMistakes(int value) override { mistakes = value; }
    void ShowMistakeBar(int maximum, int position) override
    {
        barMaximum = maximum;
        barPosition = position;
    }
    void ShowAverageTime(const std::string& text) override
    {
        averageTime = text;
        ++averageTimeWrites;
    }
    void ShowLevel(qe::Level shown) override
    {
        setLevelCalls.push_back(shown.Index());
        level = shown.Index();
    }
    void ReportUnreadable(const std::string& fileName) override { unreadableReports.push_back(fileName); }
    void Beep() override { ++beeps; }
};

}  // namespace qe::test
