// What a screen reader hears and what a pupil with low vision sees in the
// main window: Dutch names and descriptions for its controls, fields read as
// "caption: value", verdicts and notices announced, and the two coloured
// lines kept readable in light and dark palettes.
#pragma once

#include "ui/look/spokennotice.h"

#include <QColor>
#include <QObject>
#include <QString>

class QLabel;
class QWidget;

namespace qe {

class TGreetings;
class TPrintSettings;
class TQuillexEn;

// Names and describes the window's controls for assistive technology and
// keeps its coloured lines readable; called once the controls exist.
void MakeAccessible(TQuillexEn& window);

// The same for the print options window and the credits window.
void MakeAccessible(TPrintSettings& window);
void MakeAccessible(TGreetings& window);

// What one turn of the drill showed: the word asked, and after an answer the
// verdict and the right translation. Texts as on screen.
struct DrillTurn {
    QString asked;        // the word asked now; empty when none was asked
    bool askedEnglish = false;   // it is an English word
    bool answered = false;
    bool right = false;
    QString rightAnswer;  // after an answer: the right translation
    bool answerEnglish = false;  // it is English (the word was asked in Dutch)
    QString notice;       // a notice of panel 1 shown in the turn
    int lesson = 0;       // the lesson and level shown, from 1
    int level = 0;
};

// Tells a screen reader each turn of the drill while the keyboard stays in
// the answer field: "Les 1, level 2. Goed: huis. Woord: dog" (the lesson and
// level only when they changed, the notice of panel 1 when there is one).
// Each turn is a SpokenNotice (spokennotice.h): screen readers speak it
// wherever the focus is, and nothing on screen changes. The pieces
// of a turn arrive one by one and are told together once the event that
// caused them has been handled; a turn before the window is active is told
// when it becomes active.
class DrillAnnouncer : public QObject {
    Q_OBJECT
public:
    explicit DrillAnnouncer(TQuillexEn& window);
    ~DrillAnnouncer() override;

    void Word(const QString& word);
    void PreviousTranslation(const QString& text);
    void Verdict(const QString& text);
    void Notice(const QString& text);

    // What a screen reader was last told; the notification it was told by.
    QString LastTold() const { return lastTold_; }
    QWidget* notification() const { return notice_.widget(); }

signals:
    // A turn was shown; the speech of the English side listens.
    void TurnShown(const qe::DrillTurn& turn);
    // A screen reader was told text.
    void Told(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule();
    void Finish();
    void Tell();

    TQuillexEn& window_;
    SpokenNotice notice_;
    DrillTurn turn_;           // the turn being shown
    DrillTurn untold_;         // the last turn shown, until told
    bool scheduled_ = false;
    bool pending_ = false;
    QString lastTold_;
    int toldLesson_ = 0;
    int toldLevel_ = 0;
};

// Shows text in a status panel and has screen readers announce it, also when
// the same verdict comes twice in a row.
void SetAnnounced(QLabel* panel, const QString& text);

// WCAG's contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The wanted colour, or the nearest colour of its hue, lighter on a dark
// background and darker on a light one, whose contrast ratio against the
// background reaches the minimum.
QColor ReadableOn(const QColor& wanted, const QColor& background, double minimum = 4.5);

}  // namespace qe
