// PrinterText: the line layout of the printer text device.
#include "printing/printertext.h"
#include "tests/printing/recordingcanvas.h"
#include "tests/support/testsupport.h"

#include <QApplication>

using qe::PrinterText;
using qe::test::PointFont;
using qe::test::RecordingCanvas;

namespace {

// "page:x:y:text" for every drawn piece, to compare whole layouts at once.
QStringList Layout(const RecordingCanvas& canvas)
{
    QStringList out;
    for (const auto& t : canvas.texts)
        out << QStringLiteral("%1:%2:%3:%4").arg(t.page).arg(t.x).arg(t.y).arg(t.text);
    return out;
}

// Writes each line of `script`: "" is an empty line, "#n" switches the font to
// n points and writes nothing.
void Run(PrinterText& prn, const QStringList& script)
{
    for (const QString& line : script) {
        if (line.startsWith(u'#'))
            prn.Canvas().SetFont(PointFont(line.mid(1).toInt()));
        else
            prn.WriteLine(line);
    }
}

}  // namespace

class PrinterTextTest : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void tabStops_data();
    void tabStops();
    void endingOnAFullPageLeavesNoBlankPage();
};

// Page 100 x 200 dots; at 10 points a text line is 20 + 2 = 22 dots, an empty
// line 25 dots, and ten characters fill a line. After a text line the page
// ends once the position passes 200 - 2 * 22 = 156.
void PrinterTextTest::layout_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageHeight");

    QTest::newRow("text lines advance by text height + 2")
        << QStringList{"a", "b", "c"}
        << QStringList{"1:0:0:a", "1:0:22:b", "1:0:44:c"} << QPoint(0, 66) << 1 << 200;
    QTest::newRow("empty lines advance by character height")
        << QStringList{"", "", "a", "", "b"}
        << QStringList{"1:0:50:a", "1:0:97:b"} << QPoint(0, 119) << 1 << 200;
    QTest::newRow("font change applies to the next line")
        << QStringList{"a", "#20", "b", "c", "#10", "d"}
        << QStringList{"1:0:0:a", "1:0:22:b", "1:0:64:c", "1:0:106:d"} << QPoint(0, 128) << 1 << 200;
    QTest::newRow("break after the text line that passes height - 2 lines")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}
        << QStringList{"1:0:0:1", "1:0:22:2", "1:0:44:3", "1:0:66:4", "1:0:88:5",
                       "1:0:110:6", "1:0:132:7", "1:0:154:8", "2:0:0:9"}
        << QPoint(0, 22) << 2 << 200;
    QTest::newRow("position at height - 2 lines does not break")
        // page 198: after 7 lines the position is 154 = 198 - 2 * 22
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}
        << QStringList{"1:0:0:1", "1:0:22:2", "1:0:44:3", "1:0:66:4", "1:0:88:5",
                       "1:0:110:6", "1:0:132:7", "1:0:154:8", "2:0:0:9"}
        << QPoint(0, 22) << 2 << 198;
    QTest::newRow("empty lines break only past the page height")
        << QStringList{"", "", "", "", "", "", "", "", "a", "", "b"}
        // eight empty lines end at 200, which is not past the page: "a" stands
        // there and ends the page; the empty line after it is on page 2
        << QStringList{"1:0:200:a", "2:0:25:b"} << QPoint(0, 47) << 2 << 200;
    QTest::newRow("empty line past the page height breaks")
        << QStringList{"", "", "", "", "", "", "", "", "", "a"}
        << QStringList{"2:0:0:a"} << QPoint(0, 22) << 2 << 200;
    QTest::newRow("header after an empty line prints at the foot of the page")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "", "Les", "x"}
        // 7 lines end at 154; the empty line takes it to 179 without a break;
        // the header is printed there and the page ends after it
        << QStringList{"1:0:0:1", "1:0:22:2", "1:0:44:3", "1:0:66:4", "1:0:88:5",
                       "1:0:110:6", "1:0:132:7", "1:0:179:Les", "2:0:0:x"}
        << QPoint(0, 22) << 2 << 200;
    QTest::newRow("long line breaks inside a word")
        << QStringList{"abcdefghijklmnopqrstuvwxy"}
        << QStringList{"1:0:0:abcdefghij", "1:0:22:klmnopqrst", "1:0:44:uvwxy"}
        << QPoint(0, 66) << 1 << 200;
    QTest::newRow("a line of exactly the page width stays whole")
        << QStringList{"abcdefghij", "k"}
        << QStringList{"1:0:0:abcdefghij", "1:0:22:k"} << QPoint(0, 44) << 1 << 200;
    QTest::newRow("wrapped rest follows the page break rule")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "abcdefghijKLM"}
        << QStringList{"1:0:0:1", "1:0:22:2", "1:0:44:3", "1:0:66:4", "1:0:88:5",
                       "1:0:110:6", "1:0:132:7", "1:0:154:abcdefghij", "2:0:0:KLM"}
        << QPoint(0, 22) << 2 << 200;
    QTest::newRow("text after a tab fills the rest of the line, then wraps")
        << QStringList{"ab\tcdefg"}
        << QStringList{"1:0:0:ab", "1:80:0:cd", "1:0:22:efg"} << QPoint(0, 44) << 1 << 200;
    QTest::newRow("tab beyond the right edge begins a new line")
        << QStringList{"abcdefghi\tz"}
        << QStringList{"1:0:0:abcdefghi", "1:0:22:z"} << QPoint(0, 44) << 1 << 200;
    QTest::newRow("tab at the start of a line")
        << QStringList{"\tz"} << QStringList{"1:80:0:z"} << QPoint(0, 22) << 1 << 200;
    QTest::newRow("form feed starts a new page at its top-left corner")
        << QStringList{"a", "bc\fde", "f"}
        << QStringList{"1:0:0:a", "1:0:22:bc", "2:0:0:de", "2:0:22:f"} << QPoint(0, 44) << 2 << 200;
    QTest::newRow("form feed on its own line")
        << QStringList{"a", "\f", "b"}
        << QStringList{"1:0:0:a", "2:0:25:b"} << QPoint(0, 47) << 2 << 200;
}

void PrinterTextTest::layout()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);
    QFETCH(QPoint, end);
    QFETCH(int, page);
    QFETCH(int, pageHeight);

    RecordingCanvas canvas(100, pageHeight, PointFont(10));
    PrinterText prn(canvas);
    Run(prn, script);
    QCOMPARE(Layout(canvas), expected);
    QCOMPARE(prn.Position(), end);
    QCOMPARE(prn.Page(), page);
}

// At 1 point a character is 1 dot wide and a tab stop every 8 dots; the page
// is 20 dots wide.
void PrinterTextTest::tabStops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("x 0 -> 8") << "\tz" << QStringList{"1:0:0:", "1:8:0:z"};
    QTest::newRow("x 6 -> 8") << "aaaaaa\tz" << QStringList{"1:0:0:aaaaaa", "1:8:0:z"};
    QTest::newRow("x 7 -> 16, past position + 1") << "aaaaaaa\tz"
                                                  << QStringList{"1:0:0:aaaaaaa", "1:16:0:z"};
    QTest::newRow("x 8 -> 16") << "aaaaaaaa\tz" << QStringList{"1:0:0:aaaaaaaa", "1:16:0:z"};
    QTest::newRow("x 15 -> 24: beyond 20, new line")
        << "aaaaaaaaaaaaaaa\tz" << QStringList{"1:0:0:aaaaaaaaaaaaaaa", "1:0:4:z"};
    QTest::newRow("two tabs") << "a\t\tz" << QStringList{"1:0:0:a", "1:16:0:z"};
}

void PrinterTextTest::tabStops()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    RecordingCanvas canvas(20, 200, PointFont(1));
    PrinterText prn(canvas);
    prn.WriteLine(text);
    QStringList layout = Layout(canvas);
    expected.removeAll(QStringLiteral("1:0:0:"));  // nothing is drawn for no text
    QCOMPARE(layout, expected);
}

void PrinterTextTest::endingOnAFullPageLeavesNoBlankPage()
{
    RecordingCanvas canvas(100, 200, PointFont(10));
    PrinterText prn(canvas);
    for (int i = 1; i <= 8; ++i)
        prn.WriteLine(QString::number(i));
    // The eighth line ended page 1; with nothing more written, no page 2
    // reaches the canvas.
    QCOMPARE(prn.Page(), 2);
    QCOMPARE(canvas.page, 1);
    prn.WriteLine(QStringLiteral("9"));
    QCOMPARE(canvas.page, 2);
    QCOMPARE(canvas.texts.last().page, 2);
}

QE_TEST_MAIN(PrinterTextTest)
#include "tst_printertext.moc"
