#include "platform/folderlock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <unistd.h>

namespace qe {

namespace {

constexpr const char* FolderLockName = ".quillex-engels.lock";
constexpr QByteArrayView ShowRequest = "show\n";
constexpr QByteArrayView ShownReply = "shown\n";

QString CanonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A lock that a live process holds for as long as it runs: never stale by age.
std::unique_ptr<QLockFile> LongLivedLock(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

FolderLock::FolderLock(const QString& folder) : folder_(CanonicalFolder(folder)) {}

FolderLock::~FolderLock()
{
    // The server first: a later copy must find no one to ask once the locks are gone.
    server_.reset();
    folderLock_.reset();
    runtimeLock_.reset();
}

QString FolderLock::folderLockPath() const
{
    return QDir(folder_).filePath(QLatin1String(FolderLockName));
}

// The same folder gives the same name for the same user on this computer.
QString FolderLock::RuntimeBase() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(folder_.toUtf8());
    hash.addData(QByteArray::number(static_cast<qulonglong>(::getuid())));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("quillex-engels-") +
                                  QString::fromLatin1(hash.result().toHex().left(24)));
}

QString FolderLock::runtimeLockPath() const
{
    return RuntimeBase() + QStringLiteral(".lock");
}

bool FolderLock::lockedInFolder() const
{
    return folderLock_ && folderLock_->isLocked();
}

LockHolder FolderLock::HolderOf(const QLockFile& lock, const QString& path) const
{
    LockHolder holder;
    qint64 pid = 0;
    QString appName;
    if (lock.getLockInfo(&pid, &holder.computer, &appName))
        holder.thisComputer = holder.computer == QSysInfo::machineHostName();
    const QFileInfo file(path);
    holder.user = file.owner();
    holder.thisUser = file.ownerId() == ::getuid();
    holder.since = file.lastModified();
    return holder;
}

bool FolderLock::TryLock()
{
    holder_ = {};
    runtimeLock_ = LongLivedLock(runtimeLockPath());
    if (!runtimeLock_->tryLock(0)) {
        if (runtimeLock_->error() == QLockFile::LockFailedError) {
            // Only this user on this computer writes in its runtime folder.
            holder_ = HolderOf(*runtimeLock_, runtimeLockPath());
            holder_.thisComputer = true;
            holder_.thisUser = true;
            holder_.answersHere = true;
            if (holder_.computer.isEmpty())
                holder_.computer = QSysInfo::machineHostName();
            runtimeLock_.reset();
            return false;
        }
        // No runtime folder to lock in: the lock in the lesson folder still
        // covers every copy.
        runtimeLock_.reset();
    }

    folderLock_ = LongLivedLock(folderLockPath());
    if (!folderLock_->tryLock(0)) {
        if (folderLock_->error() == QLockFile::LockFailedError) {
            holder_ = HolderOf(*folderLock_, folderLockPath());
            folderLock_.reset();
            runtimeLock_.reset();
            return false;
        }
        // The folder takes no new file (read-only, full): the runtime lock
        // alone covers this user on this computer.
        folderLock_.reset();
    }
    return true;
}

bool FolderLock::TakeOver()
{
    auto lock = LongLivedLock(folderLockPath());
    if (!lock->removeStaleLockFile() && QFileInfo::exists(folderLockPath()))
        return false;
    return TryLock();
}

bool FolderLock::ListenForLaterCopies(std::function<void()> bringToFront)
{
    // Only the holder of the runtime lock may take over the socket's name.
    if (!runtimeLock_ || !runtimeLock_->isLocked())
        return false;
    const QString path = RuntimeBase() + QStringLiteral(".socket");
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        // Left behind by a copy that died: the lock says no one else uses it.
        QLocalServer::removeServer(path);
        if (!server_->listen(path)) {
            server_.reset();
            return false;
        }
    }
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, bringToFront] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, bringToFront] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == ShowRequest.toByteArray()) {
                    bringToFront();
                    socket->write(ShownReply.data(), ShownReply.size());
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool FolderLock::AskHolderToShowItself(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(RuntimeBase() + QStringLiteral(".socket"));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    socket.write(ShowRequest.data(), ShowRequest.size());
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    return socket.readLine() == ShownReply.toByteArray();
}

}  // namespace qe
