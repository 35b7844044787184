// The main window for pupils who see badly: the red notice line and the blue
// address line stay readable (a contrast of at least 4.5:1 against the
// window, as WCAG asks) in light and dark palettes, also when the desktop
// switches palette while the program runs, and keep their colours.
#include "tests/support/testsupport.h"
#include "ui/engels/accessibility.h"
#include "ui/engels/engels.h"

#include <QLabel>
#include <QTemporaryDir>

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

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void contrastRatio();
    void linesReadable_data();
    void linesReadable();
    void linesFollowAPaletteChange();
    void cleanup() { QApplication::setPalette(QPalette()); }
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

QE_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
