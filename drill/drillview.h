// What the drill shows: the main window receives the texts, statistics and
// pressed level that the drill pushes, and the beep. The drill never asks the
// window anything; the window pushes the settings to the drill as they change
// (see Drill).
#pragma once

#include "drill/lessonlevel.h"

#include <string>

namespace qe {

class DrillView {
public:
    virtual ~DrillView() = default;

    // Texts of the practice group. Words are Windows-1252 bytes.
    virtual void ClearAnswer() = 0;                                   // oeVertaling
    virtual void ShowWord(const std::string& word) = 0;               // osWoord
    virtual void ShowPreviousTranslation(const std::string& text) = 0;  // osVVertaling
    // The status bar; notices are UTF-8.
    virtual void ShowVerdict(const std::string& text) = 0;  // panel 0
    virtual void ShowNotice(const std::string& text) = 0;   // panel 1

    // Statistics.
    virtual void ShowTurns(int turns) = 0;                      // ssBeurten
    virtual void ShowMistakes(int mistakes) = 0;                // ssFouten
    virtual void ShowMistakeBar(int maximum, int position) = 0;  // spPercent
    virtual void ShowAverageTime(const std::string& text) = 0;  // ssGemTijd

    // Presses the button of `level` without a click.
    virtual void ShowLevel(Level level) = 0;
    // What the lesson store has to tell about the files (Dutch, UTF-8):
    // a level file that could not be read, leftovers of other programs.
    virtual void ReportUnreadable(const std::string& notice) = 0;

    virtual void Beep() = 0;
};

}  // namespace qe
