// The real file layer, watched from below: every call the lesson store and
// the rescue make to the system (open and its flags, fsync, rename, unlink,
// fchmod, fchown; and the looks, reads and writes: stat, lstat, fstat,
// access, opendir, read, write, close) is recorded through the linker's
// --wrap (see CMakeLists.txt), and checked against the order promised at the
// top of store/lessonfiles.h. The crash-state explorer trusts this layer;
// this test is what would see it make a file without its fsync, a folder
// sync that does nothing, a creation that follows a link or is not
// exclusive, a rewritten file that loses its mode or group, or a rescue left
// unsynced; and, call by call, what one answer costs on a network share,
// where each call may be a round trip to the server.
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
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Calls recorded leave their last fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using qe::test::WriteBytes;

namespace {

struct Call {
    std::string what;  // open, fsync, rename, unlink, fchmod, fchown, stat, lstat, fstat, access, opendir, read, write, close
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
int __real_stat(const char* path, struct stat* info);
int __real_lstat(const char* path, struct stat* info);
int __real_fstat(int fd, struct stat* info);
int __real_access(const char* path, int how);
DIR* __real_opendir(const char* path);
ssize_t __real_read(int fd, void* buffer, size_t size);
ssize_t __real_write(int fd, const void* buffer, size_t size);
int __real_close(int fd);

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
int __wrap_stat(const char* path, struct stat* info)
{
    Record({"stat", path});
    return __real_stat(path, info);
}
int __wrap_lstat(const char* path, struct stat* info)
{
    Record({"lstat", path});
    return __real_lstat(path, info);
}
int __wrap_fstat(int fd, struct stat* info)
{
    Record({"fstat", PathOf(fd)});
    return __real_fstat(fd, info);
}
int __wrap_access(const char* path, int how)
{
    Record({"access", path});
    return __real_access(path, how);
}
DIR* __wrap_opendir(const char* path)
{
    Record({"opendir", path});
    return __real_opendir(path);
}
ssize_t __wrap_read(int fd, void* buffer, size_t size)
{
    Record({"read", PathOf(fd)});
    return __real_read(fd, buffer, size);
}
ssize_t __wrap_write(int fd, const void* buffer, size_t size)
{
    Record({"write", PathOf(fd)});
    return __real_write(fd, buffer, size);
}
int __wrap_close(int fd)
{
    Record({"close", PathOf(fd)});
    return __real_close(fd);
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
    // The mode and group of the two level files the answer changed, afterwards.
    std::vector<std::pair<unsigned, unsigned>> changed;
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

// A group for the level files other than the one new files get, where the
// user may give them one: then a new file must be given it.
gid_t OtherGroup(const QString& file)
{
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
    groups.resize(static_cast<std::size_t>(std::max(0, ::getgroups(static_cast<int>(groups.size()), groups.data()))));
    if (::geteuid() == 0)
        groups.push_back(65534);
    const QByteArray path = QFile::encodeName(file);
    for (const gid_t group : groups)
        if (group != ::getegid() && ::chown(path.constData(), static_cast<uid_t>(-1), group) == 0)
            return group;
    return ::getegid();
}

// Level 1 "a/b c/d e/f", levels 2 to 5 empty, mode 0640 in a group of the
// user's (another than new files get, where there is one); one answer saved
// (a/b to level 2) before recording starts, so that the recorded answer (c/d
// to level 2) also ends the previous commit. The recorded save runs under
// umask 077, which takes the group's bits from new files: they must be given
// them back. `program`: as the program answers, holding the folder's lock,
// the lesson read again after the save, no flush; else the save alone and a
// flush. `asBefore`: the level files in the group new files get, both
// answers under umask 022, so that the first answer's new files come out
// right as they are made.
Run Answer(bool closedFolder, bool program = false, bool asBefore = false)
{
    Run run;
    QTemporaryDir lesson, state;
    run.folder = QDir(lesson.path()).canonicalPath().toStdString();
    run.state = QDir(state.path()).canonicalPath().toStdString();
    WriteBytes(lesson.filePath("1-1.enn"), "a/b\r\nc/d\r\ne/f\r\n");
    for (const char* name : {"1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
        WriteBytes(lesson.filePath(name), "");
    run.gid = asBefore ? ::getegid() : OtherGroup(lesson.filePath("1-1.enn"));
    for (const char* name : {"1-1.enn", "1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"}) {
        const QByteArray path = QFile::encodeName(lesson.filePath(name));
        if (::chown(path.constData(), static_cast<uid_t>(-1), run.gid) != 0)
            run.gid = ~0u;  // shown by the checks of the group
        ::chmod(path.constData(), 0640);
    }
    qe::LessonFiles files(run.folder, nullptr, run.state);
    if (program)
        files.SetFolderGuard({{}, true});
    qe::DrillState drill;
    qe::ReadLessonInto(drill, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    const auto move = [&] {
        drill.Levels[1].push_back(drill.Levels[0].front());
        drill.Levels[0].erase(drill.Levels[0].begin());
    };
    const auto answer = [&] {
        move();
        qe::WriteLessonFrom(drill, files);
        if (program)
            qe::ReadSavedLessonInto(drill, files, qe::Lesson::FromIndex(0), qe::Level::FromIndex(0));
    };
    if (closedFolder)
        ::chmod(QFile::encodeName(lesson.path()).constData(), 0555);
    const mode_t mask = ::umask(022);
    answer();
    ::umask(asBefore ? 022 : 077);
    recording = &run.calls;
    answer();
    if (!program)
        files.Flush();
    recording = nullptr;
    ::umask(mask);
    ::chmod(QFile::encodeName(lesson.path()).constData(), 0755);
    for (const char* name : {"1-1.enn", "1-2.enn"}) {
        struct stat info {};
        ::stat(QFile::encodeName(lesson.filePath(name)).constData(), &info);
        run.changed.emplace_back(info.st_mode & 07777, info.st_gid);
    }
    return run;
}

// The lesson folder synced as a save syncs it (with its stat of this save),
// once to keep it open, then recorded: again, then after the folder was
// replaced by another of the same name (a teacher restoring it from a copy).
Run KeptFolder()
{
    Run run;
    QTemporaryDir root;
    run.folder = QDir(root.path()).canonicalPath().toStdString() + "/lesson";
    const std::string moved = run.folder + ".old";
    qe::FileOps ops;
    if (::mkdir(run.folder.c_str(), 0700) != 0)
        return run;
    const auto seen = ops.Stat(run.folder);
    if (!seen || ops.SyncFolder(run.folder, &*seen) != 0)
        return run;
    recording = &run.calls;
    ops.SyncFolder(run.folder, &*seen);
    recording = nullptr;
    if (::rename(run.folder.c_str(), moved.c_str()) != 0 || ::mkdir(run.folder.c_str(), 0700) != 0)
        return {};
    const auto replaced = ops.Stat(run.folder);
    recording = &run.calls;
    if (replaced)
        ops.SyncFolder(run.folder, &*replaced);
    recording = nullptr;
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

// Files made in place of the level files get their mode (which the umask
// took from them) and group (where the user has another one to give), before
// their bytes are written; the level files have them afterwards.
const Check ModeAndGroupKept = [](const Run& run) -> std::string {
    std::size_t temps = 0;
    for (std::size_t i = 0; i < run.calls.size(); ++i) {
        const Call& call = run.calls[i];
        if (call.what != "open" || !(call.flags & O_CREAT) || !IsTemp(call.path))
            continue;
        ++temps;
        const auto before = [&](const char* what, unsigned number) {
            const auto match = [&](const Call& c) { return c.what == what && c.path == call.path && c.number == number; };
            const auto written = Find(run, [&](const Call& c) { return c.what == "write" && c.path == call.path; }, i);
            return Find(run, match, i) < written;
        };
        if (!before("fchmod", 0640))
            return "mode 0640 not given to " + call.path + " before its bytes";
        if (run.gid != ::getegid() && !before("fchown", run.gid))
            return "group " + std::to_string(run.gid) + " not given to " + call.path + " before its bytes";
    }
    for (const auto& [mode, gid] : run.changed)
        if (mode != 0640 || gid != run.gid)
            return "a changed level file has mode " + std::to_string(mode) + " and group " + std::to_string(gid);
    return temps == 2 && run.changed.size() == 2 ? "" : "expected two files made";
};

// The calls of an answer as the program makes it, in a short form: the call
// and the name of the file, the random part of a temporary file's or a
// journal's name left out; only calls on the lesson and state folders.
std::vector<std::string> Short(const Run& run)
{
    static const std::regex temp(R"(^\.(1-\d\.enn)\.[0-9a-z]+\.new$)");
    static const std::regex journal(R"(^\.1-save\..*\.journal$)");
    const auto name = [&](const std::string& path) -> std::string {
        if (path == run.folder || path == run.state)
            return path == run.folder ? "<folder>" : "<state>";
        const std::string base = Base(path);
        if (std::regex_match(base, journal))
            return ".1-save.*.journal";
        return std::regex_replace(base, temp, ".$1.*.new");
    };
    const auto ours = [&](const std::string& path) {
        return path.rfind(run.folder, 0) == 0 || path.rfind(run.state, 0) == 0;
    };
    std::vector<std::string> calls;
    for (const auto& call : run.calls)
        if (ours(call.path))
            calls.push_back(call.what + " " + name(call.path) + (call.to.empty() ? "" : " -> " + name(call.to)));
    return calls;
}

// One answer as the program makes it (a word moved from level 1 to level 2),
// holding the folder's lock: the folder looked at once (no listing, no level
// file read or looked at: the last answer saw them all), the two new files
// made, the journal in a name, one folder sync on the folder kept open, the
// previous journal removed, the two targets looked at before the renames and
// after, the folder once more, then every level file looked at once more as
// the lesson is read again. Each of these calls may be a round trip on a
// network share. `bitsLooked`: the new files' mode and group looked at and
// set (the umask took bits from them), else made as a file before them.
std::vector<std::string> ProgramAnswer(const Run& run, bool bitsLooked)
{
    std::vector<std::string> expected{"stat <folder>"};
    for (const char* level : {"1-1.enn", "1-2.enn"}) {
        const std::string temp = std::string(".") + level + ".*.new";
        expected.push_back("open " + temp);
        if (bitsLooked) {
            expected.push_back("fstat " + temp);
            if (run.gid != ::getegid())
                expected.push_back("fchown " + temp);
            expected.push_back("fchmod " + temp);
        }
        for (const char* call : {"write ", "fsync ", "close "})
            expected.push_back(call + temp);
    }
    for (const char* call :
         {"open .1-save.*.journal", "close .1-save.*.journal", "fsync <folder>", "unlink .1-save.*.journal",
          "lstat 1-1.enn", "lstat 1-2.enn", "rename .1-1.enn.*.new -> 1-1.enn", "rename .1-2.enn.*.new -> 1-2.enn",
          "lstat 1-1.enn", "lstat 1-2.enn", "stat <folder>", "lstat 1-1.enn", "lstat 1-2.enn", "lstat 1-3.enn",
          "lstat 1-4.enn", "lstat 1-5.enn"})
        expected.push_back(call);
    return expected;
}

Check ProgramAnswerCalls(bool bitsLooked)
{
    return [bitsLooked](const Run& run) -> std::string {
        const std::vector<std::string> expected = ProgramAnswer(run, bitsLooked);
        const std::vector<std::string> calls = Short(run);
        if (calls == expected)
            return "";
        std::string shown = std::to_string(calls.size()) + " calls instead of " + std::to_string(expected.size()) + ":";
        for (const auto& call : calls)
            shown += "\n    " + call;
        return shown;
    };
}

// Synced without opening it again while it is the folder seen; the folder
// that replaced it is opened and synced, not the one kept open.
const Check KeptOpenWhileTheSame = [](const Run& run) -> std::string {
    const auto fsyncs = [&](const std::string& path) {
        return std::count_if(run.calls.begin(), run.calls.end(),
                             [&](const Call& c) { return c.what == "fsync" && c.path == path; });
    };
    const auto firstOpen = Find(run, [&](const Call& c) { return c.what == "open"; });
    const auto firstSync = Find(run, [&](const Call& c) { return c.what == "fsync"; });
    if (run.calls.empty())
        return "no folder to sync";
    if (firstSync > firstOpen)
        return "the folder kept open was opened again";
    if (firstOpen == run.calls.size() || run.calls[firstOpen].path != run.folder)
        return "the folder that replaced it was not opened";
    if (fsyncs(run.folder) != 2 || fsyncs(run.folder + ".old") != 0)
        return "the syncs went to the wrong folder:" + Shown(run);
    return "";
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
    QTest::newRow("an answer of the program: these calls and no others")
        << Scenario([] { return Answer(false, true); }) << ProgramAnswerCalls(true);
    const Scenario asBefore = [] { return Answer(false, true, true); };
    QTest::newRow("an answer of the program, new files made as before: these calls and no others")
        << asBefore << ProgramAnswerCalls(false);
    QTest::newRow("an answer of the program, new files made as before: mode and group kept")
        << asBefore << Check([](const Run& run) -> std::string {
               for (const auto& [mode, gid] : run.changed)
                   if (mode != 0640 || gid != run.gid)
                       return "a changed level file has mode " + std::to_string(mode) + " and group " +
                              std::to_string(gid);
               return run.changed.size() == 2 ? "" : "expected two files changed";
           });
    QTest::newRow("a save's folder sync: kept open while it is the same folder") << Scenario(KeptFolder)
                                                                                 << KeptOpenWhileTheSame;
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
