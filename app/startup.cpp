/*
 * Takes the lesson folder's lock at start and turns each outcome into a message box that is also
 * written to the error output. TakeLessonFolder loops on TryLock: a folder that cannot hold a lock
 * ends the start, a holder answering on this computer is asked to come forward for up to ten
 * seconds, a stale holder is offered for takeover, and any other holder is named. The helpers
 * build the holder's description from the locktexts strings, with fallbacks for an unknown user,
 * computer or time. The lost-lock and earlier-rescue messages mark each rescue folder they show as
 * told.
 */
#include "app/startup.h"

#include "app/locktexts.h"
#include "platform/folderlock.h"
#include "platform/lessonsources.h"
#include "platform/programtexts.h"
#include "platform/rescue.h"
#include "resources/images.h"
#include "store/lessonseed.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qe {

namespace {

// How long a later copy keeps asking a copy on this computer that is still
// starting (or has just been killed and is not yet gone).
constexpr int AskHolderForMs = 10000;
// A lock without a heartbeat is offered to be taken over after this long.
constexpr int OldLockHours = 12;

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

QString When(const QDateTime& time, const char* format)
{
    // An invalid time, such as a holder that recorded none, reads as the unknown-time text, so the
    // sentence never has a gap.
    return time.isValid() ? time.toString(Text(format)) : Text(locktexts::UnknownTime);
}

// Today's times need no date.
QString WhenShort(const QDateTime& time)
{
    return time.isValid() && time.date() == QDate::currentDate() ? When(time, locktexts::TimeFormat)
                                                                 : When(time, locktexts::DayAndTimeFormat);
}

QString Who(const LockHolder& holder)
{
    // An empty user or computer falls back to generic wording, so the Who sentence always has all
    // three parts.
    const QString user = holder.user.isEmpty() ? Text(locktexts::UnknownUser) : holder.user;
    const QString computer = holder.computer.isEmpty() ? Text(locktexts::UnknownComputer) : holder.computer;
    return Text(locktexts::Who).arg(user, computer, When(holder.since, locktexts::SinceFormat));
}

// A message that ends the program goes to its error output too, for the
// session's log and whoever started it from a terminal.
void Log(const QString& text)
{
    std::fprintf(stderr, "Quillex Engels: %s\n", qPrintable(text));
}

void Tell(const QString& text, const char* name, QMessageBox::Icon icon = QMessageBox::Information,
          QWidget* parent = nullptr)
{
    Log(text);
    UseProgramIcon();
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setObjectName(QString::fromLatin1(name));
    box.exec();
}

void TellInUse(const LockHolder& holder, const QString& folder)
{
    const QString alive = holder.lastAlive.isValid()
                              ? Text(locktexts::LastAlive).arg(WhenShort(holder.lastAlive))
                              : QString();
    // Another user's copy on this very computer ends with that user's
    // session; a copy elsewhere may be gone without a word.
    QString whenGone;
    if (!holder.thisComputer && holder.staleAt.isValid())
        whenGone = Text(locktexts::WhenGone).arg(WhenShort(holder.staleAt));
    Tell(Text(locktexts::InUse).arg(Who(holder), alive, whenGone, QDir::toNativeSeparators(folder)),
         "folderInUse");
}

bool OfferTakeOver(const LockHolder& holder, const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // The old-lock text mixes a number with strings, so its arguments go in one call at a time;
    // each call fills the lowest placeholder left, and %2 there gets the hours.
    const QString text = holder.withoutHeartbeat
                             ? Text(locktexts::OfferOldLock).arg(Who(holder)).arg(OldLockHours).arg(shown)
                             : Text(locktexts::OfferStaleLock).arg(Who(holder), WhenShort(holder.lastAlive), shown);
    Log(text);
    UseProgramIcon();
    QMessageBox box(QMessageBox::Warning, ApplicationTitle, text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("folderTakeOver"));
    QPushButton* takeOver = box.addButton(Text(locktexts::ButtonTakeOver), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(Text(locktexts::ButtonQuit), QMessageBox::RejectRole);
    // A holder silent for minutes is gone; one without a heartbeat may not be.
    box.setDefaultButton(holder.withoutHeartbeat ? quit : takeOver);
    // Escape or closing the box counts as Quit, so only a click on Overnemen takes the lock over.
    box.setEscapeButton(quit);
    box.exec();
    return box.clickedButton() == takeOver;
}

QString CannotLockReason(int error)
{
    // A quota that is full reads as a full disk; any other error shows the system's own text.
    switch (error) {
    case EACCES:
    case EPERM:
        return Text(locktexts::ReasonNoRights);
    case EROFS:
        return Text(locktexts::ReasonReadOnly);
    case ENOSPC:
    case EDQUOT:
        return Text(locktexts::ReasonFull);
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace

bool TakeLessonFolder(FolderLock& lock)
{
    // One deadline covers every round of asking, so a holder on this computer that never answers
    // is waited for at most ten seconds in total, not ten seconds a round.
    const QDeadlineTimer deadline(AskHolderForMs);
    while (!lock.TryLock()) {
        if (const int error = lock.CannotLock()) {
            Tell(Text(locktexts::CannotLock)
                     .arg(CannotLockReason(error), QDir::toNativeSeparators(lock.canonicalFolder())),
                 "folderCannotLock", QMessageBox::Warning);
            return false;
        }
        const LockHolder holder = lock.Holder();
        if (holder.answersHere) {
            // The remaining time is clamped at zero, never negative; a holder that answers has
            // come to the front, so this copy ends without touching a file.
            if (lock.AskHolderToShowItself(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0))))
                return false;
            // Once the deadline has passed with no answer, the loop falls through to the in-use
            // message below.
            if (!deadline.hasExpired()) {
                // Still starting, or just killed: ask again, or find the lock left over.
                QThread::msleep(100);
                continue;
            }
        } else if (holder.stale) {
            if (!OfferTakeOver(holder, lock.canonicalFolder()))
                return false;
            if (lock.TakeOver())
                return true;
            // A takeover that fails with an error code means the lock file could not be removed;
            // the user is sent to whoever can remove it.
            if (const int error = lock.TakeOverError()) {
                Tell(Text(locktexts::TakeOverFailed)
                         .arg(QString::fromLocal8Bit(std::strerror(error)),
                              QDir::toNativeSeparators(lock.canonicalFolder())),
                     "folderTakeOverFailed", QMessageBox::Warning);
                return false;
            }
            // A takeover that failed without an error code reads the holder again, so the message
            // names whoever holds the lock now.
            TellInUse(lock.Holder(), lock.canonicalFolder());
            return false;
        }
        TellInUse(holder, lock.canonicalFolder());
        return false;
    }
    return true;
}

void SeedLessonFolder()
{
    FileOps ops;
    // Each problem is logged and the start goes on; a lesson that could not be seeded only stays
    // missing.
    for (const std::string& problem : SeedLessons(".", LessonSourceFolders(), ops).problems)
        Log(QString::fromStdString(problem));
}

void TellLockLost(QWidget* parent, const LockHolder& successor, const QString& rescue, const QString& folder)
{
    // A successor with neither user nor computer is read as a lock that was removed rather than
    // taken over.
    const QString who = successor.computer.isEmpty() && successor.user.isEmpty() ? Text(locktexts::LockRemoved)
                                                                                 : Who(successor);
    const QString shown = QDir::toNativeSeparators(folder);
    const QString words = rescue.isEmpty() ? Text(locktexts::LostNotRescued)
                                           : Text(locktexts::LostRescued).arg(QDir::toNativeSeparators(rescue));
    const QString text = Text(locktexts::Lost).arg(who, words, shown);
    Tell(text, "folderLost", QMessageBox::Warning, parent);
    // Only a rescue folder that exists is marked told, so the notice at the next start does not
    // show it again.
    if (!rescue.isEmpty())
        MarkRescueTold(rescue);
}

void TellAboutRescuedLessons(QWidget* parent)
{
    // The current path is the lesson folder, the one the lock was taken on as ".".
    const QStringList rescues = UntoldRescues(QDir::currentPath());
    if (rescues.isEmpty())
        return;
    QStringList shown;
    for (const QString& folder : rescues)
        shown.push_back(QDir::toNativeSeparators(folder));
    const QString text =
        Text(locktexts::RescuedEarlier).arg(shown.join(QLatin1Char('\n')));
    Tell(text, "rescuedLessons", QMessageBox::Information, parent);
    // The folders are marked only after the modal box has closed, so a run that ends while it
    // shows tells them again at the next start.
    for (const QString& folder : rescues)
        MarkRescueTold(folder);
}

}  // namespace qe
