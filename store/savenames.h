// The names of what a save leaves beside the level files while it runs, and
// that recovery looks for: temporary files, journals (the form kept in a
// name is in journal.h) and the state folder that takes a journal where the
// lesson folder takes no new files. The one place that knows these names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qe::savenames {

// The folder and the last component of a path ("." and the path without one).
std::string FolderOf(const std::string& path);
std::string BaseName(const std::string& path);

// ".<name>.<token>.new" beside `target` (a level file, or the file a link
// points to): the new bytes of one commit, `token` naming the commit.
std::string TempPath(const std::string& target, std::string_view token);
// The end of every temporary file of the commit `token`: ".<token>.new".
std::string TempEnd(std::string_view token);
// ".1-2.enn.<token>.new" in any case of the level name; the older program's
// ".1-2.enn.new" counts as legacy.
enum class TempKind { No, Ours, Legacy };
TempKind TempKindOf(std::string_view name, int lesson);
// A file replacing `path` as a whole, made beside it first: "<path>.<token>.new".
std::string FreshPath(const std::string& path, std::string_view token);

// ".<lesson>-save.": the start of every journal of the lesson in its folder.
std::string JournalPrefix(int lesson);
// ".<lesson>-save.<token>.journal": a journal with contents.
std::string JournalFilePath(const std::string& folder, int lesson, std::string_view token);
// Whether `name` is a journal of `lesson` in the lesson folder; `legacy`:
// the older program's ".<lesson>-save.journal", never acted on.
bool IsJournalName(std::string_view name, int lesson, bool* legacy = nullptr);

// The state folder: $XDG_STATE_HOME/quillex-engels/journals, else
// ~/.local/state/quillex-engels/journals; empty without either.
std::string StateFolderDefault();
// "<hash of the lesson folder>-<lesson>.": the start of the lesson's journals
// in the state folder, which serves every lesson folder of the user.
std::string StateJournalPrefix(const std::string& lessonFolder, int lesson);
std::string StateJournalPath(const std::string& stateFolder, const std::string& lessonFolder, int lesson,
                             std::string_view token);
bool IsStateJournalName(std::string_view name, const std::string& lessonFolder, int lesson);

}  // namespace qe::savenames
