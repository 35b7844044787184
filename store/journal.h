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
};

struct Journal {
    std::uint64_t sequence = 0;  // orders the journals of one folder
    int lesson = 0;
    std::vector<JournalEntry> entries;
};

std::uint64_t Checksum(std::string_view bytes);

std::string FormatJournal(const Journal& journal);

// Nothing when the bytes are not a whole, intact journal.
std::optional<Journal> ParseJournal(std::string_view bytes);

// A journal of renames whose temporary files all lie beside their targets in
// the lesson folder is kept in its name alone, an empty file:
//   .<lesson>-save.<token>.<sequence>.<level>-<size>-<checksum>[...].journal
// (sequence and checksums in hex, for up to five levels, in all under 210
// characters). A name is made or renamed as a whole, so such a journal can
// never be torn and needs no sync of its own: the folder sync of the commit
// makes it durable with the temporary files it names,
// ".<level file name>.<token>.new". As with every journal, only one owned by
// the user is acted on; in a folder where others may rename it, they may
// rename the level files themselves as well.
std::string JournalName(const Journal& journal, std::string_view token);

struct NamedJournal {
    Journal journal;  // entries with level, size and checksum
    std::string token;
};
// Nothing when `name` is not such a journal name of `lesson`.
std::optional<NamedJournal> ParseJournalName(std::string_view name, int lesson);

}  // namespace qe
