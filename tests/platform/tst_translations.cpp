// Qt's own texts follow a Dutch desktop: the edit fields' context menu (and
// with it the print, font and message dialogs) speak Dutch; on any other
// desktop they keep Qt's English.
#include "platform/translations.h"
#include "tests/support/testsupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QTranslator>

#include <memory>

namespace {

// Builds a fresh line edit's standard context menu and returns its item texts, skipping separators
// and keeping only the part before a tab, with '&' markers removed: "&Undo\tCtrl+Z" becomes
// "&Undo", then "Undo".
QStringList ContextMenuTexts()
{
    QLineEdit field;
    // The caller owns the menu that createStandardContextMenu returns, so the unique_ptr deletes
    // it when the function returns.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return texts;
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheDesktopLanguage_data();
    void followsTheDesktopLanguage();
    void cleanup();
};

// Both Dutch countries should load a translation and show Dutch texts; English and German should
// load nothing and keep Qt's English texts.
void TranslationsTest::followsTheDesktopLanguage_data()
{
    QTest::addColumn<QLocale>("desktop");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("selectAll");
    QTest::addColumn<QString>("undo");
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << true
                           << QStringLiteral("Alles selecteren") << QStringLiteral("Ongedaan maken");
    QTest::newRow("nl_BE") << QLocale(QLocale::Dutch, QLocale::Belgium) << true
                           << QStringLiteral("Alles selecteren") << QStringLiteral("Ongedaan maken");
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << false
                           << QStringLiteral("Select All") << QStringLiteral("Undo");
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << false
                           << QStringLiteral("Select All") << QStringLiteral("Undo");
}

void TranslationsTest::followsTheDesktopLanguage()
{
    QFETCH(QLocale, desktop);
    QFETCH(bool, loaded);
    QFETCH(QString, selectAll);
    QFETCH(QString, undo);
    // The menu is built only after loading, so its texts come through whatever translator is
    // installed at that point.
    QCOMPARE(qe::LoadQtTranslations(*QCoreApplication::instance(), desktop), loaded);
    const QStringList texts = ContextMenuTexts();
    // On failure, the message lists every text the menu did show.
    QVERIFY2(texts.contains(selectAll), qPrintable(texts.join(u", ")));
    QVERIFY2(texts.contains(undo), qPrintable(texts.join(u", ")));
}

// Runs after each row and removes and deletes every QTranslator child of the application, so a
// Dutch row's translation cannot carry into the English or German rows after it.
void TranslationsTest::cleanup()
{
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QE_TEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
