/*
 * Wires the two speech actions into the main window. F4 says the word held in asked_ or
 * lastAnswer_. The checkable automatic action, stored in QSettings under speech/automatic, makes
 * each TurnShown from the window's announcer speak EnglishOfTurn. Both actions are enabled only
 * while Speech is available. The engine is prepared once the window has been shown.
 */
#include "ui/engels/speechcommands.h"

#include "platform/speech.h"
#include "ui/engels/accessibility.h"
#include "ui/engels/commands.h"
#include "ui/engels/engels.h"
#include "ui/windowtexts.h"

#include <QAction>
#include <QEvent>
#include <QSettings>
#include <QTimer>

namespace qe {

namespace {

// The program's settings beside the lessons, in the user's config folder.
QSettings Settings()
{
    return QSettings(QStringLiteral("quillex-engels"), QStringLiteral("quillex-engels"));
}

constexpr const char* AutomaticKey = "speech/automatic";

}  // namespace

// An answered turn with an English answer yields rightAnswer; any other turn yields asked when it
// is English, else an empty string.
QString EnglishOfTurn(const DrillTurn& turn)
{
    if (turn.answered && turn.answerEnglish)
        return turn.rightAnswer;
    return turn.askedEnglish ? turn.asked : QString();
}

SpeechCommands::SpeechCommands(TQuillexEn& window, Speech& speech)
    : QObject(&window), window_(window), speech_(speech)
{
    speak = AddWindowCommand(window, qe::CommandSpeak, QKeySequence(Qt::Key_F4));
    speak->setObjectName(QStringLiteral("speakWord"));
    speak->setStatusTip(qe::HintSpeak);
    automatic = AddWindowCommand(window, qe::CommandSpeakAutomatically, QKeySequence());
    automatic->setObjectName(QStringLiteral("speakAutomatically"));
    automatic->setStatusTip(qe::HintSpeakAutomatically);
    automatic->setCheckable(true);
    // The stored choice is read before the toggled connection is made, so restoring it does not
    // write it back.
    automatic->setChecked(Settings().value(AutomaticKey, false).toBool());

    connect(speak, &QAction::triggered, this, &SpeechCommands::SayOnRequest);
    connect(automatic, &QAction::toggled, this, [](bool on) { Settings().setValue(AutomaticKey, on); });
    connect(window.announcer, &DrillAnnouncer::TurnShown, this, &SpeechCommands::TurnShown);
    connect(&speech, &Speech::AvailabilityChanged, this, &SpeechCommands::ShowAvailability);
    ShowAvailability();

    // The engine is made once the window has been drawn: it costs the start nothing.
    if (window.isVisible())
        speech.Prepare();
    else
        window.installEventFilter(this);
}

bool SpeechCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Show) {
        window_.removeEventFilter(this);
        // The filter is removed at the first Show, and Prepare then runs from the event loop after
        // the show has been handled.
        QTimer::singleShot(0, &speech_, &Speech::Prepare);
    }
    return false;
}

void SpeechCommands::ShowAvailability()
{
    const bool available = speech_.Available();
    for (QAction* action : {speak, automatic}) {
        action->setEnabled(available);
        // The tooltip is the status tip while speech works, and Speech's reason when it does not.
        action->setToolTip(available ? action->statusTip() : speech_.Reason());
    }
}

void SpeechCommands::SayOnRequest()
{
    // asked_ takes precedence; lastAnswer_ is said only while no English word is asked.
    const QString text = asked_.isEmpty() ? lastAnswer_ : asked_;
    if (!text.isEmpty())
        speech_.Say(text);
}

void SpeechCommands::TurnShown(const DrillTurn& turn)
{
    // A turn with only a notice ("Lege invoer!") leaves the word asked as it is.
    if (!turn.asked.isEmpty() || turn.answered)
        asked_ = turn.askedEnglish ? turn.asked : QString();
    if (turn.answered)
        lastAnswer_ = turn.answerEnglish ? turn.rightAnswer : QString();
    else if (!turn.asked.isEmpty())
        lastAnswer_.clear();  // a new start: no word answered yet
    if (!automatic->isChecked() || !speech_.Available())
        return;
    const QString text = EnglishOfTurn(turn);
    if (!text.isEmpty())
        speech_.Say(text);
}

}  // namespace qe
