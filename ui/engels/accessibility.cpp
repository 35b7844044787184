/*
 * Gives the main window and its two companion windows Dutch names and descriptions for assistive
 * technology, and keeps two coloured notice lines readable against the window's palette. For the
 * main window, the label factory is installed once; Caption then marks each label and drops any
 * interface it already has, so that the label is rebuilt as a CaptionedField that reads "caption:
 * value". DrillAnnouncer gathers the pieces of one drill turn (word, verdict, previous
 * translation, notice) and posts a single Finish per event-loop pass. Finish merges the turn with
 * anything not yet told and speaks it only while the window is active; otherwise the event filter
 * speaks it when the window is activated.
 */
#include "ui/engels/accessibility.h"

#include "drill/drilltexts.h"
#include "ui/engels/engels.h"
#include "ui/engels/mistakebar.h"
#include "ui/greetz/greetz.h"
#include "ui/print/print.h"
#include "ui/windowtexts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <utility>

namespace qe {

namespace {

// A sunken field shows a value without its caption; screen readers hear both.
constexpr const char* CaptionProperty = "qeAccessibleCaption";

// Keeps the label's role as static text and changes only its Name; every other kind of text comes
// from the base class.
class CaptionedField : public QAccessibleWidget {
public:
    explicit CaptionedField(QWidget* field) : QAccessibleWidget(field, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString caption = widget()->property(CaptionProperty).toString();
        // The cast depends on the factory wrapping only objects whose class name is QLabel.
        const QString value = static_cast<const QLabel*>(widget())->text();
        // For example, a caption "Turns" with the text "12" reads "Turns: 12". An empty label
        // reads as its caption alone.
        return value.isEmpty() ? caption : caption + QStringLiteral(": ") + value;
    }
};

// Qt asks each installed factory for an object's interface by class name. Returning nullptr leaves
// the object to Qt's default interface, so only labels that carry the caption property are
// changed.
QAccessibleInterface* CaptionedFieldFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QLabel") && object->property(CaptionProperty).isValid())
        return new CaptionedField(static_cast<QWidget*>(object));
    return nullptr;
}

// The factory checks the property, so it must be set before the interface is dropped below.
void Caption(QLabel* field, const QString& caption, const QString& description)
{
    field->setProperty(CaptionProperty, caption);
    field->setAccessibleDescription(description);
    // A field given its first text while being built may already have a
    // plain interface: drop it, so that the next one is made by the factory.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(field))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Name(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

// Relative luminance: each sRGB channel is linearised and then weighted. White gives 1.0 and black
// gives 0.
double Luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The address line is blue and the notice line red, in any palette.
void ColourNotices(TQuillexEn& window)
{
    const QColor background = window.palette().color(QPalette::Window);
    // Each label is paired with its wanted colour, and that colour is adjusted against the
    // window's current background.
    for (auto [notice, colour] : {std::pair{window.lCopyright1, QColor(Qt::red)},
                                  std::pair{window.lCopyright2, QColor(Qt::blue)}}) {
        QPalette palette = notice->palette();
        palette.setColor(QPalette::WindowText, ReadableOn(colour, background));
        notice->setPalette(palette);
    }
}

// Colours the notices anew when the desktop's palette changes.
class PaletteWatch : public QObject {
public:
    explicit PaletteWatch(TQuillexEn& window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::PaletteChange)
            ColourNotices(window_);
        // Returning false lets the palette change reach the window as usual.
        return false;
    }

private:
    TQuillexEn& window_;
};

}  // namespace

// Ranges from 1 for equal colours to 21 for white on black: (1 + 0.05) / (0 + 0.05).
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double minimum)
{
    // Mixed step by step with white on a dark background, black on a light one.
    const QColor towards = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    const QColor from = wanted.toRgb();
    QColor colour = from;
    // Up to 20 steps, each mixing 5% more of the target colour, stopping at the first colour that
    // reaches the minimum. If even step 20 (pure white or black) falls short, that colour is
    // returned. Worked example: pure red on white starts at 1.05 / 0.2626 ≈ 4.0. Step 1 (red 0.95)
    // gives ≈4.39, and step 2 (red 0.9) gives ≈4.83, which is returned.
    for (int step = 1; step <= 20 && ContrastRatio(colour, background) < minimum; ++step) {
        const double t = step / 20.0;
        colour = QColor::fromRgbF(static_cast<float>(from.redF() + (towards.redF() - from.redF()) * t),
                                  static_cast<float>(from.greenF() + (towards.greenF() - from.greenF()) * t),
                                  static_cast<float>(from.blueF() + (towards.blueF() - from.blueF()) * t));
    }
    return colour;
}

void MakeAccessible(TPrintSettings& window)
{
    Name(window.peNaam, qe::AccessibleYourName, qe::AccessibleYourNameDescription);
    Name(window.piLes, qe::AccessibleLessons, qe::AccessibleLessonsDescription);
    Name(window.piLevels, qe::AccessibleLevels, qe::AccessibleLevelsDescription);
    // The button shows only "...".
    Name(window.bFont, qe::AccessibleChooseFont, qe::AccessibleChooseFontDescription);
    window.pbOK->setAccessibleDescription(qe::AccessiblePrintOkDescription);
    window.pbCancel->setAccessibleDescription(qe::AccessiblePrintCancelDescription);
}

void MakeAccessible(TGreetings& window)
{
    // The window has no title bar to name it.
    Name(&window, qe::AccessibleGreetings, qe::AccessibleGreetingsDescription);
    window.bOK->setAccessibleDescription(qe::AccessibleGreetingsOkDescription);
}

DrillAnnouncer::DrillAnnouncer(TQuillexEn& window)
    : QObject(&window), window_(window), notice_(QStringLiteral("turnNotification"))
{
    // The filter watches for the window's activation, so that a turn held back while the window
    // was inactive can be told then.
    window.installEventFilter(this);
}

void DrillAnnouncer::Word(const QString& word)
{
    turn_.asked = word;
    Schedule();
}

void DrillAnnouncer::PreviousTranslation(const QString& text)
{
    turn_.rightAnswer = text;
    Schedule();
}

void DrillAnnouncer::Verdict(const QString& text)
{
    // The panel is also emptied, which is no verdict.
    if (text == QLatin1String(qe::VerdictRight) || text == QLatin1String(qe::VerdictWrong)) {
        turn_.answered = true;
        turn_.right = text == QLatin1String(qe::VerdictRight);
        // Judged before the next word is asked: the direction of the word answered.
        turn_.answerEnglish = !window_.AskedInEnglish();
        Schedule();
    }
}

void DrillAnnouncer::Notice(const QString& text)
{
    if (text.isEmpty())
        return;
    turn_.notice = text;
    Schedule();
}

void DrillAnnouncer::Schedule()
{
    // Several pieces arriving within one event give a single Finish, so they are told as one
    // sentence.
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &DrillAnnouncer::Finish);
}

void DrillAnnouncer::Finish()
{
    scheduled_ = false;
    // Resetting turn_ makes the pieces of the next event start from an empty turn.
    DrillTurn turn = std::exchange(turn_, {});
    // The combo box index starts at 0, so lessons start at 1; with no current item (-1) the lesson
    // is 0.
    turn.lesson = window_.icLes->currentIndex() + 1;
    turn.level = window_.GetLevel() + 1;
    turn.askedEnglish = !turn.asked.isEmpty() && window_.AskedInEnglish();
    if (!turn.answered)
        turn.rightAnswer.clear();  // a restart empties the field: no answer to tell
    // Listeners receive only this turn, before it is merged with an untold one.
    emit TurnShown(turn);
    // Turns not yet told are told together.
    if (pending_) {
        // A turn not yet told fills only the gaps of the new one; the newer answer, notice and
        // word take precedence.
        if (!turn.answered && untold_.answered) {
            turn.answered = true;
            turn.right = untold_.right;
            turn.rightAnswer = untold_.rightAnswer;
            turn.answerEnglish = untold_.answerEnglish;
        }
        if (turn.notice.isEmpty())
            turn.notice = untold_.notice;
        if (turn.asked.isEmpty()) {
            turn.asked = untold_.asked;
            turn.askedEnglish = untold_.askedEnglish;
        }
    }
    untold_ = turn;
    pending_ = true;
    // While the window is inactive the turn stays pending, and further turns keep merging into
    // untold_ until activation.
    if (window_.isActiveWindow())
        Tell();
}

void DrillAnnouncer::Tell()
{
    pending_ = false;
    QStringList parts;
    const DrillTurn& turn = untold_;
    // The told values start at 0, so the first telling names the lesson and level whenever either
    // is at least 1.
    if (turn.lesson != toldLesson_ || turn.level != toldLevel_)
        parts << QString(qe::AnnounceLessonLevel).arg(turn.lesson).arg(turn.level);
    if (turn.answered)
        parts << QString(turn.right ? qe::AnnounceRight : qe::AnnounceWrong).arg(turn.rightAnswer);
    if (!turn.notice.isEmpty())
        parts << turn.notice;
    if (!turn.asked.isEmpty())
        parts << QString(qe::AnnounceWord).arg(turn.asked);
    // The lesson and level count as told even when nothing is spoken, so they are not repeated
    // later.
    toldLesson_ = turn.lesson;
    toldLevel_ = turn.level;
    if (parts.isEmpty())
        return;
    lastTold_ = parts.join(QLatin1Char(' '));
    notice_.Tell(lastTold_);
    emit Told(lastTold_);
}

DrillAnnouncer::~DrillAnnouncer() = default;

bool DrillAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::WindowActivate && pending_)
        QTimer::singleShot(0, this, [this] {
            if (pending_)
                Tell();
        });
    return false;
}

void SetAnnounced(QLabel* panel, const QString& text)
{
    // QLabel tells screen readers of a changed text itself; the same text
    // again needs telling too.
    const bool same = panel->text() == text;
    // setText with an unchanged text raises no change for screen readers, so for a repeated
    // verdict a NameChanged event is sent by hand below. An empty text is never announced.
    panel->setText(text);
    if (same && !text.isEmpty()) {
        QAccessibleEvent changed(panel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void MakeAccessible(TQuillexEn& window)
{
    // The static local installs the factory only once per process, before any Caption call below
    // drops an interface that the factory must then rebuild.
    static const bool installed = [] {
        QAccessible::installFactory(CaptionedFieldFactory);
        return true;
    }();
    (void)installed;

    Caption(window.osVVertaling, qe::AccessiblePreviousTranslation,
            qe::AccessiblePreviousTranslationDescription);
    Caption(window.osWoord, qe::AccessibleWord, qe::AccessibleWordDescription);
    window.oeVertaling->setAccessibleDescription(
        qe::AccessibleAnswerDescription);
    Caption(window.ssBeurten, qe::AccessibleTurns, qe::AccessibleTurnsDescription);
    Caption(window.ssFouten, qe::AccessibleMistakes, qe::AccessibleMistakesDescription);
    Caption(window.ssGemTijd, qe::AccessibleAverageTime,
            qe::AccessibleAverageTimeDescription);
    Name(window.spPercent, qe::AccessibleMistakePercentage,
         qe::AccessibleMistakePercentageDescription);

    // A combo box's name is its current item; on Linux its caption comes
    // through the buddy relation.
    window.ilLes->setBuddy(window.icLes);
    window.icLes->setAccessibleDescription(qe::AccessibleLessonDescription);
    Name(window.ibLevelMin, qe::AccessibleLevelDown, qe::AccessibleLevelDownDescription);
    // Level buttons are named from 1, matching how the lesson and level are announced.
    for (std::size_t i = 0; i < window.isLevel.size(); ++i)
        Name(window.isLevel[i], QString(qe::AccessibleLevel).arg(i + 1),
             QString(qe::AccessibleLevelDescription).arg(i + 1));
    Name(window.ibLevelPlus, qe::AccessibleLevelUp, qe::AccessibleLevelUpDescription);

    window.Statusbar->setAccessibleName(qe::AccessibleStatusBar);
    Caption(window.StatusPanels[0], qe::AccessibleVerdict,
            qe::AccessibleVerdictDescription);
    Caption(window.StatusPanels[1], qe::AccessibleNotice, qe::AccessibleNoticeDescription);

    window.obOK->setAccessibleDescription(qe::AccessibleOkDescription);
    window.sbLeeg->setAccessibleDescription(qe::AccessibleClearStatisticsDescription);
    window.icAutoLevel->setAccessibleDescription(qe::AccessibleAutoLevelDescription);
    window.icDoorElkaar->setAccessibleDescription(qe::AccessibleRandomOrderDescription);
    window.teEngels->setAccessibleDescription(qe::AccessibleEnglishWordDescription);
    window.teNederlands->setAccessibleDescription(qe::AccessibleDutchTranslationDescription);
    window.tbToevoegen->setAccessibleDescription(qe::AccessibleAddDescription);
    // The arrows of the captions would be read out as signs.
    window.rRichting->setAccessibleName(qe::AccessibleDirection);
    Name(window.rRichtingItems[0], qe::AccessibleEnglishToDutch, qe::AccessibleEnglishToDutchDescription);
    Name(window.rRichtingItems[1], qe::AccessibleDutchToEnglish, qe::AccessibleDutchToEnglishDescription);
    window.bPrint->setAccessibleDescription(qe::AccessiblePrintDescription);
    window.bSluiten->setAccessibleDescription(qe::AccessibleCloseDescription);

    // Colours the notices now; PaletteWatch, owned by the window and deleted with it, colours them
    // again on each palette change.
    ColourNotices(window);
    new PaletteWatch(window);
}

}  // namespace qe
