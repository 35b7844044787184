// The practice history: its line format, what a crash in the middle of an
// append leaves (the earlier records, never a torn one), the file's place and
// rights, and the practice per day that the chart draws.
#include "store/history.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>

using qe::HistoryRecord;

// Lets HistoryRecord ride in QTest data columns and QFETCH, which the round-trip test needs.
Q_DECLARE_METATYPE(qe::HistoryRecord)

namespace {

// Builds a record whose moves follow from its counts: with 25 turns and 4 mistakes, 21 moved up
// and 4 moved down. Only the fifth entry of pairs varies between records. The default folder is
// the one that PracticePerDay is asked about below, so records built without a folder count on the
// chart.
HistoryRecord Record(std::string time, int lesson, int turns, int mistakes, int levelFive,
                     std::string folder = "/home/pupil/lessen")
{
    HistoryRecord record;
    record.time = std::move(time);
    record.lesson = lesson;
    record.turns = turns;
    record.mistakes = mistakes;
    record.averageMs = 2500;
    record.movedUp = turns - mistakes;
    record.movedDown = mistakes;
    record.counts.pairs = {10, 4, 3, 2, levelFive};
    record.folder = std::move(folder);
    return record;
}

// Third is the line that the crash tests cut short. First and Second are the two lines that must
// come through every cut unchanged.
const HistoryRecord First = Record("2026-12-14T19:02:11+01:00", 3, 25, 4, 7);
const HistoryRecord Second = Record("2026-12-15T08:30:00+01:00", 12, 9, 0, 1);
const HistoryRecord Third = Record("2026-12-15T20:45:59+01:00", 40, 120, 31, 18);

// Two complete, newline-ended lines that every crash case starts from.
std::string Base()
{
    return qe::FormatHistoryLine(First) + qe::FormatHistoryLine(Second);
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void lineRoundTrip_data();
    void lineRoundTrip();
    void damagedLinesAreSkipped_data();
    void damagedLinesAreSkipped();
    void crashInAnAppend_data();
    void crashInAnAppend();
    void everyCutOfTheLastRecord();
    void appendMakesAPrivateFileAndRefusesALink();
    void practicePerDay_data();
    void practicePerDay();

private:
    // Shared by all test functions and removed with the test object, so each test writes under a
    // path of its own within it.
    QTemporaryDir dir_;
};

void TestHistory::lineRoundTrip_data()
{
    QTest::addColumn<HistoryRecord>("record");
    QTest::newRow("plain") << First;
    // The folder holds a tab, a backslash, a line feed, a carriage return and UTF-8. The line
    // checks below only pass if the format escapes all of these.
    HistoryRecord odd = Record("1999-01-31T23:59:59-09:30", 1, 0, 0, 0, "/tmp/a\tb\\c\nd\re ü");
    QTest::newRow("folder with tab, backslash, line breaks, UTF-8") << odd;
    HistoryRecord unreadable = Third;
    // Marks levels two and five as unreadable and zeroes a pair count, so these flags must survive
    // the round trip on their own.
    unreadable.counts.unreadable = {false, true, false, false, true};
    unreadable.counts.pairs[1] = 0;
    QTest::newRow("unreadable levels") << unreadable;
}

void TestHistory::lineRoundTrip()
{
    QFETCH(HistoryRecord, record);
    const std::string line = qe::FormatHistoryLine(record);
    // Exactly one line break, at the end, and 14 tabs, so 15 fields. Any tab or line break from
    // the folder would raise these counts.
    QVERIFY(line.ends_with('\n'));
    QCOMPARE(std::count(line.begin(), line.end(), '\n'), 1);
    QCOMPARE(std::count(line.begin(), line.end(), '\t'), 14);
    // A single complete line must give back an equal record, with nothing skipped and no torn
    // tail.
    const qe::HistoryRead read = qe::ParseHistory(line);
    QCOMPARE(read.records.size(), std::size_t{1});
    QVERIFY(read.records[0] == record);
    QCOMPARE(read.skippedLines, 0);
    QVERIFY(!read.tornTail);
}

void TestHistory::damagedLinesAreSkipped_data()
{
    QTest::addColumn<QByteArray>("line");
    std::string good = qe::FormatHistoryLine(First);
    // The line break is dropped so that edits work on the bare fields. The lambda adds it back to
    // each damaged line.
    good.pop_back();
    const auto changed = [&](std::string from, std::string to) {
        std::string line = good;
        const auto at = line.find(from);
        // Only the first match is replaced, so each pattern below is picked to hit one field of
        // First.
        line.replace(at, from.size(), to);
        return QByteArray::fromStdString(line + "\n");
    };
    // Changes First's 25 turns to 26. The line stays well formed, so only the checksum can reveal
    // the change.
    QTest::newRow("a digit changed") << changed("\t25\t", "\t26\t");
    // The checksum field starts with '#'. Putting a 0 after it changes the stored checksum but
    // leaves the fields alone.
    QTest::newRow("checksum changed") << changed("\t#", "\t#0");
    // Drops everything from the last tab on, so the checksum field is gone.
    QTest::newRow("checksum missing") << QByteArray::fromStdString(good.substr(0, good.rfind('\t')) + "\n");
    QTest::newRow("cut short, then a line break") << QByteArray::fromStdString(good.substr(0, 40) + "\n");
    QTest::newRow("NUL bytes") << QByteArray(32, '\0') + "\n";
    // Changes the field just before the time from 1 to 2, a format number that this reader does
    // not know.
    QTest::newRow("a later format") << changed("1\t2026", "2\t2026");
}

void TestHistory::damagedLinesAreSkipped()
{
    QFETCH(QByteArray, line);
    // The damaged line sits between two good ones. The reader must drop only that line, count it,
    // and read on. Because the last line ends with a line break, no torn tail is reported.
    const std::string bytes = qe::FormatHistoryLine(First) + line.toStdString() + qe::FormatHistoryLine(Second);
    const qe::HistoryRead read = qe::ParseHistory(bytes);
    QCOMPARE(read.records.size(), std::size_t{2});
    QVERIFY(read.records[0] == First);
    QVERIFY(read.records[1] == Second);
    QCOMPARE(read.skippedLines, 1);
    QVERIFY(!read.tornTail);
}

// A crash (or a full disk, or power lost) in the middle of the third append
// leaves the first two lines and some part of the third. Reading gives the
// two records; the next append lands on a line of its own after them, and
// the first two lines keep their bytes.
void TestHistory::crashInAnAppend_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<bool>("torn");
    QTest::addColumn<int>("skippedAfterAppend");
    const std::string third = qe::FormatHistoryLine(Third);
    QTest::newRow("no crash") << QByteArray() << false << 0;
    QTest::newRow("one byte") << QByteArray::fromStdString(third.substr(0, 1)) << true << 1;
    QTest::newRow("half a line") << QByteArray::fromStdString(third.substr(0, third.size() / 2)) << true << 1;
    QTest::newRow("all but the line break")
        << QByteArray::fromStdString(third.substr(0, third.size() - 1)) << true << 1;
    QTest::newRow("all but the last checksum digit and the line break")
        << QByteArray::fromStdString(third.substr(0, third.size() - 2)) << true << 1;
    QTest::newRow("zeros where the data did not reach the disk") << QByteArray(third.size(), '\0') << true << 1;
}

void TestHistory::crashInAnAppend()
{
    QFETCH(QByteArray, tail);
    QFETCH(bool, torn);
    QFETCH(int, skippedAfterAppend);
    // Each data row gets its own file, named after its tag, so rows cannot see each other's bytes.
    const QString path = dir_.filePath(QStringLiteral("crash/%1/history.tsv").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const std::string before = Base() + tail.toStdString();
    qe::test::WriteBytes(path, before);

    const qe::HistoryRead read = qe::ReadHistory(path.toStdString());
    QCOMPARE(read.records.size(), std::size_t{2});
    QVERIFY(read.records[0] == First);
    QVERIFY(read.records[1] == Second);
    // A tail with no line break counts as torn, not as a skipped line. That includes the row of
    // NUL bytes, which has no line break either.
    QCOMPARE(read.tornTail, torn);
    // A torn tail is never counted among the skipped lines.
    QCOMPARE(read.skippedLines, 0);

    const HistoryRecord next = Record("2026-12-16T10:00:00+01:00", 5, 3, 1, 2);
    // AppendHistory returns 0 on success and an errno value otherwise; ELOOP and EISDIR are
    // checked below.
    QCOMPARE(qe::AppendHistory(path.toStdString(), next), 0);
    const std::string after = qe::test::ReadBytes(path);
    // The append has to end the torn line itself, because earlier bytes may not change. That ended
    // fragment is then read as one damaged line, which is why every torn row expects one skipped
    // line.
    QCOMPARE(after.substr(0, before.size()), before);  // nothing earlier rewritten
    QVERIFY(after.ends_with('\n'));
    const qe::HistoryRead again = qe::ParseHistory(after);
    QCOMPARE(again.records.size(), std::size_t{3});
    QVERIFY(again.records[0] == First);
    QVERIFY(again.records[1] == Second);
    QVERIFY(again.records[2] == next);
    QVERIFY(!again.tornTail);
    QCOMPARE(again.skippedLines, skippedAfterAppend);
}

// Every length at which the third line can be cut: as the crash left it, and
// as the next append leaves it.
void TestHistory::everyCutOfTheLastRecord()
{
    const std::string third = qe::FormatHistoryLine(Third);
    for (std::size_t cut = 0; cut < third.size(); ++cut) {
        const qe::HistoryRead read = qe::ParseHistory(Base() + third.substr(0, cut));
        QCOMPARE(read.records.size(), std::size_t{2});
        QCOMPARE(read.tornTail, cut > 0);
        // The cut line, once the next append has ended it (see AppendHistory).
        const qe::HistoryRead later =
            qe::ParseHistory(Base() + third.substr(0, cut) + (cut ? "\t\n" : "") + qe::FormatHistoryLine(First));
        QCOMPARE(later.records.size(), std::size_t{3});
        // Every ended fragment is skipped, even when it lacked only the line break. Appending a
        // tab alters the last field, so the checksum no longer matches.
        QCOMPARE(later.skippedLines, cut > 0 ? 1 : 0);
    }
    // The uncut line is the one case that gives a third record.
    QCOMPARE(qe::ParseHistory(Base() + third).records.size(), std::size_t{3});
}

void TestHistory::appendMakesAPrivateFileAndRefusesALink()
{
    const QString folder = dir_.filePath(QStringLiteral("data/quillex-engels"));
    const std::string path = (folder + QStringLiteral("/history.tsv")).toStdString();
    // The folder does not exist yet, so the append has to create it.
    QCOMPARE(qe::AppendHistory(path, First), 0);
    QCOMPARE(qe::AppendHistory(path, Second), 0);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits. The folder must be 0700
    // and the file 0600.
    QCOMPARE(info.st_mode & 07777, 0700u);
    QCOMPARE(::stat(path.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0600u);
    QCOMPARE(qe::ReadHistory(path).records.size(), std::size_t{2});

    // A link in the history's place is not followed: its target stays as it was.
    const QString target = dir_.filePath(QStringLiteral("elsewhere"));
    qe::test::WriteBytes(target, "not ours\n");
    const QString link = folder + QStringLiteral("/linked.tsv");
    QVERIFY(QFile::link(target, link));
    // The append is refused with ELOOP and the link's target keeps its bytes.
    QCOMPARE(qe::AppendHistory(link.toStdString(), First), ELOOP);
    QCOMPARE(qe::test::ReadBytes(target), std::string("not ours\n"));

    // A history that is no file reads as an error, not as records.
    const QString notAFile = folder + QStringLiteral("/folder.tsv");
    // A folder made in the place of the history file.
    QVERIFY(QDir().mkpath(notAFile));
    QVERIFY(qe::ReadHistory(notAFile.toStdString()).error != 0);
    QCOMPARE(qe::AppendHistory(notAFile.toStdString(), First), EISDIR);
    // A history file that does not exist yet reads with error 0, as an empty history, unlike the
    // folder above.
    QCOMPARE(qe::ReadHistory(dir_.filePath(QStringLiteral("missing.tsv")).toStdString()).error, 0);
}

void TestHistory::practicePerDay_data()
{
    QTest::addColumn<QList<HistoryRecord>>("records");
    QTest::addColumn<QString>("lastDay");
    QTest::addColumn<int>("days");
    // "day turns mistakes levelFive" per day, oldest first.
    QTest::addColumn<QStringList>("expected");

    const std::string here = "/home/pupil/lessen";
    // One entry for each day of the window, ending at lastDay. A level-five count of -1 means that
    // no run is known up to that day.
    QTest::newRow("nothing yet") << QList<HistoryRecord>{} << "2026-12-15" << 3
                                 << QStringList{"2026-12-13 0 0 -1", "2026-12-14 0 0 -1", "2026-12-15 0 0 -1"};
    // Dec 13: 10+4 turns and 2+1 mistakes; lesson 1's 5 plus lesson 2's 3 gives 8. Dec 14 has no
    // runs, so it keeps 8. Dec 15: lesson 1 now has 9, lesson 2 still 3, so 12.
    QTest::newRow("runs add up per day, level 5 per lesson carried on")
        << QList<HistoryRecord>{Record("2026-12-13T09:00:00+01:00", 1, 10, 2, 5),
                                Record("2026-12-13T10:00:00+01:00", 2, 4, 1, 3),
                                Record("2026-12-15T21:00:00+01:00", 1, 6, 0, 9)}
        << "2026-12-15" << 3 << QStringList{"2026-12-13 14 3 8", "2026-12-14 0 0 8", "2026-12-15 6 0 12"};
    // The November run falls before the two-day window, so its turns are left out. Its lesson-7
    // count of 20 still carries on, and Dec 15 adds lesson 8's 1 to give 21.
    QTest::newRow("older runs give level 5 only")
        << QList<HistoryRecord>{Record("2026-11-01T09:00:00+01:00", 7, 50, 5, 20),
                                Record("2026-12-15T09:00:00+01:00", 8, 2, 2, 1)}
        << "2026-12-15" << 2 << QStringList{"2026-12-14 0 0 20", "2026-12-15 2 2 21"};
    // Only records whose folder equals the one passed in count, so the stick's 10 turns are
    // ignored.
    QTest::newRow("another folder's runs are left out")
        << QList<HistoryRecord>{Record("2026-12-15T09:00:00+01:00", 1, 10, 2, 5, "/media/stick/lessen"),
                                Record("2026-12-15T10:00:00+01:00", 1, 3, 0, 1)}
        << "2026-12-15" << 1 << QStringList{"2026-12-15 3 0 1"};
    // 2028 is a leap year, so the window is Feb 28, Feb 29 and Mar 1. The Mar 1 run replaces
    // lesson 1's count with 2 rather than adding to it, and Feb 28 has no run yet, hence -1.
    QTest::newRow("across the end of a month and a leap day")
        << QList<HistoryRecord>{Record("2028-02-29T12:00:00+01:00", 1, 1, 0, 1),
                                Record("2028-03-01T00:00:00+01:00", 1, 2, 1, 2)}
        << "2028-03-01" << 3 << QStringList{"2028-02-28 0 0 -1", "2028-02-29 1 0 1", "2028-03-01 2 1 2"};
}

void TestHistory::practicePerDay()
{
    QFETCH(QList<HistoryRecord>, records);
    QFETCH(QString, lastDay);
    QFETCH(int, days);
    QFETCH(QStringList, expected);
    const auto perDay = qe::PracticePerDay(std::vector<HistoryRecord>(records.begin(), records.end()),
                                           "/home/pupil/lessen", lastDay.toStdString(), days);
    QStringList found;
    // Each day becomes a string so that a failing comparison shows the whole row.
    for (const auto& day : perDay)
        found << QStringLiteral("%1 %2 %3 %4")
                     .arg(QString::fromStdString(day.day))
                     .arg(day.turns)
                     .arg(day.mistakes)
                     .arg(day.levelFive);
    QCOMPARE(found, expected);
}

// The moc include below is needed because a Q_OBJECT class is declared in this .cpp file.
QE_TEST_MAIN(TestHistory)
#include "tst_history.moc"
