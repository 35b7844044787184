#include "store/lessonseed.h"

#include "store/entry.h"
#include "store/storetexts.h"
#include "store/textencoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace qe {

namespace {

// The names found for each level of one lesson, level 1 first.
using LessonNames = std::array<std::vector<std::string>, LevelCount>;

// The lesson number at the start of `text` ("12-..."), or 0.
int LessonAtStart(std::string_view text)
{
    int lesson = 0;
    std::size_t digits = 0;
    while (digits < text.size() && digits < 3 && text[digits] >= '0' && text[digits] <= '9')
        lesson = lesson * 10 + (text[digits++] - '0');
    if (digits == 0 || digits == 3 || digits >= text.size() || text[digits] != '-' || text[0] == '0')
        return 0;
    return lesson >= 1 && lesson <= LessonCount ? lesson : 0;
}

// The level files in a folder's listing, by lesson, whatever their case.
std::map<int, LessonNames> LevelNamesIn(const std::vector<std::string>& listing)
{
    std::map<int, LessonNames> lessons;
    for (const auto& name : listing) {
        const int lesson = LessonAtStart(name);
        if (lesson == 0)
            continue;
        const std::string lowered = AsciiLowered(name);
        for (int level = 1; level <= LevelCount; ++level)
            if (lowered == LevelFileName(lesson, level))
                lessons[lesson][level - 1].push_back(name);
    }
    return lessons;
}

// Lessons with a save of the store in flight: its hidden ".N-..." files.
std::set<int> LessonsInFlight(const std::vector<std::string>& listing)
{
    std::set<int> lessons;
    for (const auto& name : listing)
        if (name.size() > 1 && name[0] == '.')
            if (const int lesson = LessonAtStart(std::string_view(name).substr(1)))
                lessons.insert(lesson);
    return lessons;
}

bool EmptyRegular(const std::optional<FileInfo>& info)
{
    return info && info->kind == FileKind::Regular && info->size == 0;
}

// The pupil's names of the lesson's levels when each is missing ("") or an
// empty regular file under a single name; nothing when the lesson is taken.
std::optional<std::array<std::string, LevelCount>> VacantLesson(const std::string& folder, const LessonNames& names,
                                                              FileOps& ops)
{
    std::array<std::string, LevelCount> vacant;
    for (int i = 0; i < LevelCount; ++i) {
        if (names[i].size() > 1)
            return std::nullopt;
        if (names[i].empty())
            continue;
        if (!EmptyRegular(ops.Lstat(folder + '/' + names[i][0])))
            return std::nullopt;
        vacant[i] = names[i][0];
    }
    return vacant;
}

std::uint32_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Puts `bytes` in place of the empty level file `name`: a hidden file of the
// store's temporary form, renamed over it while it is still empty.
int ReplaceEmpty(const std::string& folder, const std::string& name, const std::string& bytes, FileOps& ops)
{
    const std::string target = folder + '/' + name;
    const auto before = ops.Lstat(target);
    if (!EmptyRegular(before))
        return EEXIST;
    const std::string temp = folder + "/." + name + '.' + ops.RandomToken() + ".new";
    if (const int error = ops.CreateFile(temp, bytes, before->mode & 0777, std::nullopt, true))
        return error;
    int error = EmptyRegular(ops.Lstat(target)) ? ops.Rename(temp, target) : EEXIST;
    if (error != 0)
        ops.Remove(temp);
    return error;
}

}  // namespace

SeedReport SeedLessons(const std::string& folder, const std::vector<std::string>& sources, FileOps& ops)
{
    SeedReport report;
    // Each lesson from the first source that has it.
    std::map<int, std::pair<std::string, LessonNames>> handedOut;
    for (const auto& source : sources)
        if (!source.empty())
            for (auto& [lesson, names] : LevelNamesIn(ops.ListFolder(source)))
                handedOut.emplace(lesson, std::make_pair(source, std::move(names)));
    if (handedOut.empty())
        return report;

    const auto listing = ops.ListFolder(folder);
    auto pupilNames = LevelNamesIn(listing);
    const std::set<int> inFlight = LessonsInFlight(listing);
    const std::uint32_t mode = NewFileMode();
    bool wrote = false;
    for (const auto& [lesson, handed] : handedOut) {
        const auto& [source, names] = handed;
        if (inFlight.count(lesson))
            continue;
        const auto vacant = VacantLesson(folder, pupilNames[lesson], ops);
        if (!vacant)
            continue;

        std::array<std::string, LevelCount> bytes;
        std::string unusable;  // why the handed-out lesson cannot be used
        for (int i = 0; i < LevelCount && unusable.empty(); ++i) {
            if (names[i].empty())
                continue;
            const std::string path = source + '/' + names[i][0];
            FileRead read = ops.ReadAll(path);
            if (names[i].size() > 1)
                unusable = storetexts::ReasonTwoNames(names[i][1]);
            else if (read.status != ReadStatus::Read)
                unusable = storetexts::ReasonOfError(read.error);
            else if (const DecodedLevel decoded = DecodeLevelBytes(read.bytes); !decoded.ok)
                unusable = decoded.problem;
            if (!unusable.empty())
                report.problems.push_back(storetexts::SeedUnreadable(lesson, path, unusable));
            bytes[i] = std::move(read.bytes);
        }
        const bool anything = std::any_of(bytes.begin(), bytes.end(), [](const auto& b) { return !b.empty(); });
        if (!unusable.empty() || !anything)
            continue;

        bool added = false;
        for (int i = 0; i < LevelCount; ++i) {
            if (bytes[i].empty())
                continue;
            const std::string name = (*vacant)[i].empty() ? LevelFileName(lesson, i + 1) : (*vacant)[i];
            const int error = (*vacant)[i].empty()
                                  ? ops.CreateFile(folder + '/' + name, bytes[i], mode, std::nullopt, true)
                                  : ReplaceEmpty(folder, name, bytes[i], ops);
            if (error == 0)
                added = true;
            else if (error != EEXIST)  // made meanwhile by someone else: theirs stays
                report.problems.push_back(storetexts::SeedNotWritten(lesson, name, folder, error));
        }
        if (added) {
            report.seeded.push_back(lesson);
            wrote = true;
        }
    }
    // One sync makes the names of all the new files durable. Should it fail,
    // a name lost in a crash is only a lesson missing again: the next start
    // seeds it once more.
    if (wrote)
        ops.SyncFolder(folder);
    return report;
}

}  // namespace qe
