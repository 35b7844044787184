// The progress window on a small lesson folder: a row per lesson as a screen
// reader reads it (empty and unreadable levels included), the lesson in the
// drill from its lists in memory without reading its files, live updates
// that read nothing, Enter and a click choosing a lesson, the totals, the
// chart from the practice history, and bars painted in the level colours
// with readable numbers in light and dark palettes.
#include "store/fileops.h"
#include "store/history.h"
#include "store/lessonfiles.h"
#include "tests/fakes/faultyfileops.h"
#include "tests/support/controls.h"
#include "tests/support/testsupport.h"
#include "ui/engels/accessibility.h"
#include "ui/progress/lessonbar.h"
#include "ui/progress/lessonlist.h"
#include "ui/progress/practicechart.h"
#include "ui/progress/progresswindow.h"
#include "ui/windowtexts.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// The files the store read, by name.
QStringList Reads(const qe::test::FaultyFileOps& ops)
{
    QStringList reads;
    for (const std::string& name : ops.Names(qe::test::Call::Read))
        reads << QString::fromStdString(name);
    return reads;
}

qe::LessonCounts Counts(std::array<int, qe::LevelCount> pairs)
{
    qe::LessonCounts counts;
    counts.pairs = pairs;
    return counts;
}

QString RowText(const qe::ProgressWindow& window, int lessonIndex)
{
    return window.model()->index(lessonIndex).data(Qt::AccessibleTextRole).toString();
}

}  // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsSayTheirCounts();
    void lessonInTheDrillComesFromMemory();
    void enterAndClickChooseALesson();
    void chartFromTheHistoryAndTheRun();
    void barsPaintedInLevelColours_data();
    void barsPaintedInLevelColours();
    void numbersReadableOnEveryLevelColour();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<qe::test::FaultyFileOps> ops_;
    std::unique_ptr<qe::LessonFiles> files_;
    std::unique_ptr<qe::ProgressWindow> window_;
    std::string folder_;
    std::string history_;
};

void ProgressWindowTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const QDir lessons(dir_->path());
    QVERIFY(lessons.mkdir(QStringLiteral("lessen")));
    const QString folder = dir_->filePath(QStringLiteral("lessen"));
    const auto put = [&](const char* name, const std::string& bytes) {
        qe::test::WriteBytes(folder + QLatin1Char('/') + QLatin1String(name), bytes);
    };
    put("1-1.enn", "on disk/not in memory\r\n");  // the drill holds lesson 1
    put("2-1.enn", "a/1\r\nb/2\r\n\r\nc/3\r\n");
    put("2-2.enn", "d/4\r\n");
    put("2-5.enn", "e/5\r\n");
    put("3-1.enn", "f/6\r\n");
    QVERIFY(QDir(folder).mkdir(QStringLiteral("3-2.enn")));  // unreadable
    put("5-5.enn", "g/7\r\nh/8\r\n");
    folder_ = folder.toStdString();
    history_ = dir_->filePath(QStringLiteral("data/quillex-engels/history.tsv")).toStdString();

    ops_ = std::make_unique<qe::test::FaultyFileOps>();
    files_ = std::make_unique<qe::LessonFiles>(folder_, ops_.get());
    window_ = std::make_unique<qe::ProgressWindow>(*files_, history_, folder_);
    window_->SetToday([] { return std::string("2026-12-15"); });
}

void ProgressWindowTest::cleanup()
{
    window_.reset();
    files_.reset();
    ops_.reset();
    dir_.reset();
}

void ProgressWindowTest::rowsSayTheirCounts()
{
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(0), Counts({2, 0, 1, 0, 0}), qe::RunTally{});
    window_->show();
    QCOMPARE(RowText(*window_, 0),
             QStringLiteral("Les 1: 3 woorden; level 1: 2, level 2: 0, level 3: 1, level 4: 0, level 5: 0") +
                 QString(qe::ProgressRowCurrent));
    QCOMPARE(RowText(*window_, 1),
             QStringLiteral("Les 2: 5 woorden; level 1: 3, level 2: 1, level 3: 0, level 4: 0, level 5: 1"));
    QCOMPARE(RowText(*window_, 2), QStringLiteral("Les 3: 1 woord; level 1: 1, level 2: bestand onleesbaar, "
                                                  "level 3: 0, level 4: 0, level 5: 0"));
    QCOMPARE(RowText(*window_, 3), QStringLiteral("Les 4: leeg, nog geen woorden"));
    QCOMPARE(RowText(*window_, 39), QStringLiteral("Les 40: leeg, nog geen woorden"));
    // Why a level is unreadable is in the row's description and tooltip.
    const QModelIndex three = window_->model()->index(2);
    QVERIFY(three.data(Qt::AccessibleDescriptionRole).toString().contains(QLatin1String("3-2.enn")));
    QVERIFY(three.data(Qt::ToolTipRole).toString().contains(QLatin1String("3-2.enn")));
    QVERIFY(window_->model()->index(3).data(Qt::ToolTipRole).toString().contains(QLatin1String("leeg")));

    // Totals: 3 + 5 + 1 + 2 pairs, 3 of them in level 5.
    QCOMPARE(window_->totals()->counts().pairs, (std::array<int, 5>{6, 1, 1, 0, 3}));
    // Told in words right below the totals bar.
    QLabel* totalsText = qe::test::Below<QLabel>(window_->totals());
    QVERIFY(totalsText);
    const QString totals = totalsText->text();
    QVERIFY2(totals.startsWith(QLatin1String("Alle lessen: 11 woorden, waarvan 27% in level 5")), qPrintable(totals));
    QVERIFY2(totals.endsWith(QString(qe::ProgressTotalsUnreadable)), qPrintable(totals));

    // Nothing was written: the folder holds what it held.
    QCOMPARE(QDir(QString::fromStdString(folder_)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"1-1.enn", "2-1.enn", "2-2.enn", "2-5.enn", "3-1.enn", "3-2.enn", "5-5.enn"}));
}

void ProgressWindowTest::lessonInTheDrillComesFromMemory()
{
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(0), Counts({1, 0, 0, 0, 0}), qe::RunTally{});
    window_->show();
    QVERIFY(!Reads(*ops_).isEmpty());
    QVERIFY2(!Reads(*ops_).contains(QLatin1String("1-1.enn")), qPrintable(Reads(*ops_).join(' ')));

    // An answer moves a word up: its bar follows without reading a file.
    ops_->calls.clear();
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(0), Counts({0, 1, 0, 0, 0}),
                                qe::RunTally{qe::Lesson::FromIndex(0), 1});
    QVERIFY(RowText(*window_, 0).startsWith(QLatin1String("Les 1: 1 woord; level 1: 0, level 2: 1,")));
    QCOMPARE(window_->totals()->counts().pairs[1], 2);
    // Another lesson in the drill: its row comes from memory, the old one
    // keeps what it last showed, the frame moves.
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(4), Counts({0, 0, 0, 0, 3}),
                                qe::RunTally{qe::Lesson::FromIndex(4)});
    QVERIFY(!window_->model()->index(0).data(qe::LessonListModel::CurrentRole).toBool());
    QVERIFY(window_->model()->index(4).data(qe::LessonListModel::CurrentRole).toBool());
    QVERIFY(RowText(*window_, 0).startsWith(QLatin1String("Les 1: 1 woord;")));
    QVERIFY(RowText(*window_, 4).startsWith(QLatin1String("Les 5: 3 woorden;")));
    QCOMPARE(Reads(*ops_), QStringList());
}

void ProgressWindowTest::enterAndClickChooseALesson()
{
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(0), Counts({1, 0, 0, 0, 0}), qe::RunTally{});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QSignalSpy chosen(window_.get(), &qe::ProgressWindow::LessonChosen);
    QListView* list = window_->lessons();
    QCOMPARE(list->currentIndex().row(), 0);  // opens on the lesson in the drill
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<qe::Lesson>().Index(), 2);
    QVERIFY(window_->isVisible());  // Enter is the list's, not a default button's

    const QRect row = list->visualRect(window_->model()->index(5));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(chosen.count() >= 2);
    QCOMPARE(chosen.last().at(0).value<qe::Lesson>().Index(), 5);
}

void ProgressWindowTest::chartFromTheHistoryAndTheRun()
{
    qe::HistoryRecord record;
    record.time = "2026-12-14T10:00:00+01:00";
    record.lesson = 2;
    record.turns = 12;
    record.mistakes = 3;
    record.counts = Counts({3, 1, 0, 0, 1});
    record.folder = folder_;
    QCOMPARE(qe::AppendHistory(history_, record), 0);
    record.folder = "/somewhere/else";
    record.turns = 100;
    QCOMPARE(qe::AppendHistory(history_, record), 0);

    window_->ShowLessonInMemory(qe::Lesson::FromIndex(0), Counts({1, 0, 0, 0, 4}),
                                qe::RunTally{qe::Lesson::FromIndex(0), 5, 2});
    window_->show();
    const auto& days = window_->chart()->days();
    QCOMPARE(days.size(), std::size_t(qe::ChartDays));
    QCOMPARE(days.back().day, std::string("2026-12-15"));
    QCOMPARE(days[days.size() - 2].turns, 12);   // yesterday, this folder only
    QCOMPARE(days[days.size() - 2].levelFive, 1);
    QCOMPARE(days.back().turns, 5);              // the run so far
    QCOMPARE(days.back().mistakes, 2);
    QCOMPARE(days.back().levelFive, 5);          // lesson 2's 1 and lesson 1's 4
    QCOMPARE(window_->chart()->accessibleDescription(),
             QStringLiteral("De laatste 14 dagen: 17 antwoorden, 5 fouten. Vandaag: 5 antwoorden, 2 fouten. "
                            "Woorden in level 5: 5."));

    // The run ends and is written: counted once, not twice.
    record = qe::RecordOfRun(qe::RunTally{qe::Lesson::FromIndex(0), 5, 2}, Counts({1, 0, 0, 0, 4}), folder_,
                             "2026-12-15T11:00:00+01:00");
    window_->AddRun(record);
    QCOMPARE(window_->chart()->days().back().turns, 5);
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(1), Counts({3, 1, 0, 0, 1}),
                                qe::RunTally{qe::Lesson::FromIndex(1), 1, 0});
    QCOMPARE(window_->chart()->days().back().turns, 6);
    QVERIFY(!window_->chart()->grab().isNull());
}

void ProgressWindowTest::barsPaintedInLevelColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

// Lesson 2 is mostly level 1: the middle of its bar has level 1's colour;
// lesson 5 is all level 5; lesson 4 is empty: no level colour at all.
void ProgressWindowTest::barsPaintedInLevelColours()
{
    QFETCH(bool, dark);
    if (dark) {
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        window_->setPalette(palette);
    }
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(0), Counts({1, 0, 0, 0, 0}), qe::RunTally{});
    window_->resize(640, 720);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QListView* list = window_->lessons();
    const QImage image = list->viewport()->grab().toImage();
    const auto middle = [&](int lessonIndex) {
        const QRect row = list->visualRect(window_->model()->index(lessonIndex));
        // Left of the centre: clear of the number painted in the middle.
        return QColor(image.pixel(row.center().x() - 60, row.center().y()));
    };
    QCOMPARE(middle(1), qe::LevelColour(0));
    QCOMPARE(middle(4), qe::LevelColour(4));
    for (int level = 0; level < qe::LevelCount; ++level)
        QVERIFY(middle(3) != qe::LevelColour(level));
    // The lesson in the drill moves all its words to level 5: repainted so.
    window_->ShowLessonInMemory(qe::Lesson::FromIndex(0), Counts({0, 0, 0, 0, 1}), qe::RunTally{});
    QCOMPARE(QColor(list->viewport()->grab().toImage().pixel(
                 list->visualRect(window_->model()->index(0)).center() - QPoint(60, 0))),
             qe::LevelColour(4));
}

void ProgressWindowTest::numbersReadableOnEveryLevelColour()
{
    for (int level = 0; level < qe::LevelCount; ++level) {
        const QColor colour = qe::LevelColour(level);
        const double ratio = qe::ContrastRatio(qe::TextColourOn(colour), colour);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("level %1: %2:1").arg(level + 1).arg(ratio)));
    }
}

QE_TEST_MAIN(ProgressWindowTest)
#include "tst_progresswindow.moc"
