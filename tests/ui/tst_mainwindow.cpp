// The main window: layout, start-up, keyboard conduct and its own handlers.
#include "drill/drilltexts.h"
#include "platform/failureguard.h"
#include "tests/support/controls.h"
#include "tests/support/testsupport.h"
#include "ui/engels/engels.h"
#include "ui/engels/mistakebar.h"
#include "ui/greetz/greetz.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <sys/stat.h>

using qe::test::ReadBytes;
using qe::test::WriteBytes;

using qe::TGreetings;
using qe::TQuillexEn;

namespace {

// Collects every failure text handed to the observer that init installs, so a test can count the
// failures and read their wording; init empties it before each test, so each test sees only its
// own.
QStringList shownFailures;
void RecordFailure(const QString& text)
{
    shownFailures << text;
}

// Text of status panel i; the tests read panel 0 for the verdict on an answer ("Woord GOED!" or
// "Woord FOUT!") and panel 1 for notices such as "De woorden zijn op!".
QString Panel(TQuillexEn& w, int i)
{
    return w.StatusPanels[static_cast<std::size_t>(i)]->text();
}

// A window over a folder, shown and active as the user sees it.
struct Window {
    // No print companion is given, only the greetings. The window is shown and made active before
    // any test step, because focusWidget and the default button are only meaningful in an active
    // window.
    explicit Window(const QString& folder) : w(std::make_unique<TQuillexEn>(folder))
    {
        w->SetCompanions(nullptr, &greetings);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Declared before w, so it is built first and destroyed after w, which keeps a pointer to it
    // from SetCompanions.
    TGreetings greetings;
    std::unique_ptr<TQuillexEn> w;
};

}  // namespace

// Each private slot is one test; init runs before every one of them, and every test builds its
// window over its own temporary lesson folder.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void layoutAsTabled();
    void startState();
    void emptyFolderClimbsAndLeavesFiveZeroByteFiles();
    void unwritableFolderShowsFailureDuringStartUp();
    void closeWithFailingSaveStaysOpen();
    void sessionEndWithFailingSaveRescuesLesson();
    void enterAnswersAndEscCloses();
    void altVReachesAnswerFieldOnly();
    void plainLetterOnButtonActsAsAccelerator();
    void tabVisitsTabStopsInOrder();
    void arrowKeysWrapWithinGroup();
    void levelButtonsRefuseReleaseAndRaiseNoClick();
    void levelStepAtEndsChangesAndSavesNothing();
    void clearingDrawsEmptyBarWithMaximumZero();
    void addsPairToLevelOne();
    void addRefusesBlankFields();
    void addRefusesCharactersTheFilesCannotHold();
    void pastedTextIsStoredAsTheOneLineShown_data();
    void pastedTextIsStoredAsTheOneLineShown();
    void answerWithACharacterNoLessonHoldsIsWrongNotEmpty();
    void settingsTakeEffectWhenTheNextStepRuns();
    void defaultButtonFollowsFocus();
    void creditsOpenOnlyFromFreeSpace();
    void sessionEndSavesLesson();
};

// Reinstalled before every test so failures from the window go to RecordFailure, and the list
// starts empty.
void TestMainWindow::init()
{
    shownFailures.clear();
    qe::SetFailureObserver(RecordFailure);
}

// A fixed size means minimum equals maximum, so the user cannot resize the window; the minimise
// and maximise buttons must also be absent.
void TestMainWindow::layoutAsTabled()
{
    QTemporaryDir dir;
    TQuillexEn w(dir.path());
    QCOMPARE(w.objectName(), QStringLiteral("QuillexEn"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Zandoro Quillex Engels bovenbouw 1.0"));
    QCOMPARE(w.size(), QSize(568, 393));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Each control, found by the name a screen reader reads, in its place in its group.
    struct Place { const char* name; QRect rect; const QMetaObject* kind = &QWidget::staticMetaObject; };
    // Rectangles are relative to each control's parent group, not to the window. For example,
    // "Woord" at 120,40 inside "Oefenen" at 8,8 is at 128,48 in window coordinates.
    const Place places[] = {
        {"Oefenen", {8, 8, 553, 97}}, {"Woord", {120, 40, 329, 17}},
        {"Vertaling:", {120, 64, 329, 21}, &QLineEdit::staticMetaObject},
        {"OK", {456, 16, 89, 70}}, {"Statistieken", {8, 112, 217, 145}}, {"Percentage fouten", {120, 64, 89, 16}},
        {"Leegmaken", {8, 112, 201, 25}}, {"Instellingen", {232, 112, 329, 89}},
        {"1", {40, 16, 81, 21}, &QComboBox::staticMetaObject},
        {"Level 3", {240, 16, 20, 20}}, {"Level hoger", {300, 16, 20, 20}},
        {"Afvragen in willekeurige volgorde", {8, 64, 313, 17}},
        {"Toevoegen", {8, 264, 553, 73}, &QGroupBox::staticMetaObject},
        {"Toevoegen", {456, 16, 89, 45}, &QPushButton::staticMetaObject}, {"Richting", {232, 208, 329, 49}},
        {"Print", {8, 344, 89, 25}}, {"Sluiten", {472, 344, 89, 25}}, {"Statusbalk", {0, 374, 568, 19}},
    };
    for (const auto& place : places) {
        // The two "Toevoegen" entries share one name and are told apart by their kind, the group
        // box against the push button; any other entry accepts any widget.
        QWidget* widget = qe::test::Named(&w, QString::fromUtf8(place.name), *place.kind);
        QVERIFY2(widget, place.name);
        QCOMPARE(widget->geometry(), place.rect);
    }
    // An ampersand marks the Alt letter; the two direction buttons have none, so their arrows stay
    // literal text.
    const std::pair<QAbstractButton*, const char*> texts[] = {
        {w.obOK, "&OK"}, {w.sbLeeg, "Leeg&maken"}, {w.ibLevelMin, "&-"}, {w.ibLevelPlus, "&+"},
        {w.icAutoLevel, "Le&vel automatisch ophogen"}, {w.icDoorElkaar, "&Afvragen in willekeurige volgorde"},
        {w.tbToevoegen, "&Toevoegen"}, {w.bPrint, "&Print"}, {w.bSluiten, "&Sluiten"},
        {w.rRichtingItems[0], "Engels --> Nederlands"}, {w.rRichtingItems[1], "Nederlands --> Engels"},
    };
    for (const auto& [button, text] : texts)
        QCOMPARE(button->text(), QString::fromUtf8(text));
    QCOMPARE(w.rRichting->title(), QStringLiteral("&Richting"));
    QCOMPARE(w.icLes->count(), 40);
    QCOMPARE(w.icLes->itemText(39), QStringLiteral("40"));
    // Group hints show on the controls inside the group, which have none of their own.
    QCOMPARE(w.Groepo->toolTip(), QStringLiteral("Hier worden de woorden afgevraagd."));
    QVERIFY(w.oeVertaling->toolTip().isEmpty());
    QCOMPARE(w.StatusPanels[0]->width(), 100);
    // Every control inherits the window's font, but for those with one of their own.
    for (QWidget* control : {static_cast<QWidget*>(w.olWoord), static_cast<QWidget*>(w.oeVertaling),
                             static_cast<QWidget*>(w.obOK), static_cast<QWidget*>(w.icAutoLevel),
                             static_cast<QWidget*>(w.rRichtingItems[0]), static_cast<QWidget*>(w.Groepo)})
        QCOMPARE(control->font().pixelSize(), 11);
    QCOMPARE(w.isLevel[0]->font().pixelSize(), 13);
    QVERIFY(w.isLevel[0]->font().bold());
    QCOMPARE(w.ibLevelMin->font().pixelSize(), 19);
    // No caption is clipped by the font that stands in for the old one.
    for (QLabel* label : w.findChildren<QLabel*>()) {
        // Only plain single-line captions are measured; the ampersand is removed because it is not
        // drawn, only underlined.
        if (label->frameStyle() != QFrame::NoFrame || label->text().isEmpty() || label->wordWrap())
            continue;
        const QString caption = QString(label->text()).remove(QLatin1Char('&'));
        QVERIFY2(label->fontMetrics().horizontalAdvance(caption) <= label->width(), qPrintable(caption));
    }
}

// Levels are counted from zero, so GetLevel 0 and isLevel[0] are level 1. With English to Dutch
// checked, the first word shows its English side, "house".
void TestMainWindow::startState()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "house/huis;woning\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    QCOMPARE(w.GetLevel(), 0);
    QVERIFY(w.isLevel[0]->isChecked());
    QCOMPARE(w.icLes->currentText(), QStringLiteral("1"));
    QVERIFY(w.icAutoLevel->isChecked());
    QVERIFY(!w.icDoorElkaar->isChecked());
    QVERIFY(w.rRichtingItems[0]->isChecked());
    for (QLabel* field : {w.ssBeurten, w.ssFouten, w.ssGemTijd})
        QCOMPARE(field->text(), QStringLiteral("0"));
    // Before any answer the bar has a logical maximum of 100 and sits at 0.
    QCOMPARE(w.spPercent->LogicalMaximum(), 100);
    QCOMPARE(w.spPercent->Position(), 0);
    QCOMPARE(w.osWoord->text(), QStringLiteral("house"));
    QCOMPARE(QApplication::focusWidget(), w.oeVertaling);
    QVERIFY(w.obOK->isDefault());
}

// With no lesson files and the automatic level on, every level is empty, so the drill climbs to
// the last one, index 4. Closing then writes all five files of lesson 1 with zero bytes, and no
// failure is shown.
void TestMainWindow::emptyFolderClimbsAndLeavesFiveZeroByteFiles()
{
    QTemporaryDir dir;
    {
        Window window(dir.path());
        TQuillexEn& w = *window.w;
        QCOMPARE(w.GetLevel(), 4);
        QVERIFY(w.osWoord->text().isEmpty());
        QCOMPARE(Panel(w, 1), QStringLiteral("De woorden zijn op!"));
        QVERIFY(w.close());
    }
    // Hidden files are listed too, so that no extra file, hidden or not, is left beside the five.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        QCOMPARE(QFileInfo(dir.filePath(name)).size(), 0);
    QVERIFY(shownFailures.isEmpty());
}

// Making the folder read-only only blocks writes because QE_TEST_MAIN drops root privileges first;
// the mode is restored right after construction so QTemporaryDir can remove the folder.
void TestMainWindow::unwritableFolderShowsFailureDuringStartUp()
{
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
    TQuillexEn w(dir.path());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QCOMPARE(shownFailures.size(), 1);
    // One message carries the file error, the Dutch hint about missing write permission, and the
    // folder path.
    QVERIFY2(shownFailures[0].contains("(Cannot create file 1-1.enn") &&
                 shownFailures[0].contains("geen schrijfrechten") && shownFailures[0].contains(dir.path()),
             qPrintable(shownFailures[0]));
    QCOMPARE(w.GetLevel(), 1);  // the climb had pressed level 2 when the save failed
    QVERIFY(w.osWoord->text().isEmpty());
    QCOMPARE(Panel(w, 1), QStringLiteral("De woorden zijn op!"));
}

// Answering "b" correctly moves "a/b" up to level 2 in memory only. The first Esc tries to save
// into the read-only folder, fails once, and leaves the window open; after write access returns,
// the second Esc saves and closes, splitting the pairs over 1-1 and 1-2.
void TestMainWindow::closeWithFailingSaveStaysOpen()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    QTest::keyClicks(w.oeVertaling, "b");
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);  // the word climbs to level 2, in memory
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
    QTest::keyClick(w.oeVertaling, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(shownFailures.size(), 1);
    QVERIFY2(shownFailures[0].contains("(Cannot create file 1-1.enn"), qPrintable(shownFailures[0]));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QTest::keyClick(w.oeVertaling, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("a/b\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("c/d\r\n"));
}

// The session ends while the lesson cannot be saved: no message holds the
// logout up, the lists go to a rescue folder, the window closes.
void TestMainWindow::sessionEndWithFailingSaveRescuesLesson()
{
    QTemporaryDir dir;
    QTemporaryDir data;  // the state folder: the lesson folder takes no new files
    // The previous value is kept so it can be put back once the rescue has been written.
    const QByteArray oldDataHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(data.path()));
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    QTest::keyClicks(w.oeVertaling, "b");
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);  // the word climbs to level 2, in memory
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
    // The rescue goes to quillex-engels/rescue under XDG_STATE_HOME, in one folder whose name ends
    // in "-les1". The lesson folder stays as it was on disk and gets no subfolder.
    w.SaveForSessionEnd();
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    qputenv("XDG_STATE_HOME", oldDataHome);

    QVERIFY(shownFailures.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/b\r\nc/d\r\n"));
    const QDir rescueRoot(data.filePath("quillex-engels/rescue"));
    const QStringList rescues = rescueRoot.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(rescues.size(), 1);
    QVERIFY2(rescues[0].endsWith("-les1"), qPrintable(rescues[0]));
    const QDir rescue(rescueRoot.filePath(rescues[0]));
    // The rescue holds the lesson as it stood in memory, all five level files and a LEESMIJ.txt.
    QCOMPARE(ReadBytes(rescue.filePath("1-1.enn")), std::string("c/d\r\n"));
    QCOMPARE(ReadBytes(rescue.filePath("1-2.enn")), std::string("a/b\r\n"));
    for (const char* empty : {"1-3.enn", "1-4.enn", "1-5.enn"})
        QCOMPARE(ReadBytes(rescue.filePath(empty)), std::string());
    QVERIFY(rescue.exists("LEESMIJ.txt"));
}

// "Huis" with a capital is accepted for "huis", and the panel shows the stored spelling. The OK
// click that follows finds an empty field and counts a mistake.
void TestMainWindow::enterAnswersAndEscCloses()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "house/huis\r\ndog/hond\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    QTest::keyClicks(w.oeVertaling, "Huis");
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);
    QCOMPARE(Panel(w, 0), QStringLiteral("Woord GOED!"));
    QCOMPARE(w.osVVertaling->text(), QStringLiteral("huis"));
    QCOMPARE(w.osWoord->text(), QStringLiteral("dog"));
    QCOMPARE(QApplication::focusWidget(), w.oeVertaling);  // answering leaves the focus where it is
    QCOMPARE(w.ssBeurten->text(), QStringLiteral("1"));

    // After a click on OK the focus stays there, and Enter answers at once.
    QTest::mouseClick(w.obOK, Qt::LeftButton);
    QCOMPARE(Panel(w, 0), QStringLiteral("Woord FOUT!"));
    QCOMPARE(w.ssFouten->text(), QStringLiteral("1"));

    // While the lesson list is dropped down, Esc only closes the list.
    w.icLes->setFocus();
    w.icLes->showPopup();
    QWidget* list = w.icLes->view();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QVERIFY(w.isVisible());

    // Closing with Esc saves, so the correctly answered pair is now in the level 2 file.
    QTest::keyClick(w.oeVertaling, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("house/huis\r\n"));
}

// The Alt+V letter goes to the answer field only; pressing it twice must not toggle "Le&vel
// automatisch ophogen", which underlines the same letter.
void TestMainWindow::altVReachesAnswerFieldOnly()
{
    QTemporaryDir dir;
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.teEngels->setFocus();
    QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w.oeVertaling);
    QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w.oeVertaling);
    QVERIFY(w.icAutoLevel->isChecked());
    QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w.teEngels);
}

// With a button focused, a plain letter acts like Alt plus that letter. In a line edit the letter
// is simply typed. S on the Print button reaches "&Sluiten" and closes the window.
void TestMainWindow::plainLetterOnButtonActsAsAccelerator()
{
    QTemporaryDir dir;
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.obOK->setFocus();
    QTest::keyClick(w.obOK, Qt::Key_A);  // "&Afvragen in willekeurige volgorde"
    QVERIFY(w.icDoorElkaar->isChecked());
    QCOMPARE(QApplication::focusWidget(), w.icDoorElkaar);
    QTest::keyClick(w.icDoorElkaar, Qt::Key_N);  // "&Nederlandse vertaling:"
    QCOMPARE(QApplication::focusWidget(), w.teNederlands);
    QTest::keyClick(w.teNederlands, Qt::Key_S);  // typing in an edit is typing
    QCOMPARE(w.teNederlands->text(), QStringLiteral("s"));
    QVERIFY(w.isVisible());
    w.bPrint->setFocus();
    QTest::keyClick(w.bPrint, Qt::Key_S);  // "&Sluiten" ends the program
    QVERIFY(!w.isVisible());
}

void TestMainWindow::tabVisitsTabStopsInOrder()
{
    QTemporaryDir dir;
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    // The list ends where it began, so Tab wraps around. Only the first direction button is a
    // stop, and the level buttons are skipped because they take no focus.
    const QList<QWidget*> order = {w.oeVertaling, w.obOK, w.sbLeeg, w.icLes, w.ibLevelMin,
                                   w.ibLevelPlus, w.icAutoLevel, w.icDoorElkaar, w.teEngels,
                                   w.teNederlands, w.tbToevoegen, w.rRichtingItems[0], w.bPrint,
                                   w.bSluiten, w.oeVertaling};
    QCOMPARE(QApplication::focusWidget(), order.front());
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

// Arrow keys move focus within a group and wrap at its end; they also reach static texts, but not
// inside the answer field, which keeps the arrows for itself.
void TestMainWindow::arrowKeysWrapWithinGroup()
{
    QTemporaryDir dir;
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.obOK->setFocus();
    QTest::keyClick(w.obOK, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.osVVertaling);  // wraps, and reaches a static text
    QTest::keyClick(w.osVVertaling, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), w.obOK);
    w.sbLeeg->setFocus();
    QTest::keyClick(w.sbLeeg, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.ssBeurten);
    // The answer field uses the arrows itself.
    w.oeVertaling->setFocus();
    QTest::keyClick(w.oeVertaling, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.oeVertaling);
}

// SetLevel presses a level button without a click, so the drill does not restart and "a" from
// level 1 stays on display.
void TestMainWindow::levelButtonsRefuseReleaseAndRaiseNoClick()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\nb/b\r\n");
    WriteBytes(dir.filePath("1-3.enn"), "c/c\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.SetLevel(2);
    QCOMPARE(w.GetLevel(), 2);
    QCOMPARE(w.osWoord->text(), QStringLiteral("a"));  // no click: no restart
    QVERIFY(!w.isLevel[0]->isChecked());
    QCOMPARE(w.isLevel[2]->focusPolicy(), Qt::NoFocus);

    // Clicking the pressed button keeps it pressed and restarts all the same.
    QTest::keyClicks(w.oeVertaling, "c");
    // A click on the button that is already pressed keeps it pressed, restarts from the level 3
    // file, and empties the typed answer.
    w.isLevel[2]->click();
    QVERIFY(w.isLevel[2]->isChecked());
    QCOMPARE(w.osWoord->text(), QStringLiteral("c"));
    QVERIFY(w.oeVertaling->text().isEmpty());
}

// Only levels 1, 2 and 5 have files. The minus button at level 1 does nothing, so the folder still
// holds three files. The plus button restarts at level 2, and that save writes all five.
void TestMainWindow::levelStepAtEndsChangesAndSavesNothing()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\n");
    WriteBytes(dir.filePath("1-2.enn"), "b/b\r\n");
    WriteBytes(dir.filePath("1-5.enn"), "e/e\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    QTest::mouseClick(w.ibLevelMin, Qt::LeftButton);
    QCOMPARE(w.GetLevel(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // nothing saved
    QTest::mouseClick(w.ibLevelPlus, Qt::LeftButton);
    QCOMPARE(w.GetLevel(), 1);
    QCOMPARE(w.osWoord->text(), QStringLiteral("b"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 5);  // the restart saved the lesson
    w.SetLevel(4);
    // Deleting 1-2 shows whether anything was saved: the plus button at the top level must neither
    // move nor write it back.
    QFile::remove(dir.filePath("1-2.enn"));
    QTest::mouseClick(w.ibLevelPlus, Qt::LeftButton);
    QCOMPARE(w.GetLevel(), 4);
    QVERIFY(!QFile::exists(dir.filePath("1-2.enn")));
}

// An empty Enter counts as one turn and one mistake, so the bar's logical maximum and value are
// both 1. Clearing makes the logical maximum 0, while the widget's own range stays open, because a
// QProgressBar with equal minimum and maximum shows a busy animation.
void TestMainWindow::clearingDrawsEmptyBarWithMaximumZero()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\nb/b\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);  // empty: counted, wrong
    QCOMPARE(Panel(w, 1), QStringLiteral("Lege invoer!"));
    QCOMPARE(w.spPercent->LogicalMaximum(), 1);
    QCOMPARE(w.spPercent->value(), 1);
    QTest::mouseClick(w.sbLeeg, Qt::LeftButton);
    QCOMPARE(w.spPercent->LogicalMaximum(), 0);
    QCOMPARE(w.spPercent->value(), 0);
    QVERIFY(w.spPercent->maximum() > w.spPercent->minimum());  // never Qt's busy animation
    for (QLabel* field : {w.ssBeurten, w.ssFouten, w.ssGemTijd})
        QCOMPARE(field->text(), QStringLiteral("0"));
}

// A new pair always goes to level 1 of the chosen lesson, with its spaces kept, even while level 3
// is being drilled. The fields are emptied, focus returns to the English field, and the drill
// keeps its level and word.
void TestMainWindow::addsPairToLevelOne()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\n");
    WriteBytes(dir.filePath("1-3.enn"), "c/c\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.SetLevel(2);
    w.icLesClick();
    QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier);
    QTest::keyClicks(w.teEngels, " to go; to leave");
    QTest::keyClick(w.teEngels, Qt::Key_Tab);
    QTest::keyClicks(w.teNederlands, "gaan ");
    QTest::keyClick(w.teNederlands, Qt::Key_Return);  // Enter adds while the focus is here
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/a\r\n to go; to leave/gaan \r\n"));
    QVERIFY(w.teEngels->text().isEmpty() && w.teNederlands->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), w.teEngels);
    QCOMPARE(w.GetLevel(), 2);
    QCOMPARE(w.osWoord->text(), QStringLiteral("c"));

    // The same pair again is a second entry at the end of level 1.
    w.teEngels->setText(QStringLiteral("a"));
    w.teNederlands->setText(QStringLiteral("a"));
    QTest::keyClick(w.teEngels, Qt::Key_Return);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/a\r\n to go; to leave/gaan \r\na/a\r\n"));
}

// Text of only whitespace counts as blank. A blank English field shows a notice and takes the
// focus; a blank Dutch field only takes the focus, which is why panel 1 is cleared first. Nothing
// is written in either case.
void TestMainWindow::addRefusesBlankFields()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.teEngels->setText(QStringLiteral("  "));
    w.teNederlands->setText(QStringLiteral("x"));
    w.tbToevoegenClick();
    QCOMPARE(Panel(w, 1), QStringLiteral("Je moet een woord typen om toe te voegen!"));
    QCOMPARE(QApplication::focusWidget(), w.teEngels);

    w.StatusPanels[1]->clear();
    w.teEngels->setText(QStringLiteral("x"));
    w.teNederlands->setText(QStringLiteral(" \t"));
    w.tbToevoegenClick();
    QVERIFY(Panel(w, 1).isEmpty());
    QCOMPARE(QApplication::focusWidget(), w.teNederlands);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/a\r\n"));
}

// "Łódź" is refused: its Ł cannot be stored, and the notice names that character. Both fields are
// kept for correction.
void TestMainWindow::addRefusesCharactersTheFilesCannotHold()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.teEngels->setText(QStringLiteral("caf\u00E9"));
    w.teNederlands->setText(QStringLiteral("\u0141\u00F3d\u017A"));
    w.tbToevoegenClick();
    QVERIFY(Panel(w, 1).contains(QStringLiteral("\u0141")));
    QCOMPARE(w.teNederlands->text(), QStringLiteral("\u0141\u00F3d\u017A"));
    QCOMPARE(w.teEngels->text(), QStringLiteral("caf\u00E9"));
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/a\r\n"));

    // é and the euro sign are accepted and each is written as a single byte.
    w.teNederlands->setText(QStringLiteral("caf\u00E9 \u20AC"));
    w.tbToevoegenClick();
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/a\r\ncaf\xE9/caf\xE9 \x80\r\n"));
}

void TestMainWindow::pastedTextIsStoredAsTheOneLineShown_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");
    QTest::addColumn<QByteArray>("added");   // the line added to 1-1.enn; empty: refused
    QTest::addColumn<QString>("notice");     // when refused

    // Line breaks and tabs become spaces, so the three characters \r\n\t between "ijs" and "je"
    // leave two spaces.
    QTest::newRow("line breaks and a tab") << QStringLiteral("ice\ncream") << QStringLiteral("ijs\r\n\tje")
                                           << QByteArray("ice cream/ijs  je") << QString();
    QTest::newRow("Unicode line and paragraph separators")
        << QStringLiteral("to\u2028go") << QStringLiteral("gaan\u2029") << QByteArray("to go/gaan ") << QString();
    // The length 6 keeps the NUL and "je" inside the string; without it the text would end at
    // "ijs". Such text is refused whole with the control-character notice.
    QTest::newRow("NUL refused, nothing cut") << QStringLiteral("ice") << QString::fromUtf16(u"ijs\0je", 6)
                                              << QByteArray() << QString::fromUtf8(qe::NoticeControlCharacterInWord);
}

void TestMainWindow::pastedTextIsStoredAsTheOneLineShown()
{
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    QFETCH(QByteArray, added);
    QFETCH(QString, notice);

    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.teEngels->setText(english);
    w.teNederlands->setText(dutch);
    w.tbToevoegenClick();
    if (added.isEmpty()) {
        QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/a\r\n"));
        QCOMPARE(Panel(w, 1), notice);
        QCOMPARE(QApplication::focusWidget(), w.teNederlands);
        QCOMPARE(w.teNederlands->text(), dutch);  // kept whole, for the user to correct
    } else {
        // The file keeps its old line, and the stored pair is appended with a CRLF ending.
        QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), "a/a\r\n" + added.toStdString() + "\r\n");
        QVERIFY(w.teEngels->text().isEmpty() && w.teNederlands->text().isEmpty());
    }
}

void TestMainWindow::answerWithACharacterNoLessonHoldsIsWrongNotEmpty()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "house/huis\r\ndog/hond\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    // A character found in no lesson counts as a wrong answer, not as empty input: there is no
    // "Lege invoer!" notice, one mistake is counted, and the drill moves on to "dog".
    w.oeVertaling->setText(QStringLiteral("\u015D"));
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);
    QCOMPARE(Panel(w, 0), QStringLiteral("Woord FOUT!"));
    QVERIFY(Panel(w, 1).isEmpty());
    QCOMPARE(w.ssFouten->text(), QStringLiteral("1"));
    QCOMPARE(w.osWoord->text(), QStringLiteral("dog"));
}

// The window hands each setting to the drill when it changes; the drill uses
// it when its next step runs, as reading the control then would.
void TestMainWindow::settingsTakeEffectWhenTheNextStepRuns()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "house/huis\r\ndog/hond\r\ncat/kat\r\n");
    WriteBytes(dir.filePath("2-1.enn"), "tree/boom\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;

    // The direction changes the next word, not the one on display nor what it expects.
    w.rRichtingItems[1]->click();
    QCOMPARE(w.osWoord->text(), QStringLiteral("house"));
    QTest::keyClicks(w.oeVertaling, "huis");
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);
    QCOMPARE(Panel(w, 0), QStringLiteral("Woord GOED!"));
    QCOMPARE(w.osWoord->text(), QStringLiteral("hond"));

    // Random order, switched on between answers, saves with the next answer.
    QVERIFY(!QFile::exists(dir.filePath("1-2.enn")));
    w.icDoorElkaar->click();
    // "x" is wrong for "hond". The save with this answer writes house, which moved up earlier, to
    // level 2.
    QTest::keyClicks(w.oeVertaling, "x");
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("house/huis\r\n"));
    w.icDoorElkaar->click();

    // The automatic level, switched off, keeps an emptied level where it is.
    w.icAutoLevel->click();
    // With the automatic level off, the restart at the empty level 4 stays there and shows the
    // notice.
    w.SetLevel(3);
    w.icLesClick();
    QCOMPARE(w.GetLevel(), 3);
    QVERIFY(w.osWoord->text().isEmpty());
    QCOMPARE(Panel(w, 1), QStringLiteral("De woorden zijn op!"));

    // Another lesson, chosen in the list, is read with the level pressed now.
    w.SetLevel(0);
    // Choosing lesson 2 in the list restarts at level 1 and shows "boom", its Dutch side.
    w.icLes->setCurrentIndex(1);
    QCOMPARE(w.osWoord->text(), QStringLiteral("boom"));
    QVERIFY(Panel(w, 1).isEmpty());

    // A restart reads the lesson the list shows, however it was chosen.
    {
        // The blocker keeps the list change from restarting, so the restart that follows must
        // itself read lesson 1 from the list. Since house moved to level 2, level 1 begins with
        // dog, shown as "hond".
        const QSignalBlocker quiet(w.icLes);
        w.icLes->setCurrentIndex(0);
    }
    w.icLesClick();
    QCOMPARE(w.osWoord->text(), QStringLiteral("hond"));  // Dutch shown since the start of the test
}

// Enter presses Toevoegen while either new-word field has the focus, and OK while the answer field
// has it.
void TestMainWindow::defaultButtonFollowsFocus()
{
    QTemporaryDir dir;
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    w.teEngels->setFocus();
    QVERIFY(w.tbToevoegen->isDefault() && !w.obOK->isDefault());
    w.teNederlands->setFocus();
    QVERIFY(w.tbToevoegen->isDefault() && !w.obOK->isDefault());
    w.oeVertaling->setFocus();
    QVERIFY(w.obOK->isDefault() && !w.tbToevoegen->isDefault());
}

void TestMainWindow::creditsOpenOnlyFromFreeSpace()
{
    QTemporaryDir dir;
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    int opened = 0;
    // The greetings open modally, so a timer set before the click checks them 50 ms later, counts
    // an opening, and closes them with Esc; the 100 ms wait lets the timer fire before the next
    // click.
    const auto clickAt = [&](QWidget* target, QPoint at) {
        QTimer::singleShot(50, &window.greetings, [&] {
            if (window.greetings.isVisible()) {
                ++opened;
                QTest::keyClick(&window.greetings, Qt::Key_Escape);
            }
        });
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QTest::qWait(100);
    };
    clickAt(w.olWoord, {5, 5});
    clickAt(w.Groeps, {100, 5});
    clickAt(w.ssFouten, {5, 5});
    clickAt(w.lCopyright2, {5, 5});
    QCOMPARE(opened, 0);
    // The statistics group ends at x 225 and the settings group starts at 232, so 228 is free
    // window space.
    clickAt(&w, {228, 160});  // between the statistics and the settings
    QCOMPARE(opened, 1);
    QVERIFY(!window.greetings.isVisible());
}

// The correct answer moves "a/a" to level 2, and SaveForSessionEnd writes that to disk while the
// window is still open.
void TestMainWindow::sessionEndSavesLesson()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/a\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    QTest::keyClicks(w.oeVertaling, "a");
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);
    w.SaveForSessionEnd();
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("a/a\r\n"));
}

// Drops root privileges and gives the program a fresh home folder before the tests run.
QE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
