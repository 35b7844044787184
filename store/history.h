// The practice history: one record for each run of the drill, kept beside
// the lessons in the user's data folder ($XDG_DATA_HOME/quillex-engels/
// history.tsv), never in the level files. Plain C++, no Qt.
//
// The file
// --------
// UTF-8 text, one record a line, each line ended by LF; the fields are
// separated by tabs:
//
//   1  2026-12-15T19:40:05+01:00  3  25  4  3120  12  3  10  5  3  2  8  /home/pupil/lessen  #9f3a...
//
//    1. format version: 1
//    2. local date and time at the end of the run, with the offset from UTC
//    3. lesson, 1 to 40
//    4. turns (answers judged)
//    5. mistakes
//    6. average answer time in milliseconds
//    7. words moved one level up (right answers below level 5)
//    8. words moved back to level 1 (wrong answers above level 1)
//    9-13. pairs in levels 1 to 5 at the end of the run; a "?" after the
//       number: that level file could not be read (the number counts only
//       what the drill put there in memory)
//   14. the lesson folder (absolute; backslash, tab, CR and LF written as
//       \\, \t, \r and \n)
//   15. "#" and 16 hex digits: a checksum of the line before its last tab
//
// Appending: each record is one write() to a file opened with O_APPEND,
// followed by fsync; the file is never truncated and earlier lines are never
// rewritten. A crash or a full disk can leave only the last line torn: a
// line without its LF, or with a checksum that does not match, is ignored.
// When the file does not end in LF, the next append first ends the torn line
// with a tab and LF (an empty last field, never a valid checksum, so the torn
// line stays ignored) and then writes its record on a line of its own.
//
// A run: from the start of the drill, or a switch to another lesson, to the
// next switch or the end of the program. A run without turns adds nothing.
#pragma once

#include "store/levelcounts.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

class FileOps;

struct HistoryRecord {
    std::string time;  // "2026-12-15T19:40:05+01:00", local time of the end of the run
    int lesson = 1;    // 1 to 40
    int turns = 0;
    int mistakes = 0;
    int averageMs = 0;
    int movedUp = 0;
    int movedDown = 0;
    LessonCounts counts;  // at the end of the run
    std::string folder;   // the lesson folder, absolute

    std::string Day() const { return time.substr(0, 10); }  // "2026-12-15"
    bool operator==(const HistoryRecord&) const = default;
};

// The line of a record, LF included.
std::string FormatHistoryLine(const HistoryRecord& record);

struct HistoryRead {
    std::vector<HistoryRecord> records;  // in file order
    int skippedLines = 0;  // complete lines that are no intact record (a later format, damage)
    bool tornTail = false; // the file ends in a line without LF, ignored
    int error = 0;         // errno when the file exists but could not be read
};

HistoryRead ParseHistory(std::string_view bytes);

// The history file; a missing file is an empty history.
HistoryRead ReadHistory(const std::string& path, FileOps* ops = nullptr);

// Appends one record as described above, creating the file (mode 0600) and
// its folder (0700) when needed. Returns 0 or an errno value; a link or
// anything but a regular file at `path` is refused.
int AppendHistory(const std::string& path, const HistoryRecord& record, FileOps* ops = nullptr);

// "2026-12-15T19:40:05+01:00" for a moment, in the local time zone.
std::string LocalTimeText(std::time_t moment);

// Practice per calendar day, for the chart.
struct DayPractice {
    std::string day;  // "2026-12-15"
    int turns = 0;
    int mistakes = 0;
    // Pairs in level 5 at the end of the day, over the lessons practised up
    // to then (each lesson as its last record says); -1 before the first.
    int levelFive = -1;
};

// The `days` days up to and including `lastDay`, from the records of
// `folder` (records of other folders are left out).
std::vector<DayPractice> PracticePerDay(const std::vector<HistoryRecord>& records,
                                        const std::string& folder, std::string_view lastDay, int days);

}  // namespace qe
