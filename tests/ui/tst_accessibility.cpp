// The main window for pupils who see badly: the red notice line and the blue
// address line stay readable (a contrast of at least 4.5:1 against the
// window, as WCAG asks) in light and dark palettes, also when the desktop
// switches palette while the program runs, and keep their colours.
// For pupils who listen: every control of the three windows has a Dutch
// name and a description as a screen reader reads them, and each turn of
// the drill is told by a notification while the keyboard stays in the
// answer field.
#include "tests/support/controls.h"
#include "tests/support/testsupport.h"
#include "ui/engels/accessibility.h"
#include "ui/engels/engels.h"
#include "ui/greetz/greetz.h"
#include "ui/print/print.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

using qe::TQuillexEn;

namespace {

QPalette PaletteWithWindow(const QColor& window, const QColor& text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// Checks the two lines of window w against its window colour.
void ExpectReadableLines(TQuillexEn& w)
{
    const QColor window = w.palette().color(QPalette::Window);
    const QColor red = w.lCopyright1->palette().color(QPalette::WindowText);
    const QColor blue = w.lCopyright2->palette().color(QPalette::WindowText);
    for (const QColor& line : {red, blue})
        QVERIFY2(qe::ContrastRatio(line, window) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3:1")
                                .arg(line.name(), window.name())
                                .arg(qe::ContrastRatio(line, window), 0, 'f', 2)));
    QVERIFY2(red.red() > red.green() + 64 && red.red() > red.blue() + 64, qPrintable(red.name()));
    QVERIFY2(blue.blue() > blue.red() + 64 && blue.blue() > blue.green() + 64, qPrintable(blue.name()));
}

// The three windows, named for the table.
struct Windows {
    Windows() : main(dir.path()), print(static_cast<qe::PrintFontDialog*>(nullptr))
    {
        main.SetCompanions(&print, &greetings);
    }
    // The control at `place` in the window, or the window itself for an empty place.
    QWidget* Find(const QString& window, const QRect& place)
    {
        QWidget* top = window == QLatin1String("main") ? static_cast<QWidget*>(&main)
                       : window == QLatin1String("print") ? static_cast<QWidget*>(&print)
                                                          : static_cast<QWidget*>(&greetings);
        return place.isNull() ? top : qe::test::At(top, place);
    }
    QTemporaryDir dir;
    TQuillexEn main;
    qe::TPrintSettings print;
    qe::TGreetings greetings;
};

QString Read(QWidget* widget, QAccessible::Text kind)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}

// A pupil in the answer field after typing text and Enter.
void Answer(TQuillexEn& w, const QString& text)
{
    w.oeVertaling->setText(text);
    QTest::keyClick(w.oeVertaling, Qt::Key_Return);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void contrastRatio();
    void linesReadable_data();
    void linesReadable();
    void linesFollowAPaletteChange();
    void namesAndDescriptions_data();
    void namesAndDescriptions();
    void everyControlDescribed();
    void turnsToldWithTheFocusInTheAnswerField();
    void cleanup() { QApplication::setPalette(QPalette()); }
    void cleanupTestCase() { windows_.reset(); }

private:
    // The three windows, built once for the whole table.
    Windows& Built()
    {
        if (!windows_)
            windows_ = std::make_unique<Windows>();
        return *windows_;
    }
    std::unique_ptr<Windows> windows_;
};

void AccessibilityTest::contrastRatio()
{
    QCOMPARE(qRound(qe::ContrastRatio(Qt::black, Qt::white) * 100), 2100);
    QCOMPARE(qe::ContrastRatio(Qt::red, Qt::red), 1.0);
    // Pure blue on black and pure red on a light grey fall short.
    QVERIFY(qe::ContrastRatio(Qt::blue, Qt::black) < 4.5);
    QVERIFY(qe::ContrastRatio(Qt::red, QColor(0xef, 0xef, 0xef)) < 4.5);
    // A colour that already reads well is kept as it is.
    QCOMPARE(qe::ReadableOn(Qt::blue, Qt::white), QColor(Qt::blue));
}

void AccessibilityTest::linesReadable_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light grey") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("classic grey") << QColor(0xd4, 0xd0, 0xc8) << QColor(Qt::black);
    QTest::newRow("pale yellow") << QColor(0xff, 0xfb, 0xe6) << QColor(Qt::black);
    QTest::newRow("dark grey") << QColor(0x35, 0x35, 0x35) << QColor(Qt::white);
    QTest::newRow("near black") << QColor(0x1e, 0x1e, 0x1e) << QColor(Qt::white);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("dark blue") << QColor(0x10, 0x18, 0x40) << QColor(Qt::white);
}

void AccessibilityTest::linesReadable()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QApplication::setPalette(PaletteWithWindow(window, text));
    QTemporaryDir dir;
    TQuillexEn w(dir.path());
    ExpectReadableLines(w);
}

void AccessibilityTest::linesFollowAPaletteChange()
{
    QApplication::setPalette(PaletteWithWindow(QColor(0xef, 0xef, 0xef), Qt::black));
    QTemporaryDir dir;
    TQuillexEn w(dir.path());
    w.show();
    ExpectReadableLines(w);
    QApplication::setPalette(PaletteWithWindow(QColor(0x1e, 0x1e, 0x1e), Qt::white));
    // The new palette reaches the window through the event loop.
    QTRY_COMPARE(w.palette().color(QPalette::Window), QColor(0x1e, 0x1e, 0x1e));
    ExpectReadableLines(w);
}

void AccessibilityTest::namesAndDescriptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("place");     // in the window; empty: the window itself
    QTest::addColumn<QString>("name");     // as a screen reader reads it
    QTest::addColumn<QString>("description");
    const auto row = [](const char* window, const char* control, QRect place, const char* name,
                        const char* description) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(window, control))) << QString(window) << place
                                                                               << QString::fromUtf8(name)
                                                                               << QString::fromUtf8(description);
    };
    row("main", "OK", {464, 24, 89, 70}, "OK", "Laat je antwoord nakijken, net als Enter.");
    row("main", "answer", {128, 72, 329, 21}, "", "Typ hier de vertaling van het woord en druk op Enter.");
    row("main", "clear", {16, 224, 201, 25}, "Leegmaken", "Zet beurten, fouten en de gemiddelde tijd weer op nul.");
    row("main", "lesson", {272, 128, 81, 21}, "1", "De les die je oefent, 1 tot en met 40.");
    row("main", "level down", {412, 128, 20, 20}, "Level lager", "Oefen het level eronder.");
    row("main", "level 3", {472, 128, 20, 20}, "Level 3", "Oefen de woorden in level 3.");
    row("main", "level up", {532, 128, 20, 20}, "Level hoger", "Oefen het level erboven.");
    row("main", "auto level", {240, 160, 313, 17}, "Level automatisch ophogen",
        "Ga vanzelf naar het volgende level als alle woorden van dit level goed zijn.");
    row("main", "random order", {240, 176, 313, 17}, "Afvragen in willekeurige volgorde",
        "Vraag de woorden door elkaar af in plaats van op volgorde.");
    row("main", "English word", {128, 280, 329, 21}, "", "Typ hier een Engels woord om aan de les toe te voegen.");
    row("main", "Dutch word", {128, 304, 329, 21}, "", "Typ hier de Nederlandse vertaling van het nieuwe woord.");
    row("main", "add", {464, 280, 89, 45}, "Toevoegen", "Voeg het nieuwe woord met zijn vertaling toe aan de gekozen les.");
    row("main", "direction", {232, 208, 329, 49}, "Richting", "Stel hier de richting in.");
    row("main", "English to Dutch", {240, 223, 313, 15}, "Engels naar Nederlands",
        "Je ziet het Engelse woord en typt de Nederlandse vertaling.");
    row("main", "Dutch to English", {240, 238, 313, 15}, "Nederlands naar Engels",
        "Je ziet het Nederlandse woord en typt de Engelse vertaling.");
    row("main", "print", {8, 344, 89, 25}, "Print", "Print woordenlijsten van de lessen die je kiest.");
    row("main", "close", {472, 344, 89, 25}, "Sluiten", "Bewaar de les en sluit het programma af.");
    row("main", "word", {128, 48, 329, 17}, "Woord", "Het woord dat je moet vertalen.");
    row("main", "turns", {128, 128, 89, 17}, "Beurten: 0", "Hoeveel woorden je hebt beantwoord.");
    row("main", "mistake bar", {128, 176, 89, 16}, "Percentage fouten", "Het deel van je antwoorden dat fout was.");
    row("print", "name", {80, 24, 153, 21}, "Jouw naam", "De naam die boven de uitgeprinte lijsten komt.");
    row("print", "lessons", {80, 48, 153, 113}, "Lessen",
        "Kies de lessen die je wilt printen; met Ctrl of Shift kies je er meer.");
    row("print", "levels", {80, 168, 153, 73}, "Levels",
        "Kies de levels die je wilt printen; met Ctrl of Shift kies je er meer.");
    row("print", "font", {208, 248, 27, 17}, "Lettertype kiezen", "Kies het lettertype en de kleur van de uitgeprinte lijsten.");
    row("print", "OK", {8, 312, 81, 25}, "OK", "Ga verder naar het printvenster.");
    row("print", "cancel", {160, 312, 81, 25}, "Annuleren", "Sluit dit venster zonder te printen.");
    row("greetings", "window", {}, "Groeten", "De groeten van de maker van het programma.");
    row("greetings", "OK", {408, 176, 75, 25}, "OK", "Sluit dit venster.");
}

void AccessibilityTest::namesAndDescriptions()
{
    QFETCH(QString, window);
    QFETCH(QRect, place);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QWidget* widget = Built().Find(window, place);
    QVERIFY(widget);
    // Fields named by their caption label get their name through the label.
    if (!name.isEmpty())
        QCOMPARE(Read(widget, QAccessible::Name), name);
    QCOMPARE(Read(widget, QAccessible::Description), description);
}

void AccessibilityTest::everyControlDescribed()
{
    for (const char* window : {"main", "print", "greetings"}) {
        QWidget* top = Built().Find(QLatin1String(window), {});
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            if (widget->window() != top || !widget->isVisibleTo(top))
                continue;
            const bool control = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(widget);
            if (!control)
                continue;
            const QPoint at = widget->mapTo(top, QPoint(0, 0));
            const QString what = QStringLiteral("%1 %2 at %3,%4")
                                     .arg(QLatin1String(window), QLatin1String(widget->metaObject()->className()))
                                     .arg(at.x())
                                     .arg(at.y());
            QVERIFY2(!Read(widget, QAccessible::Description).isEmpty(), qPrintable(what + " has no description"));
            const QString name = Read(widget, QAccessible::Name);
            // Signs would be read out one by one.
            QVERIFY2(!name.contains(QLatin1String("-->")) && name != QLatin1String("..."),
                     qPrintable(what + " is named " + name));
        }
    }
}

void AccessibilityTest::turnsToldWithTheFocusInTheAnswerField()
{
    QTemporaryDir dir;
    qe::test::WriteBytes(dir.filePath(QStringLiteral("1-1.enn")), "house/huis\r\ndog/hond\r\n");
    TQuillexEn w(dir.path());
    QStringList told;
    connect(w.announcer, &qe::DrillAnnouncer::Told, this, [&told](const QString& text) { told << text; });
    // What a screen reader reads of the notification that tells a turn.
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(w.announcer->notification());
    QVERIFY(notification);
    QCOMPARE(notification->role(), QAccessible::Notification);
    // A turn before the window is active waits for it.
    QTest::qWait(20);
    QCOMPARE(told, QStringList{});
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const struct {
        const char* answer;  // nullptr: the start
        const char* heard;
    } turns[] = {
        {nullptr, "Les 1, level 1. Woord: house"},
        {"huis", "Goed: huis. Woord: dog"},
        {"kat", "Fout. Goed is: hond. Het laatste woord is geweest, de les wordt heropend! Woord: dog"},
        // The last word of level 1 right: level 2 opens by itself.
        {"hond", "Les 1, level 2. Goed: hond. De woorden zijn op! Woord: house"},
    };
    for (const auto& turn : turns) {
        if (turn.answer)
            Answer(w, QString::fromUtf8(turn.answer));
        QTRY_COMPARE(told.size(), static_cast<qsizetype>(&turn - turns) + 1);
        QCOMPARE(told.last(), QString::fromUtf8(turn.heard));
        QCOMPARE(notification->text(QAccessible::Name), told.last());
        QCOMPARE(QApplication::focusWidget(), w.oeVertaling);
    }
    // Nothing of it is drawn, and the window keeps its size.
    QVERIFY(!w.announcer->notification()->isVisible());
    QCOMPARE(w.size(), QSize(568, 393));
}

QE_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
