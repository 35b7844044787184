// The commands beyond the fixed controls: their keys work with the focus in
// the answer field, the context menus of the window and the word field list
// them, and F1 opens the manual in the desktop's language.
#include "app/companions.h"
#include "tests/support/testsupport.h"
#include "ui/engels/engels.h"
#include "ui/help/helpwindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

using qe::TQuillexEn;

class TestCompanions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commandsSitInBothContextMenusWithTheirKeys();
    void f1FromTheAnswerFieldOpensTheManualOnce();
    void shiftF10FromTheAnswerFieldOpensTheCommandMenu();
    void manualFollowsTheDesktopLanguage_data();
    void manualFollowsTheDesktopLanguage();
};

void TestCompanions::initTestCase()
{
    // What the companions keep beside the lessons stays in the test's folder.
    static QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dataHome.path().toLocal8Bit());
}

void TestCompanions::commandsSitInBothContextMenusWithTheirKeys()
{
    QTemporaryDir folder;
    TQuillexEn window(folder.path());
    qe::AddCompanionCommands(window);

    // The window's own menu, so that the tool tips of greyed-out commands show.
    QCOMPARE(window.contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(window.osWoord->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(window.osWoord->actions(), window.actions());
    QVERIFY(!window.actions().isEmpty());
    // The commands with a key come in the order of their keys, F1 first; each
    // key shown beside its item. Items without a key are settings.
    int previousKey = 0;
    QList<int> keys;
    for (QAction* action : window.actions()) {
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
        if (action->shortcut().isEmpty()) {
            QVERIFY2(action->isCheckable(), qPrintable(action->text()));
            continue;
        }
        const int key = action->shortcut()[0].key();
        QVERIFY2(key >= Qt::Key_F1 && key <= Qt::Key_F12, qPrintable(action->text()));
        QVERIFY(key > previousKey);
        previousKey = key;
        keys << key;
        QVERIFY(action->isShortcutVisibleInContextMenu());
    }
    QCOMPARE(keys, (QList<int>{Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}));
    QCOMPARE(window.actions().first()->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(window.actions().first()->text(), QStringLiteral("Handleiding"));
}

void TestCompanions::f1FromTheAnswerFieldOpensTheManualOnce()
{
    QTemporaryDir folder;
    TQuillexEn window(folder.path());
    qe::AddCompanionCommands(window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.oeVertaling->setFocus();
    window.oeVertaling->setText(QStringLiteral("hui"));

    QTest::keyClick(window.oeVertaling, Qt::Key_F1);
    const auto manuals = [&window] { return window.findChildren<qe::HelpWindow*>(); };
    QCOMPARE(manuals().size(), 1);
    QTRY_VERIFY(manuals().first()->isVisible());
    // The key typed nothing into the answer.
    QCOMPARE(window.oeVertaling->text(), QStringLiteral("hui"));

    manuals().first()->close();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.oeVertaling, Qt::Key_F1);
    QCOMPARE(manuals().size(), 1);
    QTRY_VERIFY(manuals().first()->isVisible());
}

void TestCompanions::shiftF10FromTheAnswerFieldOpensTheCommandMenu()
{
    QTemporaryDir folder;
    TQuillexEn window(folder.path());
    qe::AddCompanionCommands(window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.oeVertaling->setFocus();

    // The menu runs its own loop: it is read and closed from inside it.
    QStringList shown;
    QTimer::singleShot(0, &window, [&shown] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                for (QAction* action : menu->actions())
                    shown << action->text();
                menu->close();
            }
    });
    QTest::keyClick(window.oeVertaling, Qt::Key_F10, Qt::ShiftModifier);
    QStringList all;
    for (QAction* action : window.actions())
        all << action->text();
    QCOMPARE(shown, all);
    QVERIFY(shown.size() >= 5);  // F1 to F4 and the setting without a key
}

void TestCompanions::manualFollowsTheDesktopLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Dutch desktop") << QLocale(QLocale::Dutch, QLocale::Netherlands)
                                   << "Handleiding" << "Wat het programma doet";
    QTest::newRow("Flemish desktop") << QLocale(QLocale::Dutch, QLocale::Belgium)
                                     << "Handleiding" << "Wat het programma doet";
    QTest::newRow("English desktop") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                     << "Manual" << "What the program does";
    QTest::newRow("German desktop") << QLocale(QLocale::German, QLocale::Germany)
                                    << "Manual" << "What the program does";
}

void TestCompanions::manualFollowsTheDesktopLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, title);
    QFETCH(QString, heading);
    qe::HelpWindow help(locale);
    QCOMPARE(help.windowTitle(), title);
    QVERIFY2(help.text()->toPlainText().contains(heading), qPrintable(help.text()->toPlainText().left(200)));
}

QTEST_MAIN(TestCompanions)
#include "tst_companions.moc"
