// The main window's print handler, its lesson drop-down and status bar in any
// desktop font, and the keyboard coming back to it when a window closes.
#include "platform/keyboardreturn.h"
#include "tests/support/testsupport.h"
#include "ui/engels/engels.h"
#include "ui/greetz/greetz.h"
#include "ui/print/print.h"
#include "ui/print/printfontdialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// A window over a folder, shown and active as the user sees it.
struct Window {
    explicit Window(const QString& folder) : w(std::make_unique<TQuillexEn>(folder))
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    std::unique_ptr<TQuillexEn> w;
};

}  // namespace

class TestWindowDetails : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cancellingThePrintDialogPrintsNothing();
    void lessonListDropsDownEightRows();
    void statusPanelsShowTheirTextsWhole_data();
    void statusPanelsShowTheirTextsWhole();
    void keyboardComesBackAfterAWindowCloses();
};

void TestWindowDetails::initTestCase()
{
    // No spooler of the machine's: the print dialog finds none.
    static QTemporaryDir noSpooler;
    qputenv("CUPS_SERVER", (noSpooler.path() + "/no-print-spooler").toLocal8Bit());
}

// bPrintClick: OK in the print options window, then the print dialog on the
// printer of the run, titled with the program's name; its Cancel prints nothing.
void TestWindowDetails::cancellingThePrintDialogPrintsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qe::test::WriteBytes(dir.filePath("1-1.enn"), "one/een\r\n");
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    TPrintSettings settings([&w] { return w.fontDialog(); });
    TGreetings greetings;
    w.SetCompanions(&settings, &greetings);
    const QString pdf = dir.filePath("cancelled.pdf");

    bool ran = false;
    QTimer::singleShot(0, &settings, [&] {
        QCOMPARE(QApplication::activeModalWidget(), &settings);
        QTimer::singleShot(0, &w, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            ran = true;
            QCOMPARE(dialog->objectName(), QStringLiteral("pdPrintDialog"));
            QCOMPARE(dialog->printer()->docName(), QStringLiteral("Zandoro Quillex Engels"));
            // Were the job to go ahead, it would land here.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->reject();
        });
        settings.accept();
    });
    w.bPrintClick();
    QVERIFY(ran);
    QVERIFY(!QFile::exists(pdf));
}

// The lesson list drops down below the box with eight rows of 13 pixels.
void TestWindowDetails::lessonListDropsDownEightRows()
{
    QTemporaryDir dir;
    Window window(dir.path());
    QComboBox* icLes = window.w->icLes;
    icLes->setFocus();
    icLes->showPopup();
    QAbstractItemView* list = icLes->view();
    QTRY_VERIFY(list->isVisible());
    for (int row : {0, 7, 39})
        QCOMPARE(list->visualRect(list->model()->index(row, 0)).height(), 13);
    const int height = list->viewport()->height();
    QVERIFY2(height >= 8 * 13 && height < 9 * 13, qPrintable(QString::number(height)));
    QVERIFY(list->window()->geometry().top() >= icLes->mapToGlobal(QPoint(0, 0)).y());
    icLes->hidePopup();
}

// Whatever the desktop's font size, the panels show the longest verdict and
// the longest notices whole.
void TestWindowDetails::statusPanelsShowTheirTextsWhole_data()
{
    QTest::addColumn<int>("points");
    for (int points : {8, 10, 11, 12, 14, 16})
        QTest::addRow("desktop font %d pt", points) << points;
}

void TestWindowDetails::statusPanelsShowTheirTextsWhole()
{
    QFETCH(int, points);

    const QFont desktop = QApplication::font();
    QFont large = desktop;
    large.setPointSize(points);
    QApplication::setFont(large);
    QTemporaryDir dir;
    Window window(dir.path());
    QApplication::setFont(desktop);
    TQuillexEn& w = *window.w;

    const std::pair<int, QStringList> texts[] = {
        {0, {"Woord GOED!", "Woord FOUT!", "Lege invoer!", "gjpqy,"}},
        {1, {"Je antwoord is niet beoordeeld: eerst wordt de vorige beurt afgemaakt.",
             "Het laatste woord is geweest, de les wordt heropend!",
             "Het teken \u20AC kan niet in een les bewaard worden; pas het woord aan."}},
    };
    for (const auto& [index, panelTexts] : texts) {
        QLabel* panel = w.StatusPanels[static_cast<std::size_t>(index)];
        for (const QString& text : panelTexts) {
            panel->setText(text);
            const QSize needed = panel->sizeHint();
            QVERIFY2(panel->width() >= needed.width() && panel->height() >= needed.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 for %4x%5").arg(text)
                                    .arg(panel->width()).arg(panel->height())
                                    .arg(needed.width()).arg(needed.height())));
            QVERIFY(w.Statusbar->geometry().contains(
                panel->geometry().translated(w.Statusbar->geometry().topLeft())));
        }
    }
    QCOMPARE(w.StatusPanels[0]->width(), 100);
    QCOMPARE(w.Statusbar->geometry(), QRect(0, 374, 568, 19));
}

// A window of the program that closes hands the keyboard back to the one
// below it, even when no window manager does.
void TestWindowDetails::keyboardComesBackAfterAWindowCloses()
{
    QTemporaryDir dir;
    Window window(dir.path());
    TQuillexEn& w = *window.w;
    qe::ReturnKeyboardOnClose(&w);
    TGreetings greetings;
    TPrintSettings settings([&w] { return w.fontDialog(); });

    // Print options with the font dialog over them: closing the font dialog
    // gives the keyboard to the print options, closing those to the window.
    bool ran = false;
    QTimer::singleShot(0, &settings, [&] {
        settings.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        QTimer::singleShot(0, &settings, [&] {
            QCOMPARE(QApplication::activeModalWidget(), w.fontDialog());
            w.fontDialog()->reject();
        });
        settings.bFontClick();
        QTRY_VERIFY(settings.isActiveWindow());
        ran = true;
        settings.reject();
    });
    settings.exec();
    QVERIFY(ran);
    QTRY_VERIFY(w.isActiveWindow());

    // The credits, and a window closed without its own event loop.
    QTimer::singleShot(0, &greetings, [&] { greetings.close(); });
    greetings.exec();
    QTRY_VERIFY(w.isActiveWindow());
    settings.show();
    settings.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&settings));
    settings.hide();
    QTRY_VERIFY(w.isActiveWindow());
}

QE_TEST_MAIN(TestWindowDetails)
#include "tst_windowdetails.moc"
