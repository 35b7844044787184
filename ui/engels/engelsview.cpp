/*
 * EngelsView is the drill's view on the main window: each method the drill calls writes one value
 * into a TQuillexEn control, and the word, previous translation, verdict and notice are also
 * handed to the window's announcer. ShowLevel presses a level button without the change going back
 * to the drill.
 */
#include "ui/engels/engelsview.h"

#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/failureguard.h"
#include "platform/programtexts.h"
#include "ui/engels/accessibility.h"
#include "ui/engels/engels.h"
#include "ui/engels/mistakebar.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>

namespace qe {

EngelsView::EngelsView(TQuillexEn& window) : window_(window) {}

void EngelsView::ClearAnswer()
{
    window_.oeVertaling->clear();
}

void EngelsView::ShowWord(const std::string& word)
{
    // A word longer than the field ends in an ellipsis; the whole of it is
    // the tooltip, and a screen reader hears it whole.
    QLabel* field = window_.osWoord;
    const QString text = qe::FromWindows1252(word);
    // Elides to the field's inner width, not its outer one, so the frame does not hide the last
    // characters.
    const QString shown = field->fontMetrics().elidedText(text, Qt::ElideRight, field->contentsRect().width());
    field->setText(shown);
    // An empty tooltip when the word fits, so a shorter word clears the tooltip left by a longer
    // one.
    field->setToolTip(shown == text ? QString() : text);
    // The announcer gets the full word, not the elided one.
    window_.announcer->Word(text);
}

void EngelsView::ShowPreviousTranslation(const std::string& text)
{
    window_.osVVertaling->setText(qe::FromWindows1252(text));
    window_.announcer->PreviousTranslation(window_.osVVertaling->text());
}

void EngelsView::ShowVerdict(const std::string& text)
{
    // Panel 0 is the 100-pixel verdict panel; panel 1 takes the notices.
    qe::SetAnnounced(window_.StatusPanels[0], QString::fromStdString(text));
    window_.announcer->Verdict(window_.StatusPanels[0]->text());
}

void EngelsView::ShowNotice(const std::string& text)
{
    qe::SetAnnounced(window_.StatusPanels[1], QString::fromStdString(text));
    window_.announcer->Notice(window_.StatusPanels[1]->text());
}

void EngelsView::ShowTurns(int turns)
{
    window_.ssBeurten->setText(QString::number(turns));
}

void EngelsView::ShowMistakes(int mistakes)
{
    window_.ssFouten->setText(QString::number(mistakes));
}

void EngelsView::ShowMistakeBar(int maximum, int position)
{
    window_.spPercent->SetRangeAndPosition(maximum, position);
}

void EngelsView::ShowAverageTime(const std::string& text)
{
    window_.ssGemTijd->setText(QString::fromStdString(text));
}

void EngelsView::ShowLevel(Level level)
{
    // The drill chose this level itself: no need to tell it back.
    const QSignalBlocker quiet(window_.levelGroup_);
    // Without the blocker, SetLevel's idToggled would run PushSettings and hand the drill back its
    // own choice.
    window_.SetLevel(level.Index());
}

void EngelsView::ReportUnreadable(const std::string& notice)
{
    auto* box = new QMessageBox(QMessageBox::Warning, qe::ApplicationTitle,
                                qe::FailureText(QString::fromStdString(notice)), QMessageBox::Ok, &window_);
    box->setObjectName(QStringLiteral("unreadableNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, and WA_DeleteOnClose frees the box when the pupil closes it.
    box->open();
}

void EngelsView::Beep()
{
    qe::SystemBeep();
}

}  // namespace qe
