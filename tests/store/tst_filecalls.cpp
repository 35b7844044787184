// The real file layer, watched from below: every call the lesson store and
// the rescue make to the system (open and its flags, fsync, rename, unlink,
// fchmod, fchown) is recorded through the linker's --wrap (see
// CMakeLists.txt), and checked against the order promised at the top of
// store/lessonfiles.h. The crash-state explorer trusts this layer; this test
// is what would see it make a file without its fsync, a folder sync that
// does nothing, a creation that follows a link or is not exclusive, a
// rewritten file that loses its mode or group, or a rescue left unsynced.
#include "platform/rescue.h"
#include "drill/drillstate.h"
#include "store/journal.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Calls recorded leave their last fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using qe::test::WriteBytes;

namespace {

struct Call {
    std::string what;  // open, fsync, rename, unlink, fchmod, fchown
    std::string path;  // absolute; for fsync and fchmod/fchown the file the descriptor is open on
    std::string to;    // rename
    int flags = 0;     // open
    unsigned number = 0;  // fchmod: the mode; fchown: the group
};

std::vector<Call>* recording = nullptr;

std::string PathOf(int fd)
{
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    return size > 0 ? std::string(target, static_cast<std::size_t>(size)) : std::string("?");
}

void Record(Call call)
{
    if (recording)
        recording->push_back(std::move(call));
}

}  // namespace

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
int __real_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
int __real_unlink(const char* path);
int __real_fchmod(int fd, mode_t mode);
int __real_fchown(int fd, uid_t uid, gid_t gid);

int __wrap_open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    const int fd = __real_open(path, flags, mode);
    if (fd >= 0)
        Record({"open", PathOf(fd), {}, flags});
    return fd;
}
int __wrap_fsync(int fd)
{
    Record({"fsync", PathOf(fd)});
    return __real_fsync(fd);
}
int __wrap_rename(const char* from, const char* to)
{
    Record({"rename", from, to});
    return __real_rename(from, to);
}
int __wrap_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    Record({"rename", from, to});
    return __real_renameat2(fromDir, from, toDir, to, flags);
}
int __wrap_unlink(const char* path)
{
    Record({"unlink", path});
    return __real_unlink(path);
}
int __wrap_fchmod(int fd, mode_t mode)
{
    Record({"fchmod", PathOf(fd), {}, 0, static_cast<unsigned>(mode)});
    return __real_fchmod(fd, mode);
}
int __wrap_fchown(int fd, uid_t uid, gid_t gid)
{
    Record({"fchown", PathOf(fd), {}, 0, static_cast<unsigned>(gid)});
    return __real_fchown(fd, uid, gid);
}
}

namespace {

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
std::string Base(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}
bool IsTemp(const std::string& path)
{
    return Base(path).rfind(".1-", 0) == 0 && EndsWith(path, ".new");
}
bool IsJournal(const std::string& path)
{
    return Base(path).rfind(".1-save.", 0) == 0 && EndsWith(path, ".journal");
}

// What a scenario did, and where.
struct Run {
    std::vector<Call> calls;
    std::string folder;  // the lesson folder (or the rescue root)
    std::string state;   // the state folder
    unsigned gid = 0;    // the group of the level files
};

// The index of the first call matching, from `from` on, or calls.size().
std::size_t Find(const Run& run, const std::function<bool(const Call&)>& match, std::size_t from = 0)
{
    for (std::size_t i = from; i < run.calls.size(); ++i)
        if (match(run.calls[i]))
            return i;
    return run.calls.size();
}

std::string Shown(const Run& run)
{
    std::string text;
    for (const auto& call : run.calls)
        text += "\n  " + call.what + " " + call.path + (call.to.empty() ? "" : " -> " + call.to) +
                (call.what == "open" ? " flags " + std::to_string(call.flags) : "");
    return text;
}

// Level 1 "a/b c/d", levels 2 to 5 empty, mode 0640 in a group of the user's;
// one answer saved (a/b to level 2) before recording starts, so that the
// recorded answer (c/d to level 2) also ends the previous commit.
Run Answer(bool closedFolder)
{
    Run run;
    QTemporaryDir lesson, state;
    run.folder = QDir(lesson.path()).canonicalPath().toStdString();
    run.state = QDir(state.path()).canonicalPath().toStdString();
    WriteBytes(lesson.filePath("1-1.enn"), "a/b\r\nc/d\r\n");
    for (const char* name : {"1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
        WriteBytes(lesson.filePath(name), "");
    for (const char* name : {"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
        ::chmod(QFile::encodeName(lesson.filePath(name)).constData(), 0640);
    struct stat info {};
    ::stat(QFile::encodeName(lesson.filePath("1-1.enn")).constData(), &info);
    run.gid = info.st_gid;
    qe::LessonFiles files(run.folder, nullptr, run.state);
    qe::DrillState drill;
    qe::ReadLessonInto(drill, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    const auto move = [&] {
        drill.Levels[1].push_back(drill.Levels[0].front());
        drill.Levels[0].erase(drill.Levels[0].begin());
    };
    if (closedFolder)
        ::chmod(QFile::encodeName(lesson.path()).constData(), 0555);
    move();
    qe::WriteLessonFrom(drill, files);
    move();
    recording = &run.calls;
    qe::WriteLessonFrom(drill, files);
    files.Flush();
    recording = nullptr;
    ::chmod(QFile::encodeName(lesson.path()).constData(), 0755);
    return run;
}

Run Rescue()
{
    Run run;
    QTemporaryDir root;
    run.folder = QDir(root.path()).canonicalPath().toStdString();
    recording = &run.calls;
    const QString made = qe::WriteRescue(1, {{"1-1.enn", "a/b\r\n"}, {"1-2.enn", ""}}, "note",
                                         QDateTime::currentDateTime(), nullptr,
                                         {QString::fromStdString(run.folder) + "/rescue"});
    recording = nullptr;
    if (made.isEmpty())
        run.calls.clear();
    return run;
}

using Check = std::function<std::string(const Run&)>;  // empty when it holds

// Every file made is made exclusively, never through a link, not inherited by programs started.
const Check CreatedExclusively = [](const Run& run) -> std::string {
    std::size_t made = 0;
    for (const auto& call : run.calls) {
        if (call.what != "open" || !(call.flags & O_CREAT))
            continue;
        ++made;
        const int wanted = O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        if ((call.flags & wanted) != wanted)
            return "made without O_EXCL, O_NOFOLLOW or O_CLOEXEC: " + call.path;
    }
    return made ? "" : "nothing made";
};

// Every file made or rewritten is fsynced before the folder sync that
// makes its name count (the renames).
const Check FilesSyncedBeforeFolder = [](const Run& run) -> std::string {
    const auto folderSync = Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == run.folder; });
    const auto firstRename = Find(run, [](const Call& c) { return c.what == "rename"; });
    std::size_t temps = 0;
    for (std::size_t i = 0; i < run.calls.size(); ++i) {
        const Call& call = run.calls[i];
        if (call.what != "open" || !(call.flags & O_CREAT) || IsJournal(call.path))
            continue;
        ++temps;
        const auto synced =
            Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == call.path; }, i + 1);
        if (synced >= folderSync || synced >= firstRename)
            return "not fsynced before the folder sync and the renames: " + call.path;
    }
    return temps ? "" : "no file made";
};

// The folder is synced after the journal is made and before any rename;
// the previous commit's journal goes only after that sync.
const Check FolderSyncedBeforeRenames = [](const Run& run) -> std::string {
    const auto journal = Find(run, [](const Call& c) { return c.what == "open" && IsJournal(c.path); });
    const auto folderSync =
        Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == run.folder; }, journal);
    const auto firstRename = Find(run, [](const Call& c) { return c.what == "rename"; });
    const auto oldJournalGone = Find(run, [](const Call& c) { return c.what == "unlink" && IsJournal(c.path); });
    if (journal == run.calls.size())
        return "no journal";
    if (folderSync >= firstRename)
        return "a rename before the folder sync that follows the journal";
    if (oldJournalGone <= folderSync)
        return "the previous journal removed before the folder sync";
    std::size_t renames = 0;
    for (const auto& call : run.calls)
        renames += call.what == "rename" && IsTemp(call.path) && Base(call.to).rfind("1-", 0) == 0;
    return renames == 2 ? "" : "expected the two changed levels renamed in place, got " + std::to_string(renames);
};

// Files made in place of the level files get their mode and group.
const Check ModeAndGroupKept = [](const Run& run) -> std::string {
    std::size_t temps = 0;
    for (const auto& call : run.calls) {
        if (call.what != "open" || !(call.flags & O_CREAT) || !IsTemp(call.path))
            continue;
        ++temps;
        const auto has = [&](const char* what, unsigned number) {
            return Find(run, [&](const Call& c) { return c.what == what && c.path == call.path && c.number == number; }) <
                   run.calls.size();
        };
        if (!has("fchmod", 0640) || !has("fchown", run.gid))
            return "mode 0640 or group " + std::to_string(run.gid) + " not given to " + call.path;
    }
    return temps ? "" : "no file made";
};

// In place: the journal with the bytes is synced, and its folder, before a
// level file is opened for writing; each level file is fsynced before the
// journal goes; the journal's removal is synced.
const Check InPlaceInOrder = [](const Run& run) -> std::string {
    const auto journal = Find(run, [&](const Call& c) {
        return c.what == "open" && (c.flags & O_CREAT) && c.path.rfind(run.state + "/", 0) == 0;
    });
    if (journal == run.calls.size())
        return "no journal in the state folder";
    const std::string path = run.calls[journal].path;
    const auto journalSynced = Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == path; }, journal);
    const auto stateSynced = Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == run.state; }, journal);
    const auto firstRewrite = Find(run, [&](const Call& c) {
        return c.what == "open" && (c.flags & O_WRONLY) && !(c.flags & O_CREAT) && c.path.rfind(run.folder + "/", 0) == 0;
    });
    const auto gone = Find(run, [&](const Call& c) { return c.what == "unlink" && c.path == path; });
    if (!(journalSynced < stateSynced && stateSynced < firstRewrite && firstRewrite < gone))
        return "journal, its sync, the state folder's sync, the rewrites and the journal's removal out of order";
    for (std::size_t i = firstRewrite; i < gone; ++i) {
        const Call& call = run.calls[i];
        if (call.what != "open" || call.path.rfind(run.folder + "/", 0) != 0)
            continue;
        if (!(call.flags & O_NOFOLLOW))
            return "a level file rewritten through a link: " + call.path;
        if (Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == call.path; }, i) > gone)
            return "not fsynced before the journal goes: " + call.path;
    }
    if (Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == run.state; }, gone) == run.calls.size())
        return "the journal's removal is not synced";
    return "";
};

// A rescue: every file fsynced, then its folder, before the folder gets its final name.
const Check RescueSynced = [](const Run& run) -> std::string {
    const auto rename = Find(run, [](const Call& c) { return c.what == "rename"; });
    if (rename == run.calls.size())
        return "no rescue";
    const std::string folder = run.calls[rename].path;
    std::size_t files = 0;
    for (std::size_t i = 0; i < rename; ++i) {
        const Call& call = run.calls[i];
        if (call.what != "open" || !(call.flags & O_CREAT))
            continue;
        ++files;
        if (Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == call.path; }, i) > rename)
            return "not fsynced before the rename: " + call.path;
    }
    if (Find(run, [&](const Call& c) { return c.what == "fsync" && c.path == folder; }) > rename)
        return "the rescue folder is not synced before its rename";
    return files == 3 ? "" : "expected two levels and the note, made " + std::to_string(files);
};

}  // namespace

Q_DECLARE_METATYPE(Check)
using Scenario = std::function<Run()>;
Q_DECLARE_METATYPE(Scenario)

class TestFileCalls : public QObject {
    Q_OBJECT

private slots:
    void callsInThePromisedOrder_data();
    void callsInThePromisedOrder();
};

void TestFileCalls::callsInThePromisedOrder_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<Check>("check");
    const Scenario answer = [] { return Answer(false); };
    const Scenario inPlace = [] { return Answer(true); };
    QTest::newRow("an answer: files made exclusively, never through a link") << answer << CreatedExclusively;
    QTest::newRow("an answer: every new file fsynced before the folder sync") << answer << FilesSyncedBeforeFolder;
    QTest::newRow("an answer: the folder synced before the renames") << answer << FolderSyncedBeforeRenames;
    QTest::newRow("an answer: the new files keep the mode and group") << answer << ModeAndGroupKept;
    QTest::newRow("in place: journal made exclusively") << inPlace << CreatedExclusively;
    QTest::newRow("in place: synced in order") << inPlace << InPlaceInOrder;
    QTest::newRow("rescue: made exclusively") << Scenario(Rescue) << CreatedExclusively;
    QTest::newRow("rescue: synced before it is named") << Scenario(Rescue) << RescueSynced;
}

void TestFileCalls::callsInThePromisedOrder()
{
    QFETCH(Scenario, scenario);
    QFETCH(Check, check);
    const Run run = scenario();
    const std::string broken = check(run);
    QVERIFY2(broken.empty(), (broken + "; the calls:" + Shown(run)).c_str());
}

QE_TEST_MAIN(TestFileCalls)
#include "tst_filecalls.moc"
