#include "ui/engels/engels.h"

#include "drill/newpair.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/failureguard.h"
#include "platform/groupstyle.h"
#include "platform/programtexts.h"
#include "platform/rescue.h"
#include "platform/windowfront.h"
#include "store/levelfile.h"
#include "printing/printout.h"
#include "resources/images.h"
#include "ui/engels/accessibility.h"
#include "ui/engels/keyboardconduct.h"
#include "ui/engels/mistakebar.h"
#include "ui/greetz/greetz.h"
#include "ui/look/windowlook.h"
#include "ui/print/print.h"
#include "ui/print/printfontdialog.h"
#include "ui/windowtexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace {

using qe::Make;

QLabel* Label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const QString& text)
{
    auto* label = Make<QLabel>(parent, name, left, top, width, height);
    label->setText(text);
    return label;
}

// A static text: a sunken field of fixed size that the arrow keys can reach.
QLabel* StaticText(QWidget* parent, const char* name, int left, int top, int width, int height,
                   const QString& text)
{
    auto* field = Label(parent, name, left, top, width, height, text);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setTextFormat(Qt::PlainText);
    field->setFocusPolicy(Qt::ClickFocus);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

QPushButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const QString& text)
{
    auto* button = Make<QPushButton>(parent, name, left, top, width, height);
    button->setText(text);
    return button;
}

QGroupBox* Group(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& title, const QString& hint)
{
    auto* group = Make<QGroupBox>(parent, name, left, top, width, height);
    group->setTitle(title);
    group->setToolTip(hint);
    return group;
}

// A combo box whose list drops down below it with `rows` rows at a time,
// instead of the style's popup over the current item, which takes as much of
// the screen as it needs and ignores the row count.
class DropDownListStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void ShowAsDropDownList(QComboBox* combo, int rows)
{
    auto* style = new DropDownListStyle;
    style->setParent(combo);
    combo->setStyle(style);
    combo->setMaxVisibleItems(rows);
}

}  // namespace

namespace qe {

TQuillexEn::TQuillexEn(const QString& folder, QWidget* parent, qe::FolderGuard guard)
    : QDialog(parent), files_(folder.toStdString()), drill_(*this, files_)
{
    files_.SetFolderGuard(std::move(guard));
    setObjectName(QStringLiteral("QuillexEn"));
    setWindowTitle(qe::MainWindowCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(568, 393);
    setFont(qe::WindowFont());
    setSizeGripEnabled(false);
    // Progress: the practice history hears of every run that ends.
    drill_.SetRunEnded([this](const RunTally& run, const LessonCounts& counts) { emit RunEnded(run, counts); });
    BuildControls();
    FormCreate();
}

TQuillexEn::~TQuillexEn() = default;

void TQuillexEn::BuildControls()
{
    // Practice.
    Groepo = Group(this, "Groepo", 8, 8, 553, 97, qe::GroupPractice,
                   qe::HintPractice);
    olVVertaling = Label(Groepo, "olVVertaling", 8, 16, 76, 13, qe::CaptionPreviousTranslation);
    olWoord = Label(Groepo, "olWoord", 8, 40, 35, 13, qe::CaptionWord);
    olVertaling = Label(Groepo, "olVertaling", 8, 64, 44, 13, qe::CaptionTranslation);
    osVVertaling = StaticText(Groepo, "osVVertaling", 120, 16, 329, 17, {});
    osWoord = StaticText(Groepo, "osWoord", 120, 40, 329, 17, {});
    oeVertaling = Make<QLineEdit>(Groepo, "oeVertaling", 120, 64, 329, 21);
    olVertaling->setBuddy(oeVertaling);
    obOK = Button(Groepo, "obOK", 456, 16, 89, 70, qe::ButtonOk);
    obOK->setIcon(qe::Glyph(QStringLiteral("ok")));

    // Statistics.
    Groeps = Group(this, "Groeps", 8, 112, 217, 145, qe::GroupStatistics,
                   qe::HintStatistics);
    slBeurten = Label(Groeps, "slBeurten", 8, 16, 40, 13, qe::CaptionTurns);
    slFouten = Label(Groeps, "slFouten", 8, 40, 36, 13, qe::CaptionMistakes);
    slPercent = Label(Groeps, "slPercent", 8, 64, 91, 13, qe::CaptionMistakePercentage);
    slGemTijd = Label(Groeps, "slGemTijd", 8, 88, 104, 13, qe::CaptionAverageTime);
    slGemTijd->setWordWrap(true);
    ssBeurten = StaticText(Groeps, "ssBeurten", 120, 16, 89, 17, qe::StatisticAtStart);
    ssFouten = StaticText(Groeps, "ssFouten", 120, 40, 89, 17, qe::StatisticAtStart);
    spPercent = Make<MistakeBar>(Groeps, "spPercent", 120, 64, 89, 16);
    ssGemTijd = StaticText(Groeps, "ssGemTijd", 120, 88, 89, 17, qe::StatisticAtStart);
    sbLeeg = Button(Groeps, "sbLeeg", 8, 112, 201, 25, qe::ButtonClearStatistics);
    sbLeeg->setIcon(qe::Glyph(QStringLiteral("leeg")));

    // Settings.
    Groepi = Group(this, "Groepi", 232, 112, 329, 89, qe::GroupSettings,
                   qe::HintSettings);
    ilLes = Label(Groepi, "ilLes", 8, 16, 20, 13, qe::CaptionLesson);
    icLes = Make<QComboBox>(Groepi, "icLes", 40, 16, 81, 21);
    icLes->setEditable(false);
    for (int lesson = 1; lesson <= qe::LessonCount; ++lesson) {
        icLes->addItem(QString::number(lesson));
        icLes->setItemData(lesson - 1, QSize(0, 13), Qt::SizeHintRole);
    }
    ShowAsDropDownList(icLes, 8);
    ilLevel = Label(Groepi, "ilLevel", 142, 16, 29, 13, qe::CaptionLevel);
    ibLevelMin = Button(Groepi, "ibLevelMin", 180, 16, 20, 20, qe::ButtonLevelDown);
    ibLevelMin->setFont(qe::WindowFont(19, false));
    levelGroup_ = new QButtonGroup(this);
    levelGroup_->setExclusive(true);
    for (int i = 0; i < qe::LevelCount; ++i) {
        const QByteArray name = "isLevel" + QByteArray::number(i + 1);
        auto* button = Make<QToolButton>(Groepi, name.constData(), 200 + 20 * i, 16, 20, 20);
        button->setText(QString::number(i + 1));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(qe::WindowFont(13, true));
        levelGroup_->addButton(button, i);
        isLevel[static_cast<std::size_t>(i)] = button;
    }
    isLevel[0]->setChecked(true);
    ibLevelPlus = Button(Groepi, "ibLevelPlus", 300, 16, 20, 20, qe::ButtonLevelUp);
    ibLevelPlus->setFont(qe::WindowFont(19, false));
    icAutoLevel = Make<QCheckBox>(Groepi, "icAutoLevel", 8, 48, 313, 17);
    icAutoLevel->setText(qe::CheckAutoLevel);
    // Alt+V belongs to the answer field; the check box keeps only the underline.
    icAutoLevel->setShortcut(QKeySequence());
    icAutoLevel->setChecked(true);
    icDoorElkaar = Make<QCheckBox>(Groepi, "icDoorElkaar", 8, 64, 313, 17);
    icDoorElkaar->setText(qe::CheckRandomOrder);

    // Adding words.
    Groept = Group(this, "Groept", 8, 264, 553, 73, qe::GroupAdding,
                   qe::HintAdding);
    tlEngels = Label(Groept, "tlEngels", 8, 16, 67, 13, qe::CaptionEnglishWord);
    tlNederlands = Label(Groept, "tlNederlands", 8, 40, 106, 13, qe::CaptionDutchTranslation);
    teEngels = Make<QLineEdit>(Groept, "teEngels", 120, 16, 329, 21);
    teNederlands = Make<QLineEdit>(Groept, "teNederlands", 120, 40, 329, 21);
    // A pair is one line of its level file, which the store reads only up to
    // qe::MaxLineBytes: each side gets at most a third of that (a character
    // is one byte there; "/" joins the sides).
    for (QLineEdit* side : {teEngels, teNederlands})
        side->setMaxLength(static_cast<int>(qe::MaxLineBytes / 3));
    tlEngels->setBuddy(teEngels);
    tlNederlands->setBuddy(teNederlands);
    tbToevoegen = Button(Groept, "tbToevoegen", 456, 16, 89, 45, qe::ButtonAdd);
    tbToevoegen->setIcon(qe::Glyph(QStringLiteral("toevoegen")));

    // Directly on the window.
    rRichting = Group(this, "rRichting", 232, 208, 329, 49, qe::GroupDirection,
                      qe::HintDirection);
    rRichtingItems[0] = Make<QRadioButton>(rRichting, "rRichting0", 8, 15, 313, 15);
    rRichtingItems[0]->setText(qe::DirectionEnglishToDutch);
    rRichtingItems[1] = Make<QRadioButton>(rRichting, "rRichting1", 8, 30, 313, 15);
    rRichtingItems[1]->setText(qe::DirectionDutchToEnglish);
    rRichtingItems[0]->setChecked(true);

    lCopyright1 = Label(this, "lCopyright1", 0, 340, 561, 13, qe::CopyrightNotice);
    lCopyright2 = Label(this, "lCopyright2", 0, 353, 561, 13, qe::WebAddress);
    for (QLabel* notice : {lCopyright1, lCopyright2}) {
        notice->setAlignment(Qt::AlignCenter);
        notice->setToolTip(qe::MakerNotice);
    }

    bPrint = Button(this, "bPrint", 8, 344, 89, 25, qe::ButtonPrint);
    bPrint->setIcon(qe::Glyph(QStringLiteral("print")));
    bPrint->setToolTip(qe::HintPrint);
    bSluiten = Button(this, "bSluiten", 472, 344, 89, 25, qe::ButtonClose);
    bSluiten->setIcon(qe::Glyph(QStringLiteral("sluiten")));
    bSluiten->setIconSize(QSize(18, 18));
    bSluiten->setToolTip(qe::HintClose);

    Statusbar = Make<QStatusBar>(this, "Statusbar", 0, 374, 568, 19);
    Statusbar->setSizeGripEnabled(false);
    // The window's font, not the desktop's: in a large desktop font the
    // 19-pixel bar and the 100-pixel verdict panel would cut the texts off.
    Statusbar->setToolTip(qe::HintStatusBar);
    // The panels lie on the bar by hand: the bar's own layout keeps five of
    // its 19 pixels for margins, too many for a line of text in a frame.
    const std::array<int, 2> panelWidths = {100, Statusbar->width() - 100 - 2};
    int left = 0;
    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        auto* panel = new QLabel(Statusbar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(left, 2, panelWidths[i], Statusbar->height() - 2);
        left += panelWidths[i] + 2;
        StatusPanels[i] = panel;
    }


    // Captions size themselves to their text from their fixed top-left
    // corner, so a font a little wider than the old one clips nothing.
    for (QLabel* caption : {olVVertaling, olWoord, olVertaling, slBeurten, slFouten, slPercent,
                            slGemTijd, ilLes, ilLevel, tlEngels, tlNederlands})
        caption->resize(caption->fontMetrics().horizontalAdvance(caption->text().remove(QLatin1Char('&'))) + 2,
                        caption->height());
    for (QGroupBox* group : findChildren<QGroupBox*>())
        qe::SetCaptionOnFrame(group);

    // Default and cancel buttons: Enter answers, Esc closes (see reject()).
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
    obOK->setDefault(true);

    // Focus: tab stops in this order; static texts and the bar are no tab stops.
    spPercent->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget*> tabOrder = {oeVertaling, obOK, sbLeeg, icLes, ibLevelMin, ibLevelPlus,
                                      icAutoLevel, icDoorElkaar, teEngels, teNederlands,
                                      tbToevoegen, rRichtingItems[0], rRichtingItems[1],
                                      bPrint, bSluiten};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    keyboard_ = new KeyboardConduct(this);
    keyboard_->AddGroup({osVVertaling, osWoord, oeVertaling, obOK});
    keyboard_->AddGroup({ssBeurten, ssFouten, ssGemTijd, sbLeeg});
    keyboard_->AddGroup({icLes, ibLevelMin, ibLevelPlus, icAutoLevel, icDoorElkaar});
    keyboard_->AddGroup({teEngels, teNederlands, tbToevoegen});
    keyboard_->AddGroup({rRichtingItems[0], rRichtingItems[1]});
    keyboard_->AddGroup({bPrint, bSluiten});

    // Wiring.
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

    qe::MakeAccessible(*this);
    announcer = new qe::DrillAnnouncer(*this);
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

void TQuillexEn::SetCompanions(TPrintSettings* printSettings, TGreetings* greetings)
{
    if (printSettings)
        qe::MakeAccessible(*printSettings);
    if (greetings)
        qe::MakeAccessible(*greetings);
    printSettings_ = [printSettings] { return printSettings; };
    greetings_ = [greetings] { return greetings; };
}

void TQuillexEn::SetCompanions(std::function<TPrintSettings*()> printSettings,
                               std::function<TGreetings*()> greetings)
{
    // Each window gets its names for a screen reader once, when first built.
    printSettings_ = [build = std::move(printSettings), named = false]() mutable {
        TPrintSettings* window = build ? build() : nullptr;
        if (window && !std::exchange(named, true))
            qe::MakeAccessible(*window);
        return window;
    };
    greetings_ = [build = std::move(greetings), named = false]() mutable {
        TGreetings* window = build ? build() : nullptr;
        if (window && !std::exchange(named, true))
            qe::MakeAccessible(*window);
        return window;
    };
}

qe::PrintFontDialog* TQuillexEn::fontDialog()
{
    if (!fdFontDialog) {
        fdFontDialog = new qe::PrintFontDialog(this);
        fdFontDialog->setObjectName(QStringLiteral("fdFontDialog"));
    }
    return fdFontDialog;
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
void TQuillexEn::OpenLesson(int index)
{
    icLes->setCurrentIndex(index);
}

// Handlers.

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
                ShowNotice(pair.notice);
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

void TQuillexEn::bPrintClick()
{
    qe::Guarded(this, [this] {
        drill_.SaveLesson();
        TPrintSettings* settings = printSettings_ ? printSettings_() : nullptr;
        if (!settings || settings->exec() != QDialog::Accepted)
            return;
        const qe::PrintChoices choices = settings->Choices();
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(qe::ProgramName);
        QPrintDialog pdPrintDialog(printer_.get(), this);
        pdPrintDialog.setObjectName(QStringLiteral("pdPrintDialog"));
        pdPrintDialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (pdPrintDialog.exec() != QDialog::Accepted)
            return;
        qe::PrintWordLists(*printer_, choices, files_);
    });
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
    emit LessonProgress(state.LoadedLesson.Index(), qe::CountLevels(state.Levels, state.Disk), drill_.run());
}

void TQuillexEn::SaveForSessionEnd()
{
    QString failure;
    if (!SaveWithoutAsking(failure))
        EndSession();
}

void TQuillexEn::EndSession()
{
    if (ended_)
        return;
    QString failure;
    const bool kept = SaveWithoutAsking(failure) || RescueLesson(failure);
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

void TQuillexEn::BringToFront()
{
    qe::BringWindowToFront(this);
    if (QWidget* modal = QApplication::activeModalWidget())
        qe::BringWindowToFront(modal);
}

QString TQuillexEn::StopSaving(const QString& reason)
{
    ended_ = true;
    return RescueLesson(reason, false) ? rescueFolder_ : QString();
}

bool TQuillexEn::SaveWithoutAsking(QString& failure)
{
    try {
        drill_.SaveLesson();
        return true;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = qe::FailureUnknown;
    }
    return false;
}

bool TQuillexEn::RescueLesson(const QString& failure, bool inLessonFolder)
{
    const qe::DrillState& state = drill_.state();
    if (rescued_ && *rescued_ == state.Levels)
        return true;
    const int lesson = state.LoadedLesson.Number();
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<std::pair<QString, QByteArray>> files;
    QString unreadable;
    for (int level = 1; level <= qe::LevelCount; ++level) {
        const auto& list = state.Levels[static_cast<std::size_t>(level - 1)];
        files.emplace_back(QString::fromStdString(qe::LevelFileName(lesson, level)),
                           QByteArray::fromStdString(qe::FormatLevelText(list)));
        if (state.Disk[static_cast<std::size_t>(level - 1)].state == qe::LevelOnDisk::State::Protected)
            unreadable += QString(qe::RescueNoteLevelUnreadable)
                              .arg(QString::fromStdString(qe::LevelFileName(lesson, level)));
    }
    const QString folder = QFileInfo(QString::fromStdString(files_.folder())).canonicalFilePath();
    const QString note =
        QString(qe::RescueNote)
            .arg(lesson)
            .arg(qe::FailureText(failure), folder, now.toString(QStringLiteral("d-M-yyyy HH:mm:ss"))) +
        unreadable;
    QString error;
    const QString rescue =
        qe::WriteRescue(lesson, files, note, now, &error,
                        qe::RescueRoots(inLessonFolder ? QString::fromStdString(files_.folder()) : QString()));
    if (rescue.isEmpty()) {
        // The last places left: the session's log, and the screen, where
        // the pupil can copy the words before the program ends.
        std::fputs(qPrintable(QString(qe::LogRescueFailed).arg(lesson).arg(failure, error) + QLatin1Char('\n')),
                   stderr);
        QString words;
        for (const auto& [name, bytes] : files) {
            std::fprintf(stderr, "--- %s\n", qPrintable(name));
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
            words += QStringLiteral("--- %1\n").arg(name) +
                     qe::FromWindows1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
        QMessageBox box(QMessageBox::Critical, windowTitle(),
                        QString(qe::RescueFailed).arg(lesson).arg(qe::FailureText(failure)), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("rescueFailed"));
        box.setDetailedText(words);
        box.exec();
        return false;
    }
    std::fputs(qPrintable(QString(qe::LogRescued).arg(lesson).arg(failure, rescue) + QLatin1Char('\n')), stderr);
    rescued_ = state.Levels;
    rescueFolder_ = rescue;
    return true;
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

// What the drill shows.

void TQuillexEn::ClearAnswer()
{
    oeVertaling->clear();
}

void TQuillexEn::ShowWord(const std::string& word)
{
    // A word longer than the field ends in an ellipsis; the whole of it is
    // the tooltip, and a screen reader hears it whole.
    const QString text = qe::FromWindows1252(word);
    const QString shown = osWoord->fontMetrics().elidedText(text, Qt::ElideRight, osWoord->contentsRect().width());
    osWoord->setText(shown);
    osWoord->setToolTip(shown == text ? QString() : text);
    announcer->Word(text);
}

void TQuillexEn::ShowPreviousTranslation(const std::string& text)
{
    osVVertaling->setText(qe::FromWindows1252(text));
    announcer->PreviousTranslation(osVVertaling->text());
}

void TQuillexEn::ShowVerdict(const std::string& text)
{
    qe::SetAnnounced(StatusPanels[0], QString::fromStdString(text));
    announcer->Verdict(StatusPanels[0]->text());
}

void TQuillexEn::ShowNotice(const std::string& text)
{
    qe::SetAnnounced(StatusPanels[1], QString::fromStdString(text));
    announcer->Notice(StatusPanels[1]->text());
}

void TQuillexEn::ShowTurns(int turns)
{
    ssBeurten->setText(QString::number(turns));
}

void TQuillexEn::ShowMistakes(int mistakes)
{
    ssFouten->setText(QString::number(mistakes));
}

void TQuillexEn::ShowMistakeBar(int maximum, int position)
{
    spPercent->SetRangeAndPosition(maximum, position);
}

void TQuillexEn::ShowAverageTime(const std::string& text)
{
    ssGemTijd->setText(QString::fromStdString(text));
}

void TQuillexEn::ShowLevel(int index)
{
    // The drill chose this level itself: no need to tell it back.
    const QSignalBlocker quiet(levelGroup_);
    SetLevel(index);
}

void TQuillexEn::ReportUnreadable(const std::string& notice)
{
    auto* box = new QMessageBox(QMessageBox::Warning, qe::ApplicationTitle,
                                qe::FailureText(QString::fromStdString(notice)), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("unreadableNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TQuillexEn::Beep()
{
    qe::SystemBeep();
}

}  // namespace qe
