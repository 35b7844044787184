// The lesson store: entries, level files, the loaded lesson and its save.
#include "platform/codepage.h"
#include "platform/failureguard.h"
#include "drill/drillstate.h"
#include "store/failure.h"
#include "store/journal.h"
#include "store/levelfile.h"
#include "tests/fakes/faultyfileops.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <map>
#include <new>
#include <chrono>
#include <set>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>

using qe::LevelList;
using qe::test::Call;
using qe::test::FaultyFileOps;
using qe::test::ReadBytes;
using qe::test::WriteBytes;

Q_DECLARE_METATYPE(LevelList)
Q_DECLARE_METATYPE(std::string)
// Plain names: the meta-type system wants them normalized.
using ChangeLists = std::function<void(qe::LessonLists&)>;
using ChangeFolder = std::function<void(const QString&)>;
Q_DECLARE_METATYPE(ChangeLists)
Q_DECLARE_METATYPE(ChangeFolder)

namespace {

// A journal as a save writes it, renaming `temps` (name -> bytes) over
// their level files in `folder`.
std::string JournalFor(const QString& folder, int lesson,
                       const std::vector<std::pair<std::string, std::string>>& temps)
{
    qe::Journal journal;
    journal.sequence = 1;
    journal.lesson = lesson;
    for (const auto& [level, bytes] : temps) {
        qe::JournalEntry entry;
        entry.target = (folder + '/').toStdString() + level;
        entry.temp = (folder + "/.").toStdString() + level + ".t0k3n.new";
        entry.size = bytes.size();
        entry.checksum = qe::Checksum(bytes);
        // What the level file holds now, as the save saw it.
        entry.priorKnown = true;
        entry.priorExists = QFileInfo(folder + '/' + QString::fromStdString(level)).isFile();
        if (entry.priorExists) {
            const std::string prior = ReadBytes(folder + '/' + QString::fromStdString(level));
            entry.priorSize = prior.size();
            entry.priorChecksum = qe::Checksum(prior);
        }
        journal.entries.push_back(entry);
    }
    return qe::FormatJournal(journal);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The real file layer with the times of a FAT USB stick: in steps of two
// seconds, so that a change of the same size within a step of the last one
// leaves identity, size and times as they were.
class CoarseTimes : public qe::FileOps {
public:
    static constexpr std::int64_t Step = 2'000'000'000;

    qe::FileRead ReadAll(const std::string& path, std::uint64_t limit) override
    {
        const std::int64_t look = Now();
        qe::FileRead read = FileOps::ReadAll(path, limit);
        if (read.info)
            Coarsen(*read.info, look);
        return read;
    }
    std::optional<qe::FileInfo> Lstat(const std::string& path, int* error) override
    {
        return Coarsened(FileOps::Lstat(path, error), Now());
    }
    std::optional<qe::FileInfo> Stat(const std::string& path, int* error) override
    {
        return Coarsened(FileOps::Stat(path, error), Now());
    }
    // Another program's work, done once during the next folder sync: after
    // a save's look at the files, before its last look and its renames.
    std::function<void()> duringSync;
    int SyncFolder(const std::string& folder, const qe::FileInfo* seen) override
    {
        if (auto work = std::exchange(duringSync, nullptr))
            work();
        return FileOps::SyncFolder(folder, seen);
    }

private:
    static std::int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    static void Coarsen(qe::FileInfo& info, std::int64_t look)
    {
        info.modifiedNs -= info.modifiedNs % Step;
        info.changedNs -= info.changedNs % Step;
        info.settled = qe::TimesSettled(info, Step, look);
    }
    static std::optional<qe::FileInfo> Coarsened(std::optional<qe::FileInfo> info, std::int64_t look)
    {
        if (info)
            Coarsen(*info, look);
        return info;
    }
};

// Another program's change in place: `bytes` over the file's at `offset`.
void OverwriteAt(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

}  // namespace

class TestStore : public QObject {
    Q_OBJECT

private slots:
    void readsLines_data();
    void readsLines();
    void writesCrLfAfterEveryEntry();
    void toldWhetherTextReadsBackAsList();
    void splitsAndShowsSides_data();
    void splitsAndShowsSides();
    void namesLevelFiles();

    void roundTripsWindows1252BytesExactly();
    void firstSaveCreatesFiveFilesZeroBytesWhenEmpty();
    void lessonSwitchWritesOldThenReadsNew();
    void missingFilesLoadAsEmptyLevels();
    void readOnlyFolderFailsAndKeepsEverything();
    void readOnlyFileFailsAndKeepsEverything();
    void failedWriteLeavesOldFilesWhole_data();
    void failedWriteLeavesOldFilesWhole();
    void failedInPlaceSavePutsBackWhatItRewrote_data();
    void failedInPlaceSavePutsBackWhatItRewrote();
    void interruptedSaveIsFinishedOrUndone();
    void unfinishableSaveKeepsItsNewFiles();
    void stateJournalStaysWhileItCannotBeApplied();
    void coUsersFileUnderARenamedTempNameIsLeftAlone();
    void interruptedSaveMergesALaterEdit_data();
    void interruptedSaveMergesALaterEdit();
    void unreadableLevelIsLeftAlone();
    void unreadableLevelWithNewWordsRefusesToSave();
    void unreadableLevelThatBecomesReadableIsMerged();
    void readFailurePartWayKeepsLessonInMemory();
    void journalNameTooLongForTheFolder();
    void readingAgainAfterSaveGivesWhatReadingGives_data();
    void readingAgainAfterSaveGivesWhatReadingGives();
    void readingAheadGivesWhatReadingGives_data();
    void readingAheadGivesWhatReadingGives();
    void savesHoldingTheLockFindWhatOthersFind_data();
    void savesHoldingTheLockFindWhatOthersFind();
    void saveCutOffInsideARenameOverKeepsEveryWord();
    void levelFilesOfAnyDateAreReadAndSaved();
    void aSameLengthEditDuringASaveIsFoundOnCoarseTimes();

    void codePageRoundTripsEveryByte();
    void codePageRefusesWhatItCannotHold();
    void failureTextAddsFullStop_data();
    void failureTextAddsFullStop();
};

void TestStore::readsLines_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<LevelList>("entries");
    QTest::newRow("CR LF") << std::string("a/b\r\nc/d\r\n") << LevelList{"a/b", "c/d"};
    QTest::newRow("LF only") << std::string("a/b\nc/d\n") << LevelList{"a/b", "c/d"};
    QTest::newRow("CR only") << std::string("a/b\rc/d\r") << LevelList{"a/b", "c/d"};
    QTest::newRow("LF CR is two ends") << std::string("a\n\rb") << LevelList{"a", "", "b"};
    QTest::newRow("text ends at NUL") << std::string("a/b\r\nc/d\0e/f\r\n", 14) << LevelList{"a/b", "c/d"};
    QTest::newRow("blank line kept") << std::string("a\r\n\r\nb\r\n") << LevelList{"a", "", "b"};
    QTest::newRow("missing final end") << std::string("a\r\nb") << LevelList{"a", "b"};
    QTest::newRow("zero bytes") << std::string() << LevelList{};
    QTest::newRow("only CR LF") << std::string("\r\n") << LevelList{""};
    QTest::newRow("blanks kept") << std::string(" a / b \r\n") << LevelList{" a / b "};
}

void TestStore::readsLines()
{
    QFETCH(std::string, bytes);
    QFETCH(LevelList, entries);
    QCOMPARE(qe::ParseLevelText(bytes), entries);
}

void TestStore::writesCrLfAfterEveryEntry()
{
    QCOMPARE(qe::FormatLevelText({"a/b", "", "c"}), std::string("a/b\r\n\r\nc\r\n"));
    QCOMPARE(qe::FormatLevelText({}), std::string());
    // Normalised files come back byte for byte.
    const std::string file = "walk; stroll/lopen\r\n/\r\nx\r\n";
    QCOMPARE(qe::FormatLevelText(qe::ParseLevelText(file)), file);
}

// A save checks every level it writes for entries holding a line break or a
// NUL (sixteen bytes at a time): found wherever it lies, at the start, at
// the edges of the blocks counted together (4080 bytes: entry 255 starts
// the second), in the tail.
void TestStore::toldWhetherTextReadsBackAsList()
{
    struct Case {
        std::size_t entries;
        std::size_t at;  // the entry that holds the byte (ignored without one)
        char byte;       // 'x': none
    };
    const Case cases[] = {
        {.entries = 0, .at = 0, .byte = 'x'},      {.entries = 1, .at = 0, .byte = '\r'},
        {.entries = 3000, .at = 0, .byte = 'x'},   {.entries = 3000, .at = 0, .byte = '\n'},
        {.entries = 3000, .at = 254, .byte = '\0'}, {.entries = 3000, .at = 255, .byte = '\r'},
        {.entries = 3000, .at = 256, .byte = '\n'}, {.entries = 3000, .at = 1500, .byte = '\0'},
        {.entries = 3000, .at = 2999, .byte = '\r'},
    };
    for (const Case& c : cases) {
        LevelList entries;
        // Lines of 16 bytes: the line ends fill the same two of the sixteen
        // counters in every block, up to the most they can hold.
        for (std::size_t i = 0; i < c.entries; ++i) {
            const std::string number = std::to_string(1000000 + i);
            entries.push_back("w" + number + "/woord");
        }
        if (c.byte != 'x')
            entries[c.at].insert(entries[c.at].size() / 2, 1, c.byte);
        const std::string text = qe::FormatLevelText(entries);
        const bool readsBack = qe::ParseLevelText(text) == entries;
        QCOMPARE(readsBack, c.byte == 'x');
        QCOMPARE(qe::ReadsBackAsList(entries, text), readsBack);
    }
}

void TestStore::splitsAndShowsSides_data()
{
    QTest::addColumn<std::string>("entry");
    QTest::addColumn<std::string>("english");
    QTest::addColumn<std::string>("dutch");
    QTest::addColumn<std::string>("shownEnglish");
    QTest::addColumn<std::string>("shownDutch");
    QTest::newRow("plain") << std::string("house/huis") << std::string("house") << std::string("huis")
                           << std::string("house") << std::string("huis");
    QTest::newRow("further slashes are Dutch") << std::string("a/b/c") << std::string("a")
                                               << std::string("b/c") << std::string("a") << std::string("b/c");
    QTest::newRow("no slash: all Dutch") << std::string("huis") << std::string() << std::string("huis")
                                         << std::string() << std::string("huis");
    QTest::newRow("alternatives") << std::string("walk; stroll/lopen;wandelen") << std::string("walk; stroll")
                                  << std::string("lopen;wandelen") << std::string("walk,  stroll")
                                  << std::string("lopen, wandelen");
    QTest::newRow("blanks around semicolon") << std::string("walk ; stroll/x") << std::string("walk ; stroll")
                                             << std::string("x") << std::string("walk ,  stroll") << std::string("x");
    QTest::newRow("leading empty alternatives vanish") << std::string(";;a/;lopen") << std::string(";;a")
                                                       << std::string(";lopen") << std::string("a")
                                                       << std::string("lopen");
    QTest::newRow("later empty alternatives stay") << std::string("a;;b/x;") << std::string("a;;b")
                                                   << std::string("x;") << std::string("a, , b") << std::string("x, ");
    QTest::newRow("only semicolons") << std::string(";;/") << std::string(";;") << std::string()
                                     << std::string() << std::string();
    QTest::newRow("begins with slash") << std::string("/huis") << std::string() << std::string("huis")
                                       << std::string() << std::string("huis");
}

void TestStore::splitsAndShowsSides()
{
    QFETCH(std::string, entry);
    QFETCH(std::string, english);
    QFETCH(std::string, dutch);
    QFETCH(std::string, shownEnglish);
    QFETCH(std::string, shownDutch);
    const auto sides = qe::SplitEntry(entry);
    QCOMPARE(sides.english, english);
    QCOMPARE(sides.dutch, dutch);
    QCOMPARE(qe::ShowSide(sides.english), shownEnglish);
    QCOMPARE(qe::ShowSide(sides.dutch), shownDutch);
    // A moved entry is rebuilt from its sides: the same text when it holds a "/".
    if (entry.find('/') != std::string::npos)
        QCOMPARE(qe::JoinEntry(sides.english, sides.dutch), entry);
    else
        QCOMPARE(qe::JoinEntry(sides.english, sides.dutch), "/" + entry);
}

void TestStore::namesLevelFiles()
{
    QCOMPARE(qe::LevelFileName(12, 3), std::string("12-3.enn"));
    QCOMPARE(qe::LevelFileName(1, 1), std::string("1-1.enn"));
    QCOMPARE(qe::LevelFileName(40, 5), std::string("40-5.enn"));
}

void TestStore::roundTripsWindows1252BytesExactly()
{
    QTemporaryDir dir;
    const std::string level1 = "caf\xE9/caf\xE9\r\nNo\xEBl/Kerstmis\r\neuro/\x80\r\n\r\nweird\x81\x8D\x8F\x90\x9D/x\r\n";
    const std::string level3 = "a/b/c\r\n";
    WriteBytes(dir.filePath("2-1.enn"), level1);
    WriteBytes(dir.filePath("2-3.enn"), level3);

    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(1), qe::Level::FromIndex(0));
    QCOMPARE(state.Levels[0].size(), std::size_t{5});
    qe::WriteLessonFrom(state, files);
    QCOMPARE(ReadBytes(dir.filePath("2-1.enn")), level1);
    QCOMPARE(ReadBytes(dir.filePath("2-3.enn")), level3);

    // And through the widgets' code page, every entry comes back the same.
    for (const auto& entry : state.Levels[0])
        QCOMPARE(qe::ToWindows1252(qe::FromWindows1252(entry)).value(), entry);
}

void TestStore::firstSaveCreatesFiveFilesZeroBytesWhenEmpty()
{
    QTemporaryDir dir;
    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    state.Levels[1].push_back("x/y");
    qe::WriteLessonFrom(state, files);
    files.Flush();  // the journal of the last save goes once its renames are durable
    QCOMPARE(FilesIn(dir.path()), QStringList({"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}));
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("x/y\r\n"));
    for (const char* name : {"1-1.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
        QCOMPARE(QFileInfo(dir.filePath(name)).size(), 0);
}

void TestStore::lessonSwitchWritesOldThenReadsNew()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("3-1.enn"), "three/drie\r\n");
    WriteBytes(dir.filePath("7-2.enn"), "seven/zeven\r\n");
    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(2), qe::Level::FromIndex(0));
    state.Levels[0].push_back("new/nieuw");
    state.WordIndex = 4;

    qe::WriteLessonFrom(state, files);          // the old lesson to its own files ...
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(6), qe::Level::FromIndex(1));    // ... then the new one is read
    QCOMPARE(ReadBytes(dir.filePath("3-1.enn")), std::string("three/drie\r\nnew/nieuw\r\n"));
    QCOMPARE(state.LoadedLesson.Index(), 6);
    QCOMPARE(state.CurrentLevel.Number(), 2);
    QCOMPARE(state.WordIndex, -1);
    QCOMPARE(state.Levels[1], LevelList{"seven/zeven"});
    QVERIFY(state.Levels[0].empty());
    QVERIFY(!QFile::exists(dir.filePath("7-1.enn")));  // reading creates nothing
}

void TestStore::missingFilesLoadAsEmptyLevels()
{
    QTemporaryDir dir;
    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    state.Levels[2] = {"left/over"};
    const auto notices = qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(39), qe::Level::FromIndex(4));
    QVERIFY(notices.empty());
    for (const auto& level : state.Levels)
        QVERIFY(level.empty());
    QCOMPARE(state.CurrentLevel.Number(), 5);
}

void TestStore::readOnlyFolderFailsAndKeepsEverything()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\n");
    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    state.Levels[1].push_back("c/d");
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);

    QString shown;
    try {
        qe::WriteLessonFrom(state, files);
    } catch (const qe::Failure& failure) {
        shown = qe::FailureText(QString::fromUtf8(failure.what()));
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // 1-1.enn keeps its bytes, so 1-2.enn is the first file to be created.
    QVERIFY2(shown.contains("1-2.enn") && shown.contains(dir.path()) &&
                 shown.contains("geen schrijfrechten") && shown.contains("(Cannot create file 1-2.enn") &&
                 shown.endsWith('.'),
             qPrintable(shown));
    QCOMPARE(state.Levels[0], LevelList{"a/b"});
    QCOMPARE(state.Levels[1], LevelList{"c/d"});
    QCOMPARE(FilesIn(dir.path()), QStringList{"1-1.enn"});
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/b\r\n"));
}

void TestStore::readOnlyFileFailsAndKeepsEverything()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-3.enn"), "a/b\r\n");
    QFile::setPermissions(dir.filePath("1-3.enn"), QFile::ReadOwner | QFile::ReadGroup);
    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    // Only files whose bytes change are written: a read-only level that keeps
    // its words does not stop the save ...
    state.Levels[0].push_back("new/nieuw");
    qe::WriteLessonFrom(state, files);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("new/nieuw\r\n"));
    // ... but a word moved into it does, and nothing is written then.
    state.Levels[2].push_back(state.Levels[0].front());
    state.Levels[0].clear();
    QVERIFY_THROWS_EXCEPTION(qe::Failure, qe::WriteLessonFrom(state, files));
    files.Flush();
    QCOMPARE(ReadBytes(dir.filePath("1-3.enn")), std::string("a/b\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("new/nieuw\r\n"));
    QCOMPARE(state.Levels[2], (LevelList{"a/b", "new/nieuw"}));
    QCOMPARE(FilesIn(dir.path()), QStringList({"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}));
}

void TestStore::failedWriteLeavesOldFilesWhole_data()
{
    QTest::addColumn<QString>("failingFile");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("level 1 cannot be created") << ".1-1.enn." << EACCES
                                               << "geen schrijfrechten (Cannot create file 1-1.enn";
    QTest::newRow("disk full at level 4") << ".1-4.enn." << ENOSPC
                                          << "de schijf is vol (Stream write error";
    QTest::newRow("disk full at the journal") << ".1-save." << ENOSPC
                                              << "de schijf is vol (Stream write error";
    QTest::newRow("network drive gone at level 1")
        << ".1-1.enn." << ENOTCONN << "de verbinding met de netwerkmap is weggevallen (Cannot create file 1-1.enn";
    QTest::newRow("a share that cannot do it, at level 4")
        << ".1-4.enn." << ENOTSUP << "de schijf of netwerkmap kan dit niet (Cannot create file 1-4.enn";
}

void TestStore::failedWriteLeavesOldFilesWhole()
{
    QFETCH(QString, failingFile);
    QFETCH(int, error);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const std::string oldLevel1 = "a/b\r\nc/d\r\n";
    const std::string oldLevel4 = "e/f\r\n";
    WriteBytes(dir.filePath("1-1.enn"), oldLevel1);
    WriteBytes(dir.filePath("1-4.enn"), oldLevel4);

    FaultyFileOps ops;
    ops.faults.push_back({.call = Call::Create, .path = "/" + failingFile.toStdString(), .times = -1, .error = error});
    qe::LessonFiles files(dir.path().toStdString(), &ops);
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    state.Levels[3].push_back(state.Levels[0].front());  // a move: level 1 to level 4
    state.Levels[0].erase(state.Levels[0].begin());
    const auto before = state.Levels;

    try {
        qe::WriteLessonFrom(state, files);
        QFAIL("the save should have failed");
    } catch (const qe::Failure& failure) {
        QVERIFY2(QString::fromUtf8(failure.what()).contains(message), failure.what());
    }
    QCOMPARE(state.Levels, before);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), oldLevel1);
    QCOMPARE(ReadBytes(dir.filePath("1-4.enn")), oldLevel4);
    QCOMPARE(FilesIn(dir.path()), QStringList({"1-1.enn", "1-4.enn"}));

    // The next save that works writes the whole lesson.
    ops.faults.clear();
    qe::WriteLessonFrom(state, files);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("c/d\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-4.enn")), std::string("e/f\r\na/b\r\n"));
}

void TestStore::failedInPlaceSavePutsBackWhatItRewrote_data()
{
    QTest::addColumn<QString>("failingFile");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    // The level that grows is rewritten first, then the one that shrinks.
    QTest::newRow("disk full at the level that grows") << "1-2.enn" << ENOSPC << "de schijf is vol";
    QTest::newRow("write error at the level that shrinks") << "1-1.enn" << EIO << "de schijf meldt een fout";
}

// A folder that takes no new files, so the files are rewritten in place:
// a save that fails part-way leaves every file as it was and no journal,
// and an edit made afterwards is never overwritten by a later read.
void TestStore::failedInPlaceSavePutsBackWhatItRewrote()
{
    QFETCH(QString, failingFile);
    QFETCH(int, error);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QTemporaryDir state;
    const std::map<std::string, std::string> old{
        {"1-1.enn", "a/b\r\nc/d\r\n"}, {"1-2.enn", "e/f\r\n"}, {"1-3.enn", ""}, {"1-4.enn", ""}, {"1-5.enn", ""}};
    for (const auto& [name, bytes] : old)
        WriteBytes(dir.filePath(QString::fromStdString(name)), bytes);
    FaultyFileOps ops;
    // Only the first time: putting it back works.
    ops.faults.push_back({.call = Call::Overwrite, .path = "/" + failingFile.toStdString(), .error = error, .torn = true});
    qe::LessonFiles files(dir.path().toStdString(), &ops, state.path().toStdString());
    qe::DrillState drill;
    qe::ReadLessonInto(drill, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    drill.Levels[1].push_back(drill.Levels[0].front());
    drill.Levels[0].erase(drill.Levels[0].begin());
    const auto inMemory = drill.Levels;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
    QString told;
    try {
        qe::WriteLessonFrom(drill, files);
    } catch (const qe::Failure& failure) {
        told = QString::fromUtf8(failure.what());
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QVERIFY2(told.contains(failingFile) && told.contains(message), qPrintable(told));
    QCOMPARE(drill.Levels, inMemory);
    const qe::test::MadeCall firstRewrite = ops.Of(Call::Overwrite).front();
    QCOMPARE(firstRewrite.Name() + ": " + firstRewrite.bytes, std::string("1-2.enn: e/f\r\na/b\r\n"));
    for (const auto& [name, bytes] : old)
        QCOMPARE(ReadBytes(dir.filePath(QString::fromStdString(name))), bytes);
    QCOMPARE(FilesIn(state.path()), QStringList());

    // There is room again; a teacher adds a word; the next read keeps it.
    ops.faults.clear();
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\nteacher/leraar\r\n");
    qe::LessonFiles again(dir.path().toStdString(), nullptr, state.path().toStdString());
    QCOMPARE(again.ReadLesson(1).levels[0], LevelList({"a/b", "c/d", "teacher/leraar"}));
}

void TestStore::interruptedSaveIsFinishedOrUndone()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("5-1.enn"), "a/b\r\n");
    WriteBytes(dir.filePath("5-2.enn"), "");
    // A crash after the new files and the journal were written, but before
    // every rename: the read finishes the save.
    const auto temps = std::vector<std::pair<std::string, std::string>>{{"5-1.enn", ""}, {"5-2.enn", "a/b\r\n"}};
    WriteBytes(dir.filePath(".5-1.enn.t0k3n.new"), "");
    WriteBytes(dir.filePath(".5-2.enn.t0k3n.new"), "a/b\r\n");
    WriteBytes(dir.filePath(".5-save.j.journal"), JournalFor(dir.path(), 5, temps));
    qe::LessonFiles files(dir.path().toStdString());
    auto read = files.ReadLesson(5);
    QVERIFY(read.levels[0].empty());
    QCOMPARE(read.levels[1], LevelList{"a/b"});
    QCOMPARE(FilesIn(dir.path()), QStringList({"5-1.enn", "5-2.enn"}));

    // A crash before the journal: the new files are thrown away.
    WriteBytes(dir.filePath(".5-1.enn.t0k3n.new"), "half");
    read = files.ReadLesson(5);
    QVERIFY(read.levels[0].empty());
    QCOMPARE(FilesIn(dir.path()), QStringList({"5-1.enn", "5-2.enn"}));

    // A torn journal (crash while it was written) vouches for nothing.
    WriteBytes(dir.filePath(".5-1.enn.t0k3n.new"), "x/y\r\n");
    const std::string journal = JournalFor(dir.path(), 5, {{"5-1.enn", "x/y\r\n"}});
    WriteBytes(dir.filePath(".5-save.j.journal"), journal.substr(0, journal.size() - 3));
    QVERIFY(files.ReadLesson(5).levels[0].empty());
    QCOMPARE(FilesIn(dir.path()), QStringList({"5-1.enn", "5-2.enn"}));

    // A crash before the folder sync that kept only some new names: as
    // nothing can have been renamed yet, the save is undone.
    WriteBytes(dir.filePath(".5-2.enn.t0k3n.new"), "c/d\r\n");
    WriteBytes(dir.filePath(".5-save.j.journal"),
               JournalFor(dir.path(), 5, {{"5-1.enn", "c/d\r\n"}, {"5-2.enn", "c/d\r\n"}}));
    read = files.ReadLesson(5);
    QVERIFY(read.levels[0].empty());
    QCOMPARE(read.levels[1], LevelList{"a/b"});
    QCOMPARE(FilesIn(dir.path()), QStringList({"5-1.enn", "5-2.enn"}));

    // Printing reads single levels and finishes a save the same way.
    WriteBytes(dir.filePath(".5-1.enn.t0k3n.new"), "x/y\r\n");
    WriteBytes(dir.filePath(".5-save.j.journal"), journal);
    QCOMPARE(files.ReadLevel(5, 1).entries, LevelList{"x/y"});
    QCOMPARE(FilesIn(dir.path()), QStringList({"5-1.enn", "5-2.enn"}));
}

void TestStore::interruptedSaveMergesALaterEdit_data()
{
    QTest::addColumn<std::string>("edited");  // level 1 as another program left it after the crash
    QTest::addColumn<LevelList>("level1");    // level 1 after the next start
    QTest::addColumn<LevelList>("level2");
    // The save moved a/b from level 1 to level 2.
    QTest::newRow("a word added at the end")
        << std::string("a/b\r\nc/d\r\nteacher/leraar\r\n") << LevelList{"c/d", "teacher/leraar"}
        << LevelList{"e/f", "a/b"};
    QTest::newRow("a word changed, same size")
        << std::string("a/b\r\nc/e\r\n") << LevelList{"c/e"} << LevelList{"e/f", "a/b"};
    // The teacher rewrote the moved word's line: the teacher's line stays
    // where the teacher put it, the moved word goes where the save put it.
    QTest::newRow("the moved word's line rewritten")
        << std::string("a/B\r\nc/d\r\n") << LevelList{"a/B", "c/d"} << LevelList{"e/f", "a/b"};
}

// A save cut off after its journal and folder sync, before its renames; then
// a teacher edits level 1; the next start finishes the save on top of the
// teacher's edit instead of renaming the save's level 1 over it.
void TestStore::interruptedSaveMergesALaterEdit()
{
    QFETCH(std::string, edited);
    QFETCH(LevelList, level1);
    QFETCH(LevelList, level2);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    WriteBytes(dir.filePath("1-2.enn"), "e/f\r\n");
    WriteBytes(dir.filePath(".1-1.enn.t0k3n.new"), "c/d\r\n");
    WriteBytes(dir.filePath(".1-2.enn.t0k3n.new"), "e/f\r\na/b\r\n");
    WriteBytes(dir.filePath(".1-save.j.journal"),
               JournalFor(dir.path(), 1, {{"1-1.enn", "c/d\r\n"}, {"1-2.enn", "e/f\r\na/b\r\n"}}));
    WriteBytes(dir.filePath("1-1.enn"), edited);

    qe::LessonFiles files(dir.path().toStdString());
    const qe::LessonRead read = files.ReadLesson(1);
    QCOMPARE(read.levels[0], level1);
    QCOMPARE(read.levels[1], level2);
    QVERIFY(read.notices.empty());
    QCOMPARE(FilesIn(dir.path()), QStringList({"1-1.enn", "1-2.enn"}));
}

// A journal with the bytes (a folder that takes no new files) whose rewrite
// fails at the next start stays, so that a later start can finish it.
void TestStore::stateJournalStaysWhileItCannotBeApplied()
{
    QTemporaryDir dir, state;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\n");
    qe::Journal journal;
    journal.sequence = 1;
    journal.lesson = 1;
    qe::JournalEntry entry;
    entry.kind = qe::JournalEntry::Kind::Data;
    entry.target = QDir(dir.path()).canonicalPath().toStdString() + "/1-1.enn";
    entry.data = "a/b\r\nc/d\r\n";
    entry.size = entry.data.size();
    entry.checksum = qe::Checksum(entry.data);
    entry.priorKnown = entry.priorExists = true;
    entry.prior = "a/b\r\n";
    entry.priorSize = entry.prior.size();
    entry.priorChecksum = qe::Checksum(entry.prior);
    journal.entries.push_back(entry);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(qe::Checksum(QDir(dir.path()).canonicalPath().toStdString())));
    const QString name = QString(hash) + "-1.t0k3n.journal";
    WriteBytes(state.filePath(name), qe::FormatJournal(journal));

    ::chmod(QFile::encodeName(dir.filePath("1-1.enn")).constData(), 0444);
    {
        qe::LessonFiles files(dir.path().toStdString(), nullptr, state.path().toStdString());
        const qe::LessonRead read = files.ReadLesson(1);
        QCOMPARE(read.notices.size(), std::size_t(1));
        QVERIFY2(read.notices[0].find("1-1.enn") != std::string::npos, read.notices[0].c_str());
    }
    QCOMPARE(FilesIn(state.path()), QStringList({name}));
    ::chmod(QFile::encodeName(dir.filePath("1-1.enn")).constData(), 0644);
    qe::LessonFiles files(dir.path().toStdString(), nullptr, state.path().toStdString());
    QCOMPARE(files.ReadLesson(1).levels[0], LevelList({"a/b", "c/d"}));
    QCOMPARE(FilesIn(state.path()), QStringList());
}

// A save cut off between its two renames; another user then plants a file
// under the name of the temporary file already renamed. It is never used
// (it would become level 1); the save is finished all the same.
void TestStore::coUsersFileUnderARenamedTempNameIsLeftAlone()
{
    FaultyFileOps ops;
    ops.othersFile = [](const std::string& path) { return path.ends_with("/.1-1.enn.t0k3n.new"); };
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    WriteBytes(dir.filePath("1-2.enn"), "");
    WriteBytes(dir.filePath(".1-save.j.journal"),
               JournalFor(dir.path(), 1, {{"1-1.enn", "c/d\r\n"}, {"1-2.enn", "a/b\r\n"}}));
    WriteBytes(dir.filePath("1-1.enn"), "c/d\r\n");  // renamed before the cut
    WriteBytes(dir.filePath(".1-2.enn.t0k3n.new"), "a/b\r\n");
    WriteBytes(dir.filePath(".1-1.enn.t0k3n.new"), "homework/huiswerk\r\n");  // planted

    qe::LessonFiles files(dir.path().toStdString(), &ops);
    const qe::LessonRead read = files.ReadLesson(1);
    QCOMPARE(read.levels[0], LevelList{"c/d"});
    QCOMPARE(read.levels[1], LevelList{"a/b"});
    QVERIFY(!read.notices.empty() && read.notices[0].find(".1-1.enn.t0k3n.new") != std::string::npos);
    QCOMPARE(ReadBytes(dir.filePath(".1-1.enn.t0k3n.new")), std::string("homework/huiswerk\r\n"));
}

void TestStore::unfinishableSaveKeepsItsNewFiles()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\n");
    QVERIFY(QDir(dir.path()).mkpath("1-2.enn/inside"));  // blocks the rename of level 2
    WriteBytes(dir.filePath(".1-1.enn.t0k3n.new"), "");
    WriteBytes(dir.filePath(".1-2.enn.t0k3n.new"), "a/b\r\n");
    WriteBytes(dir.filePath(".1-save.j.journal"),
               JournalFor(dir.path(), 1, {{"1-1.enn", ""}, {"1-2.enn", "a/b\r\n"}}));

    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    QVERIFY(state.Levels[0].empty());
    QCOMPARE(state.Levels[1], LevelList{"a/b"});  // taken from the save that could not finish
    QVERIFY(QFile::exists(dir.filePath(".1-save.j.journal")));

    // No new save may overwrite the files the journal vouches for.
    QVERIFY_THROWS_EXCEPTION(qe::Failure, qe::WriteLessonFrom(state, files));
    QCOMPARE(ReadBytes(dir.filePath(".1-2.enn.t0k3n.new")), std::string("a/b\r\n"));

    QVERIFY(QDir(dir.filePath("1-2.enn")).removeRecursively());
    qe::WriteLessonFrom(state, files);
    files.Flush();
    QCOMPARE(FilesIn(dir.path()), QStringList({"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}));
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("a/b\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string());
}

void TestStore::unreadableLevelIsLeftAlone()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("1-2.enn"));  // a folder where a level file should be
    WriteBytes(dir.filePath("1-3.enn"), "secret/geheim\r\n");
    QFile::setPermissions(dir.filePath("1-3.enn"), QFile::WriteOwner);
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\n");

    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    const auto notices = qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    QCOMPARE(notices.size(), std::size_t(2));
    QVERIFY(notices[0].find("1-2.enn") != std::string::npos && notices[0].find("geen gewoon bestand") != std::string::npos);
    QVERIFY(notices[1].find("1-3.enn") != std::string::npos && notices[1].find("geen leesrechten") != std::string::npos);
    QVERIFY(state.Levels[1].empty() && state.Levels[2].empty());

    state.Levels[0].push_back("c/d");
    qe::WriteLessonFrom(state, files);  // the other levels are saved ...
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/b\r\nc/d\r\n"));
    QVERIFY(QFileInfo(dir.filePath("1-2.enn")).isDir());  // ... these two are not touched
    QFile::setPermissions(dir.filePath("1-3.enn"), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(ReadBytes(dir.filePath("1-3.enn")), std::string("secret/geheim\r\n"));
}

void TestStore::unreadableLevelWithNewWordsRefusesToSave()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-2.enn"), "secret/geheim\r\n");
    QFile::setPermissions(dir.filePath("1-2.enn"), QFile::WriteOwner);
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\n");
    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    state.Levels[1].push_back(state.Levels[0].front());  // the drill moves a word up
    state.Levels[0].clear();

    try {
        qe::WriteLessonFrom(state, files);
        QFAIL("a save over a file that could not be read must be refused");
    } catch (const qe::Failure& failure) {
        QVERIFY(QString::fromUtf8(failure.what()).contains("1-2.enn"));
    }
    QCOMPARE(state.Levels[1], LevelList{"a/b"});
    QFile::setPermissions(dir.filePath("1-2.enn"), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("secret/geheim\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/b\r\n"));
}

void TestStore::unreadableLevelThatBecomesReadableIsMerged()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-2.enn"), "secret/geheim\r\n");
    QFile::setPermissions(dir.filePath("1-2.enn"), QFile::WriteOwner);
    qe::LessonFiles files(dir.path().toStdString());
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    state.Levels[1].push_back("moved/verplaatst");
    QFile::setPermissions(dir.filePath("1-2.enn"), QFile::ReadOwner | QFile::WriteOwner);

    qe::WriteLessonFrom(state, files);
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("secret/geheim\r\nmoved/verplaatst\r\n"));
    QCOMPARE(state.Levels[1], (LevelList{"secret/geheim", "moved/verplaatst"}));
    QCOMPARE(state.Disk[1].state, qe::LevelOnDisk::State::Read);
}

void TestStore::readFailurePartWayKeepsLessonInMemory()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "one/een\r\n");
    WriteBytes(dir.filePath("2-1.enn"), "two/twee\r\n");
    FaultyFileOps ops;
    qe::LessonFiles files(dir.path().toStdString(), &ops);
    qe::DrillState state;
    qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    state.Levels[0].push_back("added/toegevoegd");
    state.WordIndex = 0;

    ops.faults.push_back({.call = Call::Read,
                          .when = [](const qe::test::MadeCall& read) { return EndsWith(read.path, "/2-3.enn"); },
                          .times = -1,
                          .raise = std::make_exception_ptr(std::bad_alloc())});
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, qe::ReadLessonInto(state, files, qe::Lesson::FromIndex(1), qe::Level::FromIndex(2)));
    QCOMPARE(state.LoadedLesson.Index(), 0);
    QCOMPARE(state.CurrentLevel.Number(), 1);
    QCOMPARE(state.WordIndex, 0);
    QCOMPARE(state.Levels[0], (LevelList{"one/een", "added/toegevoegd"}));

    // The lists still go to lesson 1's files, never to lesson 2's.
    ops.faults.clear();
    qe::WriteLessonFrom(state, files);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("one/een\r\nadded/toegevoegd\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("2-1.enn")), std::string("two/twee\r\n"));
}

void TestStore::journalNameTooLongForTheFolder()
{
    // Some file systems take names of at most 143 bytes: the journal then
    // keeps its contents in the file, and the save and its recovery still work.
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    FaultyFileOps ops;
    ops.faults.push_back({.call = Call::Create,
                          .when = [](const qe::test::MadeCall& create) { return create.Name().size() > 143; },
                          .times = -1,
                          .error = ENAMETOOLONG});
    std::vector<std::string> journals;  // as made
    ops.after = [&](const qe::test::MadeCall& made) {
        if (made.call == Call::Create && made.result == 0 && EndsWith(made.path, ".journal"))
            journals.push_back(made.bytes);
    };
    {
        qe::LessonFiles files(dir.path().toStdString(), &ops);
        qe::LessonRead lesson = files.ReadLesson(1);
        lesson.levels[1].push_back(lesson.levels[0].front());
        lesson.levels[0].erase(lesson.levels[0].begin());
        files.WriteLesson(1, lesson.levels, lesson.disk);
        QCOMPARE(journals.size(), std::size_t{1});
        const auto journal = qe::ParseJournal(journals.front());
        QVERIFY(journal.has_value());
        QCOMPARE(journal->entries.size(), std::size_t{5});  // the first save makes levels 2 to 5
    }
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("c/d\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("a/b\r\n"));
    QCOMPARE(FilesIn(dir.path()), QStringList({"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}));
}

void TestStore::readingAgainAfterSaveGivesWhatReadingGives_data()
{
    // Level 1 and 2 as found; what the pupil does; what another program does
    // after the save.
    QTest::addColumn<std::string>("level1");
    QTest::addColumn<std::string>("level2");
    QTest::addColumn<ChangeLists>("change");
    QTest::addColumn<ChangeFolder>("outside");
    const ChangeLists moveFirst = [](qe::LessonLists& lists) {
        lists[1].push_back(lists[0].front());
        lists[0].erase(lists[0].begin());
    };
    const ChangeFolder nothing = [](const QString&) {};
    QTest::newRow("Windows-1252, no line end at the end")
        << std::string("caf\xE9/caf\xE9\r\nb/2") << std::string() << moveFirst << nothing;
    QTest::newRow("UTF-8 with a byte order mark")
        << std::string("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9/zomer\r\nb/2\r\n") << std::string("c/3\r\n") << moveFirst
        << nothing;
    QTest::newRow("UTF-16 little endian")
        << std::string("\xFF\xFEx\0/\0y\0\r\0\n\0", 12) << std::string() << moveFirst << nothing;
    QTest::newRow("Windows-1252 that would read as UTF-8")
        << std::string("a/b\r\n") << std::string() << ChangeLists([](qe::LessonLists& l) {
               l[0].push_back("\xC3\xA9/e");
           }) << nothing;
    QTest::newRow("entries holding line breaks")
        << std::string("a/b\r\n") << std::string() << ChangeLists([](qe::LessonLists& l) {
               l[0].push_back("two\rlines/x");
               l[1].push_back("three\nlines\r\nhere");
           }) << nothing;
    QTest::newRow("a level replaced by another program")
        << std::string("a/b\r\nc/d\r\n") << std::string() << moveFirst
        << ChangeFolder([](const QString& folder) {
               WriteBytes(folder + "/1-2.new", "teacher/docent\r\n");
               QVERIFY(QFile::remove(folder + "/1-2.enn"));
               QVERIFY(QFile::rename(folder + "/1-2.new", folder + "/1-2.enn"));
           });
    QTest::newRow("a level written over in place, another size")
        << std::string("a/b\r\nc/d\r\n") << std::string() << moveFirst
        << ChangeFolder([](const QString& folder) {
               QFile file(folder + "/1-1.enn");
               QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
               file.write("x/y\r\nz/w\r\nv/u\r\n");
           });
    QTest::newRow("a level deleted")
        << std::string("a/b\r\nc/d\r\n") << std::string() << moveFirst
        << ChangeFolder([](const QString& folder) { QVERIFY(QFile::remove(folder + "/1-1.enn")); });
}

void TestStore::readingAgainAfterSaveGivesWhatReadingGives()
{
    QFETCH(std::string, level1);
    QFETCH(std::string, level2);
    QFETCH(ChangeLists, change);
    QFETCH(ChangeFolder, outside);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), level1);
    if (!level2.empty())
        WriteBytes(dir.filePath("1-2.enn"), level2);

    qe::LessonFiles files(dir.path().toStdString());
    qe::LessonRead lesson = files.ReadLesson(1);
    change(lesson.levels);
    files.WriteLesson(1, lesson.levels, lesson.disk);
    outside(dir.path());
    const qe::LessonRead again = files.ReadLessonAgain(1, lesson.levels, lesson.disk);

    qe::LessonFiles fresh(dir.path().toStdString());
    const qe::LessonRead read = fresh.ReadLesson(1);
    for (int i = 0; i < qe::LevelCount; ++i) {
        QCOMPARE(again.levels[i], read.levels[i]);
        QCOMPARE(again.disk[i].state, read.disk[i].state);
        QCOMPARE(again.disk[i].bytes, read.disk[i].bytes);
        QVERIFY(again.disk[i].encoding == read.disk[i].encoding);
    }
}

// The lesson read ahead in a thread (as the program does at start) and the
// folder changed afterwards: the read gives what the files hold then, as a
// read without the read-ahead does.
void TestStore::readingAheadGivesWhatReadingGives_data()
{
    QTest::addColumn<ChangeFolder>("outside");
    QTest::newRow("nothing") << ChangeFolder([](const QString&) {});
    QTest::newRow("a word added to level 1")
        << ChangeFolder([](const QString& folder) { WriteBytes(folder + "/1-1.enn", "a/b\r\nc/d\r\ne/f\r\n"); });
    QTest::newRow("level 1 the same length, one letter other")
        << ChangeFolder([](const QString& folder) { WriteBytes(folder + "/1-1.enn", "a/b\r\nc/e\r\n"); });
    QTest::newRow("level 1 with LF ends only")
        << ChangeFolder([](const QString& folder) { WriteBytes(folder + "/1-1.enn", "a/b\nc/d\n"); });
    QTest::newRow("level 2 gone")
        << ChangeFolder([](const QString& folder) { QVERIFY(QFile::remove(folder + "/1-2.enn")); });
    QTest::newRow("level 3 new") << ChangeFolder([](const QString& folder) {
        WriteBytes(folder + "/1-3.enn", "three/drie\r\n");
    });
    QTest::newRow("level 1 under a name in capitals") << ChangeFolder([](const QString& folder) {
        QVERIFY(QFile::remove(folder + "/1-1.enn"));
        WriteBytes(folder + "/1-1.ENN", "a/b\r\nc/d\r\n");
    });
    QTest::newRow("level 2 with a character outside Windows-1252")
        << ChangeFolder([](const QString& folder) { WriteBytes(folder + "/1-2.enn", "caf\xC5\x9D/x\r\n"); });
}

void TestStore::readingAheadGivesWhatReadingGives()
{
    QFETCH(ChangeFolder, outside);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    WriteBytes(dir.filePath("1-2.enn"), "caf\xC3\xA9/koffie\r\n");  // UTF-8

    qe::LessonFiles files(dir.path().toStdString());
    files.ReadAhead(1);
    // Long enough for the thread to have read the files as they were.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    outside(dir.path());
    const qe::LessonRead ahead = files.ReadLesson(1);

    qe::LessonFiles fresh(dir.path().toStdString());
    const qe::LessonRead read = fresh.ReadLesson(1);
    QCOMPARE(ahead.notices, read.notices);
    for (int i = 0; i < qe::LevelCount; ++i) {
        QCOMPARE(ahead.levels[i], read.levels[i]);
        QCOMPARE(ahead.disk[i].state, read.disk[i].state);
        QCOMPARE(ahead.disk[i].bytes, read.disk[i].bytes);
        QVERIFY(ahead.disk[i].encoding == read.disk[i].encoding);
        QCOMPARE(ahead.disk[i].crLf, read.disk[i].crLf);
    }
}

// Holding the folder's lock, a save and the read after it look at each level
// file instead of listing the folder; whatever another program did between
// two answers, they must find what a copy without the lock finds, which
// lists the folder and reads every changed file each time.
void TestStore::savesHoldingTheLockFindWhatOthersFind_data()
{
    QTest::addColumn<ChangeFolder>("outside");
    QTest::addColumn<bool>("secondAnswerSaved");
    QTest::newRow("nothing") << ChangeFolder([](const QString&) {}) << true;
    QTest::newRow("level 1 under a name in capitals, a word added")
        << ChangeFolder([](const QString& folder) {
               QVERIFY(QFile::remove(folder + "/1-1.enn"));
               WriteBytes(folder + "/1-1.ENN", "c/d\r\ne/f\r\nx/y\r\n");
           }) << true;
    // Two names for level 1: neither is written, the word stays where it was.
    QTest::newRow("a copy of level 1 beside it, under a name in capitals")
        << ChangeFolder([](const QString& folder) {
               // Later than the file system's clock tick after the save
               // (a change within it leaves the folder's times as they were).
               QTest::qSleep(20);
               QVERIFY(QFile::copy(folder + "/1-1.enn", folder + "/1-1.ENN"));
           }) << false;
    QTest::newRow("a word added to level 3 in place")
        << ChangeFolder([](const QString& folder) {
               QFile file(folder + "/1-3.enn");
               QVERIFY(file.open(QIODevice::Append));
               file.write("p/q\r\n");
           }) << true;
    // The level the second answer writes: its last look before the rename
    // finds it changed, and the save merges.
    QTest::newRow("a word added to level 1 in place")
        << ChangeFolder([](const QString& folder) {
               QFile file(folder + "/1-1.enn");
               QVERIFY(file.open(QIODevice::Append));
               file.write("p/q\r\n");
           }) << true;
    QTest::newRow("level 2 replaced by another file")
        << ChangeFolder([](const QString& folder) {
               WriteBytes(folder + "/1-2.new", "t/u\r\na/b\r\n");
               QVERIFY(QFile::remove(folder + "/1-2.enn"));
               QVERIFY(QFile::rename(folder + "/1-2.new", folder + "/1-2.enn"));
           }) << true;
    QTest::newRow("level 4 deleted") << ChangeFolder([](const QString& folder) {
        QVERIFY(QFile::remove(folder + "/1-4.enn"));
    }) << true;
    // A teacher corrects a word in place right after the first answer's
    // save: the same size, and on coarse times the same times too.
    QTest::newRow("a word in level 1 corrected in place, the same length")
        << ChangeFolder([](const QString& folder) { OverwriteAt(folder + "/1-1.enn", 5, "F"); }) << true;
    QTest::newRow("a word in level 2 corrected in place, the same length")
        << ChangeFolder([](const QString& folder) { OverwriteAt(folder + "/1-2.enn", 2, "B"); }) << true;
}

void TestStore::savesHoldingTheLockFindWhatOthersFind()
{
    QFETCH(ChangeFolder, outside);
    QFETCH(bool, secondAnswerSaved);
    // Two answers (a/b, then c/d to level 2) with `outside` between them,
    // the lesson read again after each save as the drill does.
    const auto answers = [&](bool lockHeld, const QString& folder, qe::FileOps* ops = nullptr) {
        WriteBytes(folder + "/1-1.enn", "a/b\r\nc/d\r\ne/f\r\n");
        for (const char* name : {"/1-2.enn", "/1-3.enn", "/1-4.enn", "/1-5.enn"})
            WriteBytes(folder + name, "");
        qe::LessonFiles files(folder.toStdString(), ops);
        files.SetFolderGuard({{}, lockHeld});
        qe::LessonRead lesson = files.ReadLesson(1);
        bool told = false;  // that another program changed the lesson
        for (const bool last : {false, true}) {
            lesson.levels[1].push_back(lesson.levels[0].front());
            lesson.levels[0].erase(lesson.levels[0].begin());
            try {
                told = files.WriteLesson(1, lesson.levels, lesson.disk).mergedOutsideChanges || told;
            } catch (const qe::Failure&) {
                // refused: what the files hold is compared below
            }
            lesson = files.ReadLessonAgain(1, lesson.levels, lesson.disk);
            told = lesson.changedOutside || told;
            if (!last)
                outside(folder);
        }
        qe::LessonFiles fresh(folder.toStdString());
        const qe::LessonRead read = fresh.ReadLesson(1);
        for (int i = 0; i < qe::LevelCount; ++i)
            [&] { QCOMPARE(lesson.levels[i], read.levels[i]); }();
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.sort();
        return std::make_tuple(read.levels, names, told);
    };
    QTemporaryDir held, unheld, coarseHeld, coarseUnheld;
    const auto withoutLock = answers(false, unheld.path());
    // With the lock and without, on fine times and on a USB stick's coarse ones.
    CoarseTimes coarse, coarseToo;
    const auto withLock = answers(true, held.path());
    for (const auto& other : {withLock, answers(true, coarseHeld.path(), &coarse),
                              answers(false, coarseUnheld.path(), &coarseToo)}) {
        for (int i = 0; i < qe::LevelCount; ++i)
            QCOMPARE(std::get<0>(other)[i], std::get<0>(withoutLock)[i]);
        QCOMPARE(std::get<1>(other), std::get<1>(withoutLock));
        // The user is told of the other program's change either way.
        QCOMPARE(std::get<2>(other), std::get<2>(withoutLock));
    }
    // Both answers are in (c/d moved to level 2 after a/b), or the second
    // was not saved; either way no word is in two levels.
    const LevelList& second = std::get<0>(withLock)[1];
    QCOMPARE(std::find(second.begin(), second.end(), "c/d") != second.end(), secondAnswerSaved);
    std::multiset<std::string> words;
    for (const LevelList& level : std::get<0>(withLock))
        words.insert(level.begin(), level.end());
    for (const std::string& word : words)
        QCOMPARE(words.count(word), std::size_t{1});
}

// On a USB stick's coarse times, a teacher corrects the word in level 2 in
// place (the same length) while the next answer's save runs, after its look
// at the files: the last look before the renames must tell by the bytes,
// and the save merges instead of writing the old word back.
void TestStore::aSameLengthEditDuringASaveIsFoundOnCoarseTimes()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\ne/f\r\n");
    for (const char* name : {"1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
        WriteBytes(dir.filePath(name), "");
    CoarseTimes coarse;
    qe::LessonFiles files(dir.path().toStdString(), &coarse);
    files.SetFolderGuard({{}, true});
    qe::LessonRead lesson = files.ReadLesson(1);
    for (const bool second : {false, true}) {
        if (second)
            coarse.duringSync = [&] { OverwriteAt(dir.filePath("1-2.enn"), 2, "B"); };
        lesson.levels[1].push_back(lesson.levels[0].front());
        lesson.levels[0].erase(lesson.levels[0].begin());
        files.WriteLesson(1, lesson.levels, lesson.disk);
        lesson = files.ReadLessonAgain(1, lesson.levels, lesson.disk);
    }
    QVERIFY(!coarse.duringSync);
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("a/B\r\nc/d\r\n"));
    QCOMPARE(lesson.levels[1], LevelList({"a/B", "c/d"}));
}

// A level file may carry any date, also one past the year 2262, where
// nanoseconds since 1970 no longer fit 64 bits (ext4 goes to 2446).
void TestStore::levelFilesOfAnyDateAreReadAndSaved()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    WriteBytes(dir.filePath("1-2.enn"), "e/f\r\n");
    const struct timespec year2300[2] = {{10'413'792'000, 0}, {10'413'792'000, 0}};
    const struct timespec year1800[2] = {{-5'364'662'400, 0}, {-5'364'662'400, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath("1-1.enn")).constData(), year2300, 0), 0);
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath("1-2.enn")).constData(), year1800, 0), 0);

    qe::LessonFiles files(dir.path().toStdString());
    files.SetFolderGuard({{}, true});
    qe::LessonRead lesson = files.ReadLesson(1);
    QCOMPARE(lesson.levels[0], LevelList({"a/b", "c/d"}));
    lesson.levels[1].push_back(lesson.levels[0].front());
    lesson.levels[0].erase(lesson.levels[0].begin());
    files.WriteLesson(1, lesson.levels, lesson.disk);
    lesson = files.ReadLessonAgain(1, lesson.levels, lesson.disk);
    QCOMPARE(lesson.levels[0], LevelList{"c/d"});
    QCOMPARE(lesson.levels[1], LevelList({"e/f", "a/b"}));
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("e/f\r\na/b\r\n"));
}

// Some shares (SMB through libsmbclient) rename over a file by removing it
// first. A save cut off between the two leaves its target missing; the next
// start puts the new file in place, with every word of the level.
void TestStore::saveCutOffInsideARenameOverKeepsEveryWord()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("1-1.enn"), "one/een\r\n");
    WriteBytes(dir.filePath("1-2.enn"), "four/vier\r\n");
    for (const char* name : {"1-3.enn", "1-4.enn", "1-5.enn"})
        WriteBytes(dir.filePath(name), "");
    // The program dies (a child process ends) right after the share removed
    // the target of the new level 2, before the rename.
    const std::string folder = dir.path().toStdString();
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        FaultyFileOps ops;
        ops.faults.push_back({.call = Call::Rename, .path = "1-2.enn", .before = [&] {
                                  ::unlink((folder + "/1-2.enn").c_str());
                                  ::_exit(0);
                              }});
        qe::LessonFiles files(folder, &ops);
        qe::LessonRead lesson = files.ReadLesson(1);
        lesson.levels[1].push_back(lesson.levels[0].front());
        lesson.levels[0].clear();
        files.WriteLesson(1, lesson.levels, lesson.disk);
        ::_exit(1);  // the save was not cut off
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(!QFile::exists(dir.filePath("1-2.enn")));

    qe::LessonFiles next(folder);
    const qe::LessonRead read = next.ReadLesson(1);
    QCOMPARE(read.levels[0], LevelList{});
    QCOMPARE(read.levels[1], (LevelList{"four/vier", "one/een"}));
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("four/vier\r\none/een\r\n"));
}

void TestStore::codePageRoundTripsEveryByte()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = qe::FromWindows1252(all);
    QCOMPARE(text.size(), qsizetype{256});
    QCOMPARE(text.at(0x80), QChar(0x20AC));  // the euro sign
    QCOMPARE(text.at(0xE9), QChar(0xE9));    // é
    QCOMPARE(qe::ToWindows1252(text).value(), all);
}

void TestStore::codePageRefusesWhatItCannotHold()
{
    QVERIFY(!qe::ToWindows1252(QStringLiteral("\u0141\u00F3d\u017A")).has_value());  // Łódź
    QCOMPARE(qe::CharactersOutsideWindows1252(QStringLiteral("\u0141\u00F3d\u017A \u0141 \U0001F600")),
             QStringLiteral("\u0141\u017A\U0001F600"));
    QCOMPARE(qe::ToWindows1252(QStringLiteral("\u00C9\u00E9n \u20AC")).value(), std::string("\xC9\xE9n \x80"));
}

void TestStore::failureTextAddsFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Stream write error" << "Stream write error.";
    QTest::newRow("digit") << "List index out of bounds (5" << "List index out of bounds (5.";
    QTest::newRow("closing bracket sorts before the stop") << "bounds (5)" << "bounds (5)";
    QTest::newRow("full stop already") << "Done." << "Done.";
    QTest::newRow("exclamation") << "Oops!" << "Oops!";
    QTest::newRow("slash sorts after the stop") << "a/" << "a/.";
    QTest::newRow("empty") << "" << "";
}

void TestStore::failureTextAddsFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(qe::FailureText(message), shown);
}

QE_TEST_MAIN(TestStore)
#include "tst_store.moc"
