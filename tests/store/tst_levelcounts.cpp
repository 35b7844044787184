// The pairs per level of a lesson, as the progress window draws them: the
// pure count over lists and file records, and the same over lesson folders
// whose files cannot all be read.
#include "store/levelcounts.h"
#include "store/lessonfiles.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

using qe::LessonCounts;
using qe::LevelOnDisk;

// Lets these types be QTest columns.
Q_DECLARE_METATYPE(qe::LessonLists)
Q_DECLARE_METATYPE(qe::LessonOnDisk)
Q_DECLARE_METATYPE(qe::LessonCounts)

namespace {

using State = LevelOnDisk::State;

// Sets only each level's state, in level order; everything else keeps its default.
qe::LessonOnDisk Disk(std::array<State, qe::LevelCount> states)
{
    qe::LessonOnDisk disk;
    for (std::size_t i = 0; i < states.size(); ++i)
        disk[i].state = states[i];
    return disk;
}

// The unreadable flags default to all false.
LessonCounts Counts(std::array<int, qe::LevelCount> pairs, std::array<bool, qe::LevelCount> unreadable = {})
{
    LessonCounts counts;
    counts.pairs = pairs;
    counts.unreadable = unreadable;
    return counts;
}

// One-letter aliases keep each row on one line.
constexpr auto R = State::Read;
constexpr auto M = State::Missing;
constexpr auto P = State::Protected;

}  // namespace

class TestLevelCounts : public QObject {
    Q_OBJECT

private slots:
    void countsOfLists_data();
    void countsOfLists();
    void countsOfAFolder_data();
    void countsOfAFolder();
    void totals();
};

void TestLevelCounts::countsOfLists_data()
{
    QTest::addColumn<qe::LessonLists>("levels");
    QTest::addColumn<qe::LessonOnDisk>("disk");
    QTest::addColumn<LessonCounts>("expected");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("empty");

    // Missing files and empty files both give zero pairs with Empty() true.
    QTest::newRow("no files at all") << qe::LessonLists{} << Disk({M, M, M, M, M}) << Counts({0, 0, 0, 0, 0}) << 0
                                     << true;
    QTest::newRow("empty files") << qe::LessonLists{} << Disk({R, R, R, R, R}) << Counts({0, 0, 0, 0, 0}) << 0 << true;
    // Level 4 is missing with an empty list. The total is 3+1+2+0+1 = 7.
    QTest::newRow("pairs in every level")
        << qe::LessonLists{{{"a/1", "b/2", "c/3"}, {"d/4"}, {"e/5", "f/6"}, {}, {"g/7"}}} << Disk({R, R, R, M, R})
        << Counts({3, 1, 2, 0, 1}) << 7 << false;
    // Empty lines and lines of only spaces or a tab are not counted, so level 1 gives 1.
    QTest::newRow("blank lines are no pairs")
        << qe::LessonLists{{{"", "a/1", " \t", ""}, {"   "}, {}, {}, {}}} << Disk({R, R, M, M, M})
        << Counts({1, 0, 0, 0, 0}) << 1 << false;
    QTest::newRow("a line without a slash is a pair")
        << qe::LessonLists{{{"lopen"}, {}, {}, {}, {}}} << Disk({R, M, M, M, M}) << Counts({1, 0, 0, 0, 0}) << 1
        << false;
    // A protected level is flagged unreadable even though nothing of it is in memory.
    QTest::newRow("protected level, nothing in memory")
        << qe::LessonLists{{{"a/1"}, {}, {}, {}, {}}} << Disk({R, M, P, M, M})
        << Counts({1, 0, 0, 0, 0}, {false, false, true, false, false}) << 1 << false;
    // What is in memory for a protected level is still counted: 2 pairs, flagged unreadable.
    QTest::newRow("protected level holding what the drill moved there")
        << qe::LessonLists{{{}, {"b/2", "c/3"}, {}, {}, {}}} << Disk({R, P, M, M, M})
        << Counts({0, 2, 0, 0, 0}, {false, true, false, false, false}) << 2 << false;
    // Total 0, yet Empty() is false, because an unreadable level may hold pairs.
    QTest::newRow("only unreadable files: not empty")
        << qe::LessonLists{} << Disk({P, P, M, M, P}) << Counts({0, 0, 0, 0, 0}, {true, true, false, false, true})
        << 0 << false;
}

void TestLevelCounts::countsOfLists()
{
    QFETCH(qe::LessonLists, levels);
    QFETCH(qe::LessonOnDisk, disk);
    QFETCH(LessonCounts, expected);
    QFETCH(int, total);
    QFETCH(bool, empty);
    const LessonCounts counts = qe::CountLevels(levels, disk);
    QCOMPARE(counts.pairs, expected.pairs);
    QCOMPARE(counts.unreadable, expected.unreadable);
    QCOMPARE(counts.Total(), total);
    QCOMPARE(counts.Empty(), empty);
}

// The same through the store, from files as the progress window reads them:
// a file without permission, a folder in a file's place and a text in no
// encoding the store knows are unreadable, and none of them is written.
void TestLevelCounts::countsOfAFolder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");  // 0 bytes, 1 without permission, 2 a folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<bool>("unreadable");

    QTest::newRow("readable") << "3-2.enn" << 0 << QByteArray("a/1\r\nb/2\r\n\r\nc/3") << 3 << false;
    QTest::newRow("UTF-8 with BOM") << "3-2.enn" << 0 << QByteArray("\xEF\xBB\xBFh\xC3\xA9/1\r\n") << 1 << false;
    QTest::newRow("no permission") << "3-2.enn" << 1 << QByteArray("a/1\r\n") << 0 << true;
    QTest::newRow("a folder") << "3-2.enn" << 2 << QByteArray() << 0 << true;
    // Seven bytes, an odd count; per the row name, a text cut short. Expected to be unreadable.
    QTest::newRow("UTF-16 cut in half") << "3-2.enn" << 0 << QByteArray("\xFF\xFE" "a\0/\0" "1", 7) << 0 << true;
    // With the lower-case 3-2.enn that countsOfAFolder also writes, level 2 has two files and
    // counts as unreadable with no pairs.
    QTest::newRow("two names for one level") << "3-2.ENN" << 0 << QByteArray("x/y\r\n") << 0 << true;
}

void TestLevelCounts::countsOfAFolder()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, pairs);
    QFETCH(bool, unreadable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Level 1 always holds one pair, so each row also proves that the neighbouring level still
    // reads.
    qe::test::WriteBytes(dir.filePath(QStringLiteral("3-1.enn")), "p/q\r\n");
    if (file.endsWith(QLatin1String("ENN")))
        qe::test::WriteBytes(dir.filePath(QStringLiteral("3-2.enn")), "a/1\r\n");
    const QString path = dir.filePath(file);
    if (kind == 2)
        QVERIFY(QDir(dir.path()).mkdir(file));
    else
        qe::test::WriteBytes(path, bytes.toStdString());
    // Mode 0 takes away read permission; it is set back to 0700 at the end so the temporary folder
    // can be removed.
    if (kind == 1)
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // Listed before reading, to show that reading adds, renames and removes nothing.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    qe::LessonFiles files(dir.path().toStdString());
    const qe::LessonRead read = files.ReadLesson(3);
    const LessonCounts counts = qe::CountLevels(read.levels, read.disk);
    // Index 1 is level 2, the file under test.
    QCOMPARE(counts.pairs[0], 1);
    QCOMPARE(counts.pairs[1], pairs);
    QCOMPARE(counts.unreadable[1], unreadable);
    QCOMPARE(counts.AnyUnreadable(), unreadable);
    // Reading leaves the folder as it was.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // Only a plain file is reread, to show its bytes are unchanged.
    if (kind == 0)
        QCOMPARE(qe::test::ReadBytes(path), bytes.toStdString());
    ::chmod(QFile::encodeName(path).constData(), 0700);
}

void TestLevelCounts::totals()
{
    // Pairs add level by level: 1+10 = 11, 5+1 = 6. The second value's two given flags fill the
    // rest with false. Total 11+2+3+4+6 = 26.
    const LessonCounts sum = qe::AddCounts(Counts({1, 2, 3, 4, 5}), Counts({10, 0, 0, 0, 1}, {false, true}));
    QCOMPARE(sum.pairs, (std::array<int, 5>{11, 2, 3, 4, 6}));
    QCOMPARE(sum.unreadable, (std::array<bool, 5>{false, true, false, false, false}));
    QCOMPARE(sum.Total(), 26);
}

QE_TEST_MAIN(TestLevelCounts)
#include "tst_levelcounts.moc"
