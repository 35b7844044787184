// The English side spoken: "Woord uitspreken" (F4) and the checkable
// "Woorden automatisch uitspreken" in the context menu of the main window
// and its word field. The choice to speak automatically is kept between runs.
#pragma once

#include <QObject>
#include <QString>

class QAction;

namespace qe {

class Speech;
class TQuillexEn;
struct DrillTurn;

// What speaking automatically says after a turn: after an answer to a
// Dutch word the right English answer, else an English word asked. Empty:
// nothing. (A change of direction counts from the next word asked.)
QString EnglishOfTurn(const DrillTurn& turn);

class SpeechCommands : public QObject {
    Q_OBJECT
public:
    // Adds both commands to the window; speech must outlive them.
    SpeechCommands(TQuillexEn& window, Speech& speech);

    QAction* speak;
    QAction* automatic;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAvailability();
    void SayOnRequest();
    void TurnShown(const DrillTurn& turn);

    TQuillexEn& window_;
    Speech& speech_;
    // What F4 says: the English word asked, or else the right English answer
    // to the last Dutch word (the answer to the Dutch word asked now is not
    // given away).
    QString asked_;
    QString lastAnswer_;
};

}  // namespace qe
