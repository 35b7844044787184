// The main window's handlers: what each control and window event does,
// mostly by handing it to the drill. Every handler that may change the
// lists tells the progress windows afterwards (TellProgress).
#include "ui/engels/engels.h"

#include "drill/newpair.h"
#include "platform/codepage.h"
#include "platform/failureguard.h"
#include "platform/windowfront.h"
#include "ui/greetz/greetz.h"
#include "ui/look/windowlook.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace qe {

void TQuillexEn::ConnectHandlers()
{
    // The settings go to the drill as they change, whoever changes them; the
    // drill then uses them at the moments it would have read the controls.
    connect(icLes, &QComboBox::currentIndexChanged, this, &TQuillexEn::PushSettings);
    connect(levelGroup_, &QButtonGroup::idToggled, this, &TQuillexEn::PushSettings);
    connect(rRichtingItems[1], &QRadioButton::toggled, this, &TQuillexEn::PushSettings);
    connect(icDoorElkaar, &QCheckBox::toggled, this, &TQuillexEn::PushSettings);
    connect(icAutoLevel, &QCheckBox::toggled, this, &TQuillexEn::PushSettings);

    connect(obOK, &QPushButton::clicked, this, &TQuillexEn::obOKClick);
    connect(sbLeeg, &QPushButton::clicked, this, &TQuillexEn::sbLeegClick);
    connect(icLes, &QComboBox::currentIndexChanged, this, &TQuillexEn::icLesClick);
    connect(levelGroup_, &QButtonGroup::idClicked, this, &TQuillexEn::icLesClick);
    connect(ibLevelMin, &QPushButton::clicked, this, &TQuillexEn::ibLevelMinClick);
    connect(ibLevelPlus, &QPushButton::clicked, this, &TQuillexEn::ibLevelPlusClick);
    connect(tbToevoegen, &QPushButton::clicked, this, &TQuillexEn::tbToevoegenClick);
    connect(bPrint, &QPushButton::clicked, this, &TQuillexEn::bPrintClick);
    connect(bSluiten, &QPushButton::clicked, this, &TQuillexEn::bSluitenClick);
    teEngels->installEventFilter(this);
    teNederlands->installEventFilter(this);
}

void TQuillexEn::FormCreate()
{
    qe::Guarded(this, [this] {
        {
            const QSignalBlocker quiet(icLes);
            icLes->setCurrentIndex(0);
        }
        SetLevel(0);
        PushSettings();
        drill_.Start();
    });
    TellProgress();
}

void TQuillexEn::PushSettings()
{
    drill_.UseSettings({
        .lesson = qe::Lesson::FromIndex(icLes->currentIndex()),
        .level = qe::Level::FromIndex(GetLevel()),
        .direction = rRichtingItems[1]->isChecked() ? 1 : 0,
        .randomOrder = icDoorElkaar->isChecked(),
        .autoLevel = icAutoLevel->isChecked(),
        .decimalSeparator = QLocale().decimalPoint().toStdString(),
    });
}

int TQuillexEn::GetLevel() const
{
    for (std::size_t i = 0; i < isLevel.size(); ++i)
        if (isLevel[i]->isChecked())
            return static_cast<int>(i);
    return 0;
}

void TQuillexEn::SetLevel(int index)
{
    isLevel[static_cast<std::size_t>(index)]->setChecked(true);  // idToggled tells the drill
}

// For the word list window: its lesson opened as from the lesson box,
// whose change saves the lesson in use and loads this one.
void TQuillexEn::OpenLesson(qe::Lesson lesson)
{
    icLes->setCurrentIndex(lesson.Index());
}

// Controls.

void TQuillexEn::obOKClick()
{
    qe::Guarded(this, [this] { drill_.Answer(qe::TypedFromField(oeVertaling->text())); });
    TellProgress();
}

void TQuillexEn::sbLeegClick()
{
    qe::Guarded(this, [this] { drill_.ClearStatistics(); });
}

void TQuillexEn::icLesClick()
{
    qe::Guarded(this, [this] {
        // The restart takes the lesson and level that the controls show now,
        // also when they were set with their signals blocked.
        PushSettings();
        drill_.Restart();
    });
    TellProgress();
}

void TQuillexEn::ibLevelMinClick()
{
    qe::Guarded(this, [this] { drill_.StepLevel(-1); });
    TellProgress();
}

void TQuillexEn::ibLevelPlusClick()
{
    qe::Guarded(this, [this] { drill_.StepLevel(+1); });
    TellProgress();
}

void TQuillexEn::tbToevoegenClick()
{
    qe::Guarded(this, [this] {
        const auto pair =
            qe::CheckNewPair(qe::TypedFromField(teEngels->text()), qe::TypedFromField(teNederlands->text()));
        if (!pair.accepted) {
            (pair.field == qe::PairField::English ? teEngels : teNederlands)->setFocus();
            if (!pair.notice.empty())
                view_.ShowNotice(pair.notice);
            return;
        }
        drill_.AppendPair(pair.english, pair.dutch);
        teEngels->clear();
        teNederlands->clear();
        drill_.Reload();
        teEngels->setFocus();
    });
    TellProgress();
}

void TQuillexEn::bSluitenClick()
{
    close();
}

void TQuillexEn::FormClick()
{
    if (TGreetings* greetings = greetings_ ? greetings_() : nullptr)
        greetings->exec();
}

void TQuillexEn::TellProgress()
{
    // Counting a large lesson costs a little: only while a window listens.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TQuillexEn::LessonProgress)))
        return;
    const qe::DrillState& state = drill_.state();
    emit LessonProgress(state.LoadedLesson, qe::CountLevels(state.Levels, state.Disk), drill_.run());
}

void TQuillexEn::teEngelsEnter()
{
    obOK->setDefault(false);
    tbToevoegen->setDefault(true);
}

void TQuillexEn::teEngelsExit()
{
    tbToevoegen->setDefault(false);
    obOK->setDefault(true);
}

// The session's end (what becomes of the lesson: sessionend.h).

void TQuillexEn::SaveForSessionEnd()
{
    QString failure;
    if (!sessionEnd_.SaveWithoutAsking(failure))
        EndSession();
}

void TQuillexEn::EndSession()
{
    if (ended_)
        return;
    QString failure;
    const bool kept = sessionEnd_.SaveWithoutAsking(failure) || sessionEnd_.Rescue(failure);
    drill_.EndRun();  // progress: the run goes into the practice history
    ended_ = true;
    close();
    QCoreApplication::exit(kept ? 0 : 1);
}

void TQuillexEn::SaveBeforeQuit()
{
    if (isVisible() && !ended_)
        EndSession();
}

QString TQuillexEn::StopSaving(const QString& reason)
{
    ended_ = true;
    return sessionEnd_.Rescue(reason, false) ? sessionEnd_.RescueFolder() : QString();
}

void TQuillexEn::BringToFront()
{
    qe::BringWindowToFront(this);
    if (QWidget* modal = QApplication::activeModalWidget())
        qe::BringWindowToFront(modal);
}

// Window events.

void TQuillexEn::closeEvent(QCloseEvent* event)
{
    if (ended_) {
        event->accept();
        return;
    }
    // A lesson that cannot be saved keeps the window open with its lists.
    if (qe::Guarded(this, [this] { drill_.SaveLesson(); })) {
        drill_.EndRun();  // progress: the run goes into the practice history
        event->accept();
    }
    else
        event->ignore();
}

void TQuillexEn::reject()
{
    bSluitenClick();
}

void TQuillexEn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    qe::CentreOnScreen(*this);
    oeVertaling->setFocus(Qt::OtherFocusReason);
    // Started from a terminal or a menu, the program takes the keyboard at
    // once; without an active window the accelerators would not work.
    activateWindow();
}

void TQuillexEn::mouseReleaseEvent(QMouseEvent* event)
{
    // Labels and group boxes pass their clicks up to the window; only a click
    // on the free face of the window opens the credits.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        !childAt(event->position().toPoint()))
        FormClick();
    QDialog::mouseReleaseEvent(event);
}

bool TQuillexEn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == teEngels || watched == teNederlands) {
        if (event->type() == QEvent::FocusIn)
            teEngelsEnter();
        else if (event->type() == QEvent::FocusOut)
            teEngelsExit();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qe
