// The drill through a fake main window: which word is asked, how answers are
// judged, where entries land, the statistics, and what happens when a save
// fails. Every test works on level files in its own temporary folder.
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/fakeview.h"
#include "tests/fakes/faultyfileops.h"
#include "tests/support/testsupport.h"

#include "drill/averagetext.h"
#include "drill/drill.h"
#include "drill/drilltexts.h"
#include "drill/newpair.h"
#include "drill/randomdraw.h"
#include "store/entry.h"
#include "store/failure.h"
#include "store/fileops.h"
#include "store/levelfile.h"
#include "store/lessonfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <utility>
#include <unistd.h>
#include <vector>

using qe::test::FakeClock;
using qe::test::FakeView;

namespace {

// Copies the bytes by size, so embedded NULs survive: QByteArray("ijs\0je", 6) keeps all six
// bytes.
std::string B(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// fromLatin1 maps each byte to the code point of the same value. Windows-1252 bytes therefore
// compare byte for byte and show readably in QCOMPARE output, although 0x80 shows as U+0080 rather
// than the euro sign.
QString Q(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList Q(const qe::LevelList& entries)
{
    QStringList list;
    for (const auto& entry : entries)
        list << Q(entry);
    return list;
}

// The bytes of a level file holding `entries`.
std::string FileText(const qe::LevelList& entries)
{
    // Each entry is followed by CR LF, the last one included. {"a/1"} gives "a/1\r\n", and an
    // empty list gives "", which is how an empty level file compares.
    std::string text;
    for (const auto& entry : entries)
        text += entry + "\r\n";
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, so the offset passed to compare never wraps below zero.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Thrown by a fault to stand for the program dying in the middle of a save.
struct Crash {};

using qe::test::Call;

// What the store did, as "read 1-1.enn", "write .1-1.enn.x.new", "rename a b"
// and "remove x": its reads, looks, writes, renames and removals.
std::vector<std::string> Log(const qe::test::FaultyFileOps& ops)
{
    // Keeps only reads, stats, creates, renames and removals. Other calls, such as the lstat looks
    // counted in stepLevel, stay out of the log.
    std::vector<std::string> log;
    for (const auto& call : ops.calls)
        if (call.call == Call::Read || call.call == Call::Stat || call.call == Call::Create ||
            call.call == Call::Rename || call.call == Call::Remove)
            log.push_back(qe::test::Describe(call));
    return log;
}

// Calls `onSaved` when a lesson save has put all its files in place: after
// its journal was written, each of its new files was renamed into place.
class SaveWatch {
public:
    // Runs from inside the store call that made the last rename, so it sees the files and memory
    // at the moment that save completes.
    std::function<void()> onSaved;

    // Works as a small counter machine. Each successful create of a non-journal file counts a new
    // file, and a successful journal create arms the count of renames to come. Each successful
    // rename counts down, and the save is complete when the count reaches zero. For example, two
    // temporary files and then a journal arm 2, and the second rename fires onSaved.
    void See(const qe::test::MadeCall& call)
    {
        const bool journal = EndsWith(call.path, ".journal");
        if (call.call == Call::Create && call.result == 0) {
            if (journal)
                renamesToCome_ = newFiles_;
            else
                ++newFiles_;
        } else if (call.call == Call::Rename) {
            // A nonzero result is a failed rename. That save leaves its files behind, so both
            // counts start afresh for the next one.
            if (call.result) {
                renamesToCome_ = 0;  // that save stops here
                newFiles_ = 0;
            } else if (renamesToCome_ > 0 && --renamesToCome_ == 0) {
                newFiles_ = 0;
                if (onSaved)
                    onSaved();
            }
        } else if (call.call == Call::Remove && !journal) {
            // A temporary file removed instead of renamed is no longer waiting; the count never
            // goes below zero.
            newFiles_ = std::max(0, newFiles_ - 1);
        }
    }

private:
    int newFiles_ = 0;
    int renamesToCome_ = 0;
};

// The level files that the store's notices name.
std::vector<std::string> FileNamesIn(const std::vector<std::string>& notices)
{
    std::vector<std::string> names;
    // Matches a lesson number, a dash, a one-digit level and ".enn" as a whole word, such as
    // "1-2.enn". A notice with no match adds an empty string, so the result holds one element per
    // notice.
    const QRegularExpression name("\\b\\d+-\\d\\.enn\\b");
    for (const auto& notice : notices)
        names.push_back(name.match(QString::fromStdString(notice)).captured().toStdString());
    return names;
}

// The old program's wording of a save failure, which the Dutch message
// carries in brackets: "Cannot create file 1-1.enn" or "Stream write error".
std::string PlatformPart(const std::string& message)
{
    // Tries both opening wordings. The part taken runs from after the bracket up to the first ':'
    // or ')', so "(Stream write error)" gives "Stream write error". A message with neither wording
    // is returned whole, which makes a mismatch visible in the comparison.
    for (const std::string start : {"(Cannot create file ", "(Stream write error"}) {
        const auto at = message.find(start);
        if (at == std::string::npos)
            continue;
        const auto end = message.find_first_of(":)", at);
        return message.substr(at + 1, end - at - 1);
    }
    return message;
}

// Where a test's folder goes: in memory when asked for and available (many
// renames over existing files are slow on a disk), else the usual place.
QString FolderTemplate(bool inMemory)
{
    // /dev/shm is used only when it is a writable folder. QTemporaryDir replaces the trailing
    // XXXXXX with characters of its own to make a unique folder.
    const QFileInfo shm("/dev/shm");
    if (inMemory && shm.isDir() && shm.isWritable())
        return "/dev/shm/tst_drill-XXXXXX";
    return QDir::tempPath() + "/tst_drill-XXXXXX";
}

// What the window does when one of its settings changes: the drill gets
// all of them again, as one value.
template <typename T>
void Set(qe::Drill& drill, T qe::DrillSettings::*setting, std::type_identity_t<T> value)
{
    // The value parameter is a non-deduced context, so T comes from the member pointer alone. A
    // literal such as "," then converts to std::string instead of conflicting with it. The whole
    // settings value is copied, changed in one member and handed back.
    qe::DrillSettings settings = drill.settings();
    settings.*setting = std::move(value);
    drill.UseSettings(std::move(settings));
}

// A lesson folder with the drill on top of it.
struct Rig {
    // Members are built in declaration order, so dir and ops exist before files takes the folder
    // and &ops, and drill comes last since it holds view, files and clock. With realFileOps, no
    // fake is handed to files.
    explicit Rig(bool realFileOps = false, bool inMemory = false)
        : dir(FolderTemplate(inMemory)),
          files(dir.path().toStdString(), realFileOps ? nullptr : &ops), drill(view, files, clock)
    {
        ops.noSyncs = true;  // fast
        // Every call the fake makes is passed to the watch, so onSaved can fire in the middle of a
        // drill call.
        ops.after = [this](const qe::test::MadeCall& call) { watch.See(call); };
        // The fake view starts with autoLevel on, but the rig pushes it off, so a start stays on
        // the pressed level. Tests that need the climb switch it back on.
        Set(drill, &qe::DrillSettings::autoLevel, false);
        Set(drill, &qe::DrillSettings::decimalSeparator, ",");
    }

    // What the window does: a level button pressed by the user is pushed to
    // the drill; OK hands over the answer field.
    void PressLevel(int index)
    {
        // Indices are 0-based here, so PressLevel(1) selects level 2; tests pass level - 1.
        view.level = index;
        Set(drill, &qe::DrillSettings::level, qe::Level::FromIndex(index));
    }
    // `outside`: the characters of the answer field that Windows-1252 lacks.
    void Answer(const std::string& outside = {}) { drill.Answer(qe::TypedText{view.typed, outside}); }

    QString Path(int lesson, int level) const
    {
        return dir.filePath(QString::fromStdString(qe::LevelFileName(lesson, level)));
    }
    void Write(int lesson, int level, const qe::LevelList& entries)
    {
        // Writes the bytes straight to disk, past the store, as another program would.
        qe::test::WriteBytes(Path(lesson, level), FileText(entries));
    }
    // The bytes of a level file, or "<missing>".
    std::string Disk(int lesson, int level) const
    {
        const QString path = Path(lesson, level);
        // "<missing>" tells an absent file apart from an empty one, which reads back as "" and
        // equals FileText({}).
        return QFileInfo::exists(path) ? qe::test::ReadBytes(path) : std::string("<missing>");
    }
    // The files of the folder once the last save's journal is gone.
    QStringList Files()
    {
        files.Flush();
        // Hidden names are listed too, so a leftover temporary file or journal would show up.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }
    // Takes a 1-based level and returns a reference into the drill's lists in memory, not the
    // disk.
    qe::LevelList& Level(int level) { return drill.state().Levels[static_cast<std::size_t>(level - 1)]; }

    // The answer that the entry on display expects (its first alternative).
    std::string RightAnswer()
    {
        const auto& state = drill.state();
        // Direction 0 shows English and expects Dutch. For "walk/lopen; wandelen" asked that way,
        // this gives "lopen".
        const std::string& expected = state.AskedDirection == 0 ? state.DutchPart : state.EnglishPart;
        return std::string(qe::Alternatives(expected).front());
    }

    QTemporaryDir dir;
    qe::test::FaultyFileOps ops;
    SaveWatch watch;
    qe::LessonFiles files;
    FakeView view;
    FakeClock clock;
    qe::Drill drill;
};

// Returns the text of a qe::Failure. Any other exception, such as Crash, passes through, and "(no
// failure)" makes a step that did not throw show up in a comparison.
template <typename F>
std::string FailureOf(F&& step)
{
    try {
        step();
    } catch (const qe::Failure& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// Makes a folder read-only for the life of the guard.
class ReadOnlyFolder {
public:
    // Mode 0555 takes away write permission on the folder, so no file in it can be created,
    // renamed or removed. Release restores 0755, and the destructor calls it again, which only
    // sets the same mode once more.
    explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path).toStdString())
    {
        ::chmod(path_.c_str(), 0555);
    }
    ~ReadOnlyFolder() { Release(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    void Release() { ::chmod(path_.c_str(), 0755); }

private:
    std::string path_;
};

std::string Normalized(const std::string& entry)
{
    // A line without '/' becomes "/" + line: "huis" becomes "/huis" and "" becomes "/".
    return entry.find('/') == std::string::npos ? "/" + entry : entry;
}

std::vector<std::string> SortedEntries(const qe::LessonLists& levels)
{
    std::vector<std::string> all;
    for (const auto& list : levels)
        for (const auto& entry : list)
            all.push_back(Normalized(entry));
    // Flattening all levels and sorting makes the comparison blind to level and order, so only a
    // lost or doubled entry makes it fail.
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace

class TestDrill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void listOrderWalksTheLevelAndReopensIt();
    void randomOrderDrawsWithTheClockAndNeverReopens();
    void randomIndexFollowsTheSeed_data();
    void randomIndexFollowsTheSeed();
    void climbFromAnEmptyFolderUpToLevelFive();
    void climbInAFolderThatCannotBeWritten();
    void rightAndWrongMoveTheEntry_data();
    void rightAndWrongMoveTheEntry();
    void movesGoByPosition();
    void judging_data();
    void judging();
    void answerHoldingACharacterNoLessonHolds_data();
    void answerHoldingACharacterNoLessonHolds();
    void newPairRules_data();
    void newPairRules();
    void emptyShownSideAsksNothing_data();
    void emptyShownSideAsksNothing();
    void directionChangedBetweenShowingAndAnswering_data();
    void directionChangedBetweenShowingAndAnswering();
    void turnsMistakesAndTheBar();
    void averageTime_data();
    void averageTime();
    void averageTimeText_data();
    void averageTimeText();
    void clearingTheStatistics();
    void failedSaveInRandomOrderIsFinishedNotJudgedAgain_data();
    void failedSaveInRandomOrderIsFinishedNotJudgedAgain();
    void failedReopenInListOrderIsFinishedNotJudgedAgain();
    void moveOutsideTheListIsRefused_data();
    void moveOutsideTheListIsRefused();
    void unreadableLevelFileIsReportedAndKept_data();
    void unreadableLevelFileIsReportedAndKept();
    void climbPassesAnUnreadableLevel();
    void restartSavesTheOldLessonThenReadsTheNewOne();
    void runEndsWithAnotherLessonOrTheEnd();
    void failedRestartKeepsTheOldLesson();
    void stepLevel_data();
    void stepLevel();
    void addedPairIsSavedAndAsked();
    void listEditKeepsWhatAnotherProgramChanged_data();
    void listEditKeepsWhatAnotherProgramChanged();
    void listEditAwayFromTheDrilledLevelLeavesTheWordOnDisplay();
    void failedListEditLeavesTheListsAsTheyWere();
    void crashAfterAFailedSaveLosesNoEntry();

    void entriesAreNeverLostOrDoubled();
};

// Root ignores permission bits, so read-only folders and chmod 0 files would not make the store
// fail as these tests expect.
void TestDrill::initTestCase()
{
    // Permission tests need an ordinary user (QE_TEST_MAIN gives up root).
    QVERIFY(::geteuid() != 0);
}

void TestDrill::listOrderWalksTheLevelAndReopensIt()
{
    Rig rig;
    QVERIFY(rig.dir.isValid());
    rig.Write(1, 1, {"one/een", "two/twee", "three/drie"});
    rig.drill.Start();
    // Direction 0 shows the English side of the first entry of level 1.
    QCOMPARE(Q(rig.view.word), QString("one"));
    QCOMPARE(rig.drill.state().WordIndex, 0);

    // Wrong answers at level 1 leave every entry in place: each next word in turn.
    const char* const shown[] = {"two", "three"};
    for (const char* next : shown) {
        rig.view.typed = "x";
        rig.Answer();
        QCOMPARE(Q(rig.view.word), QString(next));
        QVERIFY(!rig.view.NoticeWasShown(qe::NoticeReopened));
    }
    // Wrong answers at level 1 move nothing, so nothing has been written and level 2 still has no
    // file.
    QCOMPARE(rig.Disk(1, 2), std::string("<missing>"));  // nothing saved yet

    // Passing the end reopens: notice, save, first word again.
    rig.view.typed = "x";
    // The third wrong answer passes the end of the list.
    rig.Answer();
    QCOMPARE(Q(rig.view.notice), QString(qe::NoticeReopened));
    QCOMPARE(Q(rig.view.word), QString("one"));
    QCOMPARE(rig.drill.state().WordIndex, 0);
    QCOMPARE(rig.Disk(1, 1), FileText({"one/een", "two/twee", "three/drie"}));
    // The reopen's save wrote every level, so level 2 now exists as an empty file instead of
    // "<missing>".
    QCOMPARE(rig.Disk(1, 2), std::string());

    // A right answer moves "one" up; "two" slides into its place and is asked next.
    rig.view.typed = "een";
    // WordIndex stays 0 after the move, so the entry that slid into place is the one asked.
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("two"));
    QCOMPARE(Q(rig.Level(1)), QStringList({"two/twee", "three/drie"}));
    QCOMPARE(Q(rig.Level(2)), QStringList({"one/een"}));

    // The pressed level clicked again: saved, reloaded, from the first word.
    rig.view.typed = "x";
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("three"));
    // Restart saves the move, reloads, and asks from the first word of level 1; panel 1 is
    // cleared.
    rig.drill.Restart();
    QCOMPARE(Q(rig.view.word), QString("two"));
    QCOMPARE(Q(rig.view.notice), QString());
    QCOMPARE(rig.Disk(1, 2), FileText({"one/een"}));
}

void TestDrill::randomOrderDrawsWithTheClockAndNeverReopens()
{
    Rig rig;
    const qe::LevelList words = {"a/1", "b/2", "c/3", "d/4", "e/5", "f/6", "g/7"};
    rig.Write(1, 1, words);
    Set(rig.drill, &qe::DrillSettings::randomOrder, true);
    // Noon of the day seeds the first draw.
    rig.clock.msOfDay = 43200000;
    rig.drill.Start();

    std::uint32_t clock = 43200000;
    for (int turn = 0; turn < 60 && !rig.Level(1).empty(); ++turn) {
        const auto& list = rig.Level(1);
        // The expected index is computed with the same RandomIndex from the clock value that was
        // in force when this word was drawn.
        const auto drawn = qe::RandomIndex(rig.clock.msOfDay, static_cast<std::uint32_t>(list.size()));
        QCOMPARE(rig.drill.state().WordIndex, drawn);
        QCOMPARE(Q(rig.view.word), Q(qe::SplitEntry(list[static_cast<std::size_t>(drawn)]).english));

        // The clock moves by 7919 × (turn + 1) ms, modulo one day; after turn 0 it is 43207919.
        clock = (clock + 7919u * static_cast<std::uint32_t>(turn + 1)) % 86400000u;
        rig.clock.msOfDay = clock;
        // Mostly wrong answers, so the level keeps words for a long run.
        rig.view.typed = turn % 6 == 5 ? rig.RightAnswer() : "x";
        rig.Answer();
        // Every answer is saved at once.
        QCOMPARE(rig.Disk(1, 1), FileText(rig.Level(1)));
        QCOMPARE(rig.Disk(1, 2), FileText(rig.Level(2)));
        QVERIFY2(!rig.view.NoticeWasShown(qe::NoticeReopened), "reopened in random order");
    }
    // Every right answer went up one level; nothing was lost on the way.
    QVERIFY(rig.Level(1).empty());
    qe::LevelList promoted = rig.Level(2);
    std::sort(promoted.begin(), promoted.end());
    QCOMPARE(Q(promoted), Q(words));
}

void TestDrill::randomIndexFollowsTheSeed_data()
{
    QTest::addColumn<quint32>("msOfDay");
    QTest::addColumn<quint32>("count");
    QTest::addColumn<qint32>("index");
    // seed = ms * 134775813 + 1 (mod 2^32); index = (seed * count) >> 32
    QTest::newRow("midnight") << 0u << 7u << 0;
    QTest::newRow("noon") << 43200000u << 7u << 2;
    QTest::newRow("last millisecond") << 86399999u << 7u << 5;
    QTest::newRow("forty entries") << 86399999u << 40u << 28;
    QTest::newRow("three entries") << 12345678u << 3u << 1;
    QTest::newRow("ten entries") << 500u << 10u << 6;
    QTest::newRow("one entry") << 12345678u << 1u << 0;
}

void TestDrill::randomIndexFollowsTheSeed()
{
    QFETCH(quint32, msOfDay);
    QFETCH(quint32, count);
    QFETCH(qint32, index);
    QCOMPARE(qe::RandomIndex(msOfDay, count), index);
}

void TestDrill::climbFromAnEmptyFolderUpToLevelFive()
{
    // Each of levels 1 to 4 is empty in an empty folder, so the auto level presses buttons 1 to 4
    // (levels 2 to 5). The climb stops at level 5, and each level's save creates an empty file.
    Rig rig(true);  // the real file operations, fsync and all
    Set(rig.drill, &qe::DrillSettings::autoLevel, true);
    rig.drill.Start();

    QCOMPARE(rig.view.setLevelCalls, std::vector<int>({1, 2, 3, 4}));
    QCOMPARE(rig.view.level, 4);
    QCOMPARE(rig.drill.state().CurrentLevel.Number(), 5);
    QCOMPARE(Q(rig.view.word), QString());
    QCOMPARE(Q(rig.view.notice), QString(qe::NoticeWordsUsedUp));
    QCOMPARE(rig.Files(), QStringList({"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}));
    for (int level = 1; level <= 5; ++level)
        QCOMPARE(QFileInfo(rig.Path(1, level)).size(), qint64(0));

    // OK with nothing on display counts nothing.
    rig.view.typed = "iets";
    // OK with no word on display gives NoticeNoWords, writes no turn and does not move the level.
    rig.Answer();
    QCOMPARE(Q(rig.view.notice), QString(qe::NoticeNoWords));
    QCOMPARE(rig.view.turnWrites, 0);
    QCOMPARE(rig.view.setLevelCalls.size(), std::size_t(4));
}

void TestDrill::climbInAFolderThatCannotBeWritten()
{
    Rig rig;
    Set(rig.drill, &qe::DrillSettings::autoLevel, true);
    // In the read-only folder, the start's save of the empty level 1 file fails on its create.
    ReadOnlyFolder readOnly(rig.dir.path());
    QCOMPARE(PlatformPart(FailureOf([&] { rig.drill.Start(); })), std::string("Cannot create file 1-1.enn"));
    QCOMPARE(rig.view.level, 1);  // level button 2 pressed
    QCOMPARE(rig.drill.state().CurrentLevel.Number(), 1);
    QCOMPARE(Q(rig.view.word), QString());
    QCOMPARE(Q(rig.view.notice), QString(qe::NoticeWordsUsedUp));
    // The failed save left nothing behind, not even a temporary file.
    QCOMPARE(rig.Files(), QStringList());
}

void TestDrill::rightAndWrongMoveTheEntry_data()
{
    // A right answer moves the entry up one level, no further than 5. A wrong answer sends it to
    // level 1, and at level 1 it stays.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("landing");
    QTest::newRow("level 1 right") << 1 << true << 2;
    QTest::newRow("level 1 wrong stays") << 1 << false << 1;
    QTest::newRow("level 2 wrong") << 2 << false << 1;
    QTest::newRow("level 3 right") << 3 << true << 4;
    QTest::newRow("level 3 wrong") << 3 << false << 1;
    QTest::newRow("level 4 right") << 4 << true << 5;
    QTest::newRow("level 4 wrong") << 4 << false << 1;
    QTest::newRow("level 5 right stays") << 5 << true << 5;
    QTest::newRow("level 5 wrong") << 5 << false << 1;
}

void TestDrill::rightAndWrongMoveTheEntry()
{
    QFETCH(int, level);
    QFETCH(bool, right);
    QFETCH(int, landing);

    Rig rig;
    // Mirrors the five files: two entries per level, with "a" asked first.
    std::array<qe::LevelList, 5> expected;
    for (int n = 1; n <= 5; ++n) {
        const std::string a = "a" + std::to_string(n) + "/A" + std::to_string(n);
        const std::string b = "b" + std::to_string(n) + "/B" + std::to_string(n);
        expected[static_cast<std::size_t>(n - 1)] = {a, b};
        rig.Write(1, n, {a, b});
    }
    rig.PressLevel(level - 1);
    rig.drill.Start();
    const std::string asked = "a" + std::to_string(level) + "/A" + std::to_string(level);
    QCOMPARE(Q(rig.view.word), Q("a" + std::to_string(level)));

    rig.view.typed = right ? "A" + std::to_string(level) : "b" + std::to_string(level);
    rig.Answer();

    // A moved entry leaves the front of its level and is appended to the end of the level it lands
    // in.
    if (landing != level) {
        auto& from = expected[static_cast<std::size_t>(level - 1)];
        from.erase(from.begin());
        expected[static_cast<std::size_t>(landing - 1)].push_back(asked);
    }
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(Q(rig.Level(n)), Q(expected[static_cast<std::size_t>(n - 1)]));
    QCOMPARE(Q(rig.view.verdict), QString(right ? qe::VerdictRight : qe::VerdictWrong));
    QCOMPARE(rig.view.beeps, right ? 0 : 1);
    // The previous translation shows the Dutch side whether the answer was right or wrong.
    QCOMPARE(Q(rig.view.previousTranslation), Q("A" + std::to_string(level)));
    // Whether the entry left or stayed, the next entry of the list is asked.
    QCOMPARE(Q(rig.view.word), Q("b" + std::to_string(level)));

    // The move reaches the files with the next save.
    rig.drill.SaveLesson();
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(rig.Disk(1, n), FileText(expected[static_cast<std::size_t>(n - 1)]));
}

void TestDrill::movesGoByPosition()
{
    Rig rig;
    // Level 2 holds two identical a/b entries and level 3 one more, to show that moves go by index
    // and not by text.
    rig.Write(1, 2, {"x/y", "a/b", "a/b"});
    rig.Write(1, 3, {"a/b"});
    rig.PressLevel(1);
    rig.drill.Start();
    // The wrong answer sends x/y to level 1; a/b slides to index 0 and is asked.
    rig.view.typed = "q";  // wrong: x/y back to level 1
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("a"));
    // ASCII case is folded, so "B" is right. Only the entry at WordIndex moves, and the remaining
    // a/b takes index 0 and is asked again.
    rig.view.typed = "B";  // right: only the first a/b goes up
    rig.Answer();
    QCOMPARE(Q(rig.Level(1)), QStringList({"x/y"}));
    QCOMPARE(Q(rig.Level(2)), QStringList({"a/b"}));
    QCOMPARE(Q(rig.Level(3)), QStringList({"a/b", "a/b"}));
    QCOMPARE(Q(rig.view.word), QString("a"));
}

void TestDrill::judging_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<QByteArray>("notice");

    // Columns: the entry, the direction asked, what was typed, the expected verdict, the previous
    // translation as shown, and the notice in panel 1.
    QTest::newRow("House for house") << QByteArray("house/huis") << 1 << QByteArray("House") << true
                                     << QByteArray("house") << QByteArray();
    QTest::newRow("HUIS for huis") << QByteArray("house/huis") << 0 << QByteArray("HUIS") << true
                                   << QByteArray("huis") << QByteArray();
    // ASCII letters fold case but accented bytes do not: the capital accented E against the small
    // one is wrong, while N against n beside accents is right.
    QTest::newRow("capital E acute not folded")
        << QByteArray("one/\xE9\xE9n") << 0 << QByteArray("\xC9\xE9n") << false << QByteArray("\xE9\xE9n")
        << QByteArray();
    QTest::newRow("ASCII letter beside accents folded")
        << QByteArray("one/\xE9\xE9n") << 0 << QByteArray("\xE9\xE9N") << true << QByteArray("\xE9\xE9n")
        << QByteArray();
    QTest::newRow("sharp s compared as is") << QByteArray("street/stra\xDF") << 0 << QByteArray("STRA\xDF")
                                            << true << QByteArray("stra\xDF") << QByteArray();
    // Blanks are not trimmed, so a leading or trailing blank makes the answer wrong.
    QTest::newRow("trailing blank") << QByteArray("house/huis") << 0 << QByteArray("huis ") << false
                                    << QByteArray("huis") << QByteArray();
    QTest::newRow("leading blank") << QByteArray("house/huis") << 0 << QByteArray(" huis") << false
                                   << QByteArray("huis") << QByteArray();
    // Alternatives are split on ';' and keep their blanks. " wandelen" matches the second
    // alternative but "wandelen" does not. The shown side replaces each ';' with ", ", which gives
    // two spaces before a kept blank.
    QTest::newRow("first alternative") << QByteArray("walk/lopen; wandelen") << 0 << QByteArray("lopen")
                                       << true << QByteArray("lopen,  wandelen") << QByteArray();
    QTest::newRow("second alternative with its blank")
        << QByteArray("walk/lopen; wandelen") << 0 << QByteArray(" wandelen") << true
        << QByteArray("lopen,  wandelen") << QByteArray();
    QTest::newRow("second alternative without its blank")
        << QByteArray("walk/lopen; wandelen") << 0 << QByteArray("wandelen") << false
        << QByteArray("lopen,  wandelen") << QByteArray();
    QTest::newRow("whole side typed") << QByteArray("walk/lopen;wandelen") << 0
                                      << QByteArray("lopen;wandelen") << false
                                      << QByteArray("lopen, wandelen") << QByteArray();
    QTest::newRow("side as shown typed") << QByteArray("walk/lopen;wandelen") << 0
                                         << QByteArray("lopen, wandelen") << false
                                         << QByteArray("lopen, wandelen") << QByteArray();
    QTest::newRow("English alternative with its blank")
        << QByteArray("walk; stroll/lopen") << 1 << QByteArray(" STROLL") << true
        << QByteArray("walk,  stroll") << QByteArray();
    // Only the first '/' splits the entry, so the Dutch side is "b/c".
    QTest::newRow("slash in the Dutch side") << QByteArray("a/b/c") << 0 << QByteArray("B/C") << true
                                             << QByteArray("b/c") << QByteArray();
    // An empty or blank answer shows NoticeEmptyAnswer. It is still judged, and it counts as right
    // when an alternative matches it: an empty one, or "  " typed as is.
    QTest::newRow("empty answer") << QByteArray("house/huis") << 0 << QByteArray() << false
                                  << QByteArray("huis") << QByteArray(qe::NoticeEmptyAnswer);
    QTest::newRow("empty answer to an empty alternative")
        << QByteArray("walk/lopen;") << 0 << QByteArray() << true << QByteArray("lopen, ")
        << QByteArray(qe::NoticeEmptyAnswer);
    QTest::newRow("blanks only, judged as typed")
        << QByteArray("gap/  ") << 0 << QByteArray("  ") << true << QByteArray("  ")
        << QByteArray(qe::NoticeEmptyAnswer);
    QTest::newRow("blanks only, wrong") << QByteArray("house/huis") << 0 << QByteArray("\t ") << false
                                        << QByteArray("huis") << QByteArray(qe::NoticeEmptyAnswer);
}

void TestDrill::judging()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, direction);
    QFETCH(QByteArray, typed);
    QFETCH(bool, right);
    QFETCH(QByteArray, previous);
    QFETCH(QByteArray, notice);

    Rig rig;
    // A second entry, "z/z", guarantees that a next word "z" is asked whether the entry moves or
    // stays.
    rig.Write(1, 1, {B(entry), "z/z"});
    Set(rig.drill, &qe::DrillSettings::direction, direction);
    rig.drill.Start();
    QVERIFY(!rig.view.word.empty());

    rig.view.typed = B(typed);
    rig.Answer();
    QCOMPARE(Q(rig.view.verdict), QString(right ? qe::VerdictRight : qe::VerdictWrong));
    QCOMPARE(Q(rig.view.previousTranslation), Q(B(previous)));
    QCOMPARE(Q(rig.view.notice), Q(B(notice)));
    QCOMPARE(rig.view.beeps, right ? 0 : 1);
    QCOMPARE(rig.view.turns, 1);
    QCOMPARE(rig.view.mistakes, right ? 0 : 1);
    if (right) {
        QCOMPARE(Q(rig.Level(1)), QStringList({"z/z"}));
        QCOMPARE(Q(rig.Level(2)), QStringList({Q(B(entry))}));
    } else {
        QCOMPARE(Q(rig.Level(1)), QStringList({Q(B(entry)), "z/z"}));
        QVERIFY(rig.Level(2).empty());
    }
    QCOMPARE(Q(rig.view.word), QString("z"));
    // The answer field is cleared after every judged answer.
    QVERIFY(rig.view.typed.empty());
}

void TestDrill::answerHoldingACharacterNoLessonHolds_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("outside");  // UTF-8
    // Such an answer is not blank, and it can match no entry: simply wrong.
    QTest::newRow("s circumflex") << QByteArray("house/huis") << QByteArray("\u015D");
    QTest::newRow("an empty alternative is no match") << QByteArray("walk/lopen;") << QByteArray("\u015D");
    QTest::newRow("emoji") << QByteArray("gap/  ") << QByteArray("\U0001F600");
}

void TestDrill::answerHoldingACharacterNoLessonHolds()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, outside);

    Rig rig;
    rig.Write(1, 1, {B(entry), "z/z"});
    rig.drill.Start();
    // The Windows-1252 part of the field is empty; only the characters outside the code page were
    // typed.
    rig.view.typed.clear();
    rig.Answer(B(outside));
    QCOMPARE(Q(rig.view.verdict), QString(qe::VerdictWrong));
    QCOMPARE(Q(rig.view.notice), QString());
    QVERIFY(!rig.view.NoticeWasShown(qe::NoticeEmptyAnswer));
    QCOMPARE(rig.view.beeps, 1);
    QCOMPARE(rig.view.turns, 1);
    QCOMPARE(rig.view.mistakes, 1);
    QCOMPARE(Q(rig.Level(1)), QStringList({Q(B(entry)), "z/z"}));
    QCOMPARE(Q(rig.view.word), QString("z"));
}

void TestDrill::newPairRules_data()
{
    QTest::addColumn<QByteArray>("english");         // Windows-1252
    QTest::addColumn<QByteArray>("englishOutside");  // UTF-8
    QTest::addColumn<QByteArray>("dutch");
    QTest::addColumn<QByteArray>("dutchOutside");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("entry");   // when accepted
    QTest::addColumn<QString>("field");      // when refused
    QTest::addColumn<QByteArray>("notice");  // when refused

    // none fills the columns that a row does not use.
    const QByteArray none;
    const QByteArray typeAWord(qe::NoticeTypeAWordToAdd);
    const QByteArray control(qe::NoticeControlCharacterInWord);
    // Accepted pairs keep their blanks and semicolons; only line breaks and tabs are changed.
    QTest::newRow("as typed, untrimmed, alternatives kept")
        << QByteArray(" to go; to leave") << none << QByteArray("gaan ") << none << true
        << QByteArray(" to go; to leave/gaan ") << QString() << none;
    QTest::newRow("code page bytes") << QByteArray("caf\xE9") << none << QByteArray("\x80 5") << none << true
                                     << QByteArray("caf\xE9/\x80 5") << QString() << none;
    QTest::newRow("slash in the English field is not checked")
        << QByteArray("a/b") << none << QByteArray("c") << none << true << QByteArray("a/b/c") << QString()
        << none;
    // English is checked before Dutch, so when both are blank the English field gets the notice.
    QTest::newRow("English empty") << QByteArray() << none << QByteArray("x") << none << false << none
                                   << QString("English") << typeAWord;
    QTest::newRow("English blanks and a tab") << QByteArray(" \t ") << none << QByteArray("x") << none << false
                                              << none << QString("English") << typeAWord;
    QTest::newRow("English a pasted line break only") << QByteArray("\r\n") << none << QByteArray("x") << none
                                                      << false << none << QString("English") << typeAWord;
    QTest::newRow("both blank: English first") << QByteArray(" ") << none << QByteArray() << none << false
                                               << none << QString("English") << typeAWord;
    // A blank Dutch field is refused with no notice, only by moving the focus to that field.
    QTest::newRow("Dutch blank: refused by the focus alone")
        << QByteArray("x") << none << QByteArray(" \t") << none << false << none << QString("Dutch") << none;
    QTest::newRow("line break pasted in the English field")
        << QByteArray("ice\ncream") << none << QByteArray("ijs") << none << true << QByteArray("ice cream/ijs")
        << QString() << none;
    // Each CR LF, lone LF or lone CR becomes one space: "a\r\nb\rc" gives "a b c", and "d\r\n"
    // gives "d ".
    QTest::newRow("CR LF is one line break, lone CR one too")
        << QByteArray("a\r\nb\rc") << none << QByteArray("d\r\n") << none << true << QByteArray("a b c/d ")
        << QString() << none;
    QTest::newRow("tab becomes a space") << QByteArray("to\tgo") << none << QByteArray("gaan\t;lopen") << none
                                         << true << QByteArray("to go/gaan ;lopen") << QString() << none;
    QTest::newRow("two line breaks, two spaces") << QByteArray("a\n\nb") << none << QByteArray("c") << none
                                                 << true << QByteArray("a  b/c") << QString() << none;
    // Control characters, DEL and the byte the code page leaves undefined are refused with
    // NoticeControlCharacterInWord.
    QTest::newRow("NUL in the Dutch field") << QByteArray("ice") << none << QByteArray("ijs\0je", 6) << none
                                            << false << none << QString("Dutch") << control;
    QTest::newRow("escape in the English field") << QByteArray("a\x1B") << none << QByteArray("b") << none
                                                 << false << none << QString("English") << control;
    QTest::newRow("DEL") << QByteArray("a") << none << QByteArray("b\x7F") << none << false << none
                         << QString("Dutch") << control;
    QTest::newRow("byte the code page leaves undefined")
        << QByteArray("a\x81") << none << QByteArray("b") << none << false << none << QString("English")
        << control;
    // Characters outside the code page are reported before control characters, and English is
    // checked before Dutch.
    QTest::newRow("character outside the code page, Dutch")
        << QByteArray("caf\xE9") << none << QByteArray() << QByteArray("\u0141\u017A") << false << none
        << QString("Dutch") << QByteArray(qe::NoticeCharactersCannotBeStored("\u0141\u017A").c_str());
    QTest::newRow("outside before control, English before Dutch")
        << QByteArray() << QByteArray("\u015D") << QByteArray("b\x01") << none << false << none
        << QString("English") << QByteArray(qe::NoticeCharactersCannotBeStored("\u015D").c_str());
}

void TestDrill::newPairRules()
{
    QFETCH(QByteArray, english);
    QFETCH(QByteArray, englishOutside);
    QFETCH(QByteArray, dutch);
    QFETCH(QByteArray, dutchOutside);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, entry);
    QFETCH(QString, field);
    QFETCH(QByteArray, notice);

    // Each field is passed as its Windows-1252 text plus the characters it holds outside the code
    // page.
    const auto check = qe::CheckNewPair({B(english), B(englishOutside)}, {B(dutch), B(dutchOutside)});
    QCOMPARE(check.accepted, accepted);
    if (accepted) {
        QCOMPARE(Q(qe::JoinEntry(check.english, check.dutch)), Q(B(entry)));
        // One line: nothing in it splits the entry when the file is read back.
        QCOMPARE(qe::ParseLevelText(qe::FormatLevelText({qe::JoinEntry(check.english, check.dutch)})).size(),
                 std::size_t(1));
        return;
    }
    QCOMPARE(check.field == qe::PairField::English ? QString("English") : QString("Dutch"), field);
    QCOMPARE(QString::fromStdString(check.notice), QString::fromUtf8(notice));
}

void TestDrill::emptyShownSideAsksNothing_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("direction");
    // Each row leaves the shown side with nothing to ask. "huis" without a slash has no English
    // side, since the whole line is Dutch, and a side made only of semicolons has only empty
    // alternatives.
    QTest::newRow("blank line") << QByteArray() << 0;
    QTest::newRow("blank line, Dutch shown") << QByteArray() << 1;
    QTest::newRow("no slash") << QByteArray("huis") << 0;
    QTest::newRow("starts with a slash") << QByteArray("/huis") << 0;
    QTest::newRow("ends with a slash, Dutch shown") << QByteArray("house/") << 1;
    QTest::newRow("English only semicolons") << QByteArray(";;/huis") << 0;
    QTest::newRow("Dutch only semicolons") << QByteArray("house/;") << 1;
}

void TestDrill::emptyShownSideAsksNothing()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, direction);

    Rig rig;
    rig.Write(1, 1, {B(entry), "z/z"});
    Set(rig.drill, &qe::DrillSettings::direction, direction);
    rig.drill.Start();
    QCOMPARE(Q(rig.view.word), QString());

    // Two presses, each answered with NoticeNoWords and no turn, verdict, beep or timing.
    for (int press = 0; press < 2; ++press) {
        rig.view.typed = "huis";
        rig.Answer();
        QCOMPARE(Q(rig.view.notice), QString(qe::NoticeNoWords));
        QCOMPARE(Q(rig.view.word), QString());
    }
    QCOMPARE(rig.view.turnWrites, 0);
    QCOMPARE(rig.view.beeps, 0);
    QCOMPARE(rig.view.previousTranslationWrites, 0);
    QVERIFY(rig.view.verdicts.empty());
    QCOMPARE(rig.view.averageTimeWrites, 0);
    QCOMPARE(Q(rig.Level(1)), QStringList({Q(B(entry)), "z/z"}));
    // The drill stays on that entry and does not skip ahead to "z/z".
    QCOMPARE(rig.drill.state().WordIndex, 0);

    // A restart comes back to the same entry.
    rig.drill.Restart();
    QCOMPARE(Q(rig.view.word), QString());
    QCOMPARE(rig.drill.state().WordIndex, 0);
}

void TestDrill::directionChangedBetweenShowingAndAnswering_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("right");
    QTest::newRow("side expected when shown") << QByteArray("huis") << true;
    QTest::newRow("side expected now") << QByteArray("house") << false;
}

void TestDrill::directionChangedBetweenShowingAndAnswering()
{
    QFETCH(QByteArray, typed);
    QFETCH(bool, right);

    Rig rig;
    rig.Write(1, 1, {"house/huis", "dog/hond"});
    rig.drill.Start();
    QCOMPARE(Q(rig.view.word), QString("house"));

    // Changing the direction does not change the word on display.
    Set(rig.drill, &qe::DrillSettings::direction, 1);
    QCOMPARE(Q(rig.view.word), QString("house"));
    rig.view.typed = B(typed);
    rig.Answer();
    // The answer is judged against the side expected when the word was shown, which is Dutch. Only
    // the next word uses the new direction.
    QCOMPARE(Q(rig.view.verdict), QString(right ? qe::VerdictRight : qe::VerdictWrong));
    QCOMPARE(Q(rig.view.previousTranslation), QString("huis"));
    QCOMPARE(Q(rig.view.word), QString("hond"));  // the next word in the new direction
    QCOMPARE(rig.drill.state().AskedDirection, 1);
}

void TestDrill::turnsMistakesAndTheBar()
{
    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2", "c/3", "d/4"});
    rig.drill.Start();
    // The bar keeps the window's initial maximum of 100 until the first answer sets it.
    QCOMPARE(rig.view.barMaximum, 100);  // untouched until the first answer

    rig.view.typed = "1";
    rig.Answer();
    QCOMPARE(rig.view.turns, 1);
    QCOMPARE(rig.view.mistakes, 0);
    // The bar's maximum follows the turns and its position follows the mistakes.
    QCOMPARE(rig.view.barMaximum, 1);
    QCOMPARE(rig.view.barPosition, 0);

    rig.view.typed = "x";
    rig.Answer();
    QCOMPARE(rig.view.turns, 2);
    QCOMPARE(rig.view.mistakes, 1);
    QCOMPARE(rig.view.barMaximum, 2);
    QCOMPARE(rig.view.barPosition, 1);

    rig.view.typed = "";  // an empty answer is a turn and a mistake
    rig.Answer();
    QCOMPARE(rig.view.turns, 3);
    QCOMPARE(rig.view.mistakes, 2);
    QCOMPARE(rig.view.barMaximum, 3);
    QCOMPARE(rig.view.barPosition, 2);
    // Two beeps: one for the wrong answer and one for the empty one.
    QCOMPARE(rig.view.beeps, 2);
}

void TestDrill::averageTime_data()
{
    QTest::addColumn<quint32>("firstTick");
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("average");

    // 10000 ms over three answers is 3.33333333333333 seconds, fifteen significant digits, with
    // the given separator.
    QTest::newRow("ten seconds over three, Dutch") << 5000u << QList<int>{3000, 3000, 4000} << ","
                                                   << "3,33333333333333";
    QTest::newRow("ten seconds over three, English") << 5000u << QList<int>{3000, 3000, 4000} << "."
                                                     << "3.33333333333333";
    QTest::newRow("three and a half") << 5000u << QList<int>{3500} << "," << "3,5";
    QTest::newRow("whole seconds") << 5000u << QList<int>{2000, 4000} << "," << "3";
    QTest::newRow("one millisecond") << 5000u << QList<int>{1} << "." << "0.001";
    QTest::newRow("no time at all") << 5000u << QList<int>{0} << "," << "0";
    // 0xFFFFFE0C is 500 ticks before the wrap, and +1000 lands on 500. The difference, taken
    // modulo 2^32, is still 1000 ms.
    QTest::newRow("tick count wraps") << 0xFFFFFE0Cu << QList<int>{1000} << "," << "1";
    // 0xFFFFF000 is 4096 ticks before the wrap. +3000 stays below it and +4000 crosses it, giving
    // an average of 3.5 s. +4095 ends exactly on 0xFFFFFFFF.
    QTest::newRow("tick count wraps in the second answer")
        << 0xFFFFF000u << QList<int>{3000, 4000} << "," << "3,5";
    QTest::newRow("answer ends on the last tick") << 0xFFFFF000u << QList<int>{4095} << "." << "4.095";
}

void TestDrill::averageTime()
{
    QFETCH(quint32, firstTick);
    QFETCH(QList<int>, durations);
    QFETCH(QString, separator);
    QFETCH(QString, average);

    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2"});
    Set(rig.drill, &qe::DrillSettings::decimalSeparator, separator.toStdString());
    rig.clock.tick = firstTick;
    rig.drill.Start();
    // AskStart holds the tick's bits as a signed value, so a first tick of 0xFFFFFE0C is stored as
    // -500.
    QCOMPARE(rig.drill.state().AskStart, static_cast<std::int32_t>(firstTick));

    int answers = 0;
    for (const int duration : durations) {
        rig.clock.tick += static_cast<std::uint32_t>(duration);
        rig.view.typed = "wrong";
        rig.Answer();
        ++answers;
        QCOMPARE(rig.drill.state().AnswerCount, answers);
        // Every answer restarts the timing from the tick at which it was given.
        QCOMPARE(rig.drill.state().AskStart, static_cast<std::int32_t>(rig.clock.tick));
    }
    QCOMPARE(Q(rig.view.averageTime), average);
}

void TestDrill::averageTimeText_data()
{
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    // The average in seconds is total ms / count, with up to fifteen significant digits and no
    // trailing zeros. No answers give "0" without a division. The largest int total, 2147483647
    // ms, gives 2147483.647.
    QTest::newRow("no answers") << 0 << 0 << "," << "0";
    QTest::newRow("a third of a second") << 1000 << 3 << "." << "0.333333333333333";
    QTest::newRow("fifteen digits") << 100000 << 3 << "," << "33,3333333333333";
    QTest::newRow("two and a half") << 5000 << 2 << "," << "2,5";
    QTest::newRow("whole") << 20000 << 4 << "." << "5";
    QTest::newRow("largest total") << 2147483647 << 1 << "," << "2147483,647";
    QTest::newRow("a longer separator") << 3500 << 1 << "<>" << "3<>5";
}

void TestDrill::averageTimeText()
{
    QFETCH(int, totalMs);
    QFETCH(int, count);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(Q(qe::AverageTimeText(totalMs, count, separator.toStdString())), text);
}

void TestDrill::clearingTheStatistics()
{
    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2", "c/3"});
    // Answers at 5000 and 9000 ms after a start at 1000 take 4000 ms each, for an average of "4".
    rig.clock.tick = 1000;
    rig.drill.Start();
    rig.clock.tick = 5000;
    rig.view.typed = "x";
    rig.Answer();
    rig.clock.tick = 9000;
    rig.view.typed = "2";
    rig.Answer();
    QCOMPARE(rig.view.turns, 2);
    QCOMPARE(Q(rig.view.averageTime), QString("4"));

    rig.clock.tick = 50000;
    // Clearing restarts the timing at 50000, so the next answer at 52500 averages 2500 ms, which
    // shows as "2,5".
    rig.drill.ClearStatistics();
    QCOMPARE(rig.view.turns, 0);
    QCOMPARE(rig.view.mistakes, 0);
    QCOMPARE(Q(rig.view.averageTime), QString("0"));
    QCOMPARE(rig.view.barMaximum, 0);
    QCOMPARE(rig.view.barPosition, 0);
    QCOMPARE(rig.drill.state().AskStart, 50000);
    QCOMPARE(rig.drill.state().TotalTime, 0);
    QCOMPARE(rig.drill.state().AnswerCount, 0);
    QCOMPARE(Q(rig.view.word), QString("c"));  // the word on display stays

    // The word on display is timed from the clearing; counting starts again.
    rig.clock.tick = 52500;
    rig.view.typed = "3";
    rig.Answer();
    QCOMPARE(Q(rig.view.averageTime), QString("2,5"));
    QCOMPARE(rig.view.turns, 1);
    QCOMPARE(rig.view.mistakes, 0);
    QCOMPARE(rig.view.barMaximum, 1);
    QCOMPARE(rig.view.barPosition, 0);
}

void TestDrill::failedSaveInRandomOrderIsFinishedNotJudgedAgain_data()
{
    // An EACCES on a create or a rename, and a read-only folder, all give the create wording.
    // ENOSPC on a create gives the write wording.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("cannot create") << "create" << "Cannot create file 1-1.enn";
    QTest::newRow("write error") << "write" << "Stream write error";
    QTest::newRow("rename fails") << "rename" << "Cannot create file 1-1.enn";
    QTest::newRow("read-only folder") << "read-only" << "Cannot create file 1-1.enn";
}

void TestDrill::failedSaveInRandomOrderIsFinishedNotJudgedAgain()
{
    QFETCH(QString, how);
    QFETCH(QString, message);

    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2", "c/3"});
    rig.Write(1, 2, {"d/4"});
    Set(rig.drill, &qe::DrillSettings::randomOrder, true);
    rig.clock.msOfDay = 43200000;  // draws index 1 of 3
    rig.drill.Start();
    QCOMPARE(Q(rig.view.word), QString("b"));

    // Only the read-only case holds a guard; mendDisk resets it, which makes the folder writable
    // again.
    std::optional<ReadOnlyFolder> readOnly;
    // The fault has to keep failing through the second OK, which expects the same message.
    const auto breakDisk = [&] {
        if (how == "create")
            rig.ops.faults.push_back({.call = Call::Create, .times = -1, .error = EACCES});
        if (how == "write")
            rig.ops.faults.push_back({.call = Call::Create, .times = -1, .error = ENOSPC});
        if (how == "rename")
            rig.ops.faults.push_back({.call = Call::Rename, .times = -1, .error = EACCES});
        if (how == "read-only")
            readOnly.emplace(rig.dir.path());
    };
    const auto mendDisk = [&] {
        rig.ops.faults.clear();
        readOnly.reset();
    };

    breakDisk();
    rig.clock.tick = 3000;
    rig.view.typed = "2";
    // "2" is right for b. Its entry moves before the save fails, which leaves the word on display,
    // the time and the answer count as they were.
    QCOMPARE(Q(PlatformPart(FailureOf([&] { rig.Answer(); }))), message);
    // The answer was judged and its entry moved; no time added, no new word.
    QCOMPARE(Q(rig.Level(1)), QStringList({"a/1", "c/3"}));
    QCOMPARE(Q(rig.Level(2)), QStringList({"d/4", "b/2"}));
    QCOMPARE(rig.view.turns, 1);
    QCOMPARE(rig.view.averageTimeWrites, 0);
    QCOMPARE(rig.drill.state().AnswerCount, 0);
    QCOMPARE(Q(rig.view.word), QString("b"));
    // The verdicts seen so far; later OKs must not add to them.
    const auto verdicts = rig.view.verdicts.size();

    // A further OK while the disk still fails: not judged, nothing moves.
    rig.view.typed = "2";
    QCOMPARE(Q(PlatformPart(FailureOf([&] { rig.Answer(); }))), message);
    QCOMPARE(Q(rig.view.notice), QString(qe::NoticeAnswerNotJudged));
    QCOMPARE(Q(rig.Level(1)), QStringList({"a/1", "c/3"}));
    QCOMPARE(Q(rig.Level(2)), QStringList({"d/4", "b/2"}));
    QCOMPARE(rig.view.turns, 1);
    QCOMPARE(rig.view.verdicts.size(), verdicts);

    // Once the disk works, the next OK finishes the step: save, reload, time, next word.
    mendDisk();
    // The later expected average of "6" means the finished step times b from 1000 ms, when it was
    // asked, to 7000 ms, so the failed attempts added no time. With two entries and msOfDay 0, the
    // seed is 1 and (1 × 2) >> 32 = 0, so a is drawn.
    rig.clock.tick = 7000;
    rig.clock.msOfDay = 0;  // draws index 0
    rig.view.typed = "whatever";
    rig.Answer();
    // "whatever" is not judged: no turn, no verdict, no beep.
    QVERIFY(rig.view.NoticeWasShown(qe::NoticeAnswerNotJudged));
    QCOMPARE(rig.view.turns, 1);
    QCOMPARE(rig.view.verdicts.size(), verdicts);
    QCOMPARE(rig.view.beeps, 0);
    QCOMPARE(rig.drill.state().AnswerCount, 1);
    QCOMPARE(Q(rig.view.averageTime), QString("6"));
    QCOMPARE(rig.Disk(1, 1), FileText({"a/1", "c/3"}));
    QCOMPARE(rig.Disk(1, 2), FileText({"d/4", "b/2"}));
    // The completed save left no temporary file or journal behind.
    QCOMPARE(rig.Files(), QStringList({"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}));
    QCOMPARE(Q(rig.view.word), QString("a"));

    // And the word now on display is judged as usual.
    rig.view.typed = "1";
    rig.Answer();
    QCOMPARE(rig.view.turns, 2);
    QCOMPARE(Q(rig.view.verdict), QString(qe::VerdictRight));
    // a/1 is judged as usual and appended to level 2.
    QCOMPARE(rig.Disk(1, 2), FileText({"d/4", "b/2", "a/1"}));
}

void TestDrill::failedReopenInListOrderIsFinishedNotJudgedAgain()
{
    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2"});
    rig.drill.Start();
    rig.view.typed = "x";  // a stays at level 1
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("b"));

    // b goes up; the next word passes the end and the reopen's save fails.
    ReadOnlyFolder readOnly(rig.dir.path());
    rig.view.typed = "2";
    QCOMPARE(PlatformPart(FailureOf([&] { rig.Answer(); })), std::string("Cannot create file 1-1.enn"));
    QCOMPARE(Q(rig.view.notice), QString(qe::NoticeReopened));
    QCOMPARE(Q(rig.view.word), QString("b"));
    QCOMPARE(Q(rig.Level(1)), QStringList({"a/1"}));
    QCOMPARE(Q(rig.Level(2)), QStringList({"b/2"}));
    QCOMPARE(rig.view.turns, 2);
    // The answer to b was counted and timed before the reopen failed.
    QCOMPARE(rig.drill.state().AnswerCount, 2);

    // OK again, right or wrong: nothing judged, nothing moved; the reopen is tried again.
    const char* const answers[] = {"2", "x"};
    for (const char* typed : answers) {
        rig.view.typed = typed;
        QCOMPARE(PlatformPart(FailureOf([&] { rig.Answer(); })), std::string("Cannot create file 1-1.enn"));
        QVERIFY(rig.view.NoticeWasShown(qe::NoticeAnswerNotJudged));
        QCOMPARE(Q(rig.Level(1)), QStringList({"a/1"}));
        QCOMPARE(Q(rig.Level(2)), QStringList({"b/2"}));
        QCOMPARE(rig.view.turns, 2);
        // The beep count stays at the one from the first wrong answer.
        QCOMPARE(rig.view.beeps, 1);
    }

    readOnly.Release();
    // The field still holds the loop's last "x"; it is not judged, and the reopen finishes and
    // shows a.
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("a"));
    QCOMPARE(rig.view.turns, 2);
    QCOMPARE(rig.drill.state().AnswerCount, 2);  // its time was added before the reopen
    QCOMPARE(rig.Disk(1, 1), FileText({"a/1"}));
    QCOMPARE(rig.Disk(1, 2), FileText({"b/2"}));
}

void TestDrill::moveOutsideTheListIsRefused_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("wordIndex");
    QTest::addColumn<bool>("right");
    // WordIndex is forced outside the list, one past the end or -1 before the start. The failure
    // names the index in the wording of the old program.
    QTest::newRow("right, past the end") << 3 << 2 << true;
    QTest::newRow("wrong, past the end") << 3 << 2 << false;
    QTest::newRow("right, before the start") << 2 << -1 << true;
    QTest::newRow("wrong, before the start") << 4 << -1 << false;
    QTest::newRow("right at level 1, far past the end") << 1 << 7 << true;
}

void TestDrill::moveOutsideTheListIsRefused()
{
    QFETCH(int, level);
    QFETCH(int, wordIndex);
    QFETCH(bool, right);

    Rig rig;
    for (int n = 1; n <= 5; ++n)
        rig.Write(1, n, {"a" + std::to_string(n) + "/x", "b" + std::to_string(n) + "/y"});
    rig.PressLevel(level - 1);
    rig.drill.Start();
    const auto before = rig.drill.state().Levels;
    // state() gives write access, so WordIndex can be set out of range directly.
    rig.drill.state().WordIndex = wordIndex;

    // WordRight and WordWrong are called directly, past Answer, so only their own range check
    // stands between the index and the lists.
    const std::string failure = FailureOf([&] { right ? rig.drill.WordRight() : rig.drill.WordWrong(); });
    QCOMPARE(Q(failure), QString("List index out of bounds (%1)").arg(wordIndex));
    for (int n = 0; n < 5; ++n)
        QCOMPARE(Q(rig.drill.state().Levels[static_cast<std::size_t>(n)]),
                 Q(before[static_cast<std::size_t>(n)]));
    QCOMPARE(rig.drill.state().WordIndex, wordIndex);
    QVERIFY(rig.view.verdicts.empty());
    QCOMPARE(rig.view.mistakes, 0);
}

void TestDrill::unreadableLevelFileIsReportedAndKept_data()
{
    QTest::addColumn<bool>("directory");
    QTest::newRow("a folder of that name") << true;
    QTest::newRow("a file without read permission") << false;
}

void TestDrill::unreadableLevelFileIsReportedAndKept()
{
    QFETCH(bool, directory);

    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2"});
    // encodeName gives the path in the file system's encoding for the POSIX calls.
    const std::string level2 = QFile::encodeName(rig.Path(1, 2)).toStdString();
    if (directory) {
        QCOMPARE(::mkdir(level2.c_str(), 0755), 0);
    } else {
        rig.Write(1, 2, {"kept/bewaard"});
        // Mode 0 removes read permission from the owner too, so the store cannot read the file.
        QCOMPARE(::chmod(level2.c_str(), 0), 0);
    }
    // For the file case, read permission is restored just long enough to compare the bytes, then
    // taken away again, so later steps still find the file unreadable.
    const auto level2IsIntact = [&] {
        struct stat info {};
        if (::stat(level2.c_str(), &info) != 0)
            return false;
        if (directory)
            return S_ISDIR(info.st_mode);
        ::chmod(level2.c_str(), 0644);
        const bool same = rig.Disk(1, 2) == FileText({"kept/bewaard"});
        ::chmod(level2.c_str(), 0);
        return same;
    };

    rig.drill.Start();
    // One report, naming 1-2.enn; level 2 counts as empty in memory.
    QCOMPARE(FileNamesIn(rig.view.unreadableReports), std::vector<std::string>({"1-2.enn"}));
    QVERIFY(rig.Level(2).empty());

    // Two wrong answers pass the end: the reopen saves, leaving that file alone.
    rig.view.typed = "x";
    // The answer field is cleared after the first answer, so the second OK is an empty answer,
    // which is wrong too and passes the end.
    rig.Answer();
    rig.Answer();
    QCOMPARE(Q(rig.view.notice), QString(qe::NoticeReopened));
    QCOMPARE(rig.Disk(1, 1), FileText({"a/1", "b/2"}));
    QVERIFY(level2IsIntact());
    // The restart reads the file again but does not report it a second time.
    rig.drill.Restart();
    QCOMPARE(rig.view.unreadableReports.size(), std::size_t(1));  // once per file

    // A word promoted into that level cannot be saved without losing the file's words.
    rig.view.typed = "1";
    rig.Answer();
    rig.view.typed = "x";
    const std::string failure = FailureOf([&] { rig.Answer(); });
    QVERIFY2(failure.rfind("Het bestand 1-2.enn in de map ", 0) == 0 && failure.find("kan niet gelezen worden") != std::string::npos, failure.c_str());
    QVERIFY(level2IsIntact());
    // The refusal comes before anything is written: level 1 on disk is unchanged as well.
    QCOMPARE(rig.Disk(1, 1), FileText({"a/1", "b/2"}));
    QCOMPARE(Q(rig.Level(1)), QStringList({"b/2"}));
    QCOMPARE(Q(rig.Level(2)), QStringList({"a/1"}));  // kept in memory
    if (!directory)
        ::chmod(level2.c_str(), 0644);
}

void TestDrill::climbPassesAnUnreadableLevel()
{
    Rig rig;
    // Level 2 is a folder and level 1 does not exist, so the climb has to pass both.
    QCOMPARE(::mkdir(QFile::encodeName(rig.Path(1, 2)).constData(), 0755), 0);
    rig.Write(1, 3, {"c/3"});
    Set(rig.drill, &qe::DrillSettings::autoLevel, true);
    rig.drill.Start();
    // Button index 2 is level 3, the first level with a word.
    QCOMPARE(rig.view.level, 2);
    QCOMPARE(Q(rig.view.word), QString("c"));
    QCOMPARE(FileNamesIn(rig.view.unreadableReports), std::vector<std::string>({"1-2.enn"}));
    QVERIFY(QFileInfo(rig.Path(1, 2)).isDir());
    // Level 1 was created as an empty file on the way up; level 3 kept its bytes.
    QCOMPARE(rig.Disk(1, 1), std::string());
    QCOMPARE(rig.Disk(1, 3), FileText({"c/3"}));
}

// The run the practice history records: counted beside the statistics (which
// Leegmaken clears), ended by a switch to another lesson (not by another
// level of the same one) with the counts of the lesson just saved, and by
// EndRun; a run without turns is not reported.
void TestDrill::runEndsWithAnotherLessonOrTheEnd()
{
    Rig rig;
    rig.Write(3, 1, {"a/1", "b/2", "c/3"});
    rig.Write(3, 2, {"d/4", "e/5"});
    rig.Write(7, 1, {"x/9"});
    std::vector<std::pair<qe::RunTally, qe::LessonCounts>> ended;
    // The callback checks that the lists still belong to the run's lesson when the run is
    // reported.
    rig.drill.SetRunEnded([&](const qe::RunTally& run, const qe::LessonCounts& counts) {
        ended.emplace_back(run, counts);
        // Told while the lists are still those of the run's lesson.
        QCOMPARE(rig.drill.state().LoadedLesson.Index(), run.lesson.Index());
    });
    // Lessons are 0-based here: index 2 is lesson 3, files "3-*.enn".
    Set(rig.drill, &qe::DrillSettings::lesson, qe::Lesson::FromIndex(2));
    rig.drill.Start();
    rig.clock.tick += 1000;
    rig.view.typed = "1";
    rig.Answer();  // a: up
    // ClearStatistics resets the window's counts but not the run's.
    rig.drill.ClearStatistics();
    rig.clock.tick += 3000;
    rig.view.typed = "wrong";
    rig.Answer();  // b: stays in level 1
    rig.PressLevel(1);
    rig.drill.Restart();  // level 2 of the same lesson: the run goes on
    QVERIFY(ended.empty());
    rig.view.typed = "wrong";
    rig.Answer();  // d: back to level 1
    QCOMPARE(rig.drill.run().turns, 3);
    QCOMPARE(rig.view.turns, 2);  // the window's statistics were cleared

    Set(rig.drill, &qe::DrillSettings::lesson, qe::Lesson::FromIndex(6));
    rig.PressLevel(0);
    rig.drill.Restart();
    // After the switch, level 1 of lesson 3 holds b, c and the demoted d (3 entries), and level 2
    // holds e and a (2). Those are the counts reported.
    QCOMPARE(ended.size(), std::size_t{1});
    const auto& [run, counts] = ended[0];
    QCOMPARE(run.lesson.Index(), 2);
    QCOMPARE(run.turns, 3);
    // Both b and d were mistakes; only a moved up and only d moved down.
    QCOMPARE(run.mistakes, 2);
    QCOMPARE(run.movedUp, 1);
    QCOMPARE(run.movedDown, 1);
    QCOMPARE(run.timedAnswers, 3);
    QVERIFY(run.AverageMs() > 0);
    QCOMPARE(counts.pairs, (std::array<int, 5>{3, 2, 0, 0, 0}));
    QCOMPARE(rig.drill.run().lesson.Index(), 6);
    QCOMPARE(rig.drill.run().turns, 0);

    // A run without turns is not reported.
    rig.drill.EndRun();  // nothing answered in lesson 7
    QCOMPARE(ended.size(), std::size_t{1});
    rig.view.typed = "9";
    // "9" is right for x/9, which moves it to level 2: counts {0, 1, 0, 0, 0}.
    rig.Answer();
    rig.drill.EndRun();
    QCOMPARE(ended.size(), std::size_t{2});
    QCOMPARE(ended[1].first.lesson.Index(), 6);
    QCOMPARE(ended[1].first.movedUp, 1);
    QCOMPARE(ended[1].second.pairs, (std::array<int, 5>{0, 1, 0, 0, 0}));
    rig.drill.EndRun();  // once only
    QCOMPARE(ended.size(), std::size_t{2});
}

void TestDrill::restartSavesTheOldLessonThenReadsTheNewOne()
{
    Rig rig;
    rig.Write(3, 1, {"a/1", "b/2"});
    rig.Write(7, 1, {"x/9"});
    rig.Write(7, 4, {"y/8"});
    Set(rig.drill, &qe::DrillSettings::lesson, qe::Lesson::FromIndex(2));
    rig.drill.Start();
    rig.view.typed = "1";
    rig.Answer();  // a/1 up to level 2, in memory only
    QCOMPARE(rig.Disk(3, 2), std::string("<missing>"));

    // The log is cleared so that it covers only the restart.
    rig.ops.calls.clear();
    Set(rig.drill, &qe::DrillSettings::lesson, qe::Lesson::FromIndex(6));
    rig.drill.Restart();

    QCOMPARE(rig.Disk(3, 1), FileText({"b/2"}));
    QCOMPARE(rig.Disk(3, 2), FileText({"a/1"}));
    // The save writes all five files of lesson 3, empty ones included.
    for (int level = 3; level <= 5; ++level)
        QCOMPARE(rig.Disk(3, level), std::string());
    QCOMPARE(rig.Disk(7, 1), FileText({"x/9"}));
    // Loading lesson 7 reads its files but creates none.
    QCOMPARE(rig.Disk(7, 2), std::string("<missing>"));

    // Every file of lesson 3 is in place before the first file of lesson 7 is read.
    const auto log = Log(rig.ops);
    const auto firstRead = std::find(log.begin(), log.end(), "read 7-1.enn");
    QVERIFY(firstRead != log.end());
    for (int level = 1; level <= 5; ++level) {
        const std::string name = "3-" + std::to_string(level) + ".enn";
        const auto renamed = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind("rename ", 0) == 0 && EndsWith(line, " " + name);
        });
        // A missing rename gives log.end(), which is never before firstRead, so a file that was
        // not put in place fails too.
        QVERIFY2(renamed < firstRead, name.c_str());
    }
    const std::vector<std::string> reads(firstRead, log.end());
    // After the first read come only the five reads of lesson 7: no stats, creates or renames.
    QCOMPARE(reads, std::vector<std::string>({"read 7-1.enn", "read 7-2.enn", "read 7-3.enn",
                                              "read 7-4.enn", "read 7-5.enn"}));

    QCOMPARE(rig.drill.state().LoadedLesson.Index(), 6);
    QCOMPARE(Q(rig.Level(1)), QStringList({"x/9"}));
    QCOMPARE(Q(rig.Level(4)), QStringList({"y/8"}));
    QCOMPARE(Q(rig.view.word), QString("x"));
}

void TestDrill::failedRestartKeepsTheOldLesson()
{
    Rig rig;
    rig.Write(3, 1, {"a/1", "b/2"});
    rig.Write(7, 1, {"x/9"});
    Set(rig.drill, &qe::DrillSettings::lesson, qe::Lesson::FromIndex(2));
    rig.drill.Start();
    rig.view.typed = "1";
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("b"));

    // Every create fails, so the restart's save of lesson 3 fails at its first file.
    rig.ops.faults.push_back({.call = Call::Create, .times = -1, .error = EACCES});
    Set(rig.drill, &qe::DrillSettings::lesson, qe::Lesson::FromIndex(6));
    rig.PressLevel(2);
    QCOMPARE(PlatformPart(FailureOf([&] { rig.drill.Restart(); })), std::string("Cannot create file 3-1.enn"));
    QCOMPARE(rig.drill.state().LoadedLesson.Index(), 2);
    // The settings now say lesson index 6 and level 3, but the drill keeps lesson 3 at level 1
    // with the same word.
    QCOMPARE(rig.drill.state().CurrentLevel.Number(), 1);
    QCOMPARE(Q(rig.view.word), QString("b"));
    QCOMPARE(Q(rig.Level(1)), QStringList({"b/2"}));

    // The word on display can still be answered; the next save goes to lesson 3.
    rig.ops.faults.clear();
    rig.view.typed = "2";
    rig.Answer();
    QCOMPARE(Q(rig.Level(2)), QStringList({"a/1", "b/2"}));
    // The save goes to the loaded lesson 3, not to the lesson now chosen in the settings, and
    // lesson 7 is left as it was.
    rig.drill.SaveLesson();
    QCOMPARE(rig.Disk(3, 2), FileText({"a/1", "b/2"}));
    QCOMPARE(rig.Disk(7, 1), FileText({"x/9"}));
    QCOMPARE(rig.Disk(7, 2), std::string("<missing>"));
}

void TestDrill::stepLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("after");
    // Levels are 0-based button indices, so a step that would leave 0 to 4 changes nothing.
    QTest::newRow("below level 1") << 0 << -1 << 0;
    QTest::newRow("above level 5") << 4 << +1 << 4;
    QTest::newRow("level 1 up") << 0 << +1 << 1;
    QTest::newRow("level 5 down") << 4 << -1 << 3;
}

void TestDrill::stepLevel()
{
    QFETCH(int, level);
    QFETCH(int, delta);
    QFETCH(int, after);

    Rig rig;
    for (int n = 1; n <= 5; ++n)
        rig.Write(1, n, {"w" + std::to_string(n) + "/v"});
    rig.PressLevel(level);
    rig.drill.Start();
    // Logs are cleared after the start so that only the step is seen.
    rig.view.setLevelCalls.clear();
    rig.ops.calls.clear();
    const auto notices = rig.view.notices.size();

    rig.drill.StepLevel(delta);
    QCOMPARE(rig.view.level, after);
    QCOMPARE(rig.drill.state().CurrentLevel.Number(), after + 1);
    QCOMPARE(Q(rig.view.word), Q("w" + std::to_string(after + 1)));
    if (after == level) {
        QVERIFY(rig.view.setLevelCalls.empty());
        QVERIFY(Log(rig.ops).empty());  // no save, no load
        QCOMPARE(rig.view.notices.size(), notices);
    } else {
        QCOMPARE(rig.view.setLevelCalls, std::vector<int>({after}));
        // Saved (nothing changed, so nothing written), then looked at again.
        // The files are as the start read them: the save looks at each
        // without reading it (its lstat), and so does the look again.
        const auto log = Log(rig.ops);
        // 1-1.enn is looked at twice with lstat, once by the save and once by the reload. It is
        // not read, because it is unchanged since the start, and nothing is created, because
        // nothing changed.
        const auto looked = rig.ops.Names(Call::Lstat);
        QCOMPARE(std::count(looked.begin(), looked.end(), "1-1.enn"), 2);
        QCOMPARE(std::count(log.begin(), log.end(), "read 1-1.enn"), 0);
        QCOMPARE(rig.ops.Count(Call::Create), 0);
    }
}

void TestDrill::addedPairIsSavedAndAsked()
{
    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2"});
    rig.drill.Start();
    rig.view.typed = "x";
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("b"));

    // The Dutch side is kept as given, semicolon and blank included, and appended to the current
    // level.
    rig.drill.AppendPair("cat", "kat; poes");
    rig.drill.Reload();
    QCOMPARE(rig.Disk(1, 1), FileText({"a/1", "b/2", "cat/kat; poes"}));
    QCOMPARE(Q(rig.view.word), QString("a"));  // from the start of the level again
}

// The word list window's change of the loaded lesson: an edit of "hapy"
// (or a deletion, or a move) made in the window while another program
// changed the same lesson's files. Both changes stay (the window's pairs
// then come after the others in their level); where both deleted or moved
// the same pair, the other program's choice stands.
enum class ListEdit { Correct, Delete, Move };

void TestDrill::listEditKeepsWhatAnotherProgramChanged_data()
{
    QTest::addColumn<ListEdit>("edit");
    QTest::addColumn<qe::LessonLists>("outside");   // the files as the other program left them
    QTest::addColumn<qe::LessonLists>("expected");  // the files after the window's save
    const qe::LessonLists start = {{{"hapy/blij", "house/huis"}, {"tree/boom"}}};
    // Gives a copy of start with one change applied, as the other program left the files.
    auto with = [&start](auto change) {
        qe::LessonLists lists = start;
        change(lists);
        return lists;
    };
    // The corrected pair comes after the other program's pairs in its level.
    QTest::newRow("correct; other added to the same level")
        << ListEdit::Correct << with([](auto& l) { l[0].push_back("dog/hond"); })
        << qe::LessonLists{{{"house/huis", "dog/hond", "happy/blij"}, {"tree/boom"}}};
    QTest::newRow("correct; other changed another pair")
        << ListEdit::Correct << with([](auto& l) { l[0][1] = "house/woning"; })
        << qe::LessonLists{{{"house/woning", "happy/blij"}, {"tree/boom"}}};
    QTest::newRow("correct; other added to another level")
        << ListEdit::Correct << with([](auto& l) { l[1].push_back("book/boek"); })
        << qe::LessonLists{{{"house/huis", "happy/blij"}, {"tree/boom", "book/boek"}}};
    // The corrected pair is a new pair to the store: it stays.
    QTest::newRow("correct; other deleted the same pair")
        << ListEdit::Correct << with([](auto& l) { l[0].erase(l[0].begin()); })
        << qe::LessonLists{{{"house/huis", "happy/blij"}, {"tree/boom"}}};
    QTest::newRow("delete; other deleted it too")
        << ListEdit::Delete << with([](auto& l) { l[0].erase(l[0].begin()); })
        << qe::LessonLists{{{"house/huis"}, {"tree/boom"}}};
    // Both moved the same pair, so the other program's choice, level 2, stands and the window's
    // level 3 is dropped.
    QTest::newRow("move to level 3; other moved it to level 2")
        << ListEdit::Move << with([](auto& l) { l[0].erase(l[0].begin()); l[1].push_back("hapy/blij"); })
        << qe::LessonLists{{{"house/huis"}, {"tree/boom", "hapy/blij"}}};
    QTest::newRow("delete; other added to the same level")
        << ListEdit::Delete << with([](auto& l) { l[0].push_back("dog/hond"); })
        << qe::LessonLists{{{"house/huis", "dog/hond"}, {"tree/boom"}}};
    // The other program's correction of house stays while hapy lands in level 3.
    QTest::newRow("move to level 3; other corrected another pair")
        << ListEdit::Move << with([](auto& l) { l[0][1] = "horse/paard"; })
        << qe::LessonLists{{{"horse/paard"}, {"tree/boom"}, {"hapy/blij"}}};
}

void TestDrill::listEditKeepsWhatAnotherProgramChanged()
{
    QFETCH(ListEdit, edit);
    QFETCH(qe::LessonLists, outside);
    QFETCH(qe::LessonLists, expected);
    Rig rig;
    rig.Write(1, 1, {"hapy/blij", "house/huis"});
    rig.Write(1, 2, {"tree/boom"});
    rig.drill.Start();
    QCOMPARE(Q(rig.view.word), QString("hapy"));

    const qe::LessonLists base = rig.drill.state().Levels;  // as the window took them
    // Only the levels that the other program changed are written, straight to disk behind the
    // drill.
    for (int level = 1; level <= qe::LevelCount; ++level)
        if (outside[static_cast<std::size_t>(level - 1)] != base[static_cast<std::size_t>(level - 1)])
            rig.Write(1, level, outside[static_cast<std::size_t>(level - 1)]);
    qe::LessonLists edited = base;
    switch (edit) {
    case ListEdit::Correct:
        edited[0][0] = "happy/blij";
        break;
    case ListEdit::Delete:
        edited[0].erase(edited[0].begin());
        break;
    case ListEdit::Move:
        edited[0].erase(edited[0].begin());
        edited[2].push_back("hapy/blij");
        break;
    }
    // Every row edits level 1, the level being drilled, and the call is expected to return true.
    QVERIFY(rig.drill.ApplyListEdits(base, edited));

    for (int level = 1; level <= qe::LevelCount; ++level)
        QCOMPARE(rig.Disk(1, level), FileText(expected[static_cast<std::size_t>(level - 1)]));
    QCOMPARE(rig.drill.state().Levels, expected);
    // The drill asks level 1 from its start: never the pair that went.
    const std::string first = qe::SplitEntry(expected[0].front()).english;
    QCOMPARE(Q(rig.view.word), Q(first));
}

void TestDrill::listEditAwayFromTheDrilledLevelLeavesTheWordOnDisplay()
{
    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2", "c/3"});
    rig.Write(1, 3, {"hapy/blij"});
    rig.drill.Start();
    rig.view.typed = "x";
    rig.Answer();
    QCOMPARE(Q(rig.view.word), QString("b"));

    const qe::LessonLists base = rig.drill.state().Levels;
    qe::LessonLists edited = base;
    edited[2][0] = "happy/blij";
    // Only level 3 changes, so the call returns false and the word on display stays, though the
    // edit is saved.
    QVERIFY(!rig.drill.ApplyListEdits(base, edited));
    QCOMPARE(rig.Disk(1, 3), FileText({"happy/blij"}));
    QCOMPARE(Q(rig.view.word), QString("b"));
    rig.view.typed = "2";
    rig.Answer();  // b is still the word asked, and it moves as always
    QCOMPARE(rig.drill.state().Levels[1], qe::LevelList({"b/2"}));
    QCOMPARE(Q(rig.view.word), QString("c"));
}

void TestDrill::failedListEditLeavesTheListsAsTheyWere()
{
    Rig rig;
    rig.Write(1, 1, {"hapy/blij", "house/huis"});
    rig.drill.Start();
    const qe::LessonLists base = rig.drill.state().Levels;
    qe::LessonLists edited = base;
    edited[0][0] = "happy/blij";
    // The rename fault makes the save fail after its new file was written.
    rig.ops.faults.push_back({.call = Call::Rename, .error = EACCES});
    QVERIFY(FailureOf([&] { rig.drill.ApplyListEdits(base, edited); }).find("1-1.enn") != std::string::npos);
    // Neither the lists in memory nor the file nor the word on display took the edit.
    QCOMPARE(rig.drill.state().Levels, base);
    QCOMPARE(rig.Disk(1, 1), FileText({"hapy/blij", "house/huis"}));
    QCOMPARE(Q(rig.view.word), QString("hapy"));
}

// A save whose renames failed leaves its complete new files and the journal
// that vouches for them. If the program then dies while the next save is
// writing its files, the next start must not take that journal as vouching
// for the new, half-written set.
void TestDrill::crashAfterAFailedSaveLosesNoEntry()
{
    Rig rig;
    rig.Write(1, 1, {"a/1", "b/2"});
    rig.drill.Start();
    rig.view.typed = "1";
    // "1" is right for a, which moves a/1 to level 2 in memory only.
    rig.Answer();  // a/1 to level 2
    // The renames fail, so this save leaves its complete new files and its journal.
    rig.ops.faults.push_back({.call = Call::Rename, .error = EACCES});
    QCOMPARE(PlatformPart(FailureOf([&] { rig.drill.SaveLesson(); })), std::string("Cannot create file 1-1.enn"));
    rig.view.typed = "2";
    rig.Answer();  // b/2 to level 2
    // The Crash is thrown from inside a create of the next save, standing for the program dying
    // part way through writing. QVERIFY_THROWS_EXCEPTION checks that it reaches the test as a
    // Crash.
    rig.ops.faults.push_back({.call = Call::Create, .skip = 1, .raise = std::make_exception_ptr(Crash{})});
    QVERIFY_THROWS_EXCEPTION(Crash, rig.drill.SaveLesson());

    // The program starts again in the same folder.
    FakeView view;
    FakeClock clock;
    qe::LessonFiles files(rig.dir.path().toStdString());
    qe::Drill drill(view, files, clock);
    Set(drill, &qe::DrillSettings::autoLevel, false);
    drill.Start();
    // Each entry is present exactly once, in whatever level it ended up.
    QCOMPARE(Q(SortedEntries(drill.state().Levels)), QStringList({"a/1", "b/2"}));
}

// Thousands of random steps over a generated lesson: after every step the
// entries over the five levels are those of the start plus the added ones
// (a line without "/" counts as "/" + line, which is how it is written back
// after a move), and after every completed save the files hold exactly the
// lists in memory.
void TestDrill::entriesAreNeverLostOrDoubled()
{
    // This test uses the fake file operations, in a memory folder when one is available.
    Rig rig(false, true);
    QVERIFY(rig.dir.isValid());
    // The fixed seed replays the same steps on every run, so a failing step number can be found
    // again.
    std::mt19937 random(20240611u);
    // chance(p) is true for about p in 100 draws; pick(n) gives 0 to n-1.
    const auto chance = [&](int percent) {
        return static_cast<int>(random() % 100u) < percent;
    };
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };

    // The letters include a blank and bytes from 0x80 up, which exercise case folding and
    // Windows-1252 bytes.
    const std::string letters = "abcdefgh ABC\xE9\xEB\xDF";
    const auto word = [&] {
        std::string text;
        const int length = 1 + pick(5);
        for (int i = 0; i < length; ++i)
            text += letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))];
        return text;
    };
    // The first alternative is empty 5% of the time. Each further ";" alternative comes with 30%
    // chance and is empty 10% of the time, which gives empty alternatives and trailing semicolons.
    const auto side = [&] {
        std::string text = chance(5) ? std::string() : word();
        while (chance(30))
            text += ";" + (chance(10) ? std::string() : word());
        return text;
    };
    const auto entry = [&]() -> std::string {
        // Out of 100: 4 give a blank line, 4 a line without "/", 4 a second "/" in the Dutch side,
        // and the remaining 88 a plain pair.
        const int kind = pick(100);
        if (kind < 4)
            return std::string();                   // blank line
        if (kind < 8)
            return side();                          // no "/"
        if (kind < 12)
            return side() + "/" + side() + "/" + word();  // "/" in the Dutch side
        return side() + "/" + side();
    };

    // Lessons 1 and 2, a few dozen entries each, spread over the levels.
    std::array<std::vector<std::string>, 2> expected;
    for (int lesson = 1; lesson <= 2; ++lesson) {
        std::array<qe::LevelList, 5> levels;
        // Each lesson gets 30 to 44 entries, each placed in a random level; expected holds them
        // normalized and, after the loop, sorted.
        const int count = 30 + pick(15);
        for (int i = 0; i < count; ++i) {
            const std::string text = entry();
            levels[static_cast<std::size_t>(pick(5))].push_back(text);
            expected[static_cast<std::size_t>(lesson - 1)].push_back(Normalized(text));
        }
        for (int level = 1; level <= 5; ++level)
            rig.Write(lesson, level, levels[static_cast<std::size_t>(level - 1)]);
        std::sort(expected[static_cast<std::size_t>(lesson - 1)].begin(),
                  expected[static_cast<std::size_t>(lesson - 1)].end());
    }

    auto& state = rig.drill.state();
    // This follows the lesson the drill actually loaded, not the setting, which can differ after a
    // failed restart.
    const auto expectedOf = [&]() -> std::vector<std::string>& {
        return expected[static_cast<std::size_t>(state.LoadedLesson.Index())];
    };

    std::string diskProblem;
    int savesChecked = 0;
    // After each completed save, every level file must equal its list in memory. The only file
    // left over of that lesson may be one journal.
    rig.watch.onSaved = [&] {
        ++savesChecked;
        const int lesson = state.LoadedLesson.Number();
        qe::LessonLists onDisk;
        for (int level = 1; level <= 5; ++level) {
            const std::string bytes = rig.Disk(lesson, level);
            if (bytes != FileText(state.Levels[static_cast<std::size_t>(level - 1)]))
                diskProblem = "level file " + qe::LevelFileName(lesson, level) + " differs from memory";
        }
        // The journal of the save just made stays until the next save's
        // folder sync; nothing else may be left.
        QStringList leftovers = QDir(rig.dir.path()).entryList({"." + QString::number(lesson) + "-*"},
                                                               QDir::Files | QDir::Hidden);
        // Matches a hidden name such as ".1-save.<part>.journal". Exactly one such name is set
        // aside; a second journal counts as a leftover.
        const QRegularExpression journal("^\\.\\d+-save\\.[-.\\w]+\\.journal$");
        const auto journals = leftovers.filter(journal).size();
        if (journals == 1)
            leftovers.removeIf([&](const QString& name) { return journal.match(name).hasMatch(); });
        if (!leftovers.isEmpty())
            diskProblem = "left behind: " + leftovers.join(' ').toStdString();
    };

    // The settings as the window shows them; every change is pushed.
    int lessonIndex = 0;
    bool randomOrder = false;
    int direction = 0;
    bool autoLevel = true;
    Set(rig.drill, &qe::DrillSettings::autoLevel, autoLevel);
    rig.drill.Start();

    int failures = 0;
    int notJudged = 0;
    bool answerPending = false;  // an answer step failed and has not been finished
    bool consistent = true;      // the word on display is the entry at WordIndex
    for (int step = 0; step < 6000; ++step) {
        // Each step draws a random time of day and moves the tick forward by up to 19999 ms.
        rig.clock.msOfDay = static_cast<std::uint32_t>(random() % 86400000u);
        rig.clock.tick += static_cast<std::uint32_t>(random() % 20000u);
        // In 14% of steps, one fault is armed: most often a failing create (EACCES or ENOSPC, with
        // skip 0 to 2), otherwise a failing rename with skip 0 or 1. Faults are cleared after each
        // step.
        if (chance(14)) {
            // A save writes the changed files (often two) and its journal.
            const bool write = chance(70);
            const int skip = write ? pick(3) : pick(2);
            const int error = chance(50) ? EACCES : ENOSPC;  // a rename fails with EACCES
            rig.ops.faults.push_back(
                {.call = write ? Call::Create : Call::Rename, .skip = skip, .error = write ? error : EACCES});
        }

        // Out of 100: 60 answers, 6 restarts, 4 lesson switches, 7 level presses, 5 level steps, 5
        // order toggles, 5 direction changes, 2 auto level toggles, 4 added pairs and 2 clearings
        // of the statistics.
        const int action = pick(100);
        const int turnsBefore = rig.view.turnWrites;
        // Checked only when a word is on display, because an OK with no word answers nothing.
        const bool pendingBefore = answerPending && !rig.view.word.empty();
        const auto noticesBefore = rig.view.notices.size();
        bool isAnswer = false;
        bool resolves = false;  // the step ends in a freshly asked word when it succeeds
        try {
            if (action < 60) {
                isAnswer = true;
                resolves = true;
                // "#?" never matches, since no side is built from '#' or '?'.
                rig.view.typed = !rig.view.word.empty() && chance(55) ? rig.RightAnswer() : "#?";
                rig.Answer();
            } else if (action < 66) {
                resolves = true;
                rig.drill.Restart();
            } else if (action < 70) {
                resolves = true;
                lessonIndex = 1 - lessonIndex;
                Set(rig.drill, &qe::DrillSettings::lesson, qe::Lesson::FromIndex(lessonIndex));
                rig.drill.Restart();
            } else if (action < 77) {
                resolves = true;
                rig.PressLevel(pick(5));
                rig.drill.Restart();
            } else if (action < 82) {
                // It restarts (and then asks afresh) unless the level is at its end.
                const auto calls = rig.view.setLevelCalls.size();
                rig.drill.StepLevel(chance(50) ? 1 : -1);
                // A step resolves only when it changed the level, which shows as one more SetLevel
                // call.
                resolves = rig.view.setLevelCalls.size() != calls;
            } else if (action < 87) {
                randomOrder = !randomOrder;
                Set(rig.drill, &qe::DrillSettings::randomOrder, randomOrder);
            } else if (action < 92) {
                direction = 1 - direction;
                Set(rig.drill, &qe::DrillSettings::direction, direction);
            } else if (action < 94) {
                autoLevel = !autoLevel;
                Set(rig.drill, &qe::DrillSettings::autoLevel, autoLevel);
            } else if (action < 98) {
                resolves = true;
                const std::string english = word();
                const std::string dutch = side();
                rig.drill.AppendPair(english, dutch);
                // Reached only when AppendPair succeeded. The pair is inserted in sorted place,
                // and it counts even if the Reload after it fails.
                expectedOf().insert(std::upper_bound(expectedOf().begin(), expectedOf().end(),
                                                     english + "/" + dutch),
                                    english + "/" + dutch);
                rig.drill.Reload();
            } else {
                rig.drill.ClearStatistics();
            }
            if (resolves) {
                answerPending = false;
                consistent = true;
            }
        } catch (const qe::Failure&) {
            ++failures;
            consistent = false;
            if (isAnswer)
                answerPending = true;
        }
        if (isAnswer && rig.view.notice == qe::NoticeAnswerNotJudged)
            ++notJudged;
        rig.ops.faults.clear();

        const QByteArray where = "step " + QByteArray::number(step);
        QVERIFY2(diskProblem.empty(), (where + ": " + diskProblem.c_str()).constData());
        // The entries in memory must be those of the start plus the added pairs after every step,
        // failed or not.
        QVERIFY2(SortedEntries(state.Levels) == expectedOf(), (where + ": entries lost or doubled").constData());
        // An OK after a failed answer finishes that step without judging: no turn is written and
        // NoticeAnswerNotJudged appears.
        if (isAnswer && pendingBefore) {
            // The word on display has moved already: OK finishes that step
            // and judges nothing.
            QVERIFY2(rig.view.turnWrites == turnsBefore, where.constData());
            QVERIFY2(std::find(rig.view.notices.begin() + static_cast<std::ptrdiff_t>(noticesBefore),
                               rig.view.notices.end(), qe::NoticeAnswerNotJudged) != rig.view.notices.end(),
                     where.constData());
        }
        if (consistent && !rig.view.word.empty()) {
            const auto& list = state.Levels[static_cast<std::size_t>(state.CurrentLevel.Index())];
            QVERIFY2(state.WordIndex >= 0 && state.WordIndex < static_cast<std::int32_t>(list.size()),
                     where.constData());
            const auto sides = qe::SplitEntry(list[static_cast<std::size_t>(state.WordIndex)]);
            QVERIFY2(sides.english == state.EnglishPart && sides.dutch == state.DutchPart, where.constData());
            QCOMPARE(Q(rig.view.word),
                     Q(qe::ShowSide(state.AskedDirection == 0 ? state.EnglishPart : state.DutchPart)));
        }
    }
    // The run went where it should: saves checked, failures met, steps finished later.
    qInfo("saves checked: %d, failures: %d, answers not judged: %d", savesChecked, failures, notJudged);
    // These lower bounds make sure the run really went through many saves, failures and unfinished
    // answers.
    QVERIFY(savesChecked > 500);
    QVERIFY(failures > 50);
    QVERIFY(notJudged > 5);

    // What is finally on disk is the lesson in memory.
    rig.drill.SaveLesson();
    for (int level = 1; level <= 5; ++level)
        QCOMPARE(rig.Disk(state.LoadedLesson.Number(), level), FileText(state.Levels[static_cast<std::size_t>(level - 1)]));
}

QE_TEST_MAIN(TestDrill)
#include "tst_drill.moc"
