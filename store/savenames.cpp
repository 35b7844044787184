/*
 * Builds and recognises the names a save leaves behind: temporary files ending ".<token>.new",
 * journals ".<lesson>-save.<token>.journal" in the lesson folder, and journals in the state folder
 * whose names start with a hash of the lesson folder path.
 */
#include "store/savenames.h"

#include "store/journal.h"
#include "store/entry.h"

#include <cstdio>
#include <cstdlib>

namespace qe::savenames {

namespace {

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // A path without a slash lies in ".", and one with only a leading slash lies in "/"; "/x/y"
    // gives "/x".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempPath(const std::string& target, std::string_view token)
{
    // Example: target "/l/1-2.enn" and token "ab" give "/l/.1-2.enn.ab.new".
    return FolderOf(target) + "/." + BaseName(target) + TempEnd(token);
}

std::string TempEnd(std::string_view token)
{
    return "." + std::string(token) + ".new";
}

TempKind TempKindOf(std::string_view name, int lesson)
{
    // The leading dot and ".new" are checked on the name as given, and the level name on its
    // ASCII-lowered form.
    if (name.empty() || name[0] != '.' || !EndsWith(name, ".new"))
        return TempKind::No;
    const std::string lowered = AsciiLowered(name);
    for (int level = 1; level <= LevelCount; ++level) {
        const std::string start = "." + LevelFileName(lesson, level);
        if (lowered == start + ".new")
            return TempKind::Legacy;
        // After the "." that follows the level name, the length test needs room for ".new" plus at
        // least one token character, so ".1-2.enn..new" (13 bytes, not more than 8+5) is not ours.
        if (StartsWith(lowered, start + ".") && lowered.size() > start.size() + 5)
            return TempKind::Ours;
    }
    return TempKind::No;
}

std::string FreshPath(const std::string& path, std::string_view token)
{
    return path + TempEnd(token);
}

std::string JournalPrefix(int lesson)
{
    return "." + std::to_string(lesson) + "-save.";
}

std::string JournalFilePath(const std::string& folder, int lesson, std::string_view token)
{
    return folder + '/' + JournalPrefix(lesson) + std::string(token) + ".journal";
}

bool IsJournalName(std::string_view name, int lesson, bool* legacy)
{
    const std::string prefix = JournalPrefix(lesson);
    const bool journal = StartsWith(name, prefix) && EndsWith(name, ".journal");
    // The legacy ".3-save.journal" also passes the journal test, because its dot after "save"
    // serves as both the prefix's end and the ending's start; only legacy tells it apart.
    if (legacy)
        *legacy = journal && name == prefix.substr(0, prefix.size() - 1) + ".journal";
    return journal;
}

std::string StateFolderDefault()
{
    // Only absolute values count; XDG_STATE_HOME wins over HOME, and with neither, the empty
    // result means there is no state folder.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/quillex-engels/journals";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/state/quillex-engels/journals";
    return {};
}

std::string StateJournalPrefix(const std::string& lessonFolder, int lesson)
{
    char hash[17];
    // The checksum of the folder string becomes 16 zero-padded hex digits (the 17-byte buffer
    // holds no more), followed by "-<lesson>.".
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Checksum(lessonFolder)));
    return std::string(hash) + "-" + std::to_string(lesson) + ".";
}

std::string StateJournalPath(const std::string& stateFolder, const std::string& lessonFolder, int lesson,
                             std::string_view token)
{
    return stateFolder + '/' + StateJournalPrefix(lessonFolder, lesson) + std::string(token) + ".journal";
}

bool IsStateJournalName(std::string_view name, const std::string& lessonFolder, int lesson)
{
    return StartsWith(name, StateJournalPrefix(lessonFolder, lesson)) && EndsWith(name, ".journal");
}

}  // namespace qe::savenames
