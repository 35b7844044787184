// Torture of the lesson store alone: a child process saves a lesson over and
// over, each save moving one word to another level, and is killed with
// SIGKILL after a random few milliseconds, many times over. After every kill
// the lesson read back must be exactly the last state whose save had
// finished or the one being saved when the kill came: never a mix of the two,
// never a word lost or doubled, and no temporary file or journal left once
// the lesson has been read.
//   qe_store_torture [KILLS]     default 400; QE_TORTURE_KILLS x 10 when set
#include "store/entry.h"
#include "store/lessonfiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Lesson = 7;
constexpr int Words = 300;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    std::exit(1);
}

// State k+1 is state k with one word moved, chosen from k alone.
void Step(qe::LessonLists& lists, long k)
{
    std::mt19937 pick(static_cast<std::uint32_t>(k * 2654435761u + 17));
    int from = static_cast<int>(pick() % qe::LevelCount);
    while (lists[static_cast<std::size_t>(from)].empty())
        from = (from + 1) % qe::LevelCount;
    auto& source = lists[static_cast<std::size_t>(from)];
    const auto at = pick() % source.size();
    const std::string word = source[at];
    source.erase(source.begin() + static_cast<long>(at));
    const int to = (from + 1 + static_cast<int>(pick() % (qe::LevelCount - 1))) % qe::LevelCount;
    lists[static_cast<std::size_t>(to)].push_back(word);
}

bool Leftovers(const std::filesystem::path& folder)
{
    for (const auto& file : std::filesystem::directory_iterator(folder))
        if (file.path().filename().string().front() == '.')
            return true;
    return false;
}

// How long one save takes on this machine and build, in microseconds: the
// mean of a few saves of a scratch copy of the lesson.
long SaveMicroseconds(const qe::LessonLists& start)
{
    char pattern[] = "/tmp/qe-store-timing.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        Fail("no temporary folder");
    constexpr long Saves = 5;
    long micros = 0;
    {
        qe::LessonFiles files(made);
        qe::LessonLists lists = start;
        qe::LessonOnDisk disk = files.ReadLesson(Lesson).disk;
        const auto begin = std::chrono::steady_clock::now();
        for (long k = 0; k < Saves; ++k) {
            Step(lists, k);
            qe::LessonLists written = lists;
            files.WriteLesson(Lesson, written, disk);
        }
        micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin)
                     .count() / Saves;
    }
    std::filesystem::remove_all(made);
    return micros;
}

}  // namespace

int main(int argc, char** argv)
{
    long kills = argc > 1 ? std::atol(argv[1]) : 400;
    if (const char* env = std::getenv("QE_TORTURE_KILLS"))
        kills = std::atol(env) * 10;

    char pattern[] = "/tmp/qe-store-torture.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        Fail("no temporary folder");
    const std::filesystem::path folder(made);

    // The number of the last state whose save has finished, shared with the child.
    void* shared = mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        Fail("no shared memory");
    auto* finished = new (shared) std::atomic<long>(0);

    qe::LessonLists state;
    for (int i = 0; i < Words; ++i)
        state[0].push_back("word" + std::to_string(i) + "/x");
    {
        qe::LessonFiles files(folder.string());
        qe::LessonLists lists = state;
        qe::LessonOnDisk disk = files.ReadLesson(Lesson).disk;
        files.WriteLesson(Lesson, lists, disk);
    }
    long onDisk = 0;  // the state the files hold

    // Kills land from the child's start to a few saves later: 20 ms, or four
    // saves where saving is slower (a sanitizer build, a busy machine).
    const long killWindow = std::max(20000L, 4 * SaveMicroseconds(state));

    std::mt19937 random(std::random_device{}());
    long cutShort = 0;
    long completed = 0;
    long rolledBack = 0;
    for (long kill = 1; kill <= kills; ++kill) {
        const pid_t child = fork();
        if (child < 0)
            Fail("fork");
        if (child == 0) {
            qe::LessonFiles files(folder.string());
            qe::LessonLists lists = state;
            qe::LessonOnDisk disk = files.ReadLesson(Lesson).disk;
            for (long k = onDisk;; ++k) {
                Step(lists, k);
                qe::LessonLists written = lists;
                files.WriteLesson(Lesson, written, disk);
                finished->store(k + 1);
            }
        }
        usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(killWindow)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status))
            Fail("the saving child ended by itself");

        const long done = finished->load();
        const bool leftovers = Leftovers(folder);
        cutShort += leftovers;

        // The state whose save had finished, and the one after it.
        while (onDisk < done) {
            Step(state, onDisk);
            ++onDisk;
        }
        qe::LessonLists next = state;
        Step(next, onDisk);

        qe::LessonFiles files(folder.string());
        const auto read = files.ReadLesson(Lesson);
        for (int i = 0; i < qe::LevelCount; ++i)
            if (read.disk[static_cast<std::size_t>(i)].state != qe::LevelOnDisk::State::Read)
                Fail("kill " + std::to_string(kill) + ": level " + std::to_string(i + 1) + " unreadable");
        const qe::LessonLists& lists = read.levels;
        if (lists == state) {
            rolledBack += leftovers;
        } else if (lists == next) {
            state = next;
            ++onDisk;
            ++completed;
        } else {
            Fail("kill " + std::to_string(kill) + ": the lesson is neither state " + std::to_string(done) +
                 " nor state " + std::to_string(done + 1));
        }
        if (Leftovers(folder))
            Fail("kill " + std::to_string(kill) + ": temporary files left after reading the lesson");
    }
    std::filesystem::remove_all(folder);
    std::printf("kill window: %ld ms; kills survived: %ld; kills that left a save's files behind: %ld (of which undone on"
                " reading: %ld); reads that found the save in progress complete: %ld; states saved: %ld\n",
                killWindow / 1000, kills, cutShort, rolledBack, completed, onDisk);
    if (onDisk == 0)
        Fail("no save ever finished: the torture did not run");
    return 0;
}
