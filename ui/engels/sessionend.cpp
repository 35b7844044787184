/*
 * Handles the lesson at a forced end. SaveWithoutAsking tries the drill's own save and turns any
 * exception into failure text. Rescue writes the five lists in memory through WriteRescue,
 * together with a note. When that fails too, the lists go to stderr and into a message box. Rescue
 * remembers the lists it last wrote, so a second call with unchanged lists returns true without
 * writing again.
 */
#include "ui/engels/sessionend.h"

#include "drill/drill.h"
#include "platform/codepage.h"
#include "platform/failureguard.h"
#include "platform/programtexts.h"
#include "platform/rescue.h"
#include "store/levelfile.h"
#include "ui/windowtexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace qe {

namespace {

using RescueFiles = std::vector<std::pair<QString, QByteArray>>;

// The five level files of the lesson in memory, as a save would write them.
RescueFiles FilesOf(const DrillState& state)
{
    // Levels are indexed from 0, so the entries come out in order 1..LevelCount, each named by
    // LevelFileName and formatted by FormatLevelText.
    const int lesson = state.LoadedLesson.Number();
    RescueFiles files;
    for (int level = 1; level <= LevelCount; ++level) {
        const auto& list = state.Levels[static_cast<std::size_t>(level - 1)];
        files.emplace_back(QString::fromStdString(LevelFileName(lesson, level)),
                           QByteArray::fromStdString(FormatLevelText(list)));
    }
    return files;
}

// The note beside the files: why they are there, from where, when, and
// which levels were never read (their files may hold more than the lists).
QString NoteOf(const DrillState& state, const QString& failure, const QString& folder, const QDateTime& now)
{
    const int lesson = state.LoadedLesson.Number();
    QString unreadable;
    // Each Protected level adds one line naming its file to the end of the note.
    for (int level = 1; level <= LevelCount; ++level)
        if (state.Disk[static_cast<std::size_t>(level - 1)].state == LevelOnDisk::State::Protected)
            unreadable += QString(RescueNoteLevelUnreadable).arg(QString::fromStdString(LevelFileName(lesson, level)));
    return QString(RescueNote)
               .arg(lesson)
               .arg(FailureText(failure), folder, now.toString(QStringLiteral("d-M-yyyy HH:mm:ss"))) +
           unreadable;
}

// The last places left: the session's log, and the screen.
void TellRescueFailed(QWidget& window, int lesson, const QString& failure, const QString& error,
                      const RescueFiles& files)
{
    // The log line comes first, then each file's raw bytes; the box's detailed text shows the same
    // files decoded from Windows-1252.
    std::fputs(qPrintable(QString(LogRescueFailed).arg(lesson).arg(failure, error) + QLatin1Char('\n')), stderr);
    QString words;
    for (const auto& [name, bytes] : files) {
        std::fprintf(stderr, "--- %s\n", qPrintable(name));
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        words += QStringLiteral("--- %1\n").arg(name) +
                 FromWindows1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle,
                    QString(RescueFailed).arg(lesson).arg(FailureText(failure)), QMessageBox::Ok, &window);
    box.setObjectName(QStringLiteral("rescueFailed"));
    box.setDetailedText(words);
    // exec() blocks until the box is closed, so the words stay on screen before the caller goes
    // on.
    box.exec();
}

}  // namespace

SessionEnd::SessionEnd(Drill& drill, const LessonFiles& files, QWidget& window)
    : drill_(drill), files_(files), window_(window)
{
}

bool SessionEnd::SaveWithoutAsking(QString& failure)
{
    // Any exception, standard or not, becomes a false result, and failure is written only then.
    try {
        drill_.SaveLesson();
        return true;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = FailureUnknown;
    }
    return false;
}

bool SessionEnd::Rescue(const QString& failure, bool inLessonFolder)
{
    const DrillState& state = drill_.state();
    // The whole lists are compared, so any change since the last rescue leads to a new write.
    if (rescued_ && *rescued_ == state.Levels)
        return true;
    const int lesson = state.LoadedLesson.Number();
    const QDateTime now = QDateTime::currentDateTime();
    const RescueFiles files = FilesOf(state);
    const QString lessonFolder = QString::fromStdString(files_.folder());
    // QFileInfo gives an empty canonical path when the folder no longer exists, and the note then
    // carries that empty path.
    const QString note = NoteOf(state, failure, QFileInfo(lessonFolder).canonicalFilePath(), now);
    QString error;
    // With inLessonFolder false, an empty string goes to RescueRoots in place of the lesson
    // folder.
    const QString rescue =
        WriteRescue(lesson, files, note, now, &error, RescueRoots(inLessonFolder ? lessonFolder : QString()));
    // WriteRescue reports failure with an empty path and puts its reason in error.
    if (rescue.isEmpty()) {
        TellRescueFailed(window_, lesson, failure, error, files);
        return false;
    }
    std::fputs(qPrintable(QString(LogRescued).arg(lesson).arg(failure, rescue) + QLatin1Char('\n')), stderr);
    // This is set only after a successful write, so a failed rescue is tried again on the next
    // call.
    rescued_ = state.Levels;
    rescueFolder_ = rescue;
    return true;
}

}  // namespace qe
