// A folder of files written all or nothing (the rescue of a lesson): a fault
// at each step leaves nothing half-written and no folder it made, a failed
// sync is never taken for success, the next root is tried; and every state
// a power cut can leave shows the folder whole or not at all.
#include "store/newfolder.h"
#include "tests/fakes/faultyfileops.h"
#include "tests/fakes/memorydisk.h"
#include "tests/support/crashstates.h"
#include "tests/support/testsupport.h"

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using qe::test::Call;
using qe::test::DiskOp;
using qe::test::FaultyFileOps;
using qe::test::MemoryDisk;
using qe::test::MemoryFolder;

namespace {

// Two roots: in the lesson folder (made by the write), in the state folder
// (there already).
const std::string LessonRoot = "/lessen/veiliggesteld";
const std::string StateRoot = "/state/rescue";
const std::string FinalName = "2026-12-15_10-42-07-les3";

const std::vector<qe::FolderFile> Files{{"3-1.enn", "a/b\r\nc/d\r\n"}, {"3-2.enn", ""}, {"LEESMIJ.txt", "waarom"}};

qe::NewFolderPlan Plan()
{
    return {.roots = {{LessonRoot}, {StateRoot}},
            .files = Files,
            .hiddenPrefix = ".bezig-",
            .name = [](int attempt) {
                return attempt == 1 ? FinalName : "2026-12-15_10-42-07-" + std::to_string(attempt) + "-les3";
            }};
}

void Prepare(MemoryDisk& disk)
{
    disk.Put("/lessen/3-1.enn", "a/b\r\n");
    QCOMPARE(disk.MakeFolders(StateRoot), 0);
    QCOMPARE(disk.SyncFolder("/state"), 0);
    disk.ClearLog();
}

// Every folder on the disk, with what it holds ("" for a file).
std::map<std::string, std::set<std::string>> Folders(MemoryDisk& disk)
{
    std::map<std::string, std::set<std::string>> folders;
    std::vector<std::string> todo{"/"};
    while (!todo.empty()) {
        const std::string folder = todo.back();
        todo.pop_back();
        auto& names = folders[folder];
        for (const auto& name : disk.List(folder)) {
            names.insert(name);
            const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
            if (const auto info = disk.Lstat(path); info && info->kind == qe::FileKind::Directory)
                todo.push_back(path);
        }
    }
    return folders;
}

// The folder holds exactly the files, each whole.
std::string Whole(MemoryDisk& disk, const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& file : Files) {
        names.insert(file.name);
        const auto bytes = disk.Get(folder + "/" + file.name);
        if (!bytes || *bytes != file.bytes)
            return file.name + " is not whole in " + folder;
    }
    const auto listed = disk.List(folder);
    if (std::set<std::string>(listed.begin(), listed.end()) != names)
        return folder + " holds other files";
    return {};
}

// How a row breaks the disk: faults of the file layer, or of the disk's own steps.
using Breaking = std::function<void(FaultyFileOps&, MemoryDisk&)>;

struct Row {
    Breaking breakIt = nullptr;
    std::string root = {};            // where the folder lands; empty: nowhere
    std::vector<int> errors = {};     // the failure at each root before it (or at every root)
    std::string finalName = FinalName;
    Breaking prepare = nullptr;       // the disk before the write
    bool ownRoots = false;            // the roots must be this user's
};

}  // namespace

Q_DECLARE_METATYPE(Row)

class TestNewFolder : public QObject {
    Q_OBJECT

private slots:
    void faultAtEachStep_data();
    void faultAtEachStep();
    void everyCrashStateShowsTheFolderWholeOrNotAtAll();
};

void TestNewFolder::faultAtEachStep_data()
{
    QTest::addColumn<Row>("row");
    QTest::newRow("no fault") << Row{.breakIt = [](FaultyFileOps&, MemoryDisk&) {}, .root = LessonRoot};
    QTest::newRow("the root cannot be made") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) {
            ops.faults.push_back({.call = Call::MakeFolder, .path = LessonRoot, .error = EACCES});
        },
        .root = StateRoot, .errors = {EACCES}};
    QTest::newRow("a file that cannot be created, at every root") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) {
            ops.faults.push_back({.call = Call::Create, .path = "/3-2.enn", .times = -1, .error = EACCES});
        },
        .errors = {EACCES, EACCES}};
    QTest::newRow("the disk full in the middle of a file") << Row{
        .breakIt = [](FaultyFileOps&, MemoryDisk& disk) {
            disk.fault = [](const DiskOp& op) {
                return op.kind == DiskOp::Kind::Write && op.path.rfind("/lessen/", 0) == 0 ? ENOSPC : 0;
            };
        },
        .root = StateRoot, .errors = {ENOSPC}};
    QTest::newRow("a failed fsync of a file") << Row{
        .breakIt = [](FaultyFileOps&, MemoryDisk& disk) {
            disk.fault = [](const DiskOp& op) {
                return op.kind == DiskOp::Kind::Fsync && op.path.ends_with("/3-1.enn") &&
                               op.path.rfind("/lessen/", 0) == 0
                           ? EIO
                           : 0;
            };
        },
        .root = StateRoot, .errors = {EIO}};
    QTest::newRow("a failed sync of the hidden folder") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) {
            ops.faults.push_back({.call = Call::SyncFolder, .path = "/.bezig-", .error = EIO});
        },
        .root = StateRoot, .errors = {EIO}};
    QTest::newRow("a failed rename") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) {
            ops.faults.push_back({.call = Call::RenameNew, .error = EIO});
        },
        .root = StateRoot, .errors = {EIO}};
    QTest::newRow("a failed sync of the root after the rename") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) {
            ops.faults.push_back({.call = Call::SyncFolder,
                                  .when = [](const qe::test::MadeCall& sync) { return sync.path == LessonRoot; },
                                  .error = EIO});
        },
        .root = StateRoot, .errors = {EIO}};
    QTest::newRow("a failed sync of the folder the root was made in") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) {
            ops.faults.push_back({.call = Call::SyncFolder,
                                  .when = [](const qe::test::MadeCall& sync) { return sync.path == "/lessen"; },
                                  .error = EIO});
        },
        .root = StateRoot, .errors = {EIO}};
    QTest::newRow("a full disk at the first root, then the second") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) {
            ops.faults.push_back({.call = Call::Create, .path = "/lessen/", .times = -1, .error = ENOSPC});
        },
        .root = StateRoot, .errors = {ENOSPC}};
    QTest::newRow("the name taken: the next one") << Row{
        .breakIt = [](FaultyFileOps&, MemoryDisk&) {}, .root = LessonRoot,
        .finalName = "2026-12-15_10-42-07-2-les3",
        .prepare = [](FaultyFileOps&, MemoryDisk& disk) { disk.MakeFolders(LessonRoot + "/" + FinalName); }};
    QTest::newRow("the root another user's where it must be this user's") << Row{
        .breakIt = [](FaultyFileOps& ops, MemoryDisk&) { ops.coUser = true; },
        .errors = {0, 0},
        .prepare = [](FaultyFileOps&, MemoryDisk& disk) { disk.MakeFolders(LessonRoot); },
        .ownRoots = true};
}

void TestNewFolder::faultAtEachStep()
{
    QFETCH(Row, row);
    MemoryFolder memory;
    FaultyFileOps ops(memory);
    MemoryDisk& disk = memory.disk;
    Prepare(disk);
    if (row.prepare)
        row.prepare(ops, disk);
    const auto before = Folders(disk);
    row.breakIt(ops, disk);
    qe::NewFolderPlan plan = Plan();
    for (auto& root : plan.roots)
        root.own = row.ownRoots;

    const qe::NewFolder written = qe::WriteNewFolder(ops, plan);
    disk.fault = nullptr;

    const std::string expected = row.root.empty() ? std::string() : row.root + "/" + row.finalName;
    QCOMPARE(written.path, expected);
    QCOMPARE(written.failures.size(), row.errors.size());
    for (std::size_t i = 0; i < row.errors.size(); ++i) {
        QCOMPARE(written.failures[i].root, plan.roots[i].path);
        QCOMPARE(written.failures[i].error, row.errors[i]);
    }
    // The folder is whole, and nothing else changed: no hidden folder, no
    // file, no empty folder left where a step failed.
    auto after = Folders(disk);
    if (!expected.empty()) {
        const std::string whole = Whole(disk, expected);
        QVERIFY2(whole.empty(), whole.c_str());
        // The folder and those made on the way to it are the change.
        for (std::string folder = expected; !before.count(folder);) {
            const std::string parent = qe::test::ParentOf(folder);
            after[parent].erase(folder.substr(folder.rfind('/') + 1));
            after.erase(folder);
            folder = parent;
        }
    }
    QCOMPARE(after, before);
}

// A power cut at any moment of a write that succeeds at the second root
// (the first refuses its second file): the folder is there whole under its final
// name or not at all; once the write has returned, it is there.
void TestNewFolder::everyCrashStateShowsTheFolderWholeOrNotAtAll()
{
    MemoryFolder memory;
    FaultyFileOps ops(memory);
    Prepare(memory.disk);
    const MemoryDisk base = memory.disk;
    ops.faults.push_back({.call = Call::Create, .path = "/lessen/", .skip = 1, .times = -1, .error = ENOSPC});
    const qe::NewFolder written = qe::WriteNewFolder(ops, Plan());
    QCOMPARE(written.path, StateRoot + "/" + FinalName);

    const qe::test::CrashStates states(base, memory.disk);
    std::vector<std::string> broken;
    const auto check = [&](bool returned) {
        return [&, returned](const qe::test::CrashState& state, MemoryDisk& crashed) {
            for (const std::string& root : {LessonRoot, StateRoot}) {
                const std::string final = root + "/" + FinalName;
                if (crashed.Lstat(final)) {
                    if (const std::string whole = Whole(crashed, final); !whole.empty())
                        broken.push_back(states.Describe(state) + ": " + whole);
                } else if (returned && root == StateRoot) {
                    broken.push_back(states.Describe(state) + ": the folder reported written is not there");
                }
            }
        };
    };
    qe::test::CrashStates::Options options;
    options.maxLost = 3;
    const auto during = states.ForEach(options, check(false));
    // Once the write has returned, the folder it reported stays whatever is
    // lost (only the first root's clean-up may be: a hidden folder back, never
    // a final name).
    options.prefixes = [&](std::size_t prefix) { return prefix == states.log().size(); };
    const auto afterwards = states.ForEach(options, check(true));
    qInfo("%zu crash states during the write, %zu after it", during.visited, afterwards.visited);
    QVERIFY(during.visited > 10);
    QVERIFY(afterwards.visited >= 1);
    for (std::size_t i = 0; i < broken.size() && i < 5; ++i)
        qWarning("%s", broken[i].c_str());
    QVERIFY(broken.empty());
}

QE_TEST_MAIN(TestNewFolder)
#include "tst_newfolder.moc"
