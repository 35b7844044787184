// The lesson store's messages to the user, in Dutch. File names and folders
// are in the system's encoding (UTF-8), as the failure guard shows them.
#pragma once

#include <cstddef>
#include <string>

namespace qe::storetexts {

// A level file that is not read and therefore never overwritten.
std::string UnreadableLevel(const std::string& name, const std::string& folder,
                            const std::string& reason);

// Reasons for UnreadableLevel.
inline constexpr const char* ReasonNul = "bevat NUL-tekens";
// Followed by the characters, then ")".
inline constexpr const char* ReasonCharactersOutside = "bevat tekens die het programma niet kan opslaan (";
inline constexpr const char* ReasonBrokenUtf8 = "is geen geldige UTF-8-tekst";
inline constexpr const char* ReasonBrokenUtf16 = "is geen geldige UTF-16-tekst";
std::string ReasonOfError(int error);  // an errno value; 0: not a regular file
std::string ReasonTwoNames(const std::string& otherName);
std::string ReasonTooLarge(unsigned long long limitBytes);
std::string ReasonLineTooLong(std::size_t limitBytes);

// A save refused because a protected level would have to be overwritten.
std::string SaveRefusedForProtected(const std::string& name, const std::string& folder);

// A save that failed: `name` could not be created, written or put in place.
// `platformText` is the English wording of the old program ("Cannot create
// file 1-1.enn" or "Stream write error"), added in brackets.
std::string SaveFailed(const std::string& name, const std::string& folder, int error,
                       const std::string& platformText);

// The steps of a save, each failing with its own text: the advice comes
// from the error; the part in brackets is the old program's wording for the
// step, "Cannot create file 1-1.enn" where a file could not be made or put
// in place, "Stream write error" where its bytes could not be written.
enum class SaveStep {
    CheckWritable,  // the level file is read-only
    NewFile,        // its new bytes into a temporary file beside it
    Journal,        // the journal of the commit, beside the level files
    FolderSync,     // the folder sync that makes them durable
    Rename,         // a temporary file put in place of its level file
    Rewrite,        // a level file rewritten in place (the folder takes no new files)
    StateJournal,   // the journal with the bytes, in the state folder
    Finish,         // an interrupted save's file put in place by recovery
};
// `name`: the level file (for StateJournal, the journal), in `folder`.
std::string SaveStepFailed(SaveStep step, const std::string& name, const std::string& folder, int error);

// A save given up because another program kept changing the lesson's files.
std::string KeepsChanging(const std::string& folder);
// A note for the log, once a run: the file system cannot sync a folder (an
// older SMB server, some NAS); saves go on without it.
std::string FolderSyncUnsupported(const std::string& folder, int error);

// Files under the program's temporary names that it did not make or cannot use.
std::string LeftAlone(const std::string& name, const std::string& folder);

// Lessons handed out that could not be put in the pupil's folder, for the
// program's error output: the handed-out file `path` cannot be used
// (`reason` as for UnreadableLevel), or the level file `name` could not be
// written in `folder` (an errno value).
std::string SeedUnreadable(int lesson, const std::string& path, const std::string& reason);
std::string SeedNotWritten(int lesson, const std::string& name, const std::string& folder, int error);

// Panel 1 of the status bar after a save that merged outside changes.
inline constexpr const char* MergedOutsideChanges =
    "De les was door een ander programma veranderd; beide wijzigingen zijn bewaard";

}  // namespace qe::storetexts
