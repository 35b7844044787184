// Start-up steps around the main window: the lock of the lesson folder, taken
// before the first level file is read, and the notice of rescued lessons.
#pragma once

class QWidget;

namespace qe {

class FolderLock;

// Takes the lock of the lesson folder. False when the program must end
// without touching a file: a copy of this user on this computer was asked to
// come to the front, or the user was told who uses the folder.
bool TakeLessonFolder(FolderLock& lock);

// Tells the user, once for each, where the lessons rescued at the end of an
// earlier session are.
void TellAboutRescuedLessons(QWidget* parent);

}  // namespace qe
