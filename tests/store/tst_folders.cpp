// Lesson folders as they are found: other encodings, Windows names, links,
// modes, odd files, leftovers, folders that take no new files, and files
// that another program changes while the lesson is open.
#include "drill/drillstate.h"
#include "store/failure.h"
#include "store/journal.h"
#include "tests/fakes/faultyfileops.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <map>
#include <new>
#include <string_view>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// The rows of the table leave their last fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using qe::LevelList;
using qe::test::ReadBytes;
using qe::test::WriteBytes;

namespace {

std::string Utf16Le(std::u16string_view text)
{
    std::string bytes("\xFF\xFE", 2);
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// What a path is after the save: its bytes, or one of these marks.
std::string Look(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return "<link to " + info.symLinkTarget().toStdString() + ">";
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "<missing>";
    if (S_ISDIR(st.st_mode))
        return "<folder>";
    if (S_ISFIFO(st.st_mode))
        return "<fifo>";
    if (st.st_size > (1 << 20))
        return "<" + std::to_string(st.st_size) + " bytes>";
    return ReadBytes(path);
}

struct Row {
    std::function<void(QDir&)> prepare;
    std::function<void(qe::DrillState&)> inMemory;  // after the load
    std::function<void(QDir&)> meanwhile;           // another program, before the save
    std::map<QString, std::string> after;           // path in the folder -> Look()
    LevelList firstLevelRead;                       // level 1 as loaded
    QStringList told;                               // texts the user is told (load and save)
    bool refused = false;                           // the save is refused, nothing written
    bool coUser = false;                            // the folder's files are someone else's
    bool closedFolder = false;                      // the folder takes no new files
    bool merged = false;                            // the save reports outside changes
    // Another program, while the save syncs the lesson folder (a slow share):
    // the moment between the save's look at the files and its renames.
    std::function<void(QDir&)> duringSync;
    bool lockHeld = false;  // this copy holds the folder's lock
};

}  // namespace

Q_DECLARE_METATYPE(Row)

class TestFolders : public QObject {
    Q_OBJECT

private slots:
    void foldersAsFound_data();
    void foldersAsFound();
    void failedFirstLoadNeverWritesOverTheLesson();
    void twoWritersTakingTurnsLoseAndDoubleNothing();
    void folderTakenOverStopsEveryWrite();
};

namespace {

void Add(QDir& dir, const QString& name, const std::string& bytes)
{
    WriteBytes(dir.filePath(name), bytes);
}

const auto AddNewPair = [](qe::DrillState& state) { state.Levels[0].push_back("new/nieuw"); };
const auto MoveToLevel2 = [](qe::DrillState& state) { state.Levels[1].push_back("moved/verplaatst"); };
// The drill moves the first word of level 1 up to level 2.
const auto MoveFirstUp = [](qe::DrillState& state) {
    state.Levels[1].push_back(state.Levels[0].front());
    state.Levels[0].erase(state.Levels[0].begin());
};

}  // namespace

void TestFolders::foldersAsFound_data()
{
    QTest::addColumn<Row>("row");
    const auto lesson = [](QDir& dir) {
        Add(dir, "1-1.enn", "a/b\r\nc/d\r\n");
        Add(dir, "1-2.enn", "e/f\r\n");
    };

    // Encodings: Windows-1252 stays byte for byte, today's editors' files are
    // written back as they came.
    QTest::newRow("windows-1252") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-1.enn", "caf\xE9/koffie\r\n"); }, .inMemory = AddNewPair,
        .after = {{"1-1.enn", "caf\xE9/koffie\r\nnew/nieuw\r\n"}}, .firstLevelRead = {"caf\xE9/koffie"}};
    QTest::newRow("utf-8") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-1.enn", "caf\xC3\xA9/koffie\n"); }, .inMemory = AddNewPair,
        .after = {{"1-1.enn", "caf\xC3\xA9/koffie\r\nnew/nieuw\r\n"}}, .firstLevelRead = {"caf\xE9/koffie"}};
    QTest::newRow("utf-8 with byte order mark") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-1.enn", "\xEF\xBB\xBF" "caf\xC3\xA9/koffie\r\n"); }, .inMemory = AddNewPair,
        .after = {{"1-1.enn", "\xEF\xBB\xBF" "caf\xC3\xA9/koffie\r\nnew/nieuw\r\n"}}, .firstLevelRead = {"caf\xE9/koffie"}};
    QTest::newRow("utf-16 (Unicode)") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-1.enn", Utf16Le(u"café/koffie\r\n")); }, .inMemory = AddNewPair,
        .after = {{"1-1.enn", Utf16Le(u"café/koffie\r\nnew/nieuw\r\n")}}, .firstLevelRead = {"caf\xE9/koffie"}};
    // A lesson keeps one encoding: a level made or filled for the first time
    // takes the encoding of the lesson's other files.
    QTest::newRow("new level of a utf-8 lesson") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-1.enn", "caf\xC3\xA9/koffie\nthee/tea\n"); }, .inMemory = MoveFirstUp,
        .after = {{"1-1.enn", "thee/tea\r\n"}, {"1-2.enn", "caf\xC3\xA9/koffie\r\n"}, {"1-3.enn", ""}},
        .firstLevelRead = {"caf\xE9/koffie", "thee/tea"}};
    QTest::newRow("plain ASCII level of a utf-8 lesson with byte order marks") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "\xEF\xBB\xBF" "caf\xC3\xA9/koffie\r\n");
            Add(dir, "1-2.enn", "tea/thee\r\n");
            Add(dir, "1-3.enn", "\xEF\xBB\xBF" "na\xC3\xAFve/naief\r\n");
        },
        .inMemory = MoveFirstUp,
        .after = {{"1-1.enn", "\xEF\xBB\xBF"}, {"1-2.enn", "\xEF\xBB\xBF" "tea/thee\r\ncaf\xC3\xA9/koffie\r\n"}},
        .firstLevelRead = {"caf\xE9/koffie"}};
    QTest::newRow("new level of a lesson in two encodings") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "caf\xC3\xA9/koffie\r\n");
            Add(dir, "1-3.enn", "na\xEFve/naief\r\n");
        },
        .inMemory = MoveFirstUp, .after = {{"1-2.enn", "caf\xE9/koffie\r\n"}}, .firstLevelRead = {"caf\xE9/koffie"}};
    QTest::newRow("a character Windows-1252 lacks") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\n");
            Add(dir, "1-2.enn", Utf16Le(u"ŝ/s\r\n"));
        },
        .inMemory = AddNewPair,
        .after = {{"1-1.enn", "a/b\r\nnew/nieuw\r\n"}, {"1-2.enn", Utf16Le(u"ŝ/s\r\n")}}, .firstLevelRead = {"a/b"},
        .told = {"1-2.enn"}};
    QTest::newRow("a stray NUL byte") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-1.enn", std::string("a/b\r\nc\0d/e\r\n", 12)); }, .inMemory = MoveToLevel2,
        .after = {{"1-1.enn", std::string("a/b\r\nc\0d/e\r\n", 12)}, {"1-2.enn", "moved/verplaatst\r\n"}},
        .told = {"1-1.enn"}};
    QTest::newRow("words moved into a protected level") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-2.enn", Utf16Le(u"ŝ/s\r\n")); }, .inMemory = MoveToLevel2,
        .after = {{"1-2.enn", Utf16Le(u"ŝ/s\r\n")}, {"1-1.enn", "<missing>"}}, .told = {"1-2.enn", "niet opgeslagen"}, .refused = true};

    // A level that cannot be read any more when the lesson is saved keeps its
    // words: none of them is written to another level (which is made empty,
    // as every level of a saved lesson is), nothing is doubled.
    const auto oneWord = [](QDir& dir) { Add(dir, "1-1.enn", "one/een\r\n"); };
    QTest::newRow("emptied level rewritten with a character Windows-1252 lacks") << Row{
        .prepare = oneWord, .inMemory = MoveFirstUp,
        .meanwhile = [](QDir& dir) { Add(dir, "1-1.enn", "one/een\r\nice cream/\xC4\xB3sje\r\n"); },
        .after = {{"1-1.enn", "one/een\r\nice cream/\xC4\xB3sje\r\n"}, {"1-2.enn", ""}}, .firstLevelRead = {"one/een"},
        .told = {"1-1.enn"}};
    QTest::newRow("emptied level given a second name") << Row{
        .prepare = oneWord, .inMemory = MoveFirstUp, .meanwhile = [](QDir& dir) { Add(dir, "1-1.ENN", "one/een\r\n"); },
        .after = {{"1-1.enn", "one/een\r\n"}, {"1-1.ENN", "one/een\r\n"}, {"1-2.enn", ""}}, .firstLevelRead = {"one/een"},
        .told = {"1-1.ENN"}};
    QTest::newRow("two levels turn unreadable, a word moved out of each") << Row{
        .prepare = lesson,
        .inMemory = [](qe::DrillState& state) {
            MoveFirstUp(state);  // a/b 1 -> 2
            state.Levels[2].push_back(state.Levels[1].front());  // e/f 2 -> 3
            state.Levels[1].erase(state.Levels[1].begin());
        },
        .meanwhile = [](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\nc/d\r\n\xC4\xB3/ij\r\n");
            Add(dir, "1-2.Enn", "e/f\r\n");
        },
        .after = {{"1-1.enn", "a/b\r\nc/d\r\n\xC4\xB3/ij\r\n"}, {"1-2.enn", "e/f\r\n"}, {"1-2.Enn", "e/f\r\n"},
         {"1-3.enn", ""}},
        .firstLevelRead = {"a/b", "c/d"}, .told = {"1-1.enn", "1-2.Enn"}};
    QTest::newRow("a word moved into a level that turned unreadable") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp, .meanwhile = [](QDir& dir) { Add(dir, "1-2.ENN", "g/h\r\n"); },
        .after = {{"1-1.enn", "a/b\r\nc/d\r\n"}, {"1-2.enn", "e/f\r\n"}, {"1-2.ENN", "g/h\r\n"}}, .firstLevelRead = {"a/b", "c/d"},
        .told = {"1-2.enn"}, .refused = true};

    // Limits: a file too large to be a word list is not read at all, one with
    // a line too long to be a word is not used; neither is ever written.
    QTest::newRow("a level file of 2 GB (sparse)") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\n");
            Add(dir, "1-2.enn", "");
            QVERIFY(::truncate(QFile::encodeName(dir.filePath("1-2.enn")).constData(), 2147483648) == 0);
        },
        .inMemory = AddNewPair, .after = {{"1-1.enn", "a/b\r\nnew/nieuw\r\n"}, {"1-2.enn", "<2147483648 bytes>"}}, .firstLevelRead = {"a/b"},
        .told = {"groter dan 64 MB"}};
    QTest::newRow("a line longer than a word can be") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\n");
            Add(dir, "1-2.enn", "c/d\r\nx/" + std::string(5000, 'y') + "\r\n");
        },
        .inMemory = AddNewPair,
        .after = {{"1-1.enn", "a/b\r\nnew/nieuw\r\n"}, {"1-2.enn", "c/d\r\nx/" + std::string(5000, 'y') + "\r\n"}}, .firstLevelRead = {"a/b"},
        .told = {"regel in van meer dan 4096 tekens"}};

    // Names as Windows writes them.
    QTest::newRow("upper-case name") << Row{
        .prepare = [](QDir& dir) { Add(dir, "1-1.ENN", "a/b\r\n"); }, .inMemory = AddNewPair,
        .after = {{"1-1.ENN", "a/b\r\nnew/nieuw\r\n"}, {"1-1.enn", "<missing>"}}, .firstLevelRead = {"a/b"}};
    QTest::newRow("two names for one level") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\n");
            Add(dir, "1-1.Enn", "c/d\r\n");
        },
        .inMemory = MoveToLevel2,
        .after = {{"1-1.enn", "a/b\r\n"}, {"1-1.Enn", "c/d\r\n"}, {"1-2.enn", "moved/verplaatst\r\n"}},
        .told = {"1-1.Enn"}};

    // Links, modes and odd files.
    QTest::newRow("a link to a shared lesson") << Row{
        .prepare = [](QDir& dir) {
            dir.mkdir("shared");
            Add(dir, "shared/1-1.enn", "a/b\r\n");
            QFile::link("shared/1-1.enn", dir.filePath("1-1.enn"));
        },
        .inMemory = AddNewPair,
        .after = {{"1-1.enn", "<link to %/shared/1-1.enn>"}, {"shared/1-1.enn", "a/b\r\nnew/nieuw\r\n"}}, .firstLevelRead = {"a/b"}};
    QTest::newRow("a FIFO") << Row{
        .prepare = [](QDir& dir) { QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("1-2.enn")).constData(), 0644) == 0); },
        .inMemory = AddNewPair, .after = {{"1-2.enn", "<fifo>"}, {"1-1.enn", "new/nieuw\r\n"}}, .told = {"1-2.enn"}};

    // Leftovers under the program's temporary names.
    QTest::newRow("a folder named like a journal") << Row{
        .prepare = [](QDir& dir) { dir.mkdir(".1-save.journal"); }, .inMemory = AddNewPair,
        .after = {{".1-save.journal", "<folder>"}, {"1-1.enn", "new/nieuw\r\n"}}, .told = {".1-save.journal"}};
    QTest::newRow("a folder named like a new file") << Row{
        .prepare = [](QDir& dir) { dir.mkdir(".1-1.enn.new"); }, .inMemory = AddNewPair,
        .after = {{".1-1.enn.new", "<folder>"}, {"1-1.enn", "new/nieuw\r\n"}}, .told = {".1-1.enn.new"}};
    // A co-user's new file for level 1 and a journal that would put it in
    // place, with its contents or in its name: neither is acted on.
    const auto coUsersSave = [](bool inName) {
        return [inName](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\n");
            Add(dir, ".1-1.enn.x.new", "homework\r\n");
            qe::Journal forged;
            forged.sequence = 1;
            forged.lesson = 1;
            forged.entries.push_back({qe::JournalEntry::Kind::Rename, 1, dir.filePath(".1-1.enn.x.new").toStdString(),
                                      dir.filePath("1-1.enn").toStdString(), 10, qe::Checksum("homework\r\n"), {}});
            if (inName)
                Add(dir, QString::fromStdString(qe::JournalName(forged, "x")), "");
            else
                Add(dir, ".1-save.x.journal", qe::FormatJournal(forged));
        };
    };
    const std::map<QString, std::string> coUsersLeftAlone{{"1-1.enn", "a/b\r\nnew/nieuw\r\n"},
                                                          {".1-1.enn.x.new", "homework\r\n"}};
    QTest::newRow("a co-user's journal and new file")
        << Row{.prepare = coUsersSave(false), .inMemory = AddNewPair, .after = coUsersLeftAlone,
               .firstLevelRead = {"a/b"}, .told = {".1-save.x.journal", ".1-1.enn.x.new"}, .coUser = true};
    QTest::newRow("a co-user's journal in its name")
        << Row{.prepare = coUsersSave(true), .inMemory = AddNewPair, .after = coUsersLeftAlone,
               .firstLevelRead = {"a/b"}, .told = {".1-save.x.1.1-10-", ".1-1.enn.x.new"}, .coUser = true};

    // Holding the folder's lock, the leftovers of a save are a copy's that no
    // longer writes there, whoever owns them (a share that shows every file
    // under one owner, another pupil's crash): finished without a word.
    const auto coUsersFinished = [](const QString& journal) {
        return std::map<QString, std::string>{
            {"1-1.enn", "homework\r\nnew/nieuw\r\n"}, {".1-1.enn.x.new", "<missing>"}, {journal, "<missing>"}};
    };
    QTest::newRow("a co-user's journal and new file, the folder locked")
        << Row{.prepare = coUsersSave(false), .inMemory = AddNewPair, .after = coUsersFinished(".1-save.x.journal"),
               .firstLevelRead = {"homework"}, .coUser = true, .lockHeld = true};
    QTest::newRow("a co-user's journal in its name, the folder locked")
        << Row{.prepare = coUsersSave(true), .inMemory = AddNewPair, .after = coUsersFinished(".1-1.enn.x.new"),
               .firstLevelRead = {"homework"}, .coUser = true, .lockHeld = true};

    // A folder that takes no new files: the files are rewritten in place.
    QTest::newRow("folder closed for new files") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\n");
            for (const char* name : {"1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
                Add(dir, name, "");
        },
        .inMemory = MoveFirstUp, .after = {{"1-1.enn", ""}, {"1-2.enn", "a/b\r\n"}}, .firstLevelRead = {"a/b"}, .closedFolder = true};

    // Another program changed the files while the lesson was open: both
    // changes are kept, no word lost or doubled.
    QTest::newRow("entry added on disk") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp, .meanwhile = [](QDir& dir) { Add(dir, "1-1.enn", "a/b\r\nc/d\r\nteacher/leraar\r\n"); },
        .after = {{"1-1.enn", "c/d\r\nteacher/leraar\r\n"}, {"1-2.enn", "e/f\r\na/b\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .merged = true};
    QTest::newRow("moved entry deleted on disk") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp, .meanwhile = [](QDir& dir) { Add(dir, "1-1.enn", "c/d\r\n"); },
        .after = {{"1-1.enn", "c/d\r\n"}, {"1-2.enn", "e/f\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .merged = true};
    QTest::newRow("moved entry moved on disk") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp,
        .meanwhile = [](QDir& dir) {
            Add(dir, "1-1.enn", "c/d\r\n");
            Add(dir, "1-3.enn", "a/b\r\n");
        },
        .after = {{"1-1.enn", "c/d\r\n"}, {"1-2.enn", "e/f\r\n"}, {"1-3.enn", "a/b\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .merged = true};
    QTest::newRow("level file replaced") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp, .meanwhile = [](QDir& dir) { Add(dir, "1-1.enn", "x/y\r\nc/dd\r\n"); },
        .after = {{"1-1.enn", "x/y\r\nc/dd\r\n"}, {"1-2.enn", "e/f\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .merged = true};
    QTest::newRow("level file deleted") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp, .meanwhile = [](QDir& dir) { dir.remove("1-2.enn"); },
        .after = {{"1-1.enn", "c/d\r\n"}, {"1-2.enn", "a/b\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .merged = true};
    // Only files whose words change are written, whatever their line ends.
    const auto moveToLevel3 = [](qe::DrillState& state) {
        state.Levels[2].push_back(state.Levels[0].front());
        state.Levels[0].erase(state.Levels[0].begin());
    };
    for (const auto& [what, bytes] : {std::pair{"LF line ends", "e/f\ng/h\n"}, std::pair{"CR line ends, none after the last line", "e/f\rg/h"}}) {
        const std::string level2 = bytes;
        QTest::newRow(qPrintable(QString("a level whose words stay, with %1").arg(what))) << Row{
            .prepare = [level2](QDir& dir) {
                Add(dir, "1-1.enn", "a/b\r\nc/d\r\n");
                Add(dir, "1-2.enn", level2);
            },
            .inMemory = moveToLevel3, .after = {{"1-1.enn", "c/d\r\n"}, {"1-2.enn", level2}, {"1-3.enn", "a/b\r\n"}}, .firstLevelRead = {"a/b", "c/d"}};
    }

    // Another program adds a word while the save waits for the folder sync:
    // the save looks again before its renames and merges.
    const auto teacherAdds = [](QDir& dir) { Add(dir, "1-1.enn", "a/b\r\nc/d\r\nteacher/leraar\r\n"); };
    QTest::newRow("entry added while the save syncs") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp,
        .after = {{"1-1.enn", "c/d\r\nteacher/leraar\r\n"}, {"1-2.enn", "e/f\r\na/b\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .merged = true, .duringSync = teacherAdds};
    QTest::newRow("entry added while the save syncs, folder closed for new files") << Row{
        .prepare = [](QDir& dir) {
            Add(dir, "1-1.enn", "a/b\r\nc/d\r\n");
            for (const char* name : {"1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
                Add(dir, name, "");
        },
        .inMemory = MoveFirstUp, .after = {{"1-1.enn", "c/d\r\nteacher/leraar\r\n"}, {"1-2.enn", "a/b\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .closedFolder = true, .merged = true, .duringSync = teacherAdds};

    QTest::newRow("level file created") << Row{
        .prepare = lesson, .inMemory = MoveFirstUp, .meanwhile = [](QDir& dir) { Add(dir, "1-3.enn", "g/h\r\n"); },
        .after = {{"1-1.enn", "c/d\r\n"}, {"1-2.enn", "e/f\r\na/b\r\n"}, {"1-3.enn", "g/h\r\n"}}, .firstLevelRead = {"a/b", "c/d"}, .merged = true};
}

void TestFolders::foldersAsFound()
{
    QFETCH(Row, row);
    QTemporaryDir temp;
    QTemporaryDir state;
    QDir dir(temp.path());
    row.prepare(dir);
    const QStringList found = dir.entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot);

    qe::test::FaultyFileOps ops;
    ops.coUser = row.coUser;
    if (row.duringSync && !row.coUser)  // at the first folder sync, as if it took a while
        ops.faults.push_back({.call = qe::test::Call::SyncFolder, .before = [&] { row.duringSync(dir); }});
    qe::LessonFiles files(temp.path().toStdString(), row.coUser || row.duringSync ? &ops : nullptr,
                          state.path().toStdString());
    files.SetFolderGuard({{}, row.lockHeld});
    qe::DrillState drill;
    std::vector<std::string> told;
    const auto tell = [&](const std::vector<std::string>& notices) {  // once each, as the drill does
        for (const auto& notice : notices)
            if (std::find(told.begin(), told.end(), notice) == told.end())
                told.push_back(notice);
    };
    tell(qe::ReadLessonInto(drill, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0)));
    QCOMPARE(drill.Levels[0], row.firstLevelRead);
    if (row.inMemory)
        row.inMemory(drill);
    const auto inMemory = drill.Levels;
    if (row.meanwhile)
        row.meanwhile(dir);
    if (row.closedFolder)
        QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 0555) == 0);

    try {
        const qe::SaveReport report = qe::WriteLessonFrom(drill, files);
        QVERIFY2(!row.refused, "the save should have been refused");
        QCOMPARE(report.mergedOutsideChanges, row.merged);
        tell(report.notices);
        files.Flush();
    } catch (const qe::Failure& failure) {
        QVERIFY2(row.refused, failure.what());
        QCOMPARE(drill.Levels, inMemory);  // nothing lost from memory
        told.push_back(failure.what());
    }
    ::chmod(QFile::encodeName(temp.path()).constData(), 0755);

    for (const auto& [name, expected] : row.after) {
        std::string want = expected;
        if (const auto at = want.find('%'); at != std::string::npos)
            want.replace(at, 1, temp.path().toStdString());
        QCOMPARE(QString::fromStdString(name.toStdString() + ": " + Look(dir.filePath(name))), QString::fromStdString(name.toStdString() + ": " + want));
    }
    // Every name told about is in a message, and nothing else is told.
    QCOMPARE(told.size(), std::size_t(row.told.size()));
    for (int i = 0; i < row.told.size(); ++i)
        QVERIFY2(QString::fromStdString(told[i]).contains(row.told[i]), told[i].c_str());
    // No temporary file or journal of ours is left behind.
    for (const QString& name : dir.entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot))
        QVERIFY2(!name.startsWith('.') || found.contains(name), qPrintable(name));
    QCOMPARE(QDir(state.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A start whose first load failed (a lesson too large for memory) has read
// nothing: no save may write the lesson's files over.
void TestFolders::failedFirstLoadNeverWritesOverTheLesson()
{
    qe::test::FaultyFileOps ops;
    ops.faults.push_back({.call = qe::test::Call::Read, .path = "/1-2.enn", .times = -1,
                          .raise = std::make_exception_ptr(std::bad_alloc())});
    QTemporaryDir temp;
    QDir dir(temp.path());
    Add(dir, "1-1.enn", "a/b\r\n");
    Add(dir, "1-2.enn", "c/d\r\n");
    qe::LessonFiles files(temp.path().toStdString(), &ops);
    qe::DrillState drill;
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, qe::ReadLessonInto(drill, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0)));
    ops.faults.clear();
    qe::WriteLessonFrom(drill, files);  // the close
    files.Flush();
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/b\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("c/d\r\n"));

    // A pair added meanwhile joins the words on disk.
    drill.Levels[0].push_back("new/nieuw");
    qe::WriteLessonFrom(drill, files);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), std::string("a/b\r\nnew/nieuw\r\n"));
    QCOMPARE(ReadBytes(dir.filePath("1-2.enn")), std::string("c/d\r\n"));
}

// Two programs on one folder (where the folder lock cannot be had), saving in
// turns: each one's moves land on top of the other's, and the words of the
// lesson stay exactly the words it started with.
void TestFolders::twoWritersTakingTurnsLoseAndDoubleNothing()
{
    QTemporaryDir temp;
    QDir dir(temp.path());
    std::string level1;
    LevelList all;
    for (int i = 0; i < 40; ++i) {
        all.push_back("w" + std::to_string(i) + "/v");
        level1 += all.back() + "\r\n";
    }
    Add(dir, "1-1.enn", level1);
    std::sort(all.begin(), all.end());

    qe::LessonFiles filesA(temp.path().toStdString()), filesB(temp.path().toStdString());
    qe::DrillState a, b;
    qe::ReadLessonInto(a, filesA, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    qe::ReadLessonInto(b, filesB, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    std::mt19937 random(7);
    for (int turn = 0; turn < 200; ++turn) {
        qe::DrillState& who = turn % 2 ? b : a;
        qe::LessonFiles& files = turn % 2 ? filesB : filesA;
        // A right or wrong answer: one word to another level.
        int from = static_cast<int>(random() % 5);
        while (who.Levels[from].empty())
            from = (from + 1) % 5;
        auto& source = who.Levels[from];
        const auto at = random() % source.size();
        const int to = random() % 2 ? std::min(from + 1, 4) : 0;
        const std::string word = source[at];
        source.erase(source.begin() + static_cast<long>(at));
        who.Levels[to].push_back(word);
        qe::WriteLessonFrom(who, files);
        qe::ReadLessonInto(who, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));

        LevelList words;
        for (const auto& level : who.Levels)
            words.insert(words.end(), level.begin(), level.end());
        std::sort(words.begin(), words.end());
        QVERIFY2(words == all, qPrintable(QString("turn %1").arg(turn)));
    }
}

// Another computer took the folder over: from then on recovery and saves
// write nothing, not even the removal of this copy's last journal.
void TestFolders::folderTakenOverStopsEveryWrite()
{
    QTemporaryDir temp;
    QTemporaryDir state;
    QDir dir(temp.path());
    Add(dir, "1-1.enn", "a/b\r\nc/d\r\n");
    bool ours = true;
    int saveLooks = 0;
    qe::LessonFiles files(temp.path().toStdString(), nullptr, state.path().toStdString());
    files.SetFolderGuard({[&](bool save) {
                              saveLooks += save ? 1 : 0;
                              if (!ours)
                                  throw qe::Failure("taken over");
                          },
                          true});
    qe::DrillState drill;
    qe::ReadLessonInto(drill, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    MoveFirstUp(drill);
    qe::WriteLessonFrom(drill, files);  // its journal waits for the next save
    QCOMPARE(saveLooks, 1);  // a save looks afresh, once
    const auto listing = [&] { return dir.entryList(QDir::Hidden | QDir::Files, QDir::Name); };
    const QStringList saved = listing();
    QVERIFY(saved.filter(".journal").size() == 1);
    const std::string level1 = ReadBytes(dir.filePath("1-1.enn"));

    ours = false;
    MoveFirstUp(drill);
    QVERIFY_THROWS_EXCEPTION(qe::Failure, qe::WriteLessonFrom(drill, files));
    QVERIFY_THROWS_EXCEPTION(qe::Failure, files.ReadLesson(1));
    QVERIFY_THROWS_EXCEPTION(qe::Failure, files.Flush());
    QCOMPARE(listing(), saved);
    QCOMPARE(ReadBytes(dir.filePath("1-1.enn")), level1);
}

QE_TEST_MAIN(TestFolders)
#include "tst_folders.moc"
