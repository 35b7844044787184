// The drill's view on the main window: puts what the drill pushes (texts,
// statistics, the pressed level, notices, the beep) into TQuillexEn's
// controls, and tells a screen reader through the window's announcer.
#pragma once

#include "drill/drillview.h"

namespace qe {

class TQuillexEn;

class EngelsView : public DrillView {
public:
    explicit EngelsView(TQuillexEn& window);

    void ClearAnswer() override;
    void ShowWord(const std::string& word) override;
    void ShowPreviousTranslation(const std::string& text) override;
    void ShowVerdict(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    void ShowTurns(int turns) override;
    void ShowMistakes(int mistakes) override;
    void ShowMistakeBar(int maximum, int position) override;
    void ShowAverageTime(const std::string& text) override;
    void ShowLevel(Level level) override;
    void ReportUnreadable(const std::string& notice) override;
    void Beep() override;

private:
    TQuillexEn& window_;
};

}  // namespace qe
