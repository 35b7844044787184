// Crash states of a series of saves: every state a power cut can leave on the
// disk while the lesson store saves (see tests/support/crashstates.h) must
// read back, after recovery, as exactly the lesson before or after the save
// that was under way; never a mix, never a word lost or doubled.
//
// The saves run on a recording in-memory disk: they move words between levels
// as answers do (a right answer moves one word up: two files change), add a
// word, change nothing, and follow edits by another program (in place, and as
// a new file renamed over a level, as editors save); in a plain
// folder, in a folder that takes no new files (the journal then carries the
// bytes and lives in the state folder), and with level files that are links
// into another folder. Each crash state is built as a fresh disk, where a new
// LessonFiles reads the lesson (which recovers), reads it again (recovery
// changes nothing more), and saves a further change that must read back.
#include "store/failure.h"
#include "store/lessonfiles.h"
#include "store/levelfile.h"
#include "tests/support/crashstates.h"
#include "tests/fakes/faultyfileops.h"
#include "tests/fakes/memorydisk.h"
#include "tests/support/testsupport.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

using qe::LessonLists;
using qe::LevelList;
using qe::test::CrashState;
using qe::test::CrashStates;
using qe::test::MemoryDisk;
using qe::test::MemoryFolder;

namespace {

constexpr int Lesson = 1;
const std::string Folder = "/lessons";
const std::string StateFolder = "/home/pupil/.local/state/quillex-engels";

// The lesson store as a program uses it: read (which recovers), then save
// what memory holds with what the read saw on disk.
class Store {
public:
    explicit Store(qe::FileOps& ops) : files_(Folder, &ops, StateFolder) {}

    LessonLists Read()
    {
        qe::LessonRead read = files_.ReadLesson(Lesson);
        disk_ = read.disk;
        for (int i = 0; i < qe::LevelCount; ++i)
            if (read.disk[i].state == qe::LevelOnDisk::State::Protected)
                throw qe::Failure("level " + std::to_string(i + 1) + " protected: " + read.disk[i].problem);
        return read.levels;
    }

    void Save(LessonLists& lists) { files_.WriteLesson(Lesson, lists, disk_); }

private:
    qe::LessonFiles files_;
    qe::LessonOnDisk disk_;
};

std::string Shown(const LessonLists& lists)
{
    std::string text;
    for (int i = 0; i < qe::LevelCount; ++i) {
        text += "[" + std::to_string(i + 1) + ":";
        for (const auto& entry : lists[i])
            text += " " + entry;
        text += "]";
    }
    return text;
}

// Which words a lesson lost or doubled against another.
std::string Difference(const LessonLists& got, const LessonLists& want)
{
    std::map<std::string, int> count;
    for (const auto& list : got)
        for (const auto& entry : list)
            ++count[entry];
    for (const auto& list : want)
        for (const auto& entry : list)
            --count[entry];
    std::string text;
    for (const auto& [entry, n] : count)
        if (n != 0)
            text += (n < 0 ? " lost " : " doubled ") + entry;
    return text.empty() ? " same words, other levels" : text;
}

// The names a save leaves beside the files (temporary files, journals), with their sizes.
std::string Leftovers(const MemoryDisk& disk)
{
    std::string text;
    for (const auto& [path, bytes] : disk.Files())
        if (path.compare(path.rfind('/'), 2, "/.") == 0)
            text += " " + path + " (" + std::to_string(bytes.size()) + " bytes)";
    return text.empty() ? " none" : text;
}

// Moves the entry `word` from level `from` to level `to` (counted from 1), at
// the end of its new list, as an answer does.
void Move(LessonLists& lists, const std::string& word, int from, int to)
{
    auto& source = lists[from - 1];
    const auto it = std::find(source.begin(), source.end(), word);
    QVERIFY2(it != source.end(), word.c_str());
    source.erase(it);
    lists[to - 1].push_back(word);
}

// One step of the series: a save of changed lists, an edit by another
// program, or the program closing the lesson.
struct Step {
    std::string what;
    std::function<void(LessonLists&)> change;  // the change to the lesson
    std::function<void(MemoryDisk&)> outside;  // made by another program: how
    bool closes = false;
    std::function<void(LessonLists&)> undo = nullptr;  // another program's change taken back
};

// Takes the first `entry` out of level `level` (counted from 1), if it is there.
void Drop(LessonLists& lists, int level, const std::string& entry)
{
    auto& list = lists[level - 1];
    if (const auto it = std::find(list.begin(), list.end(), entry); it != list.end())
        list.erase(it);
}

}  // namespace

class TestCrashStates : public QObject {
    Q_OBJECT

private slots:
    void everyCrashStateReadsAsOldOrNewLesson_data();
    void everyCrashStateReadsAsOldOrNewLesson();
};

void TestCrashStates::everyCrashStateReadsAsOldOrNewLesson_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("folderSyncsDropped");  // a broken disk: the exploration must catch it
    // What happens after the crash, before the lesson is read: nothing, another
    // program adds a word to level 1 ("in place", or "editor": a new file
    // renamed over it), or two copies of the program start ("second copy":
    // the second reads while the first recovers).
    QTest::addColumn<QString>("afterCrash");
    QTest::newRow("plain folder") << "plain" << false << "";
    QTest::newRow("folder that takes no new files") << "read-only" << false << "";
    QTest::newRow("levels 1 and 2 linked into another folder") << "links" << false << "";
    QTest::newRow("plain folder whose folder syncs do nothing") << "plain" << true << "";
    QTest::newRow("plain folder, a word added in place after the crash") << "plain" << false << "in place";
    QTest::newRow("plain folder, level 1 saved by an editor after the crash") << "plain" << false << "editor";
    QTest::newRow("folder that takes no new files, a word added after the crash")
        << "read-only" << false << "in place";
    QTest::newRow("linked levels, a word added in place after the crash") << "links" << false << "in place";
    QTest::newRow("plain folder, a second copy starts after the crash") << "plain" << false << "second copy";
    QTest::newRow("folder that takes no new files, a second copy starts after the crash")
        << "read-only" << false << "second copy";
}

void TestCrashStates::everyCrashStateReadsAsOldOrNewLesson()
{
    QFETCH(QString, setup);
    QFETCH(bool, folderSyncsDropped);
    QFETCH(QString, afterCrash);
    const std::string teacherWord = "teacher/leraar";
    const std::vector<std::string> words = {
        "house/huis", "tree;wood/boom", "dog/hond", "cat/kat",
        "to walk/lopen;wandelen", "red/rood", "bread/brood", "water/water",
    };
    const std::string otherLesson = "bike/fiets\r\nbook/boek\r\n";

    MemoryFolder inMemory;
    // A disk whose folder fsync does nothing: renames never become durable.
    qe::test::FaultyFileOps dropping(inMemory);
    dropping.recording = false;
    dropping.faults.push_back({.call = qe::test::Call::SyncFolder, .times = -1, .skipped = true});
    qe::FileOps& folder = folderSyncsDropped ? static_cast<qe::FileOps&>(dropping) : inMemory;
    MemoryDisk& live = inMemory.disk;
    {
        const std::string firstLevel = qe::FormatLevelText(LevelList(words.begin(), words.end()));
        live.Put(Folder + "/2-1.enn", otherLesson);
        QCOMPARE(live.MakeFolders(StateFolder), 0);
        live.SyncFolder(qe::test::ParentOf(StateFolder));
        if (setup == "links") {
            live.Put("/shared/1-1.enn", firstLevel);
            live.Put("/shared/1-2.enn", "");
            QCOMPARE(live.MakeLink(Folder + "/1-1.enn", "/shared/1-1.enn"), 0);
            QCOMPARE(live.MakeLink(Folder + "/1-2.enn", "../shared/1-2.enn"), 0);
            live.SyncFolder(Folder);
        } else {
            live.Put(Folder + "/1-1.enn", firstLevel);
        }
        if (setup == "read-only") {
            // Every level file exists and may be written; no new name may be made.
            for (int level = 2; level <= qe::LevelCount; ++level)
                live.Put(Folder + "/1-" + std::to_string(level) + ".enn", "");
            QCOMPARE(live.Chmod(Folder, 0555), 0);
        }
    }
    live.ClearLog();
    const MemoryDisk base = live;

    const std::vector<Step> steps = {
        {"open the lesson", nullptr, nullptr},
        {"first answer: house 1->2, empty levels made", [&](LessonLists& l) { Move(l, words[0], 1, 2); }, nullptr},
        {"tree 1->2", [&](LessonLists& l) { Move(l, words[1], 1, 2); }, nullptr},
        {"house 2->3", [&](LessonLists& l) { Move(l, words[0], 2, 3); }, nullptr},
        {"dog 1->2", [&](LessonLists& l) { Move(l, words[2], 1, 2); }, nullptr},
        {"tree 2->1 (down)", [&](LessonLists& l) { Move(l, words[1], 2, 1); }, nullptr},
        {"a word added", [&](LessonLists& l) { l[0].push_back("apple;pear/appel"); }, nullptr},
        {"nothing changed", [&](LessonLists&) {}, nullptr},
        {"another program adds a word to levels 1 and 3, in place",
         [&](LessonLists& l) {
             l[0].push_back("egg/ei");
             l[2].push_back("milk/melk");
         },
         [&](MemoryDisk& disk) {
             for (const auto& [name, word] : {std::pair{"/1-1.enn", "egg/ei"}, std::pair{"/1-3.enn", "milk/melk"}}) {
                 const auto now = disk.Get(Folder + name);
                 QVERIFY(now.has_value());
                 QCOMPARE(disk.Overwrite(disk.Resolve(Folder + name), *now + word + "\r\n", true), 0);
             }
         }},
        {"cat 1->2 after that edit", [&](LessonLists& l) { Move(l, words[3], 1, 2); }, nullptr},
        {"house 3->4", [&](LessonLists& l) { Move(l, words[0], 3, 4); }, nullptr},
        {"another program rewrites level 4 as a new file renamed over it",
         [&](LessonLists& l) { l[3].push_back("sun/zon"); },
         [&](MemoryDisk& disk) {
             // As many editors save: a new file, fsynced, renamed over the old name.
             const std::string path = disk.Resolve(Folder + "/1-4.enn");
             const auto now = disk.Get(path);
             QVERIFY(now.has_value());
             const std::string temp = qe::test::ParentOf(path) + "/.editor-save";
             const int made = disk.Create(temp, *now + "sun/zon\r\n", 0644, {}, true);
             if (made == EACCES) {  // a folder that takes no new files: in place, then
                 QCOMPARE(disk.Overwrite(path, *now + "sun/zon\r\n", true), 0);
                 return;
             }
             QCOMPARE(made, 0);
             QCOMPARE(disk.Rename(temp, path), 0);
         },
         false,
         [&](LessonLists& l) { Drop(l, 4, "sun/zon"); }},
        {"red 1->2", [&](LessonLists& l) { Move(l, words[5], 1, 2); }, nullptr},
        {"the program closes", nullptr, nullptr, true},
    };

    // Run the series on the recording disk; what each step starts from and
    // ends with is read on a copy, so that it is not recorded.
    const auto readCopy = [](const MemoryDisk& disk) {
        MemoryFolder copy;
        copy.disk = disk;
        copy.disk.recording = false;
        return Store(copy).Read();
    };
    std::vector<LessonLists> before(steps.size()), after(steps.size());
    std::vector<std::size_t> firstOp(steps.size()), endOp(steps.size());
    std::vector<int> filesChanged(steps.size());  // level files made or given other bytes
    std::optional<Store> store;
    store.emplace(folder);
    LessonLists memory;
    std::vector<std::function<void(LessonLists&)>> unseen;  // outside edits the program has not read
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        live.SetPhase(static_cast<int>(i));
        before[i] = readCopy(live);
        std::array<bool, qe::LevelCount> existed{};
        for (int level = 0; level < qe::LevelCount; ++level)
            existed[level] = live.Get(Folder + "/1-" + std::to_string(level + 1) + ".enn").has_value();
        firstOp[i] = live.log().size();
        if (i == 0) {
            memory = store->Read();
            QCOMPARE(memory, before[i]);
        } else if (step.outside) {
            step.outside(live);
            unseen.push_back(step.change);
        } else if (step.closes) {
            store.reset();
        } else {
            step.change(memory);
            // Another program's words stay; the change made in memory goes on top.
            LessonLists expected = memory;
            for (const auto& edit : unseen)
                edit(expected);
            unseen.clear();
            try {
                store->Save(memory);
            } catch (const std::exception& failure) {
                QFAIL(qPrintable(QString::fromStdString(step.what + ": the save failed: " + failure.what())));
            }
            QCOMPARE(memory, expected);
        }
        endOp[i] = live.log().size();
        after[i] = readCopy(live);
        for (int level = 0; level < qe::LevelCount; ++level) {
            const bool exists = live.Get(Folder + "/1-" + std::to_string(level + 1) + ".enn").has_value();
            filesChanged[i] += exists != existed[level] || before[i][level] != after[i][level] ? 1 : 0;
        }
        if (!step.outside)
            QVERIFY2(after[i] == memory, step.what.c_str());
    }

    // Syncs per step, and which steps changed two files (an answer).
    for (std::size_t i = 0; i < steps.size(); ++i)
        qInfo("step %2zu %-48s %d files changed: %3zu operations, %d syncs", i, steps[i].what.c_str(),
              filesChanged[i], endOp[i] - firstOp[i], live.SyncsIn(firstOp[i], endOp[i]));

    const CrashStates states(base, live);
    const std::size_t total = states.log().size();
    // What a crash after `prefix` operations may leave: the lesson before or
    // after the step under way, and only the new one once that step is done.
    const auto stepOf = [&](std::size_t prefix) {
        return prefix == 0 ? std::size_t{0} : static_cast<std::size_t>(states.log()[prefix - 1].phase);
    };
    const auto stepDone = [&](std::size_t prefix) { return prefix == 0 || prefix == endOp[stepOf(prefix)]; };

    // How deep to look: QE_CRASH_DEPTH=N loses up to N operations at once (5
    // by default, half a second for all rows), and all pending ones when
    // there are at most N + 3; a crash during recovery loses up to N - 1.
    const char* depthText = std::getenv("QE_CRASH_DEPTH");
    int depth = depthText && std::atoi(depthText) > 0 ? std::atoi(depthText) : 5;
    if (setup == "links" && depth > 1)
        --depth;  // what links add is the second folder's sync: one lost operation shows it
    CrashStates::Options options;
    options.maxLost = depth;
    options.allLostUpTo = static_cast<std::size_t>(depth) + 3;
    // The model of the file systems lessons live on (ext4, xfs, btrfs, tmpfs):
    // a folder's names reach the disk in the order they were changed. Our own
    // saves also hold under POSIX's looser model, in which they may be
    // reordered (QE_CRASH_POSIX_NAMES=1); what that model breaks is only an
    // editor's rename over a file whose rename by our last save is not yet
    // durable being kept while ours is lost.
    options.namesInOrder = std::getenv("QE_CRASH_POSIX_NAMES") == nullptr;
    // A crash while another program writes tears its file: that program's
    // concern. What the store must survive is a crash after that edit.
    options.prefixes = [&](std::size_t prefix) { return stepDone(prefix) || !steps[stepOf(prefix)].outside; };
    if (folderSyncsDropped) {
        // Nothing ever becomes durable: a look at one lost operation after each step is enough.
        options.maxLost = 1;
        options.allLostUpTo = 0;
        options.prefixes = stepDone;
    }
    // Another program's edit whose names are not durable yet may be lost as a
    // whole, in the lesson before or after the step under way.
    std::map<std::size_t, std::vector<std::size_t>> editsAtRisk;  // by prefix: outside steps
    const auto atRisk = [&](std::size_t prefix) -> const std::vector<std::size_t>& {
        const auto known = editsAtRisk.find(prefix);
        if (known != editsAtRisk.end())
            return known->second;
        std::vector<std::size_t>& edits = editsAtRisk[prefix];
        for (const std::size_t op : states.Pending(prefix)) {
            const auto step = static_cast<std::size_t>(states.log()[op].phase);
            if (steps[step].outside && (edits.empty() || edits.back() != step))
                edits.push_back(step);
        }
        return edits;
    };
    options.group = [&](std::size_t prefix) {
        return static_cast<int>((stepOf(prefix) * 2 + (stepDone(prefix) ? 1 : 0)) * 4 + atRisk(prefix).size());
    };

    std::vector<std::string> violations;
    std::map<std::string, int> kinds;  // violations by step and what went wrong
    std::vector<std::string> unsettled;  // states the first read left for the second to change
    std::size_t recoveryStates = 0;      // states of a crash during recovery
    std::size_t editsAfterCrash = 0, editsOfTornFiles = 0;  // afterCrash "in place", "editor"
    std::size_t secondCopies = 0;  // states in which a second copy read during the first's recovery
    std::set<std::size_t> recoveredOld, recoveredNew;  // steps some crash state undid, or finished
    std::unordered_set<std::size_t> duringSeen;
    std::unordered_set<std::size_t> recoveredSeen;  // what recovery left, by step: checked further once
    const auto started = std::chrono::steady_clock::now();
    const auto counts = states.ForEach(options, [&](const CrashState& state, MemoryDisk& disk) {
        const std::size_t step = stepOf(state.prefix);
        // Once a save has returned, only its lesson may come back. Another
        // program's edit is durable only as far as it synced: it may be lost.
        const bool done = stepDone(state.prefix) && !steps[step].outside;
        const LessonLists& old = before[step];
        const LessonLists& now = after[step];
        std::vector<LessonLists> allowed{now};
        if (!done)
            allowed.push_back(old);
        for (const std::size_t edit : atRisk(state.prefix)) {
            const std::size_t count = allowed.size();
            for (std::size_t i = 0; i < count; ++i) {
                LessonLists without = allowed[i];
                steps[edit].undo(without);
                allowed.push_back(without);
            }
        }
        // After an edit following the crash: the teacher's word in level 1 on
        // top of a lesson allowed, in any order within a level (a merge puts
        // the words a save moved in after those on disk).
        const bool edited = afterCrash == "in place" || afterCrash == "editor";
        const auto sorted = [](LessonLists lesson) {
            for (auto& list : lesson)
                std::sort(list.begin(), list.end());
            return lesson;
        };
        if (edited) {
            for (auto& lesson : allowed) {
                lesson[0].push_back(teacherWord);
                lesson = sorted(lesson);
            }
        }
        const auto isAllowed = [&](const LessonLists& lesson) {
            return std::find(allowed.begin(), allowed.end(), edited ? sorted(lesson) : lesson) != allowed.end();
        };
        const auto fail = [&](const std::string& what) {
            violations.push_back(states.Describe(state) + ": " + what);
            ++kinds["step " + std::to_string(step) + " (" + steps[step].what + "): " + what.substr(0, what.find(' '))];
        };

        MemoryFolder crashed;
        crashed.disk = std::move(disk);
        if (edited) {
            // The teacher opens level 1 as the crash left it and adds a word.
            const std::string level1 = crashed.disk.Resolve(Folder + "/1-1.enn");
            const auto bytes = crashed.disk.Get(level1);
            const auto whole = [&](const LessonLists& lesson) {
                return bytes && qe::ParseLevelText(*bytes) == lesson[0];
            };
            if (!whole(old) && !whole(now)) {
                ++editsOfTornFiles;  // a file our crash left torn: nobody edits that
                return;
            }
            const std::string text = *bytes + teacherWord + "\r\n";
            const std::string temp = qe::test::ParentOf(level1) + "/.editor-save";
            if (afterCrash == "editor" && crashed.disk.Create(temp, text, 0644, {}, true) == 0) {
                QCOMPARE(crashed.disk.Rename(temp, level1), 0);
                QCOMPARE(crashed.disk.SyncFolder(qe::test::ParentOf(level1)), 0);
            } else {
                QCOMPARE(crashed.disk.Overwrite(level1, text, true), 0);
            }
            crashed.disk.ClearLog();
            ++editsAfterCrash;
        }
        const MemoryDisk crashedState = crashed.disk;
        LessonLists read;
        try {
            if (afterCrash == "second copy") {
                // The second copy reads the lesson the moment the first one
                // makes its first change to the disk, in the middle of its recovery.
                MemoryFolder& shared = crashed;
                std::optional<LessonLists> second;
                bool inSecond = false;
                shared.disk.fault = [&](const qe::test::DiskOp&) {
                    if (!second && !inSecond) {
                        inSecond = true;
                        second = Store(shared).Read();
                        inSecond = false;
                    }
                    return 0;
                };
                Store first(shared);
                read = first.Read();
                shared.disk.fault = nullptr;
                if (second) {
                    ++secondCopies;
                    if (!isAllowed(*second)) {
                        fail("the second copy read " + Shown(*second) + ";" + Difference(*second, now));
                        return;
                    }
                    if (Store(shared).Read() != read) {
                        fail("after two copies recovered, the lesson reads as " + Shown(Store(shared).Read()) +
                             ", the first copy read " + Shown(read));
                        return;
                    }
                }
            } else {
                read = Store(crashed).Read();
            }
        } catch (const std::exception& failure) {
            fail(std::string("reading failed: ") + failure.what());
            return;
        }
        if (!isAllowed(read)) {
            const std::string leftover = Leftovers(crashed.disk);
            try {
                Store(crashed).Read();
            } catch (const std::exception&) {
            }
            fail(std::string(Difference(read, now) == " same words, other levels" ? "mixed" : "words") +
                 " recovered " + Shown(read) + ", want " + Shown(now) + (done ? "" : " or " + Shown(old)) +
                 ";" + Difference(read, now) + "; left after the first read:" + leftover +
                 "; after a second:" + Leftovers(crashed.disk));
            return;
        }
        ((edited ? sorted(read) == allowed.front() : read == now) ? recoveredNew : recoveredOld).insert(step);
        if (crashed.disk.Get(Folder + "/2-1.enn") != otherLesson) {
            fail("lesson 2 was touched");
            return;
        }

        // Another power cut while recovery works: what it leaves must read as
        // the lesson before or after the step as well.
        if (!crashed.disk.log().empty() && !folderSyncsDropped) {
            const CrashStates during(crashedState, crashed.disk);
            CrashStates::Options again;
            again.maxLost = depth - 1;
            again.allLostUpTo = static_cast<std::size_t>(depth) - 1;
            again.seen = &duringSeen;
            again.group = [&](std::size_t) { return options.group(state.prefix); };
            recoveryStates += during.ForEach(again, [&](const CrashState& second, MemoryDisk& secondDisk) {
                MemoryFolder twice;
                twice.disk = std::move(secondDisk);
                LessonLists got;
                try {
                    got = Store(twice).Read();
                } catch (const std::exception& failure) {
                    fail("a crash during recovery, " + during.Describe(second) + ": reading failed: " + failure.what());
                    return;
                }
                if (!isAllowed(got))
                    fail("a crash during recovery, " + during.Describe(second) + ": recovered " + Shown(got) + ";" +
                         Difference(got, now));
            }).visited;
        }
        const std::size_t settled = crashed.disk.Hash();
        // What follows depends on the files alone: once for each outcome.
        if (!recoveredSeen.insert(settled * 31 + static_cast<std::size_t>(options.group(state.prefix))).second)
            return;
        try {
            if (Store(crashed).Read() != read) {
                fail("a second read gave another lesson");
                return;
            }
        } catch (const std::exception& failure) {
            fail(std::string("the second read failed: ") + failure.what());
            return;
        }
        if (crashed.disk.Hash() != settled)
            unsettled.push_back(states.Describe(state));

        // The lesson goes on: the next answer saves and reads back.
        LessonLists next = read;
        const int from = next[0].empty() ? 2 : 1;
        next[from].push_back(next[from - 1].front());
        next[from - 1].erase(next[from - 1].begin());
        try {
            Store saver(crashed);
            saver.Read();
            LessonLists saving = next;
            saver.Save(saving);
            if (saving != next || Store(crashed).Read() != next)
                fail("the save after recovery read back as " + Shown(Store(crashed).Read()));
        } catch (const std::exception& failure) {
            fail(std::string("the save after recovery failed: ") + failure.what());
        }
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    qInfo("%zu operations recorded in %zu steps; %zu crash states built over %zu prefixes, %zu different "
          "ones checked, and %zu states of a second crash during their recovery, in %.1f s; %zu settled "
          "only on the second read",
          total, steps.size(), counts.combinations, counts.prefixes, counts.visited, recoveryStates, seconds,
          unsettled.size());
    if (!afterCrash.isEmpty())
        qInfo("after the crash: %zu states edited by another program (%zu left torn by the crash not edited), "
              "%zu recoveries with a second copy reading in their midst",
              editsAfterCrash, editsOfTornFiles, secondCopies);
    if (folderSyncsDropped) {
        qInfo("with the folder syncs dropped, %zu crash states break the lesson", violations.size());
        QVERIFY(!violations.empty());
        return;
    }
    for (std::size_t i = 0; i < violations.size() && i < 10; ++i)
        qWarning("%s", violations[i].c_str());
    for (const auto& [kind, count] : kinds)
        qWarning("%5d crash states: %s", count, kind.c_str());
    // QE_CRASH_REPORT=FILE: the operations, every violation and every state
    // that settled only on the second read, one a line.
    if (const char* report = std::getenv("QE_CRASH_REPORT")) {
        if (std::FILE* out = std::fopen(report, "w")) {
            for (std::size_t i = 0; i < total; ++i)
                std::fprintf(out, "op [%zu] step %d: %s\n", i, states.log()[i].phase,
                             qe::test::Describe(states.log()[i]).c_str());
            for (const auto& violation : violations)
                std::fprintf(out, "violation: %s\n", violation.c_str());
            for (const auto& state : unsettled)
                std::fprintf(out, "unsettled: %s\n", state.c_str());
            std::fclose(out);
        }
    }
    QVERIFY2(violations.empty(), qPrintable(QString("%1 crash states break the lesson").arg(violations.size())));
    // The exploration reached both sides of every save that changed the lesson.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].outside || before[i] == after[i])
            continue;
        QVERIFY2(recoveredOld.count(i), steps[i].what.c_str());
        QVERIFY2(recoveredNew.count(i), steps[i].what.c_str());
    }
}

QE_TEST_MAIN(TestCrashStates)
#include "tst_crashstates.moc"
