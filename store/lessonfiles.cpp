#include "store/lessonfiles.h"

#include "store/failure.h"
#include "store/levelfile.h"

#include <optional>

namespace qe {

LessonFiles::LessonFiles(std::string folder, FileOps* ops)
    : folder_(std::move(folder)), ops_(ops ? ops : &defaultOps_)
{
}

std::string LessonFiles::PathOf(int lesson, int level) const
{
    return folder_ + '/' + LevelFileName(lesson, level);
}

std::string LessonFiles::TempPathOf(int lesson, int level) const
{
    return folder_ + "/." + LevelFileName(lesson, level) + ".new";
}

std::string LessonFiles::JournalPathOf(int lesson) const
{
    return folder_ + "/." + std::to_string(lesson) + "-save.journal";
}

bool LessonFiles::CompleteInterruptedSave(int lesson)
{
    const std::string journal = JournalPathOf(lesson);
    const bool committed = ops_->Exists(journal);
    bool touched = false;
    bool complete = true;
    for (int level = 1; level <= LevelCount; ++level) {
        const std::string temp = TempPathOf(lesson, level);
        if (!ops_->Exists(temp))
            continue;
        touched = true;
        if (!committed)
            ops_->Remove(temp);  // a save that never got its journal: undo it
        else if (!ops_->Rename(temp, PathOf(lesson, level)))
            complete = false;    // keep it: it holds that level's words
    }
    if (committed && complete) {
        if (touched)
            ops_->SyncFolder(folder_);
        ops_->Remove(journal);
        // The journal must be gone for good before new files are written.
        ops_->SyncFolder(folder_);
    }
    return complete;
}

std::string LessonFiles::SourceOf(int lesson, int level) const
{
    // While an interrupted save cannot be finished, its new file is the level.
    const std::string temp = TempPathOf(lesson, level);
    if (ops_->Exists(JournalPathOf(lesson)) && ops_->Exists(temp))
        return temp;
    return PathOf(lesson, level);
}

LevelFile LessonFiles::ReadLevel(int lesson, int level)
{
    CompleteInterruptedSave(lesson);
    FileRead read = ops_->ReadAll(SourceOf(lesson, level));
    LevelFile file{read.status, {}};
    if (read.status == ReadStatus::Read)
        file.entries = ParseLevelText(read.bytes);
    return file;
}

std::array<LevelFile, LevelCount> LessonFiles::ReadLesson(int lesson)
{
    CompleteInterruptedSave(lesson);
    std::array<LevelFile, LevelCount> files;
    for (int level = 1; level <= LevelCount; ++level) {
        FileRead read = ops_->ReadAll(SourceOf(lesson, level));
        files[level - 1].status = read.status;
        if (read.status == ReadStatus::Read)
            files[level - 1].entries = ParseLevelText(read.bytes);
    }
    return files;
}

void LessonFiles::WriteLesson(int lesson, LessonLists& levels, LevelFlags& unreadable)
{
    // An earlier save whose renames failed left its journal, which vouches for
    // that save's new files only. Finish it before any of them is replaced, so
    // that a crash while this save writes never has its half-written files
    // taken as complete. If it cannot be finished, nothing is written.
    if (!CompleteInterruptedSave(lesson)) {
        for (int level = 1; level <= LevelCount; ++level)
            if (ops_->Exists(TempPathOf(lesson, level)))
                throw Failure("Cannot create file " + LevelFileName(lesson, level));
    }

    // Decide what each file will hold before anything is written: the list in
    // memory itself (not a copy: a lesson may hold many thousands of words),
    // or for a file unreadable at load, its words merged with the list.
    std::array<std::optional<LevelList>, LevelCount> merged;
    std::array<const LevelList*, LevelCount> plan{};  // null: leave the file alone
    for (int level = 1; level <= LevelCount; ++level) {
        const int i = level - 1;
        const std::string name = LevelFileName(lesson, level);
        const std::string path = PathOf(lesson, level);
        if (unreadable[i]) {
            FileRead now = ops_->ReadAll(path);
            if (now.status == ReadStatus::Unreadable) {
                if (levels[i].empty())
                    continue;  // leave the file that we could not read alone
                throw Failure("Bestand " + name +
                              " kan niet gelezen worden; om de woorden daarin niet te "
                              "overschrijven wordt de les niet opgeslagen. Je nieuwe "
                              "woorden blijven bewaard zolang het programma open is");
            }
            LevelList words;
            if (now.status == ReadStatus::Read)
                words = ParseLevelText(now.bytes);
            words.insert(words.end(), levels[i].begin(), levels[i].end());
            merged[i] = std::move(words);
            plan[i] = &*merged[i];
        } else {
            plan[i] = &levels[i];
        }
        if (!ops_->MayReplace(path))
            throw Failure("Cannot create file " + name);
    }

    const auto dropTemps = [&] {
        for (int level = 1; level <= LevelCount; ++level)
            if (plan[level - 1])
                ops_->Remove(TempPathOf(lesson, level));
    };

    for (int level = 1; level <= LevelCount; ++level) {
        if (!plan[level - 1])
            continue;
        const WriteResult result =
            ops_->WriteDurably(TempPathOf(lesson, level), FormatLevelText(*plan[level - 1]));
        if (result != WriteResult::Written) {
            dropTemps();
            throw Failure(result == WriteResult::CannotCreate
                              ? "Cannot create file " + LevelFileName(lesson, level)
                              : std::string("Stream write error"));
        }
    }

    // From here on the new lesson is complete on disk: the journal says so.
    const std::string journal = JournalPathOf(lesson);
    const WriteResult marked = ops_->WriteDurably(journal, "quillex-engels save\n");
    if (marked != WriteResult::Written) {
        ops_->Remove(journal);
        dropTemps();
        throw Failure(marked == WriteResult::CannotCreate
                          ? "Cannot create file " + LevelFileName(lesson, 1)
                          : std::string("Stream write error"));
    }
    ops_->SyncFolder(folder_);
    LevelFlags written{};
    for (int i = 0; i < LevelCount; ++i) {
        if (plan[i]) {
            if (merged[i])
                levels[i] = std::move(*merged[i]);
            unreadable[i] = false;
            written[i] = true;
        }
    }

    for (int level = 1; level <= LevelCount; ++level) {
        // On failure the journal stays, so the next read of this lesson retries.
        if (written[level - 1] && !ops_->Rename(TempPathOf(lesson, level), PathOf(lesson, level)))
            throw Failure("Cannot create file " + LevelFileName(lesson, level));
    }
    ops_->SyncFolder(folder_);
    ops_->Remove(journal);
}

}  // namespace qe
