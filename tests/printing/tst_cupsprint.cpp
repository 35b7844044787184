// Printing a lesson through a real CUPS queue: the job must reach the printer
// with the program's title and the printout's text. scripts/cups-setup.sh
// starts the tests' own spooler with a PDF printer queue and prints the
// settings: CUPS_SERVER, QE_CUPS_QUEUE (default QuillexPDF) and
// QE_CUPS_PDF_DIR, where each job lands as job-<id>-<title>.pdf. Without
// QE_CUPS_PDF_DIR the test skips: it never prints on the system's own spooler.
#include "printing/printerjob.h"
#include "store/lessonfiles.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

QString Env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

struct Result {
    bool ran = false;
    int exitCode = -1;
    QString out;
};

Result Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    result.ran = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

QSet<QString> PdfsIn(const QDir& dir)
{
    const QStringList names = dir.entryList({"*.pdf"}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

}  // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT
private slots:
    void printsThroughTheQueue();
};

void CupsPrintTest::printsThroughTheQueue()
{
    const QString queue = Env("QE_CUPS_QUEUE", QStringLiteral("QuillexPDF"));
    if (qEnvironmentVariableIsEmpty("QE_CUPS_PDF_DIR"))
        QSKIP("no print spooler of the tests' own (QE_CUPS_PDF_DIR): start one with scripts/cups-setup.sh");
    const QDir pdfDir(qEnvironmentVariable("QE_CUPS_PDF_DIR"));

    const Result lpstat = Run(QStringLiteral("lpstat"), {"-p", queue});
    if (!lpstat.ran || lpstat.exitCode != 0)
        QSKIP(qPrintable(QStringLiteral("CUPS queue \"%1\" not found (lpstat -p failed): "
                                        "start the spooler with scripts/cups-setup.sh")
                             .arg(queue)));
    QVERIFY2(pdfDir.exists(), qPrintable(pdfDir.path() + " does not exist"));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    qe::test::WriteBytes(folder.filePath("7-2.enn"), "zon/sun\r\nmaan/moon\r\nSter/star\r\n");
    qe::LessonFiles files(folder.path().toStdString());

    // A name of this run only, to tell our job from any other in the folder;
    // digits only, as letter pairs such as "ff" come back from the PDF as
    // one ligature.
    const QString name = QStringLiteral("Test %1").arg(QRandomGenerator::global()->bounded(10000000, 100000000));
    qe::PrintChoices choices;
    choices.name = name;
    choices.lessons[6] = true;
    choices.levels[1] = true;
    choices.logo = QImage(463, 102, QImage::Format_Mono);
    choices.logo.fill(1);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    QVERIFY2(printer.isValid(), qPrintable(queue));
    const QSet<QString> before = PdfsIn(pdfDir);
    choices.font = QFont(QStringLiteral("DejaVu Sans"));
    choices.font.setPointSize(10);
    qe::PrintWordLists(printer, choices, files);

    // The printer receives the job a moment later; find the one with our name.
    QString found;
    QString text;
    QElapsedTimer waited;
    waited.start();
    while (found.isEmpty() && waited.elapsed() < 30000) {
        QTest::qWait(250);
        for (const QString& pdf : PdfsIn(pdfDir) - before) {
            const Result extracted = Run("pdftotext", {"-layout", "-enc", "UTF-8", pdfDir.filePath(pdf), "-"});
            if (extracted.ran && extracted.exitCode == 0 && extracted.out.contains(name)) {
                found = pdfDir.filePath(pdf);
                text = extracted.out;
            }
        }
    }
    QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("no PDF with \"%1\" in %2 after 30 s")
                                              .arg(name, pdfDir.path())));

    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    QCOMPARE(lines.mid(0, 6), (QStringList{"Quillex Engels overzicht - " + name, "****** Les 7 ******",
                                           "--- Level 2 ---", "maan = moon", "Ster = star",
                                           "zon = sun"}));
    QVERIFY(lines.contains("Download gratis \"Zandoro Quillex Engels\"."));

    const Result info = Run("pdfinfo", {found});
    QVERIFY(info.ran && info.exitCode == 0);
    const QString title = QRegularExpression("^Title:\\s*(.*)$", QRegularExpression::MultilineOption)
                              .match(info.out).captured(1).trimmed();
    QCOMPARE(title, QStringLiteral("Zandoro Quillex Engels"));
    // The spooler knew the job by the program's title too.
    QVERIFY2(QFileInfo(found).fileName().endsWith(QStringLiteral("-Zandoro_Quillex_Engels.pdf")), qPrintable(found));
    QCOMPARE(QRegularExpression("^Pages:\\s*(\\d+)", QRegularExpression::MultilineOption)
                 .match(info.out).captured(1), QStringLiteral("1"));
    QFile::remove(found);  // kept only when a check failed, to look at
}

QE_TEST_MAIN(CupsPrintTest)
#include "tst_cupsprint.moc"
