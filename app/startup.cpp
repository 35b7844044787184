#include "app/startup.h"

#include "platform/folderlock.h"
#include "platform/lessonsources.h"
#include "platform/programtexts.h"
#include "platform/rescue.h"
#include "store/lessonseed.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>

namespace qe {

namespace {

// A lock from another computer this old is offered to be taken over: that
// copy most likely ended without closing (a power cut, a crash).
constexpr qint64 ForeignLockOfferAfterHours = 12;
// How long a later copy keeps asking a copy on this computer that is still
// starting (or has just been killed and is not yet gone).
constexpr int AskHolderForMs = 10000;

QString Since(const LockHolder& holder)
{
    return holder.since.isValid() ? holder.since.toString(QStringLiteral("d-M-yyyy 'om' HH:mm"))
                                   : QStringLiteral("onbekende tijd");
}

QString Who(const LockHolder& holder)
{
    const QString user = holder.user.isEmpty() ? QStringLiteral("een andere gebruiker") : holder.user;
    const QString computer =
        holder.computer.isEmpty() ? QStringLiteral("een onbekende computer") : holder.computer;
    return QStringLiteral("%1 op computer %2, sinds %3").arg(user, computer, Since(holder));
}

// A message that ends the program goes to its error output too, for the
// session's log and whoever started it from a terminal.
void Log(const QString& text)
{
    std::fprintf(stderr, "Quillex Engels: %s\n", qPrintable(text));
}

void TellInUse(const LockHolder& holder, const QString& folder)
{
    const QString text =
        QStringLiteral("De lessen in deze map zijn al geopend door %1.\n\n"
                       "Quillex Engels opent een lessenmap maar één keer tegelijk, anders kunnen woorden "
                       "verloren gaan. Sluit het programma daar eerst en start het dan opnieuw.\n\nMap: %2")
            .arg(Who(holder), QDir::toNativeSeparators(folder));
    Log(text);
    QMessageBox box(QMessageBox::Information, ApplicationTitle, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("folderInUse"));
    box.exec();
}

bool OfferTakeOver(const LockHolder& holder, const QString& folder)
{
    const QString text =
        QStringLiteral("De lessen in deze map zijn geopend door %1, meer dan %2 uur geleden. Waarschijnlijk "
                       "is Quillex Engels daar niet goed afgesloten (de computer viel uit of liep vast).\n\n"
                       "Wil je de lessen overnemen? Draait het programma daar nog, sluit het dan eerst: "
                       "anders kunnen woorden verloren gaan.\n\nMap: %3")
            .arg(Who(holder))
            .arg(ForeignLockOfferAfterHours)
            .arg(QDir::toNativeSeparators(folder));
    Log(text);
    QMessageBox box(QMessageBox::Warning, ApplicationTitle, text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("folderTakeOver"));
    QPushButton* takeOver = box.addButton(QStringLiteral("&Overnemen"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("&Afsluiten"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    return box.clickedButton() == takeOver;
}

}  // namespace

bool TakeLessonFolder(FolderLock& lock)
{
    const QDeadlineTimer deadline(AskHolderForMs);
    while (!lock.TryLock()) {
        const LockHolder holder = lock.Holder();
        if (holder.answersHere) {
            if (lock.AskHolderToShowItself(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0))))
                return false;
            if (!deadline.hasExpired()) {
                // Still starting, or just killed: ask again, or find the lock left over.
                QThread::msleep(100);
                continue;
            }
        } else if (!holder.thisComputer && holder.since.isValid() &&
                   holder.since.secsTo(QDateTime::currentDateTime()) > ForeignLockOfferAfterHours * 3600) {
            if (!OfferTakeOver(holder, lock.canonicalFolder()))
                return false;
            if (lock.TakeOver())
                return true;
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
    for (const std::string& problem : SeedLessons(".", LessonSourceFolders(), ops).problems)
        Log(QString::fromStdString(problem));
}

void TellAboutRescuedLessons(QWidget* parent)
{
    const QStringList rescues = UntoldRescues(QDir::currentPath());
    if (rescues.isEmpty())
        return;
    QStringList shown;
    for (const QString& folder : rescues)
        shown.push_back(QDir::toNativeSeparators(folder));
    const QString text =
        QStringLiteral("Bij een eerdere keer afsluiten kon Quillex Engels een les niet bewaren. "
                       "De woorden zijn veiliggesteld in:\n\n%1\n\nIn LEESMIJ.txt in die map staat "
                       "uit welke lessenmap ze kwamen en hoe je ze terugzet.")
            .arg(shown.join(QLatin1Char('\n')));
    Log(text);
    QMessageBox box(QMessageBox::Information, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("rescuedLessons"));
    box.exec();
    for (const QString& folder : rescues)
        MarkRescueTold(folder);
}

}  // namespace qe
