// The rescue of a lesson that could not be saved when the program had to end
// (the session ends, the program is told to stop): its lists go to a folder
// of their own in the user's data folder,
//   $XDG_DATA_HOME/quillex-engels/rescue/<date>_<time>-les<N>/N-1.enn .. N-5.enn
// written all or nothing, and the next start tells the user where they are.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qe {

// The folder that holds every rescue.
QString RescueRoot();

// Writes `files` (name, bytes) and a note LEESMIJ.txt (`note`, UTF-8) into a
// hidden temporary folder under RescueRoot, syncs each file and the folder,
// then renames the folder to its final name. Returns that folder, or an empty
// string with `error` set; nothing half-written is then left behind.
QString WriteRescue(int lesson, const std::vector<std::pair<QString, QByteArray>>& files,
                    const QString& note, const QDateTime& when, QString* error = nullptr);

// Rescue folders that the user has not been told about yet, oldest first.
QStringList UntoldRescues();
// Marks a rescue folder as told, so the next start says nothing of it.
void MarkRescueTold(const QString& folder);

}  // namespace qe
