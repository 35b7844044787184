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

}  // namespace qe
