// What becomes of the lesson in memory when the program must end without
// the pupil's say (the desktop session ends, a termination signal, another
// computer took the lesson folder over): it is saved without asking; when
// that fails, its five lists go to a rescue folder (platform/rescue.h); when
// even that fails, to the session's log and onto the screen, where the pupil
// can copy the words before the program ends.
#pragma once

#include "store/lessonfiles.h"

#include <QString>

#include <optional>

class QWidget;

namespace qe {

class Drill;

class SessionEnd {
public:
    // window: the parent and caption of the message when even the rescue fails.
    SessionEnd(Drill& drill, const LessonFiles& files, QWidget& window);

    // Saves without a message; false with the failure's text.
    bool SaveWithoutAsking(QString& failure);
    // Writes the lists in memory to a rescue folder (once for the same lists).
    // inLessonFolder false: the lesson folder is someone else's now (its lock
    // was taken over), so the rescue goes to the user's own folders only.
    bool Rescue(const QString& failure, bool inLessonFolder = true);
    // Where the lists last went.
    const QString& RescueFolder() const { return rescueFolder_; }

private:
    Drill& drill_;
    const LessonFiles& files_;
    QWidget& window_;
    std::optional<LessonLists> rescued_;  // the lists last written to a rescue folder
    QString rescueFolder_;                // where they went
};

}  // namespace qe
