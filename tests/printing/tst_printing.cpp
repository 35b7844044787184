// Printing, the printing state of a run: the print module loaded on the
// first printout, a clear message when it cannot be, and the printer of the
// run kept from one printout to the next.
#include "platform/failureguard.h"
#include "printing/printer.h"
#include "store/failure.h"
#include "store/lessonfiles.h"
#include "tests/support/testsupport.h"
#include "ui/engels/engels.h"
#include "ui/greetz/greetz.h"
#include "ui/print/print.h"
#include "ui/print/printing.h"
#include "ui/windowtexts.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using qe::Printing;
using qe::TPrintSettings;

namespace {

// The start of the message a pupil reads when the module cannot be loaded.
QString MissingModuleText()
{
    return QString(qe::PrintModuleMissing).section(QStringLiteral(" (%1)"), 0, 0);
}

QStringList shownFailures;
void RecordFailure(const QString& text)
{
    shownFailures << text;
}

// Closes whatever modal window is open on the next turn of the event loop
// and tells whether there was one: a test that expects none stops instead of
// hanging.
struct ModalWatch {
    bool opened = false;
    void Arm(QObject* context)
    {
        QTimer::singleShot(0, context, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            }
        });
    }
};

QString PdfText(const QString& pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void moduleThatCannotBeLoadedIsNamedInDutch_data();
    void moduleThatCannotBeLoadedIsNamedInDutch();
    void printButtonWithoutModuleShowsTheMessage();
    void printerOfTheRunIsKept();

private:
    QTemporaryDir dir_;
    QString startFolder_;
};

void TestPrinting::initTestCase()
{
    QVERIFY(dir_.isValid());
    startFolder_ = QDir::currentPath();
    // No spooler of the machine's: the print dialog offers only a file.
    qputenv("CUPS_SERVER", (dir_.path() + "/no-print-spooler").toLocal8Bit());
    qe::test::WriteBytes(dir_.filePath("1-1.enn"), "one/een\r\n");
    qe::test::WriteBytes(dir_.filePath("1-2.enn"), "two/twee\r\n");
}

void TestPrinting::moduleThatCannotBeLoadedIsNamedInDutch_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    const QString garbage = dir_.filePath("garbage/" + QLatin1String(qe::PrinterModuleFileName));
    QVERIFY(QDir().mkpath(QFileInfo(garbage).path()));
    qe::test::WriteBytes(garbage, "not a shared object\n");

    QTest::newRow("missing") << dir_.filePath("none/quillex-engels-print.so") << "not found";
    QTest::newRow("not a library") << garbage << "garbage";
    QTest::newRow("no entry of this build") << QStringLiteral(QE_NOT_A_PRINT_MODULE)
                                            << QString(qe::PrinterModuleEntry);
    // The real module in the current folder (see below), named without a
    // folder: no search through the working directory or a library path.
    QTest::newRow("a name without a folder") << QString(qe::PrinterModuleFileName) << "not found";
}

// The pupil is told in Dutch, with the system's reason after it, and no
// window of printing opens.
void TestPrinting::moduleThatCannotBeLoadedIsNamedInDutch()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);

    // Each row runs in the real module's folder.
    QVERIFY(QDir::setCurrent(QFileInfo(QStringLiteral(QE_PRINT_MODULE)).path()));
    QVERIFY(QFile::exists(qe::PrinterModuleFileName));
    QWidget window;
    Printing printing(window, {file});
    TPrintSettings settings([&printing] { return printing.FontDialog(); });
    printing.UseSettings(&settings);
    qe::LessonFiles files(dir_.path().toStdString());
    ModalWatch watch;
    watch.Arm(&window);
    try {
        printing.Print(files);
        QFAIL("printed without a module");
    } catch (const qe::Failure& failure) {
        const QString text = QString::fromUtf8(failure.what());
        QVERIFY2(text.startsWith(MissingModuleText()), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
    }
    QCoreApplication::processEvents();
    QVERIFY(!watch.opened);
    QVERIFY(QDir::setCurrent(startFolder_));
}

// The same through the main window's button: a message box, no crash, and
// the window goes on (this test program has no module beside it).
void TestPrinting::printButtonWithoutModuleShowsTheMessage()
{
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/" + qe::PrinterModuleFileName));
    qe::SetFailureObserver(RecordFailure);
    shownFailures.clear();
    qe::TQuillexEn w(dir_.path());
    TPrintSettings settings([&w] { return w.fontDialog(); });
    qe::TGreetings greetings;
    w.SetCompanions(&settings, &greetings);
    ModalWatch watch;
    watch.Arm(&w);
    w.bPrintClick();
    QCoreApplication::processEvents();
    qe::SetFailureObserver(nullptr);
    QVERIFY(!watch.opened);
    QCOMPARE(shownFailures.size(), 1);
    QVERIFY2(shownFailures[0].startsWith(MissingModuleText()), qPrintable(shownFailures[0]));
    QVERIFY(w.isEnabled());
}

// Through the module: the options, then the print dialog on the printer of
// the run, titled with the program's name, to a PDF file. The next printout
// opens the dialog on the same printer with the same output file.
void TestPrinting::printerOfTheRunIsKept()
{
    QWidget window;
    Printing printing(window, {QStringLiteral(QE_PRINT_MODULE)});
    qe::LessonFiles files(dir_.path().toStdString());
    const QString pdf = dir_.filePath("lists.pdf");

    QPrinter* first = nullptr;
    QTimer::singleShot(0, &window, [&] {
        auto* settings = qobject_cast<TPrintSettings*>(QApplication::activeModalWidget());
        QVERIFY(settings != nullptr);
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->objectName(), QStringLiteral("pdPrintDialog"));
            QCOMPARE(dialog->printer()->docName(), QStringLiteral("Zandoro Quillex Engels"));
            first = dialog->printer();
            auto* output = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            QVERIFY(output != nullptr);
            output->setText(pdf);
            dialog->accept();
        });
        settings->accept();  // lesson 1, every level: the defaults
    });
    printing.Print(files);
    QVERIFY(first != nullptr);
    QTRY_VERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains("one = een") && text.contains("two = twee"), qPrintable(text));

    bool again = false;
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            again = true;
            QCOMPARE(dialog->printer(), first);
            QCOMPARE(dialog->printer()->outputFileName(), pdf);
            dialog->reject();
        });
        auto* settings = qobject_cast<TPrintSettings*>(QApplication::activeModalWidget());
        QVERIFY(settings != nullptr);
        settings->accept();
    });
    QVERIFY(QFile::remove(pdf));
    printing.Print(files);
    QVERIFY(again);
    QVERIFY(!QFile::exists(pdf));
}

QE_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
