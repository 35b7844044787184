// The word list printout: order and form of the lines, fonts and styles, the
// logo, and real PDF output checked with poppler's tools.
#include "printing/printcanvas.h"
#include "printing/printerjob.h"
#include "store/failure.h"
#include "store/lessonfiles.h"
#include "tests/printing/recordingcanvas.h"
#include "tests/support/testsupport.h"

#include "ui/print/printfontdialog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

using qe::PrintChoices;
// Registering PrintChoices as a metatype lets linesInOrder_data use it as a QTest column and lets
// linesInOrder read it back with QFETCH.
Q_DECLARE_METATYPE(qe::PrintChoices)
using qe::test::PointFont;
using qe::test::RecordingCanvas;
using qe::test::WriteBytes;

namespace {

// Every printout opens with this text followed directly by the name in the choices, so the tests
// compare against Heading + "Pim de Vries".
const QString Heading = QStringLiteral("Quillex Engels overzicht - ");
// The printout ends with these three lines in this order. Tests expect them after the last body
// line, and fontsAndStyles and pdfFaces pick them out by index 0 to 2.
const QStringList Footer = {
    QStringLiteral("Quillex Engels is gratis: gebruiken en doorgeven mag."),
    QStringLiteral("Download gratis \"Zandoro Quillex Engels\"."),
    QStringLiteral("quillex-engels.example.org"),
};

// A small lesson folder: unsorted entries, a case twin, entries with and
// without "/", an empty line, a Windows-1252 accent, a missing and an
// unreadable level file, and lesson 40.
void WriteFixture(const QString& folder)
{
    // Lesson 1, level 1 holds seven CRLF lines out of order. "House/huis" is a case twin of
    // "house/huis" and is expected to drop out; "Mango" has no slash and "a/b/c" has two.
    WriteBytes(folder + "/1-1.enn",
               "zebra/zebra\r\nappel/apple\r\nhouse/huis\r\nHouse/huis\r\nMango\r\na/b/c\r\n"
               "walk; stroll/lopen;wandelen\r\n");
    // The blank line between the two entries counts as an empty entry. linesInOrder expects it as
    // " = ", sorted before "alfa = a".
    WriteBytes(folder + "/1-2.enn", "beta/b\r\n\r\nalfa/a\r\n");
    // The \xE9 bytes are single-byte accented letters. pdfPrintout expects them to come out as
    // "één" and to sort ahead of "ezel".
    WriteBytes(folder + "/2-1.enn", "ezel/donkey\r\n\xE9\xE9n/one\r\n");
    WriteBytes(folder + "/2-2.enn", "geheim/secret\r\n");
    // Clearing every permission bit makes the file unreadable, so lesson 2 level 2 can check that
    // a level which fails to read still prints its header.
    QFile::setPermissions(folder + "/2-2.enn", QFileDevice::Permissions());
    // Lesson 40, level 5 is the highest lesson and level the choice arrays hold, so it checks the
    // top end of both ranges.
    WriteBytes(folder + "/40-5.enn", "last/laatst\r\n");
}

// Lessons and levels are given 1-based and stored 0-based. For example, lesson 40 sets lessons[39]
// and level 5 sets levels[4]. A number of 0, or one past the array size, would index outside it.
PrintChoices Choose(std::initializer_list<int> lessons, std::initializer_list<int> levels,
                    const QFont& font = PointFont(10))
{
    PrintChoices choices;
    choices.font = font;
    choices.name = QStringLiteral("Pim de Vries");
    for (int n : lessons)
        choices.lessons[static_cast<std::size_t>(n - 1)] = true;
    for (int m : levels)
        choices.levels[static_cast<std::size_t>(m - 1)] = true;
    // The 463 x 102 one-bit logo is filled with 0. The canvas and PDF checks look for an image of
    // exactly this size on page 1.
    choices.logo = QImage(463, 102, QImage::Format_Mono);
    choices.logo.fill(0);
    return choices;
}

// Only the strings are kept, in drawing order, so comparisons on the result check the wording and
// order of lines, not their positions or fonts.
QStringList Texts(const RecordingCanvas& canvas)
{
    QStringList out;
    for (const auto& t : canvas.texts)
        out << t.text;
    return out;
}

// The output of a poppler tool; fails the test when it does not run.
QString Tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A run that times out after 30 seconds, crashes or exits nonzero logs its stderr and returns
    // "<program failed>". That string matches no expected value, so the caller's QCOMPARE fails
    // with a readable difference.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return QStringLiteral("<%1 failed>").arg(program);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList PdfLines(const QString& pdf)
{
    QStringList lines;
    // With -layout, each printed line stays on one output line, and "-" sends the text to stdout
    // for Tool to read.
    for (const QString& line : Tool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).split(u'\n')) {
        // Trimming removes layout padding, and removing \f drops page breaks. Empty lines are
        // skipped, so blank-line gaps and page boundaries leave no trace. This is why the empty
        // entry " = " appears as "=" in pdfPrintout.
        const QString text = line.trimmed().remove(u'\f');
        if (!text.isEmpty())
            lines << text;
    }
    return lines;
}

QString PdfInfo(const QString& pdf, const QString& field)
{
    // MultilineOption makes ^ and $ match at each "Field: value" line of pdfinfo's output. For
    // example, "Pages:          1" yields "1". A field that is absent yields an empty string.
    const QRegularExpression pattern(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                     QRegularExpression::MultilineOption);
    return pattern.match(Tool("pdfinfo", {pdf})).captured(1).trimmed();
}

// "page width height" of every image in the PDF.
QStringList PdfImages(const QString& pdf)
{
    QStringList images;
    const QStringList rows = Tool("pdfimages", {"-list", pdf}).split(u'\n');
    // pdfimages -list starts with a column-name row and a rule row, which mid(2) skips.
    for (const QString& row : rows.mid(2)) {
        // simplified() collapses the padding between columns so that split(' ') yields one cell
        // per column: page, num, type, width, height and so on.
        const QStringList cells = row.simplified().split(u' ');
        // Rows of four cells or fewer, such as the empty line after the last image, are skipped.
        // For each image, cells 0, 3 and 4 give page, width and height, for example "1 463 102".
        if (cells.size() > 4)
            images << QStringLiteral("%1 %2 %3").arg(cells[0], cells[3], cells[4]);
    }
    return images;
}

// Every line of text in the PDF with the name of its font (without the subset
// tag) and its colour, as pdftohtml reads them.
struct PdfText {
    QString text;
    QString font;
    QString colour;
};

QList<PdfText> PdfTexts(const QString& pdf)
{
    // -i leaves images out, and -fontfullname keeps the full font name, so the family can be
    // compared with pdffonts' names. pdftohtml writes fontspec elements before the text elements
    // that refer to them by id.
    QXmlStreamReader xml(Tool("pdftohtml", {"-xml", "-i", "-stdout", "-q", "-fontfullname", pdf}));
    QHash<QString, std::pair<QString, QString>> fonts;  // id -> family, colour
    QList<PdfText> texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"fontspec") {
            // The family keeps only the part after the last '+', dropping a subset prefix. A name
            // without '+' is kept whole.
            fonts.insert(attributes.value("id").toString(),
                         {attributes.value("family").toString().section(u'+', -1),
                          attributes.value("color").toString()});
        } else if (xml.name() == u"text") {
            // A text element whose font id has no fontspec gets an empty family and colour.
            const auto [family, colour] = fonts.value(attributes.value("font").toString());
            // IncludeChildElements keeps text nested in child elements such as bold markup, which
            // readElementText would otherwise reject.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            texts.append({text.trimmed(), family, colour});
        }
    }
    return texts;
}

// The base names of the fonts that pdffonts lists, without subset tags.
QSet<QString> PdfFonts(const QString& pdf)
{
    QSet<QString> names;
    // pdffonts prints two header rows and then one row per font, with the name as the first word.
    const QStringList rows = Tool("pdffonts", {pdf}).split(u'\n');
    for (const QString& row : rows.mid(2))
        if (!row.trimmed().isEmpty())
            names.insert(row.section(u' ', 0, 0).section(u'+', -1));
    return names;
}

void SetUpPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A4 PDF output to the given path. Calling this again on the same printer redirects its next
    // job to a new file, as printerErrorEndsCleanly and jobStartsInTheFontTheLastOneLeft do.
    printer.setPageSize(QPageSize(QPageSize::A4));
}

}  // namespace

class PrintoutTest : public QObject {
    Q_OBJECT
private slots:
    void sortedEntries_data();
    void sortedEntries();
    void entryLine_data();
    void entryLine();
    void linesInOrder_data();
    void linesInOrder();
    void fontsAndStyles_data();
    void fontsAndStyles();
    void logoAndBlankLines();
    void pdfPrintout();
    void longPrintoutContinuesOnNextPages();
    void printerErrorEndsCleanly_data();
    void printerErrorEndsCleanly();
    void jobStartsInTheFontTheLastOneLeft();
    void pdfFaces_data();
    void pdfFaces();
    void colourReachesThePdf();
};

void PrintoutTest::sortedEntries_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("alphabetical, whatever the file order")
        << QStringList{"peer/pear", "appel/apple", "kers/cherry"}
        << QStringList{"appel/apple", "kers/cherry", "peer/pear"};
    QTest::newRow("case does not count in the order")
        << QStringList{"Zon/sun", "aap/monkey", "Boom/tree"}
        << QStringList{"aap/monkey", "Boom/tree", "Zon/sun"};
    QTest::newRow("case twins print once, as the first in the file")
        << QStringList{"House/huis", "house/huis", "HOUSE/huis"} << QStringList{"House/huis"};
    QTest::newRow("exact twins print once") << QStringList{"a/b", "a/b"} << QStringList{"a/b"};
    QTest::newRow("accents sort with their letter")
        << QStringList{"ezel/donkey", "één/one", "fiets/bike"}
        << QStringList{"één/one", "ezel/donkey", "fiets/bike"};
    QTest::newRow("accents are not case") << QStringList{"café/x", "cafe/x"}
                                          << QStringList{"cafe/x", "café/x"};
    QTest::newRow("empty entry first") << QStringList{"b/c", "", "a/b"}
                                       << QStringList{"", "a/b", "b/c"};
}

void PrintoutTest::sortedEntries()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, sorted);

    qe::LevelList entries;
    // Each line goes through toLatin1, so "één" becomes the same single bytes the level files
    // hold.
    for (const QString& line : file)
        entries.push_back(line.toLatin1().toStdString());
    qe::SortedEntries list;
    // The first load fills the list with "stale/old". The expected result lacks it, which checks
    // that the second Load replaces the contents rather than adding to them.
    list.Load({"stale/old"});
    list.Load(entries);  // replaces what was in it
    QStringList got;
    for (const QString& item : list.Items())
        got << item;
    QCOMPARE(got, sorted);
}

void PrintoutTest::entryLine_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "house/huis" << "house = huis";
    // Only the first slash splits: "a/b/c" gives left "a" and right "b/c".
    QTest::newRow("split at the first slash") << "a/b/c" << "a = b/c";
    QTest::newRow("no slash: both sides") << "Mango" << "Mango = Mango";
    QTest::newRow("empty entry") << "" << " = ";
    QTest::newRow("alternatives and blanks as stored")
        << "walk; stroll/ lopen;wandelen" << "walk; stroll =  lopen;wandelen";
    // A leading slash leaves the left side empty, giving " = huis".
    QTest::newRow("slash first") << "/huis" << " = huis";
}

void PrintoutTest::entryLine()
{
    QFETCH(QString, entry);
    QFETCH(QString, line);
    QCOMPARE(qe::EntryLine(entry), line);
}

void PrintoutTest::linesInOrder_data()
{
    QTest::addColumn<PrintChoices>("choices");
    QTest::addColumn<QStringList>("body");

    // Selected levels print nothing when no lesson is chosen. The body is empty, and only the
    // heading and footer remain.
    QTest::newRow("no lesson: heading and footer only") << Choose({}, {1, 2, 3, 4, 5})
                                                        << QStringList{};
    // Level 3 of lesson 1 has no file in the fixture, yet its header still prints. Level 2's empty
    // entry prints as " = ".
    QTest::newRow("lesson 1, levels 1 to 3")
        << Choose({1}, {1, 2, 3})
        << QStringList{"****** Les 1 ******", "--- Level 1 ---", "a = b/c", "appel = apple",
                       "house = huis", "Mango = Mango", "walk; stroll = lopen;wandelen",
                       "zebra = zebra", "--- Level 2 ---", " = ", "alfa = a", "beta = b",
                       "--- Level 3 ---"};
    QTest::newRow("unreadable level prints its header only")
        << Choose({2}, {2}) << QStringList{"****** Les 2 ******", "--- Level 2 ---"};
    QTest::newRow("lesson 40") << Choose({40}, {5})
                               << QStringList{"****** Les 40 ******", "--- Level 5 ---",
                                              "last = laatst"};
    QTest::newRow("no level: lesson headers only")
        << Choose({1, 40}, {}) << QStringList{"****** Les 1 ******", "****** Les 40 ******"};
}

void PrintoutTest::linesInOrder()
{
    QFETCH(PrintChoices, choices);
    QFETCH(QStringList, body);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteFixture(folder.path());
    qe::LessonFiles files(folder.path().toStdString());
    // The canvas is 100000 square, so every line fits on one page and the test checks only the
    // order and text of lines.
    RecordingCanvas canvas(100000, 100000);
    qe::WriteWordLists(canvas, choices, files);

    const QStringList expected = QStringList{Heading + "Pim de Vries"} + body + Footer;
    QCOMPARE(Texts(canvas), expected);
}

// Print font: 11 points, chosen bold, underlined, italic and struck out.
void PrintoutTest::fontsAndStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");

    QTest::newRow("heading") << Heading + "Pim de Vries" << 20 << true << true;
    QTest::newRow("lesson header") << "****** Les 1 ******" << 14 << true << false;
    QTest::newRow("level header") << "--- Level 2 ---" << 12 << true << false;
    // The chosen font is 11 points, bold and underlined, but entries come out neither bold nor
    // underlined. The printout sets weight, underline and size per line itself, while family,
    // italic and strike-out come from the choice.
    QTest::newRow("entry") << "alfa = a" << 11 << false << false;
    QTest::newRow("notice") << Footer[0] << 6 << false << false;
    QTest::newRow("download") << Footer[1] << 6 << false << false;
    // Of the footer lines, only the address is underlined.
    QTest::newRow("address") << Footer[2] << 6 << false << true;
}

void PrintoutTest::fontsAndStyles()
{
    QFETCH(QString, text);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, underline);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteFixture(folder.path());
    qe::LessonFiles files(folder.path().toStdString());
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(11);
    chosen.setBold(true);
    chosen.setUnderline(true);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    // The canvas starts at 8 points, so any line drawn at the canvas's own size instead of the
    // listed one would fail.
    RecordingCanvas canvas(100000, 100000, PointFont(8));
    qe::WriteWordLists(canvas, Choose({1}, {2}, chosen), files);

    const auto drawn = std::find_if(canvas.texts.begin(), canvas.texts.end(),
                                    [&](const auto& t) { return t.text == text; });
    QVERIFY2(drawn != canvas.texts.end(), qPrintable(text));
    QCOMPARE(drawn->font.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(drawn->font.pointSize(), points);
    QCOMPARE(drawn->font.bold(), bold);
    QCOMPARE(drawn->font.underline(), underline);
    QVERIFY(drawn->font.italic());
    QVERIFY(drawn->font.strikeOut());
}

void PrintoutTest::logoAndBlankLines()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty folder with no lessons chosen prints just the logo, heading and footer.
    qe::LessonFiles files(folder.path().toStdString());
    QFont start(QStringLiteral("DejaVu Serif"));
    start.setPointSize(9);
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(10);
    RecordingCanvas canvas(100000, 100000, start);

    qe::WriteWordLists(canvas, Choose({}, {}, chosen), files);
    QCOMPARE(canvas.images.size(), 1);
    QCOMPARE(canvas.images[0].page, 1);
    QCOMPARE(QPoint(canvas.images[0].x, canvas.images[0].y), QPoint(0, 0));
    QCOMPARE(canvas.images[0].size, QSize(463, 102));
    // Two blank lines at 20 points in the canvas's own font, then the heading.
    QCOMPARE(canvas.charHeightFonts.size(), 2 + 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(canvas.charHeightFonts[i].family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(canvas.charHeightFonts[i].pointSize(), 20);
    }
    // The heading's y of 2 * (2 * 20 + 5) = 90 is two equal steps of 45, one for each blank line
    // at 20 points.
    QCOMPARE(canvas.texts[0].y, 2 * (2 * 20 + 5));

    // The next printout starts in the font the last one left: the print font
    // at 6 points, underlined for the address.
    canvas.texts.clear();
    canvas.charHeightFonts.clear();
    qe::WriteWordLists(canvas, Choose({}, {}, chosen), files);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(canvas.charHeightFonts[i].family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(canvas.charHeightFonts[i].pointSize(), 20);
        QVERIFY(canvas.charHeightFonts[i].underline());
    }
}

void PrintoutTest::pdfPrintout()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteFixture(folder.path());
    qe::LessonFiles files(folder.path().toStdString());
    const QString pdf = folder.filePath("out.pdf");
    // HighResolution makes this a real printer device writing to a PDF, so poppler's tools can
    // read the output.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);

    qe::PrintWordLists(printer, Choose({1, 2, 40}, {1, 2, 3, 5}, font), files);

    // Level 4 is not chosen and so never appears. Absent level files in lessons 2 and 40 print
    // only their headers. Lesson 2's unreadable level 2 also prints just its header, and the case
    // twin "House/huis" is absent.
    const QStringList expected = QStringList{Heading + "Pim de Vries", "****** Les 1 ******",
        "--- Level 1 ---", "a = b/c", "appel = apple", "house = huis", "Mango = Mango",
        "walk; stroll = lopen;wandelen", "zebra = zebra", "--- Level 2 ---", "=", "alfa = a",
        "beta = b", "--- Level 3 ---", "--- Level 5 ---", "****** Les 2 ******",
        "--- Level 1 ---", QString::fromUtf8("één = one"), "ezel = donkey", "--- Level 2 ---",
        "--- Level 3 ---", "--- Level 5 ---", "****** Les 40 ******", "--- Level 1 ---",
        "--- Level 2 ---", "--- Level 3 ---", "--- Level 5 ---", "last = laatst"} + Footer;
    QCOMPARE(PdfLines(pdf), expected);
    // The whole printout fits on one page, and the PDF title must match the string checked here.
    QCOMPARE(PdfInfo(pdf, "Pages"), QStringLiteral("1"));
    QCOMPARE(PdfInfo(pdf, "Title"), QStringLiteral("Zandoro Quillex Engels"));
    QCOMPARE(PdfImages(pdf), QStringList{"1 463 102"});
    // The level files stay as they were.
    QCOMPARE(qe::test::ReadBytes(folder.filePath("1-1.enn")),
             std::string("zebra/zebra\r\nappel/apple\r\nhouse/huis\r\nHouse/huis\r\nMango\r\n"
                         "a/b/c\r\nwalk; stroll/lopen;wandelen\r\n"));
}

void PrintoutTest::longPrintoutContinuesOnNextPages()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::string level;
    for (int i = 0; i < 150; ++i)
        level += QStringLiteral("word%1/woord%1\r\n").arg(i, 3, 10, QChar(u'0')).toStdString();
    WriteBytes(folder.filePath("3-1.enn"), level);
    qe::LessonFiles files(folder.path().toStdString());
    const QString pdf = folder.filePath("long.pdf");
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);

    qe::PrintWordLists(printer, Choose({3}, {1}, font), files);

    const QStringList lines = PdfLines(pdf);
    // filter matches substrings, so a count of 1 shows that the heading is not repeated on later
    // pages.
    QCOMPARE(lines.filter(Heading).size(), 1);
    QCOMPARE(lines.first(), Heading + "Pim de Vries");
    QCOMPARE(lines.filter(QRegularExpression("^word\\d{3} = woord\\d{3}$")).size(), 150);
    // The last four lines are the final entry and the footer, so the footer is printed once, after
    // the body on the last page.
    QCOMPARE(lines.mid(lines.size() - 4),
             QStringList{"word149 = woord149"} + Footer);
    QVERIFY2(PdfInfo(pdf, "Pages").toInt() >= 3, qPrintable(PdfInfo(pdf, "Pages")));
    // The logo is on page 1 only; no page carries a number.
    QCOMPARE(PdfImages(pdf), QStringList{"1 463 102"});
    // No line consisting only of digits shows that no page number is printed.
    QCOMPARE(lines.filter(QRegularExpression("^\\d+$")), QStringList{});
}

void PrintoutTest::printerErrorEndsCleanly_data()
{
    QTest::addColumn<bool>("jobOpen");
    QTest::addColumn<QString>("message");
    // A path inside absent folders makes the printer fail to start. In the other row, a second
    // QPainter keeps the printer busy.
    QTest::newRow("output folder missing") << false << "Cannot start printing on";
    QTest::newRow("print job still open") << true << "A print job is still open";
}

void PrintoutTest::printerErrorEndsCleanly()
{
    QFETCH(bool, jobOpen);
    QFETCH(QString, message);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteFixture(folder.path());
    qe::LessonFiles files(folder.path().toStdString());
    QPrinter printer(QPrinter::HighResolution);
    QPainter other;
    if (jobOpen) {
        SetUpPdf(printer, folder.filePath("busy.pdf"));
        QVERIFY(other.begin(&printer));
    } else {
        SetUpPdf(printer, folder.filePath("no/such/folder/out.pdf"));
    }

    try {
        qe::PrintWordLists(printer, Choose({1}, {1}), files);
        // Reaching this line means PrintWordLists did not throw.
        QFAIL("no failure");
    } catch (const qe::Failure& failure) {
        QVERIFY2(QString::fromUtf8(failure.what()).startsWith(message), failure.what());
    }
    // The other painter is ended before the follow-up job, so that job checks that the printer is
    // usable again after the failure.
    if (other.isActive())
        other.end();

    // The next printout works.
    const QString pdf = folder.filePath("next.pdf");
    SetUpPdf(printer, pdf);
    qe::PrintWordLists(printer, Choose({40}, {5}), files);
    QVERIFY(PdfLines(pdf).contains("last = laatst"));
}

// A print job's canvas starts in the font the previous job of the same
// printer left (the default font the first time), also when that job
// failed in the middle; the failed job is ended, so the next one starts.
void PrintoutTest::jobStartsInTheFontTheLastOneLeft()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QPrinter printer(QPrinter::HighResolution);
    // canvasFont carries the font from one PrintJob to the next on this printer, and seen records
    // the font each job's canvas started in.
    std::optional<QFont> canvasFont;
    QFont seen;
    const auto job = [&](int leaveAt, bool fail) {
        // leaveAt and fail are copied because the outer lambda's parameters end when it returns.
        // seen is captured by reference so the test can read it afterwards.
        return [&seen, leaveAt, fail](qe::PrintCanvas& canvas) {
            seen = canvas.Font();
            QFont font = canvas.Font();
            font.setPointSize(leaveAt);
            canvas.SetFont(font);
            // Drawing puts content on the page before the optional throw, so even the failed job
            // writes a nonempty PDF.
            canvas.DrawText(0, 0, QStringLiteral("x"));
            if (fail)
                throw qe::Failure("the lesson folder went away");
        };
    };

    SetUpPdf(printer, folder.filePath("1.pdf"));
    qe::PrintJob(printer, canvasFont, job(31, false));
    // The first job starts in a default QFont and leaves it at 31 points.
    QCOMPARE(seen, QFont());
    SetUpPdf(printer, folder.filePath("2.pdf"));
    QVERIFY_THROWS_EXCEPTION(qe::Failure, qe::PrintJob(printer, canvasFont, job(17, true)));
    // The failing job still started from 31 points. Its 17 is kept even though it threw, as the
    // third job's check shows.
    QCOMPARE(seen.pointSize(), 31);
    QVERIFY(printer.printerState() != QPrinter::Active);
    SetUpPdf(printer, folder.filePath("3.pdf"));
    qe::PrintJob(printer, canvasFont, job(9, false));
    QCOMPARE(seen.pointSize(), 17);
    // After the third job, the shared font holds the 9 points that job left.
    QCOMPARE(canvasFont->pointSize(), 9);
    for (const char* pdf : {"1.pdf", "2.pdf", "3.pdf"})
        QVERIFY2(QFileInfo(folder.filePath(pdf)).size() > 0, pdf);
}

// The faces in the PDF: the entries and the footer in the regular weight of
// the chosen face, the heading and the headers in its bold, whatever style
// the font dialog named.
void PrintoutTest::pdfFaces_data()
{
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<QString>("regular");
    QTest::addColumn<QString>("bold");

    QTest::newRow("no choice: Verdana's stand-in, regular")
        << qe::DefaultPrintFont() << "DejaVuSans" << "DejaVuSans-Bold";
    // A bold choice still prints entries in the plain face, and italic carries into both faces. In
    // the last row, a bold italic choice at 9 points prints entries in Italic and headers in
    // BoldItalic.
    QTest::newRow("chosen bold") << QFontDatabase::font("Liberation Serif", "Bold", 12)
                                 << "LiberationSerif" << "LiberationSerif-Bold";
    QTest::newRow("chosen italic") << QFontDatabase::font("Liberation Serif", "Italic", 12)
                                   << "LiberationSerif-Italic" << "LiberationSerif-BoldItalic";
    QTest::newRow("chosen bold italic")
        << QFontDatabase::font("Liberation Sans", "Bold Italic", 9) << "LiberationSans-Italic"
        << "LiberationSans-BoldItalic";
}

void PrintoutTest::pdfFaces()
{
    QFETCH(QFont, chosen);
    QFETCH(QString, regular);
    QFETCH(QString, bold);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteFixture(folder.path());
    qe::LessonFiles files(folder.path().toStdString());
    const QString pdf = folder.filePath("faces.pdf");
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    qe::PrintWordLists(printer, Choose({1}, {2}, chosen), files);

    // Exactly two faces are allowed, so no third face, such as the style the dialog named, may
    // slip in.
    QCOMPARE(PdfFonts(pdf), (QSet<QString>{regular, bold}));
    QMap<QString, QString> faces;
    for (const PdfText& text : PdfTexts(pdf))
        faces.insert(text.text, text.font);
    const QMap<QString, QString> expected = {
        {Heading + "Pim de Vries", bold}, {"****** Les 1 ******", bold},
        {"--- Level 2 ---", bold},        {"alfa = a", regular},
        {"beta = b", regular},            {Footer[0], regular},
        {Footer[1], regular},             {Footer[2], regular},
    };
    for (auto line = expected.begin(); line != expected.end(); ++line)
        QCOMPARE(faces.value(line.key(), "<missing>"), line.value());
}

void PrintoutTest::colourReachesThePdf()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteFixture(folder.path());
    qe::LessonFiles files(folder.path().toStdString());
    const QString pdf = folder.filePath("colour.pdf");
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    PrintChoices choices = Choose({1}, {2});
    // The colour 0x80, 0x00, 0x80 appears in pdftohtml's fontspec as "#800080".
    choices.colour = QColor(0x80, 0x00, 0x80);
    qe::PrintWordLists(printer, choices, files);

    const QList<PdfText> texts = PdfTexts(pdf);
    // Nine texts: the heading, the lesson and level headers, the empty entry plus alfa and beta,
    // and the three footer lines. Each of them, headers and footer included, must carry the chosen
    // colour.
    QCOMPARE(texts.size(), 1 + 2 + 3 + 3);  // heading, headers, entries, footer
    for (const PdfText& text : texts)
        QVERIFY2(text.colour == "#800080", qPrintable(text.text + " " + text.colour));
}

QE_TEST_MAIN(PrintoutTest)
#include "tst_printout.moc"
