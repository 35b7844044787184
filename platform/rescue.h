// The rescue of a lesson that could not be saved when the program had to end
// (the session ends, the program is told to stop): its lists go to a folder
// of their own,
//   <root>/<date>_<time>-les<N>/N-1.enn .. N-5.enn
// written all or nothing, in the first of these roots where that works (a
// full disk or quota is the likeliest reason a save failed):
//   <lesson folder>/veiliggesteld
//   $XDG_STATE_HOME/quillex-engels/rescue
//   /var/tmp/quillex-engels-<user id>/rescue (outside the home, mode 0700)
// and the next start tells the user where they are.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qe {

// The rescue root in the user's state folder.
QString RescueRoot();
// The roots to try, in order (see above); without a lesson folder, the last two.
QStringList RescueRoots(const QString& lessonFolder = {});

// Writes `files` (name, bytes) and a note LEESMIJ.txt (`note`, UTF-8) into a
// hidden temporary folder under the first of `roots` where it can (making
// the root where needed), syncs each file and the folder, then renames the
// folder to its final name and syncs the root (store/newfolder.h, through
// the store's file layer). Returns that folder, or an empty string with
// `error` set (the reason at each root); nothing half-written and no folder
// it made is then left behind.
QString WriteRescue(int lesson, const std::vector<std::pair<QString, QByteArray>>& files,
                    const QString& note, const QDateTime& when, QString* error = nullptr,
                    const QStringList& roots = RescueRoots());

// Rescue folders that the user has not been told about yet, oldest first
// (also those of older copies, in $XDG_DATA_HOME/quillex-engels/rescue).
QStringList UntoldRescues(const QString& lessonFolder = {});
// Marks a rescue folder as told, so the next start says nothing of it.
void MarkRescueTold(const QString& folder);

}  // namespace qe
