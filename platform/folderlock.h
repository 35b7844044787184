// One program per lesson folder.
//
// Two locks, both QLockFile files (pid, program, host name), taken before the
// first level file is read and held until after the last save:
//   - a lock in the user's runtime folder ($XDG_RUNTIME_DIR), named after the
//     folder's canonical path: it covers this user on this computer, also
//     where the lesson folder takes no new file;
//   - .quillex-engels.lock in the lesson folder itself: it covers other users
//     and other computers (a class folder on a network drive). Where the
//     folder takes no new file, this one is left out.
// A lock of a process that died on this computer (SIGKILL, power cut and a
// new boot) is taken over silently. Locks are never considered stale by age
// alone: a lesson may stay open for hours.
//
// The copy holding the locks listens on a local socket beside the runtime
// lock; a later copy of the same user on this computer asks it to bring its
// window to the front and ends.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
class QLocalServer;

namespace qe {

// Who holds the lock of a lesson folder.
struct LockHolder {
    QString user;        // user name, empty when unknown
    QString computer;    // host name, empty when unknown
    QDateTime since;     // when the lock was taken; invalid when unknown
    bool thisComputer = false;
    bool thisUser = false;
    // The holder is a copy of this user on this computer that listens for
    // later copies (it holds the runtime lock).
    bool answersHere = false;
};

class FolderLock {
public:
    // folder: the lesson folder the user chose (the program's working directory).
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes both locks; false when another copy holds one of them (see
    // Holder). Takes nothing and touches no file in the folder when the
    // runtime lock is held.
    bool TryLock();
    LockHolder Holder() const { return holder_; }

    // Removes the lock of the folder held on another computer, once the user
    // agreed that it is left over, and tries again.
    bool TakeOver();

    bool lockedInFolder() const;
    QString canonicalFolder() const { return folder_; }
    QString folderLockPath() const;
    QString runtimeLockPath() const;

    // The holder: brings its window to the front when a later copy asks.
    bool ListenForLaterCopies(std::function<void()> bringToFront);
    // A later copy: asks the holder to bring its window to the front; true
    // when it answered within the time.
    bool AskHolderToShowItself(int timeoutMs) const;

private:
    QString RuntimeBase() const;
    LockHolder HolderOf(const QLockFile& lock, const QString& path) const;

    QString folder_;
    std::unique_ptr<QLockFile> runtimeLock_;
    std::unique_ptr<QLockFile> folderLock_;
    std::unique_ptr<QLocalServer> server_;
    LockHolder holder_;
};

}  // namespace qe
