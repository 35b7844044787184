// Lessons handed out: the pupil's lesson folder gets every lesson it lacks
// from the folders the lessons are handed out in (the school's, then the
// program's own), and never loses a word of its own.
//
// The rules, per lesson N (1 to 40):
//   - It comes whole from the first source folder that holds any level file
//     N-1.enn .. N-5.enn of it (names in any case). A source's lesson whose
//     files are all empty hands out nothing: a school keeps lesson N empty by
//     putting an empty N-1.enn in its folder.
//   - It goes into the pupil's folder only when each of the five level files
//     is missing there, or an empty regular file under a single name. A level
//     file with anything in it is the pupil's progress: the lesson is never
//     touched. So is a lesson with any level name that is not a regular file
//     (a link, a folder), one with two names for a level ("1-1.enn" and
//     "1-1.ENN"), or one with a save in flight (the store's hidden files
//     ".N-..." of that lesson).
//   - A source file must be one the program reads (Windows-1252, UTF-8 or
//     UTF-16 with a byte order mark, see textencoding.h); it is copied byte
//     for byte, so the store writes it back in its own encoding.
//   - A missing level file is created exclusively (O_EXCL, never through a
//     link) and fsynced: whatever appears under its name meanwhile stays. An
//     empty one is replaced by a hidden file of the store's temporary form,
//     made the same way, renamed over it after the level was seen to be
//     still an empty regular file. A seed cut short leaves either the new
//     file or an empty or missing one, which the next start seeds again; a
//     left-over temporary file is removed by the store's own recovery.
//     The folder is synced once at the end.
//
// The program seeds at start, after it took the folder's lock and before it
// reads a lesson: a second copy cannot run at the same time.
#pragma once

#include "store/fileops.h"

#include <string>
#include <vector>

namespace qe {

struct SeedReport {
    std::vector<int> seeded;            // the lessons added, in order
    std::vector<std::string> problems;  // Dutch, one line each, for the error output
};

// Seeds `folder` from `sources`, in their order of precedence. A source that
// does not exist or cannot be listed hands out nothing.
SeedReport SeedLessons(const std::string& folder, const std::vector<std::string>& sources, FileOps& ops);

}  // namespace qe
