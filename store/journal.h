// The journal of one save: what a commit is about to put in place, with a
// checksum of each new file and of the journal itself (see lessonfiles.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

struct JournalEntry {
    enum class Kind { Rename, Data };
    Kind kind = Kind::Rename;
    int level = 0;       // in a journal kept in its name: the level (1 to 5)
    std::string temp;    // Rename: the temporary file that becomes `target`
    std::string target;  // the level file (a link's target)
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;  // of the new bytes
    std::string data;            // Data: the new bytes themselves
    // What `target` held when the save began, so that recovery can tell a
    // target that nobody touched since from one that another program
    // changed (journals of older copies of the program do not say).
    bool priorKnown = false;
    bool priorExists = false;  // false: there was no file
    std::uint64_t priorSize = 0;
    std::uint64_t priorChecksum = 0;
    std::string prior;  // Data: the old bytes themselves

    // Whether `bytes` are the old bytes (true for a file that did not
    // exist: `bytes` is nothing then) or the new ones.
    bool IsPrior(const std::optional<std::string_view>& bytes) const;
    bool IsNew(const std::optional<std::string_view>& bytes) const;
};

struct Journal {
    std::uint64_t sequence = 0;  // orders the journals of one folder
    int lesson = 0;
    std::vector<JournalEntry> entries;
    int form = 3;  // 2: an older copy's, without what the targets held before
};

std::uint64_t Checksum(std::string_view bytes);

std::string FormatJournal(const Journal& journal);

// Nothing when the bytes are not a whole, intact journal.
std::optional<Journal> ParseJournal(std::string_view bytes);

// A journal of renames whose temporary files all lie beside their targets in
// the lesson folder is kept in its name alone, an empty file:
//   .<lesson>-save.<token>.<sequence>.<level>-<size>-<checksum>-<old>[...].journal
// where <old> is "<size>-<checksum>" of what the target held, or "n" when
// there was no file (an older copy's names lack <old>); sequence and
// checksums in hex. Such a name is made only where it stays within NAME_MAX
// (255 bytes): always for up to two levels, an answer; for more levels of
// a few megabytes each. A name is made or renamed as a whole, so such a journal can
// never be torn and needs no sync of its own: the folder sync of the commit
// makes it durable with the temporary files it names,
// ".<level file name>.<token>.new". As with every journal, only one owned by
// the user is acted on; in a folder where others may rename it, they may
// rename the level files themselves as well.
// Empty when the name would be longer than NAME_MAX.
std::string JournalName(const Journal& journal, std::string_view token);
inline constexpr std::size_t JournalNameMax = 255;

struct NamedJournal {
    Journal journal;  // entries with level, size and checksum
    std::string token;
};
// Nothing when `name` is not such a journal name of `lesson`.
std::optional<NamedJournal> ParseJournalName(std::string_view name, int lesson);

}  // namespace qe
