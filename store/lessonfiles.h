// The five level files of a lesson in one folder, read and written as a whole.
//
// Saving: one commit, all or nothing
// ----------------------------------
// A save writes only the level files whose bytes change. For those it runs
// one commit, in this order:
//
//   1. Each changed file's new bytes go to a temporary file beside it (in the
//      folder of the file a link points to), created exclusively under a name
//      nobody can guess (".1-2.enn.<token>.new", one random token a commit),
//      with the old file's mode and group, and fsynced.     1 sync per file
//   2. A journal names every temporary file with the size and checksum of its
//      bytes and of the bytes its target holds (or that there is none).
//      Where all temporary files lie in the lesson folder and the name stays
//      within NAME_MAX, the journal is an empty file whose name says it all
//      (".1-save.<token>.<sequence>.1-<size>-<checksum>-<old>.2-....journal",
//      see journal.h): a name cannot be torn, so it needs no sync of its own.
//      Otherwise (a level linked into another folder, many large levels) it
//      is a file ".1-save.<token>.journal" holding paths, sizes and checksums
//      and a checksum of its own, and it is fsynced.         0 or 1 sync
//   3. The folder (and any folder of a temporary file) is fsynced. This makes
//      the temporary files and the journal durable, and also the renames of
//      the previous commit. The lesson folder stays open for this between
//      saves while it is the folder the save saw (FileOps::SyncFolder).
//                                                                    1 sync
//   4. The journal of the previous commit is removed: its renames are durable
//      now, so it can no longer be needed.
//   5. Each target is looked at once more (identity, size and times, else
//      its bytes): one that another program changed since the save read it
//      makes the save drop its journal and temporary files and start again
//      from the merge. Otherwise the temporary files are renamed over their
//      targets. These renames and the removal of step 4 are made durable by
//      step 3 of the next commit; until then this commit's journal stays, so
//      that recovery can finish it.
//
// An answer that moves one word changes two files: 3 syncs in all.
//
// Recovery, run whenever a lesson is read (and before a save, or a read
// again after one, unless this copy holds the folder's lock and its last
// look found nothing to recover: nobody else leaves anything there then, and
// it knows what it left itself), takes every journal of
// the lesson that is a regular file owned by the user, with a valid name or a
// valid checksum, oldest first (journals of others, links and torn journals
// are never acted on). A journal is made after its temporary files were
// synced, so each of them that still exists held its new bytes then. Per
// entry:
//   - temporary file there, regular, ours, bytes as in the journal: to do;
//   - the same with other bytes: an editor changed the level file in place
//     after the rename, whose entry was then lost: the commit took place;
//   - temporary file gone, target holding the new bytes: done;
//   - temporary file gone, target not new: missing;
//   - temporary file of another user, or not a regular file: left alone
//     (done all the same where its target holds the new bytes).
// With an entry done or changed, or every entry to do, the commit took place:
// what is to do is renamed (with the bytes it has now) and the folder synced.
// Otherwise it stopped before step 3, which may have kept any subset of its
// new names but renamed nothing: its temporary files are removed. Either way
// the journal goes last. A crash therefore leaves the old lesson (before
// step 3) or the new one (after it). Temporary files of ours that no journal
// names are the remains of a save that stopped before step 3: removed.
//
// A target that holds neither its old nor its new bytes was changed by
// another program after the crash: it is never renamed over. Its words get
// the save's change merged on top, as a save merges (lessonmerge.h), from
// the old bytes where they can be told (the other program added lines at
// the end, or the save only added lines or moved one entry out), else
// keeping the words of both; the merged bytes replace the temporary file's
// (made durable first), which is then renamed. A target that is not there
// at all gets the temporary file as it is: some shares (SMB through
// libsmbclient) rename over a file by removing it first, and a save cut off
// there must not lose the words the temporary file holds.
// A second copy of the program recovering at the same time finds the work
// done: a temporary file it no longer finds was put in place by the other.
// While this copy holds the lock in the folder (FolderGuard), "owned by the
// user" means any owner there: the copy that left a file no longer writes in
// the folder, and some shares show every file under one owner.

// Where the folder takes no new files but the level files are writable (or a
// link's target folder does not), the journal holds the new bytes themselves
// and lives in the user's state folder ($XDG_STATE_HOME/quillex-engels/journals,
// else ~/.local/state/quillex-engels/journals; see savenames.h);
// after the journal and its folder are synced, the files are rewritten in
// place (those that grow first) and synced, and the journal is removed and
// its folder synced. When a rewrite fails, the files already rewritten and
// the failed one get their old bytes back and the journal is removed; only
// where that fails too does the journal stay. Recovery rewrites from such a
// journal every file that holds its old bytes or was cut short by the
// rewrite; one changed since by another program gets the change merged (the
// journal holds the old bytes too), the merged bytes first written into the
// journal in its place; one that holds the new bytes with lines added at the
// end, or that was deleted, is left as it is.
//
// A level file is written in the encoding it came in; one that does not
// show an encoding (new, empty, plain ASCII) takes the one the lesson's other
// files share (UTF-8, with a byte order mark where they have one), else
// Windows-1252.
//
// Reading keeps, per level, the bytes as read; a save first looks at the
// files on disk (one lstat each): a file whose identity, size and times are
// as last read or written holds those bytes, any other is read and compared
// with them. Where the file system keeps coarse times (a USB stick's FAT:
// two seconds) and the last look fell within the step of the file's last
// change, the times cannot tell a change of the same size: such a file is
// read and compared too (FileInfo::settled). Files changed by another
// program since are merged (see lessonmerge.h): their words stay as on disk,
// the moves and additions made in memory go on top.
//
// While this copy holds the folder's lock and the folder is as it last saw
// it (the folder's own stamp: no name added, removed or renamed), a save
// skips that look at the files the last look or save saw as plain files:
// it plans from the record, and step 5 (the last look before the renames)
// is what finds a target that another program changed, which sends the
// save back to a full look and the merge. A level that the save leaves
// alone needs no look: its words are not written, and the lesson read
// again after the save (one stat each) finds what another program did to
// it and tells the user as a merge does. On a network share this saves a
// round trip per level file and answer.
#pragma once

#include "store/entry.h"
#include "store/failure.h"
#include "store/fileops.h"
#include "store/storetexts.h"
#include "store/textencoding.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qe {

struct Journal;
struct JournalEntry;
struct NamedJournal;

using LessonLists = std::array<LevelList, LevelCount>;

// Limits on what is read, so that memory and time stay bounded whatever
// lies in the folder. A level file larger than this is not read at all, and
// one with a longer line is not used: either is protected (never written)
// and the user is told why. A million lines of vocabulary take about 25 MB.
inline constexpr std::uint64_t MaxLevelFileBytes = 64ull << 20;  // 64 MB
inline constexpr std::size_t MaxLineBytes = 4096;

// One level file as the store last saw it on disk.
struct LevelOnDisk {
    enum class State {
        Missing,    // no file: the level is empty and a save creates it
        Read,       // read in full: `bytes` are what was read
        Protected,  // exists but was not read in full: never written
    };
    State state = State::Missing;
    std::string name;  // the name found in the folder, whatever its case ("1-1.ENN")
    TextEncoding encoding = TextEncoding::Windows1252;
    // Every line ends in CR LF, as the program writes them: then other bytes
    // are other words. Otherwise a save compares the words themselves.
    bool crLf = true;
    std::string bytes;    // as read (State::Read)
    std::string problem;  // why it is protected, Dutch, names the file
    // The file's identity, size and times when it was read or written, where
    // known: while they are unchanged, reading the lesson again after a save
    // keeps the list instead of parsing the file anew.
    std::optional<FileInfo> stamp;
    // The stamp is the name's own (its lstat): a regular file, not a link.
    bool plainFile = false;
    // The checksum of `bytes` (journal.h), where a save wrote them: the next
    // save's journal names it without another pass over the bytes.
    std::optional<std::uint64_t> checksum;
};
using LessonOnDisk = std::array<LevelOnDisk, LevelCount>;

// The record of a lesson none of whose files has been read: a save writes
// none of them over, it merges with what they hold.
LessonOnDisk UnreadLesson();

struct LevelFile {
    ReadStatus status = ReadStatus::Missing;
    LevelList entries;
};

struct LessonRead {
    LessonLists levels;
    LessonOnDisk disk;
    std::vector<std::string> notices;  // for the user, Dutch: protected files, leftovers
    // Read again after a save: another program had changed a level file
    // that the save left alone (see "Reading keeps" above).
    bool changedOutside = false;
};

struct SaveReport {
    bool mergedOutsideChanges = false;  // another program had changed the files
    std::vector<std::string> notices;
};

// What the lock of the lesson folder tells the store. Without one the store
// acts as the only copy that writes in the folder, and recovers the leftovers
// of the user's own files only.
struct FolderGuard {
    // Throws when this copy may no longer write in the folder (another
    // computer took the folder over): called before recovery or a save
    // touches it; `save` before every save, which must look afresh (the
    // reads around it may share one look).
    std::function<void(bool save)> mayWrite;
    // This copy holds the lock in the folder itself: every leftover of a save
    // there comes from a copy that no longer writes in it, whoever owns the
    // file (some shares show every file under one owner).
    bool lockHeld = false;
};

class LessonFiles {
public:
    // folder: where the level files live (the working directory in the program).
    // stateFolder: where a journal goes when `folder` takes no new files
    // (default: $XDG_STATE_HOME/quillex-engels/journals, see savenames.h).
    explicit LessonFiles(std::string folder = ".", FileOps* ops = nullptr,
                         std::string stateFolder = {});

    const std::string& folder() const { return folder_; }

    // One level, for the printout. A protected file reads as Unreadable.
    LevelFile ReadLevel(int lesson, int level);

    LessonRead ReadLesson(int lesson);

    // Reads `lesson` again right after WriteLesson saved it from `levels` and
    // `disk`: a level whose file is still the one the save left keeps its list
    // (moved out of `levels`, with its record from `disk`), the others are
    // read. Gives the same as ReadLesson; the arguments are left untouched if
    // it throws.
    LessonRead ReadLessonAgain(int lesson, LessonLists& levels, LessonOnDisk& disk);

    // Writes the lists of `lesson`, all or nothing, and brings `disk` up to
    // date. Afterwards each list is exactly what its file reads back as. A
    // protected level is never written: while its list is empty it is left
    // alone; once it is readable again, its words are merged with the list;
    // otherwise the save is refused. A level read before that cannot be read
    // now keeps its words in its file: a move out of it is dropped (as a move
    // of a word deleted on disk is), so no word is written twice, and the
    // notices say which file it is. Throws Failure (Dutch, naming the file, the
    // folder and the reason); then the files on disk and the arguments are as
    // they were, but for an earlier interrupted save being finished.
    SaveReport WriteLesson(int lesson, LessonLists& levels, LessonOnDisk& disk);

    // Makes the last save's renames durable and removes its journal; also
    // done by the next save and when this object goes.
    void Flush();

    void SetFolderGuard(FolderGuard guard) { guard_ = std::move(guard); }

    // Starts reading the level files of `lesson` in a thread of its own while
    // the caller goes on (the program reads lesson 1 so while it builds its
    // window). The thread reads through a file layer of its own and writes
    // nothing; the next read of those files takes their lines from it only
    // where a file still holds the very bytes the thread read, and reads the
    // others itself, as without it.
    void ReadAhead(int lesson);

    ~LessonFiles();
    LessonFiles(const LessonFiles&) = delete;
    LessonFiles& operator=(const LessonFiles&) = delete;

private:
    struct ReadAheadFiles;
    struct Pending {
        std::string journal;
        std::vector<std::string> folders;  // to sync before the journal may go
    };
    struct NameFound {
        std::string name;
        std::string clash;  // a second name for the same level, if any
    };

    // The save, by its steps (see the section map of lessonfiles.cpp).
    struct Change;
    struct SaveLook;
    struct SavePlan;
    struct Committed;
    // One try of WriteLesson; `raced` when a target changed meanwhile: then
    // nothing is written and the arguments are as they were.
    SaveReport WriteOnce(int lesson, LessonLists& levels, LessonOnDisk& disk, bool& raced);
    // Look: the folder's names (with recovery where needed) and each level
    // file as it is now, against `disk`; notices for the user.
    SaveLook LookAtFiles(int lesson, const LessonOnDisk& disk, std::vector<std::string>& notices);
    // Plan: the merge where the files changed, the encoding and bytes of
    // each level, the files whose bytes change. Throws where a protected
    // level would have to be written.
    SavePlan PlanSave(const LessonLists& levels, const LessonOnDisk& disk, SaveLook& look);
    // Throws where a level file to be replaced is read-only.
    void RefuseUnwritable(const std::vector<Change>& changes);
    // Commit, step 1: the new bytes into temporary files beside their
    // targets. False where the folder takes no new files but every target
    // exists and a state folder is at hand: then the commit goes in place,
    // and nothing of this step is left.
    bool MakeNewFiles(std::vector<Change>& changes, const std::string& token);
    Journal JournalOf(int lesson, const std::vector<Change>& changes, const LessonOnDisk& now, bool withBytes);
    // The save strategies. By renames, its journal kept in its name (an
    // empty file, see journal.h) or, where that cannot be, in a file with
    // contents; or, where the folder takes no new files, in place, from a
    // journal with the bytes in the state folder. Each throws a failure of
    // the step that failed, with the files as they were; only a failed
    // rename is returned instead, as the save then counts as made.
    // `folderSeen`: the lesson folder's stat of this save's look, where taken.
    Committed CommitByRenames(int lesson, std::vector<Change>& changes, const LessonOnDisk& now,
                              const std::string& token, const std::optional<FileInfo>& folderSeen);
    int WriteJournalInName(const Journal& journal, const std::string& token, std::string& path);
    int WriteJournalFile(int lesson, const Journal& journal, const std::string& token, std::string& path);
    Committed CommitInPlace(int lesson, std::vector<Change>& changes, const LessonOnDisk& now);
    // The last look at a target before it is replaced: still as `found`?
    bool TargetUnchanged(const Change& change, const LevelOnDisk& found);
    // Record: the lists and the record of the disk after the commit.
    void RecordSave(SaveLook& look, SavePlan& plan, LessonLists& levels, LessonOnDisk& disk, bool failed);
    Failure SaveStepFailure(const Change& change, storetexts::SaveStep step, int error) const;
    // Finishes or undoes interrupted saves of `lesson` (see the top of this
    // file); returns notices for anything it had to leave alone. `names`: the
    // folder's listing, brought up to date when recovery changed it.
    std::vector<std::string> Recover(int lesson, std::vector<std::string>& names);
    std::array<NameFound, LevelCount> FindNames(int lesson, const std::vector<std::string>& names) const;
    // ReadLesson, keeping the saved lists of files that are as the save left them.
    LessonRead ReadLevels(int lesson, LessonLists* savedLevels, LessonOnDisk* savedDisk);
    // `known`: the record of the file, whose bytes need no decoding if unchanged.
    LevelOnDisk ReadOne(const NameFound& found, LevelList* entries, const LevelOnDisk* known = nullptr);
    // Fills in the paths of a journal kept in its name, from the folder's listing.
    void ResolveNamedJournal(NamedJournal& named, const std::vector<std::string>& names) const;
    // Finishes or undoes the save of one journal (see the top of this file);
    // false where something had to stay, said in `notices`.
    bool ApplyJournal(const std::string& path, const Journal& journal,
                      std::vector<std::string>& notices);
    // A journal with the bytes (the save in place): rewrites what it can.
    bool ApplyBytesJournal(const std::string& path, const Journal& journal,
                           std::vector<std::string>& notices);
    // A journal of renames: the commit took place (renamed) or not (undone).
    bool ApplyRenamesJournal(const std::string& path, const Journal& journal,
                             std::vector<std::string>& notices);
    // Replaces the temporary file of `entry` with `bytes` (merged words), durably.
    int ReplaceNewFile(const JournalEntry& entry, const std::string& bytes);
    // Whether recovery may act on a leftover in `folder` (see FolderGuard).
    bool MayRecover(const std::string& folder, const FileInfo& info, std::uint32_t user) const;
    std::uint64_t NextSequence();
    // Whether a save or a read again of `lesson` may use the names of
    // listed_ instead of listing the folder and recovering (see listed_):
    // also looks at the folder itself, unless the save has just done so.
    bool KnowsFolder(int lesson, const LessonOnDisk& disk, bool folderJustSeen = false);
    // The level file `name` without reading it, where it is still the regular
    // file that `record` last saw (identity, size and times): its lstat.
    std::optional<FileInfo> StillAsRecorded(const std::string& name, const LevelOnDisk& record);
    // Keeps `names` in listed_ where the look that found them allows it,
    // with the folder's stamp: `folder` where it was just seen unchanged
    // (a read changes no name), else as it is now.
    void RememberFolder(int lesson, std::vector<std::string> names, bool leftNothing,
                        std::optional<FileInfo> folder = std::nullopt);

    std::unique_ptr<ReadAheadFiles> ahead_;  // see ReadAhead
    std::string folder_;
    std::string shownFolder_;  // absolute, for messages
    std::string stateFolder_;
    FileOps defaultOps_;
    FileOps* ops_;
    std::vector<Pending> pending_;
    struct Stuck {
        std::string temp;
        int error = 0;
    };
    std::map<std::string, Stuck> stuck_;  // target -> new file of a save that cannot be finished
    std::uint64_t lastSequence_ = 0;
    FolderGuard guard_;
    // The folder's names as the last read or save of a lesson found them,
    // kept while this copy holds the folder's lock and that look left nothing
    // to recover, report or finish: no other copy leaves anything to recover
    // there then, and this one knows what it left itself. A save or a read
    // again uses them as long as the folder's stamp and every level file are
    // as last read or written (one lstat each, none for a save where the
    // last look saw them; see "While this copy holds" above); any other
    // finding lists the folder and recovers, as reading the lesson always does.
    struct Listed {
        int lesson = 0;
        std::vector<std::string> names;
        // The folder's stamp after the look or this copy's save: a name that
        // another program adds, removes or renames in the folder changes it
        // (such as a copy of a level under a name in other capitals, which
        // no look at the level files shows). A change made while this copy
        // saves is in the stamp and is only seen once a level file changes.
        std::optional<FileInfo> folder;
    };
    std::optional<Listed> listed_;
    // New files in the lesson folder that came out with the mode and group
    // asked for, under this umask, with nothing to set right: made so again
    // without a look at them while the folder stays as last seen (its
    // stamp holds its mode, group and ACL).
    struct MadeRight {
        std::uint32_t mode = 0;
        std::uint32_t gid = 0;
        std::uint32_t umask = 0;
        auto operator<=>(const MadeRight&) const = default;
    };
    std::set<MadeRight> madeRight_;
};

}  // namespace qe
