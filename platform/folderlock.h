// One program per lesson folder, also on a network drive reached from any
// lab computer.
//
// Two locks, taken before the first level file is read and held until after
// the last save:
//   - a QLockFile in the user's runtime folder ($XDG_RUNTIME_DIR), named
//     after the folder's canonical path: it covers this user on this
//     computer, also where the lesson folder takes no new file;
//   - .quillex-engels.lock in the lesson folder itself: it covers other users
//     and other computers (a pupil's home folder on the school's server).
//
// The lock in the folder
// ----------------------
// It is created exclusively (O_EXCL) and names its holder in plain text:
//   <pid>\nquillex-engels\n<host name>\n<machine-id>\n      (as QLockFile writes)
//   token=<random>\nuser=<name>\nuid=<n>\nboot=<boot id>\nstart=<process start>\n
//   since=<UTC>\nalive=<UTC>\n
// The holder writes `alive` again every minute (the heartbeat; the file keeps
// its length, so a reader never meets it half-written). A lock not kept alive
// for ten minutes is stale, whoever and wherever it came from: its holder is
// gone or cut off from the folder. A lock of a copy that provably died on this
// computer (same host name, machine-id and boot, its process gone) is taken
// over silently; a stale one after telling the user whose it was; a live one
// never.
//
// Before every save the copy checks that the lock still carries its token
// (StillOurs): after another computer took the folder over, it writes nothing
// more there. It removes the lock at the end only while it is still its own.
// A stale lock goes with a plain unlink, which works for another user's file
// wherever the folder lets this user remove files (and on SMB shares, where a
// file that is open cannot be removed).
//
// A lock written by a copy without a heartbeat (only its first three lines) is
// judged as before: taken over silently when its process died on this
// computer, offered to be taken over after 12 hours.
//
// The copy holding the locks listens on a local socket beside the runtime
// lock; a later copy of the same user on this computer asks it to bring its
// window to the front and ends.
#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLockFile;
class QTimer;

namespace qe {

class LocalChannelServer;

// Who holds the lock of a lesson folder, as the lock records it.
struct LockHolder {
    QString user;        // user name, empty when unknown
    QString computer;    // host name, empty when unknown
    QDateTime since;     // when the lock was taken; invalid when unknown
    QDateTime lastAlive; // the holder's last sign of life; invalid when unknown
    bool thisComputer = false;  // this computer, since its last boot

    bool thisUser = false;
    // The holder is a copy of this user on this computer that listens for
    // later copies (it holds the runtime lock).
    bool answersHere = false;
    // Not kept alive for the stale time (or, without a heartbeat, held for
    // half a day): its holder is most likely gone, the lock may be taken over.
    bool stale = false;
    // When a live lock turns stale, should its holder stop now; invalid when
    // it never does by itself.
    QDateTime staleAt;
    // Written by a copy without a heartbeat.
    bool withoutHeartbeat = false;
};

// How often the holder keeps its lock alive, and after how long without a
// sign of life a lock is stale.
struct LockTimes {
    std::chrono::milliseconds heartbeat{std::chrono::minutes(1)};
    std::chrono::milliseconds stale{std::chrono::minutes(10)};
};

// The times above, or those of QUILLEX_ENGELS_LOCK_TIMES="<heartbeat>,<stale>"
// (seconds; for trying out a takeover without waiting ten minutes).
LockTimes LockTimesFromEnvironment();

class FolderLock {
public:
    // folder: the lesson folder the user chose (the program's working directory).
    explicit FolderLock(const QString& folder, LockTimes times = {});
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes both locks; false when another copy holds one of them (see
    // Holder) or when the folder cannot be locked (see CannotLock). Takes
    // nothing and touches no file in the folder when the runtime lock is
    // held.
    bool TryLock();
    LockHolder Holder() const { return holder_; }
    // TryLock failed because no lock can be made in the folder and others
    // may reach it (a network drive): drilling there without a lock could
    // lose words. The error number of the attempt.
    int CannotLock() const { return cannotLock_; }

    // Removes the lock of the folder that Holder() describes, once the user
    // agreed, and tries again. Fails, leaving it, when the lock has changed
    // since (its holder came back to life, or another copy took it).
    bool TakeOver();
    // Why the last TakeOver could not remove the lock (an errno value), or 0.
    int TakeOverError() const { return takeOverError_; }

    bool lockedInFolder() const { return folderLocked_; }
    QString canonicalFolder() const { return folder_; }
    QString folderLockPath() const;
    QString runtimeLockPath() const;

    // Whether the lock in the folder still carries this copy's token (true
    // when this copy locks only in the runtime folder). Reads the lock at
    // most once in `fresh`.
    bool StillOurs(std::chrono::milliseconds fresh = std::chrono::milliseconds(0));
    // The holder that took the lock from this copy, once StillOurs failed.
    LockHolder Successor() const { return successor_; }

    // Keeps the lock alive; `lost` runs once when it is found no longer ours.
    void StartHeartbeat(std::function<void()> lost);
    // One beat now (the timer does the same).
    void Beat();

    // The holder: brings its window to the front when a later copy asks.
    bool ListenForLaterCopies(std::function<void()> bringToFront);
    // A later copy: asks the holder to bring its window to the front; true
    // when it answered within the time.
    bool AskHolderToShowItself(int timeoutMs) const;

private:
    QString RuntimeBase() const;
    // The lock in the folder: 0 when taken, EEXIST when held (holder_ set),
    // else why it could not be made.
    int TryFolderLock();
    void Release();
    void Lost();

    QString folder_;
    LockTimes times_;
    std::unique_ptr<QLockFile> runtimeLock_;
    std::unique_ptr<LocalChannelServer> server_;
    std::unique_ptr<QTimer> heartbeat_;
    std::function<void()> lost_;
    LockHolder holder_;
    LockHolder successor_;
    QByteArray seen_;   // the lock's bytes when holder_ was read
    QByteArray token_;  // ours, while folderLocked_
    QByteArray record_; // the lock's bytes as we last wrote them
    bool folderLocked_ = false;
    bool lostTold_ = false;
    int cannotLock_ = 0;
    int takeOverError_ = 0;
    qint64 checkedAtMs_ = -1;  // when StillOurs last read the lock (monotonic)
};

}  // namespace qe
