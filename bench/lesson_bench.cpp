// In-process timings of the lesson store and the drill, against the bare
// file work they imply.
//   qe_lesson_bench MODE ENTRIES REPEATS FOLDER
// MODE answer: one right answer in random order (the word moves, the lesson
//              is saved and read back, the next word is drawn), by qe::Drill;
//      bare:   the same five files written with write, fsync and rename,
//              then read back and split into lines, nothing else;
//      add:    a pair added (appended to level 1, saved, read back, next word).
// Prints: "<median ms> <min ms> <peak resident KiB> <syncs per repeat>". One
// mode a process, so that the peak memory belongs to it. The syncs are
// counted by bench/slowsync.cpp when it is preloaded, else shown as "-".
#include "drill/drill.h"
#include "drill/drilltexts.h"
#include "store/lessonfiles.h"
#include "store/levelfile.h"
#include "tests/drill/fakeclock.h"
#include "tests/drill/fakeview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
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

// The bare work: five files written with fsync and rename, read back, split.
void BareSaveAndLoad(const std::string& folder, const std::vector<std::string>& texts,
                     std::vector<std::vector<std::string>>& read)
{
    for (std::size_t level = 0; level < texts.size(); ++level) {
        const std::string path = folder + "/1-" + std::to_string(level + 1) + ".enn";
        WriteFile(path + ".tmp", texts[level]);
        if (std::rename((path + ".tmp").c_str(), path.c_str()) != 0)
            std::exit(1);
    }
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s answer|bare|add ENTRIES REPEATS FOLDER\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const long entries = std::atol(argv[2]);
    const int repeats = std::atoi(argv[3]);
    const std::string folder = argv[4];
    std::filesystem::create_directories(folder);

    // Lesson 1: every word in level 1.
    {
        qe::LessonFiles files(folder);
        qe::LessonLists lists;
        lists[0] = MakeEntries(entries);
        qe::LessonOnDisk disk = files.ReadLesson(1).disk;
        files.WriteLesson(1, lists, disk);
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    qe::test::FakeView view;
    qe::test::FakeClock clock;
    clock.tick = 0;
    clock.msOfDay = 7920;  // every draw a different time of day
    clock.msOfDayStep = 7919;
    qe::LessonFiles files(folder);
    qe::Drill drill(view, files, clock);
    drill.SetRandomOrder(true);
    if (mode != "bare")
        drill.Start();

    // The bare loop writes what the files hold after one answer: one word
    // moved up a level.
    std::vector<std::string> bareTexts(qe::LevelCount);
    std::vector<std::vector<std::string>> bareRead;
    if (mode == "bare") {
        qe::LevelList words = MakeEntries(entries);
        qe::LevelList moved;
        if (!words.empty()) {
            moved.push_back(words.front());
            words.erase(words.begin());
        }
        bareTexts[0] = qe::FormatLevelText(words);
        bareTexts[1] = qe::FormatLevelText(moved);
    }

    const long syncsBefore = qe_sync_count ? qe_sync_count() : 0;
    for (int i = 0; i < repeats; ++i) {
        double ms = 0;
        if (mode == "answer") {
            view.typed = drill.state().DutchPart;
            const auto start = Clock::now();
            drill.Answer({view.typed, {}});
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (view.verdict != qe::VerdictRight) {
                std::fprintf(stderr, "the answer was not judged right\n");
                return 1;
            }
        } else if (mode == "add") {
            const std::string english = "added" + std::to_string(i);
            const auto start = Clock::now();
            drill.AppendPair(english, "toegevoegd");
            drill.Reload();
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        } else if (mode == "bare") {
            const auto start = Clock::now();
            BareSaveAndLoad(folder, bareTexts, bareRead);
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (bareRead[0].size() + bareRead[1].size() != static_cast<std::size_t>(entries)) {
                std::fprintf(stderr, "the bare loop read back the wrong words\n");
                return 1;
            }
        } else {
            std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
            return 2;
        }
        times.push_back(ms);
    }
    std::string syncs = "-";
    if (qe_sync_count && repeats > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f",
                      static_cast<double>(qe_sync_count() - syncsBefore) / repeats);
        syncs = text;
    }
    std::sort(times.begin(), times.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %ld %s\n", times[times.size() / 2], times.front(), usage.ru_maxrss, syncs.c_str());
    return 0;
}
