// Start-up steps around the main window: the lock of the lesson folder, taken
// before the first level file is read, the lessons handed out, and the notice
// of rescued lessons.
#pragma once

class QString;
class QWidget;

namespace qe {

class FolderLock;
struct LockHolder;

// Takes the lock of the lesson folder. False when the program must end
// without touching a file: a copy of this user on this computer was asked to
// come to the front, or the user was told who uses the folder.
bool TakeLessonFolder(FolderLock& lock);

// Puts the lessons handed out (the school's and the program's own, see
// platform/lessonsources.h) that the lesson folder lacks into it; a pupil's
// own lessons are never touched. Run with the folder's lock taken and before
// the first lesson is read. What cannot be done goes to the error output.
void SeedLessonFolder();
// Tells the user that another copy took the lesson folder over (`successor`)
// and where this copy's words were rescued (empty: nowhere).
void TellLockLost(QWidget* parent, const LockHolder& successor, const QString& rescue, const QString& folder);

// Tells the user, once for each, where the lessons rescued at the end of an
// earlier session are.
void TellAboutRescuedLessons(QWidget* parent);

}  // namespace qe
