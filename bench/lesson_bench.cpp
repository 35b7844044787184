// In-process timings of the lesson store and the drill, against the bare
// file work they imply.
//   qe_lesson_bench MODE ENTRIES REPEATS FOLDER
// MODE answer: one right answer in random order (the word moves, the lesson
//              is saved and read back, the next word is drawn), by qe::Drill;
//      bare:   what a durable answer must do at the least, nothing else: the
//              two level files that changed written with write and fsync,
//              renamed over the old ones, one fsync of the folder, then the
//              two read back and split into lines;
//      add:    a pair added (appended to level 1, saved, read back, next word);
//      versus: answer and bare in turns, each in a folder of its own, with a
//              pause between steps as a pupil types, so that both meet the
//              same state of the machine.
// Prints: "<median ms> <min ms> <peak resident KiB> <syncs per repeat>"; for
// versus: "<answer median ms> <bare median ms> <answer syncs> <bare syncs>".
// answer, bare and add run one mode a process, so that the peak memory
// belongs to it. The syncs are counted by tests/support/slowsync.cpp when it is
// preloaded, else shown as "-".
#include "drill/drill.h"
#include "drill/drilltexts.h"
#include "store/lessonfiles.h"
#include "store/levelfile.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/fakeview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Given by the preloaded slow disk, if any.
extern "C" long qe_sync_count() __attribute__((weak));

namespace {

qe::LevelList MakeEntries(long count)
{
    qe::LevelList entries;
    entries.reserve(static_cast<std::size_t>(count));
    char line[64];
    for (long i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "word%06ld;other%ld/woord%06ld", i, i % 7, i);
        entries.emplace_back(line);
    }
    return entries;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0) {
        std::perror(folder.c_str());
        std::exit(1);
    }
}

// The bare work of an answer: the changed level files (levels 1 and 2)
// written with fsync, renamed, the folder synced, read back and split.
void BareSaveAndLoad(const std::string& folder, const std::vector<std::string>& texts,
                     std::vector<std::vector<std::string>>& read)
{
    for (std::size_t level = 0; level < texts.size(); ++level) {
        const std::string path = folder + "/1-" + std::to_string(level + 1) + ".enn";
        WriteFile(path + ".tmp", texts[level]);
    }
    for (std::size_t level = 0; level < texts.size(); ++level) {
        const std::string path = folder + "/1-" + std::to_string(level + 1) + ".enn";
        if (std::rename((path + ".tmp").c_str(), path.c_str()) != 0)
            std::exit(1);
    }
    SyncFolder(folder);
    read.assign(texts.size(), {});
    for (std::size_t level = 0; level < texts.size(); ++level) {
        const std::string path = folder + "/1-" + std::to_string(level + 1) + ".enn";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::string bytes;
        char buffer[65536];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            read[level].emplace_back(bytes, start, end - start);
    }
}


// Lesson 1 of `folder`: every word in level 1.
void WriteLessonOne(const std::string& folder, long entries)
{
    std::filesystem::create_directories(folder);
    qe::LessonFiles files(folder);
    qe::LessonLists lists;
    lists[0] = MakeEntries(entries);
    qe::LessonOnDisk disk = files.ReadLesson(1).disk;
    files.WriteLesson(1, lists, disk);
}

long SyncCount()
{
    return qe_sync_count ? qe_sync_count() : 0;
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One drill on lesson 1 of a folder, answering right in random order.
struct AnsweringDrill {
    explicit AnsweringDrill(const std::string& folder) : files(folder), drill(view, files, clock)
    {
        clock.tick = 0;
        clock.msOfDay = 7920;  // every draw a different time of day
        clock.msOfDayStep = 7919;
        drill.UseSettings({.randomOrder = true});
        drill.Start();
    }
    double Answer()
    {
        view.typed = drill.state().DutchPart;
        const auto start = std::chrono::steady_clock::now();
        drill.Answer({view.typed, {}});
        const double ms = MsSince(start);
        if (view.verdict != qe::VerdictRight) {
            std::fprintf(stderr, "the answer was not judged right\n");
            std::exit(1);
        }
        return ms;
    }
    qe::test::FakeView view;
    qe::test::FakeClock clock;
    qe::LessonFiles files;
    qe::Drill drill;
};

// The bare loop writes what the changed files hold after one answer: one
// word moved from level 1 to level 2.
struct BareAnswer {
    BareAnswer(std::string folderOfLesson, long entries) : folder(std::move(folderOfLesson)), count(entries)
    {
        qe::LevelList words = MakeEntries(entries);
        qe::LevelList moved;
        if (!words.empty()) {
            moved.push_back(words.front());
            words.erase(words.begin());
        }
        texts = {qe::FormatLevelText(words), qe::FormatLevelText(moved)};
    }
    double Answer()
    {
        const auto start = std::chrono::steady_clock::now();
        BareSaveAndLoad(folder, texts, read);
        const double ms = MsSince(start);
        if (read[0].size() + read[1].size() != static_cast<std::size_t>(count)) {
            std::fprintf(stderr, "the bare loop read back the wrong words\n");
            std::exit(1);
        }
        return ms;
    }
    std::string folder;
    long count;
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> read;
};

std::string PerRepeat(long syncs, int repeats)
{
    if (!qe_sync_count || repeats <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(syncs) / repeats);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s answer|bare|add|versus ENTRIES REPEATS FOLDER\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const long entries = std::atol(argv[2]);
    const int repeats = std::max(1, std::atoi(argv[3]));
    const std::string folder = argv[4];

    if (mode == "versus") {
        // A pupil needs a second or more to read a word and type the answer;
        // a shorter pause keeps the run short and still lets the machine
        // settle between steps.
        constexpr auto pause = std::chrono::milliseconds(100);
        WriteLessonOne(folder + "/program", entries);
        WriteLessonOne(folder + "/yardstick", entries);
        AnsweringDrill program(folder + "/program");
        BareAnswer yardstick(folder + "/yardstick", entries);
        std::vector<double> programTimes, yardstickTimes;
        long programSyncs = 0, yardstickSyncs = 0;
        for (int i = 0; i < repeats; ++i) {
            long before = SyncCount();
            programTimes.push_back(program.Answer());
            programSyncs += SyncCount() - before;
            std::this_thread::sleep_for(pause);
            before = SyncCount();
            yardstickTimes.push_back(yardstick.Answer());
            yardstickSyncs += SyncCount() - before;
            std::this_thread::sleep_for(pause);
        }
        std::printf("%.3f %.3f %s %s\n", Median(programTimes), Median(yardstickTimes),
                    PerRepeat(programSyncs, repeats).c_str(), PerRepeat(yardstickSyncs, repeats).c_str());
        return 0;
    }

    WriteLessonOne(folder, entries);
    std::vector<double> times;
    const long syncsBefore = SyncCount();
    if (mode == "answer") {
        AnsweringDrill program(folder);
        for (int i = 0; i < repeats; ++i)
            times.push_back(program.Answer());
    } else if (mode == "add") {
        qe::test::FakeView view;
        qe::test::FakeClock clock;
        qe::LessonFiles files(folder);
        qe::Drill drill(view, files, clock);
        drill.Start();
        for (int i = 0; i < repeats; ++i) {
            const std::string english = "added" + std::to_string(i);
            const auto start = std::chrono::steady_clock::now();
            drill.AppendPair(english, "toegevoegd");
            drill.Reload();
            times.push_back(MsSince(start));
        }
    } else if (mode == "bare") {
        BareAnswer yardstick(folder, entries);
        for (int i = 0; i < repeats; ++i)
            times.push_back(yardstick.Answer());
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    const std::string syncs = PerRepeat(SyncCount() - syncsBefore, repeats);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %ld %s\n", Median(times), *std::min_element(times.begin(), times.end()),
                usage.ru_maxrss, syncs.c_str());
    return 0;
}
