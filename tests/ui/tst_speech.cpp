// The English side spoken: F4 and the context menu speak the English word
// on request; speaking automatically says the English word asked, or from
// Dutch to English the right English answer after each answer; the choice
// is kept between runs; speech that cannot be heard greys the commands out
// with the reason. The speech is the tests' fake; the real engine has a test
// of its own (tests/platform/speechengine.sh).
#include "platform/programtexts.h"
#include "tests/fakes/fakespeech.h"
#include "tests/support/testsupport.h"
#include "ui/engels/accessibility.h"
#include "ui/engels/engels.h"
#include "ui/engels/speechcommands.h"
#include "ui/greetz/greetz.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using qe::SpeechCommands;
using qe::TQuillexEn;
using qe::test::FakeSpeech;

namespace {

// A window over the lesson house/huis, dog/hond with the speech commands,
// shown as the program shows it.
struct Drill {
    explicit Drill(bool dutchToEnglish = false, bool automatic = false)
    {
        qe::test::WriteBytes(dir.filePath(QStringLiteral("1-1.enn")), "house/huis\r\ndog/hond\r\n");
        QSettings(QStringLiteral("quillex-engels"), QStringLiteral("quillex-engels"))
            .setValue(QStringLiteral("speech/automatic"), automatic);
        w = std::make_unique<TQuillexEn>(dir.path());
        commands = new SpeechCommands(*w, speech);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Settle();
        if (dutchToEnglish) {
            // A new direction counts from the next word asked: the pupil
            // sets it and starts the lesson again.
            speech.said.clear();
            w->rRichtingItems[1]->setChecked(true);
            w->icLesClick();
            Settle();
        }
    }
    ~Drill() { w.reset(); }
    void Answer(const QString& text)
    {
        w->oeVertaling->setText(text);
        QTest::keyClick(w->oeVertaling, Qt::Key_Return);
        Settle();
    }
    // The turns are told once the event that made them has been handled.
    static void Settle() { QTest::qWait(20); }

    QTemporaryDir dir;
    FakeSpeech speech;
    std::unique_ptr<TQuillexEn> w;
    SpeechCommands* commands = nullptr;
};

}  // namespace

class SpeechTest : public QObject {
    Q_OBJECT
private slots:
    void spokenByItself_data();
    void spokenByItself();
    void spokenOnRequest_data();
    void spokenOnRequest();
    void menuListsTheCommandsAfterTheOthers();
    void choiceKeptBetweenRuns();
    void unheardSpeechGreysOutWithReason();
    void engineMadeOnlyAfterTheWindowIsShown();
};

void SpeechTest::spokenByItself_data()
{
    QTest::addColumn<bool>("dutchToEnglish");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("said");
    // English to Dutch: each English word as it is asked.
    QTest::newRow("English asked: start") << false << true << QStringList{} << QStringList{"house"};
    QTest::newRow("English asked: right, wrong")
        << false << true << QStringList{"huis", "kat"} << QStringList{"house", "dog", "dog"};
    // Dutch to English: after each answer the right English answer, right or wrong.
    QTest::newRow("Dutch asked: start") << true << true << QStringList{} << QStringList{};
    QTest::newRow("Dutch asked: right, wrong")
        << true << true << QStringList{"house", "cat"} << QStringList{"house", "dog"};
    QTest::newRow("turned off") << false << false << QStringList{"huis", "kat"} << QStringList{};
}

void SpeechTest::spokenByItself()
{
    QFETCH(bool, dutchToEnglish);
    QFETCH(bool, automatic);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, said);
    Drill drill(dutchToEnglish, automatic);
    for (const QString& answer : answers)
        drill.Answer(answer);
    QCOMPARE(drill.speech.said, said);
}

void SpeechTest::spokenOnRequest_data()
{
    QTest::addColumn<bool>("dutchToEnglish");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("English asked") << false << QStringList{} << QStringList{"house"};
    QTest::newRow("English asked, after an answer") << false << QStringList{"huis"} << QStringList{"dog"};
    // The English answer to the Dutch word asked is not given away.
    QTest::newRow("Dutch asked") << true << QStringList{} << QStringList{};
    QTest::newRow("Dutch asked, after an answer") << true << QStringList{"house"} << QStringList{"house"};
}

void SpeechTest::spokenOnRequest()
{
    QFETCH(bool, dutchToEnglish);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, said);
    Drill drill(dutchToEnglish);
    for (const QString& answer : answers)
        drill.Answer(answer);
    // A notice alone (adding an empty pair) leaves the word asked as it is.
    drill.w->tbToevoegenClick();
    Drill::Settle();
    QVERIFY(!drill.w->StatusPanels[1]->text().isEmpty());
    drill.w->oeVertaling->setFocus();  // the add put the keyboard in its field
    QCOMPARE(drill.speech.said, QStringList{});
    // F4 with the keyboard in the answer field.
    QTest::keyClick(drill.w->oeVertaling, Qt::Key_F4);
    QCOMPARE(drill.speech.said, said);
    QCOMPARE(drill.w->focusWidget(), drill.w->oeVertaling);
}

void SpeechTest::menuListsTheCommandsAfterTheOthers()
{
    Drill drill;
    for (QWidget* owner : {static_cast<QWidget*>(drill.w.get()), static_cast<QWidget*>(drill.w->osWoord)}) {
        const QList<QAction*> actions = owner->actions();
        QVERIFY(actions.size() >= 2);
        QCOMPARE(actions[actions.size() - 2], drill.commands->speak);
        QCOMPARE(actions.last(), drill.commands->automatic);
    }
    QCOMPARE(drill.commands->speak->text(), QStringLiteral("Woord uitspreken"));
    QCOMPARE(drill.commands->speak->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(drill.commands->automatic->text(), QStringLiteral("Woorden automatisch uitspreken"));
    QVERIFY(drill.commands->automatic->isCheckable());
    // The item speaks as F4 does.
    drill.commands->speak->trigger();
    QCOMPARE(drill.speech.said, QStringList{QStringLiteral("house")});

    // The menu that a right click on the word opens: the commands, with
    // their tool tips shown (the reason when one is greyed out).
    drill.speech.Fail(QStringLiteral("Uitspreken kan niet: test."));
    QList<QAction*> listed;
    bool tipsShown = false;
    QTimer::singleShot(100, this, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            listed = menu->actions();
            tipsShown = menu->toolTipsVisible();
            menu->close();
        }
    });
    emit drill.w->osWoord->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(listed, drill.w->osWoord->actions());
    QVERIFY(tipsShown);
    QVERIFY(!drill.commands->speak->isEnabled());
    QCOMPARE(drill.commands->speak->toolTip(), QStringLiteral("Uitspreken kan niet: test."));
}

void SpeechTest::choiceKeptBetweenRuns()
{
    {
        Drill drill;
        QVERIFY(!drill.commands->automatic->isChecked());
        drill.commands->automatic->trigger();
    }
    // A new run: the setting is read afresh.
    QTemporaryDir dir;
    TQuillexEn w(dir.path());
    FakeSpeech speech;
    SpeechCommands commands(w, speech);
    QVERIFY(commands.automatic->isChecked());
    commands.automatic->trigger();
    QVERIFY(!QSettings(QStringLiteral("quillex-engels"), QStringLiteral("quillex-engels"))
                 .value(QStringLiteral("speech/automatic"))
                 .toBool());
}

void SpeechTest::unheardSpeechGreysOutWithReason()
{
    Drill drill(false, true);
    drill.speech.said.clear();
    const QString reason = QString(qe::SpeechNoSound).arg(QStringLiteral("No audio device available"));
    drill.speech.Fail(reason);
    for (QAction* action : {drill.commands->speak, drill.commands->automatic}) {
        QVERIFY(!action->isEnabled());
        QCOMPARE(action->toolTip(), reason);
    }
    QVERIFY(reason.startsWith(QStringLiteral("Uitspreken kan niet: er is geen geluidsapparaat")));
    QTest::keyClick(drill.w->oeVertaling, Qt::Key_F4);
    drill.Answer(QStringLiteral("huis"));
    QCOMPARE(drill.speech.said, QStringList{});
    // The drill goes on as before.
    QCOMPARE(drill.w->osWoord->text(), QStringLiteral("dog"));
}

void SpeechTest::engineMadeOnlyAfterTheWindowIsShown()
{
    QTemporaryDir dir;
    TQuillexEn w(dir.path());
    FakeSpeech speech;
    SpeechCommands commands(w, speech);
    QTest::qWait(20);
    QCOMPARE(speech.prepared, 0);
    w.show();
    QTRY_COMPARE(speech.prepared, 1);
}

QE_TEST_MAIN(SpeechTest)
#include "tst_speech.moc"
