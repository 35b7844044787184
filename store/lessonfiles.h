// The five level files of a lesson in one folder, read and written as a whole.
//
// A save never leaves a half-written lesson behind: the five new files are
// written beside the old ones and flushed, then a small journal file marks the
// save as complete, then the new files are renamed over the old ones and the
// journal is removed. Reading a lesson first finishes a save that a crash
// interrupted after its journal was written, or throws away the new files of
// one that stopped before. The level files themselves keep the plain format.
#pragma once

#include "store/entry.h"
#include "store/fileops.h"

#include <array>
#include <string>

namespace qe {

struct LevelFile {
    ReadStatus status = ReadStatus::Missing;
    LevelList entries;
};

using LessonLists = std::array<LevelList, LevelCount>;
using LevelFlags = std::array<bool, LevelCount>;

class LessonFiles {
public:
    // folder: where the level files live (the working directory in the program).
    explicit LessonFiles(std::string folder = ".", FileOps* ops = nullptr);

    const std::string& folder() const { return folder_; }
    std::string PathOf(int lesson, int level) const;

    LevelFile ReadLevel(int lesson, int level);
    std::array<LevelFile, LevelCount> ReadLesson(int lesson);

    // Writes all five lists to the files of `lesson`, all or nothing.
    //
    // unreadable[n] marks a level whose file existed but could not be read when
    // the lesson was loaded: that file is never replaced by what memory holds.
    // If it has become readable, its words are put before the ones in memory;
    // if it has gone, the list is written as usual; if it still cannot be read,
    // it is left alone while its list is empty and the save is refused
    // otherwise. On success `levels` and `unreadable` show what is on disk.
    //
    // Throws Failure ("Cannot create file 1-1.enn", "Stream write error", ...);
    // then the files on disk and the arguments are as they were, except that
    // an earlier save left unfinished is completed first. Once the journal is
    // written the save counts as done: if a rename then fails, the arguments
    // already show the new lesson and the next read finishes the renames.
    void WriteLesson(int lesson, LessonLists& levels, LevelFlags& unreadable);

    // Finishes or undoes a save of `lesson` that was interrupted by a crash.
    // False when a new file could not be renamed into place: then the journal
    // and that file stay, and reading the lesson takes the level from it.
    bool CompleteInterruptedSave(int lesson);

private:
    std::string TempPathOf(int lesson, int level) const;
    std::string JournalPathOf(int lesson) const;
    std::string SourceOf(int lesson, int level) const;

    std::string folder_;
    FileOps defaultOps_;
    FileOps* ops_;
};

}  // namespace qe
