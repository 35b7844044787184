// Timings of the progress window (Voortgang) on a lesson folder.
//   qe_progress_bench MODE REPEATS FOLDER      (QT_QPA_PLATFORM=offscreen)
// MODE lessons: 40 lessons of 200 pairs each (spread over the five levels);
//      large:   the same, with lesson 1 holding 100,000 pairs (and the drill
//               in lesson 2, so that the window reads lesson 1's files).
// Prints, one per line, "<name> <median ms> <min ms>" for:
//   open   the window built, every lesson but the drill's read, painted
//   bare   the yardstick: the same level files read with read() and their
//          lines counted, nothing else
//   answer (large only) the drill in lesson 1 with its 100,000 pairs in
//          memory: one word moved, the counts taken from the lists and the
//          window repainted, as after every answer
// and "peak <KiB>", the peak resident memory.
#include "store/lessonfiles.h"
#include "store/levelcounts.h"
#include "ui/progress/lessonlist.h"
#include "ui/progress/progresswindow.h"

#include <QApplication>
#include <QListView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Write(const std::string& path, long from, long count)
{
    std::string bytes;
    char line[64];
    for (long i = from; i < from + count; ++i) {
        std::snprintf(line, sizeof line, "word%06ld;other%ld/woord%06ld\r\n", i, i % 7, i);
        bytes += line;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

long BareRead(const std::string& folder)
{
    long lines = 0;
    char buffer[65536];
    for (int lesson = 1; lesson <= qe::LessonCount; ++lesson)
        for (int level = 1; level <= qe::LevelCount; ++level) {
            const std::string path = folder + "/" + qe::LevelFileName(lesson, level);
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                lines += std::count(buffer, buffer + got, '\n');
            ::close(fd);
        }
    return lines;
}

void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s %.2f %.2f\n", name, times[times.size() / 2], times.front());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s lessons|large REPEATS FOLDER\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    const int repeats = std::max(1, std::atoi(argv[2]));
    const std::string folder = argv[3];
    const bool large = mode == "large";
    for (int lesson = 1; lesson <= qe::LessonCount; ++lesson)
        for (int level = 1; level <= qe::LevelCount; ++level) {
            const long count = large && lesson == 1 ? (level == 1 ? 60000 : 10000) : 40;
            Write(folder + "/" + qe::LevelFileName(lesson, level), lesson * 1'000'000L + level * 100'000L, count);
        }

    qe::LessonFiles files(folder);
    const std::string history = folder + "/history.tsv";
    // The lesson in the drill, not read by the window.
    const qe::Lesson drilled = qe::Lesson::FromIndex(large ? 1 : 0);
    std::vector<double> open, bare, answer;
    long lines = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        {
            qe::ProgressWindow window(files, history, folder);
            window.ShowLessonInMemory(drilled, qe::LessonCounts{}, qe::RunTally{drilled});
            window.show();
            window.grab();
            open.push_back(Ms(start));
        }
        const auto bareStart = Clock::now();
        lines = BareRead(folder);
        bare.push_back(Ms(bareStart));
    }
    if (large) {
        const qe::Lesson first = qe::Lesson::FromNumber(1);
        qe::LessonRead read = files.ReadLesson(first.Number());
        qe::ProgressWindow window(files, history, folder);
        window.ShowLessonInMemory(first, qe::CountLevels(read.levels, read.disk), qe::RunTally{});
        window.show();
        window.grab();
        for (int r = 0; r < repeats; ++r) {
            const auto start = Clock::now();
            // A right answer: the first word of level 1 to the end of level 2.
            read.levels[1].push_back(std::move(read.levels[0].front()));
            read.levels[0].erase(read.levels[0].begin());
            window.ShowLessonInMemory(first, qe::CountLevels(read.levels, read.disk), qe::RunTally{first, r + 1});
            window.lessons()->viewport()->repaint();
            answer.push_back(Ms(start));
        }
        if (window.model()->Counts(first).pairs[1] != 10000 + repeats)
            return 1;
    }
    Report("open", open);
    Report("bare", bare);
    if (large)
        Report("answer", answer);
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("lines %ld\npeak %ld\n", lines, usage.ru_maxrss);
    return 0;
}
