#include "platform/folderlock.h"

#include "platform/localchannel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace qe {

namespace {

constexpr const char* FolderLockName = ".quillex-engels.lock";
constexpr QByteArrayView ProgramLine = "quillex-engels";
constexpr QByteArrayView ShowRequest = "show\n";
constexpr QByteArrayView ShownReply = "shown\n";
// A lock without a heartbeat is offered to be taken over after this long.
constexpr qint64 WithoutHeartbeatStaleSecs = 12 * 3600;
// A lock file is read whole; anything longer is not ours.
constexpr qsizetype LockFileLimit = 4096;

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

QByteArray Utc(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate).toLatin1();
}

// What a lock file says.
struct Record {
    qint64 pid = 0;
    QByteArray host;
    QByteArray machine;
    QByteArray token;  // empty: written without a heartbeat (or not ours at all)
    QString user;
    qint64 uid = -1;
    QByteArray boot;
    QByteArray start;
    QDateTime since;
    QDateTime alive;
};

Record Parse(const QByteArray& bytes)
{
    Record record;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() >= 3 && lines.at(1) == ProgramLine) {
        record.pid = lines.at(0).toLongLong();
        record.host = lines.at(2);
        if (lines.size() >= 4 && !lines.at(3).contains('='))
            record.machine = lines.at(3);
    }
    for (const QByteArray& line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "token")
            record.token = value;
        else if (key == "user")
            record.user = QString::fromUtf8(value);
        else if (key == "uid")
            record.uid = value.toLongLong();
        else if (key == "boot")
            record.boot = value;
        else if (key == "start")
            record.start = value;
        else if (key == "since")
            record.since = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        else if (key == "alive")
            record.alive = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    }
    return record;
}

QByteArray Format(const Record& record)
{
    QByteArray bytes;
    bytes += QByteArray::number(record.pid) + '\n' + ProgramLine.toByteArray() + '\n' + record.host + '\n' +
             record.machine + '\n';
    bytes += "token=" + record.token + '\n';
    bytes += "user=" + record.user.toUtf8() + '\n';
    bytes += "uid=" + QByteArray::number(record.uid) + '\n';
    bytes += "boot=" + record.boot + '\n';
    bytes += "start=" + record.start + '\n';
    bytes += "since=" + Utc(record.since) + '\n';
    // Last and of a fixed width: a heartbeat rewrites the file in place with
    // the same length.
    bytes += "alive=" + Utc(record.alive) + '\n';
    return bytes;
}

// When the process started, in clock ticks after boot (field 22 of
// /proc/<pid>/stat); empty when it does not run or cannot be seen.
QByteArray ProcessStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return {};
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

bool Running(qint64 pid, const QByteArray& start)
{
    if (pid <= 0)
        return true;  // cannot tell: count it as running
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    // A pid used again by another process since.
    const QByteArray now = ProcessStart(pid);
    return start.isEmpty() || now.isEmpty() || now == start;
}

QString UserName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

struct LockRead {
    int error = 0;  // errno of reading it; ENOENT when there is none
    QByteArray bytes;
    QDateTime modified;
    uint uid = 0;
};

// The lock through an open descriptor, from its start.
LockRead ReadOpen(int fd)
{
    LockRead read;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        read.error = errno ? errno : EINVAL;
        return read;
    }
    read.uid = info.st_uid;
    read.modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec, Qt::UTC);
    read.bytes.resize(LockFileLimit);
    qsizetype size = 0;
    while (size < LockFileLimit) {
        const ssize_t got = ::pread(fd, read.bytes.data() + size, static_cast<size_t>(LockFileLimit - size), size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            read.error = errno;
        if (got <= 0)
            break;
        size += got;
    }
    read.bytes.resize(size);
    return read;
}

LockRead ReadLock(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        LockRead read;
        read.error = errno;
        return read;
    }
    LockRead read = ReadOpen(fd);
    ::close(fd);
    return read;
}

// All of `bytes` at the start of the file.
int WriteOpen(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno;
        done += wrote;
    }
    return 0;
}

// A new lock, made exclusively.
int CreateLock(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // Readable by all who share the folder (they are told who holds it),
    // whatever the umask; group-writable where the folder's group is shared.
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!error)
        error = WriteOpen(fd, bytes);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(name.constData());
    return error;
}

// Removes a lock's name: 0 or the error. Through libsmbclient (smbnetfs,
// gvfs) an SMB server refuses to remove a file while it is open anywhere
// (EBUSY), and a copy on another computer that reads the lock keeps it open
// for a moment: that moment is waited out, a second at most.
int RemoveLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0;; ++attempt) {
        if (::unlink(name.constData()) == 0)
            return 0;
        if (errno != EBUSY || attempt == 20)
            return errno;
        QThread::msleep(50);
    }
}

// Where other computers reach the folder too: the lock in the runtime folder
// cannot stand in for one in the folder.
bool OnNetworkDrive(const QString& folder)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs, smbnetfs, gvfs)
    case AFS_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
    case V9FS_MAGIC:
        return true;
    default:
        return false;
    }
}

qint64 Monotonic()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

}  // namespace

LockTimes LockTimesFromEnvironment()
{
    LockTimes times;
    const QList<QByteArray> parts = qgetenv("QUILLEX_ENGELS_LOCK_TIMES").split(',');
    if (parts.size() != 2)
        return times;
    bool beatOk = false;
    bool staleOk = false;
    const double beat = parts.at(0).toDouble(&beatOk);
    const double stale = parts.at(1).toDouble(&staleOk);
    // A lock must outlive a few missed beats.
    if (beatOk && staleOk && beat >= 0.1 && stale >= 3 * beat) {
        times.heartbeat = std::chrono::milliseconds(static_cast<qint64>(beat * 1000));
        times.stale = std::chrono::milliseconds(static_cast<qint64>(stale * 1000));
    }
    return times;
}

FolderLock::FolderLock(const QString& folder, LockTimes times) : folder_(CanonicalFolder(folder)), times_(times) {}

FolderLock::~FolderLock()
{
    // The server first: a later copy must find no one to ask once the locks are gone.
    server_.reset();
    heartbeat_.reset();
    lost_ = nullptr;
    Release();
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

namespace {

// Who the lock names, and whether it may be taken over.
struct Judged {
    LockHolder holder;
    bool provablyDead = false;
};

Judged Judge(const LockRead& read, const LockTimes& times)
{
    Judged judged;
    LockHolder& holder = judged.holder;
    const Record record = Parse(read.bytes);
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray machine = QSysInfo::machineUniqueId();
    const bool heartbeat = !record.token.isEmpty();
    const bool sameHost = !record.host.isEmpty() && record.host == host;
    const bool sameMachine = record.machine.isEmpty() ? !heartbeat : record.machine == machine;

    // This computer since its last boot: a clone of its disk image may have
    // the same host name and machine-id.
    const bool sameBoot = !heartbeat || record.boot == QSysInfo::bootUniqueId();
    holder.computer = QString::fromUtf8(record.host);
    holder.thisComputer = sameHost && sameMachine && sameBoot;
    holder.withoutHeartbeat = !heartbeat && record.pid > 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (heartbeat) {
        holder.user = record.user;
        holder.thisUser = record.uid == static_cast<qint64>(::getuid());
        holder.since = record.since.toLocalTime();
        // The last sign of life: what the holder wrote, or when the file
        // server saw it write, whichever is later (their clocks may differ).
        QDateTime last = record.alive;
        if (!last.isValid() || (read.modified.isValid() && read.modified > last))
            last = read.modified;
        holder.lastAlive = last.toLocalTime();
        holder.staleAt = last.addMSecs(times.stale.count()).toLocalTime();
        holder.stale = !last.isValid() || last.msecsTo(now) > times.stale.count();
        // Provably dead: this very computer since its last boot, the process gone.
        judged.provablyDead = holder.thisComputer && !Running(record.pid, record.start);
    } else {
        // Written without a heartbeat, or unreadable: its owner on the share
        // and its time are all there is.
        if (const passwd* entry = ::getpwuid(read.uid))
            holder.user = QString::fromLocal8Bit(entry->pw_name);
        holder.thisUser = read.uid == ::getuid();
        holder.since = read.modified.toLocalTime();
        if (record.pid > 0) {
            holder.staleAt = read.modified.addSecs(WithoutHeartbeatStaleSecs).toLocalTime();
            holder.stale = read.modified.isValid() && read.modified.secsTo(now) > WithoutHeartbeatStaleSecs;
            judged.provablyDead = sameHost && sameMachine && !Running(record.pid, {});
        } else {
            // Not a lock of this program's: empty (its maker died while
            // writing it) or something else; stale by its time alone.
            holder.lastAlive = read.modified.toLocalTime();
            holder.staleAt = read.modified.addMSecs(times.stale.count()).toLocalTime();
            holder.stale = read.modified.isValid() && read.modified.msecsTo(now) > times.stale.count();
        }
    }
    return judged;
}

}  // namespace

int FolderLock::TryFolderLock()
{
    const QString path = folderLockPath();
    struct stat folderInfo {};
    const bool sharedGroup = ::stat(QFile::encodeName(folder_).constData(), &folderInfo) == 0 &&
                             (folderInfo.st_mode & S_ISGID);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Record record;
        record.pid = QCoreApplication::applicationPid();
        record.host = QSysInfo::machineHostName().toUtf8();
        record.machine = QSysInfo::machineUniqueId();
        record.token = QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0') +
                       QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
        record.user = UserName();
        record.uid = ::getuid();
        record.boot = QSysInfo::bootUniqueId();
        record.start = ProcessStart(record.pid);
        record.since = QDateTime::currentDateTimeUtc();
        record.alive = record.since;
        const QByteArray bytes = Format(record);
        const int error = CreateLock(path, bytes, sharedGroup ? 0664 : 0644);
        if (error == 0) {
            token_ = record.token;
            record_ = bytes;
            folderLocked_ = true;
            lostTold_ = false;
            checkedAtMs_ = Monotonic();
            return 0;
        }
        if (error != EEXIST)
            return error;

        // Held: by whom? A lock being written right now reads empty for a moment.
        LockRead read = ReadLock(path);
        for (int wait = 0; wait < 10 && read.error == 0 && read.bytes.isEmpty() &&
                           read.modified.secsTo(QDateTime::currentDateTimeUtc()) < 5;
             ++wait) {
            QThread::msleep(50);
            read = ReadLock(path);
        }
        if (read.error == ENOENT)
            continue;  // gone meanwhile
        const Judged judged = Judge(read, times_);
        holder_ = judged.holder;
        seen_ = read.bytes;
        if (judged.provablyDead) {
            // Left by a copy that died here: removed without a word.
            if (const int removed = RemoveLock(path); removed == 0 || removed == ENOENT)
                continue;
            // The folder does not let this user remove it (a sticky folder):
            // as good as stale, the user is told.
            holder_.stale = true;
        }
        return EEXIST;
    }
    return EEXIST;
}

bool FolderLock::TryLock()
{
    holder_ = {};
    cannotLock_ = 0;
    runtimeLock_ = LongLivedLock(runtimeLockPath());
    if (!runtimeLock_->tryLock(0)) {
        if (runtimeLock_->error() == QLockFile::LockFailedError) {
            // Only this user on this computer writes in its runtime folder.
            qint64 pid = 0;
            QString appName;
            runtimeLock_->getLockInfo(&pid, &holder_.computer, &appName);
            holder_.user = UserName();
            holder_.since = QFileInfo(runtimeLockPath()).lastModified();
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

    const int error = TryFolderLock();
    if (error == EEXIST) {
        runtimeLock_.reset();
        return false;
    }
    if (error != 0 && OnNetworkDrive(folder_)) {
        // The folder takes no new file, and copies on other computers would
        // not see the runtime lock.
        cannotLock_ = error;
        runtimeLock_.reset();
        return false;
    }
    // error != 0: the folder takes no new file (read-only, full) on this
    // computer's own disk: the runtime lock alone covers this user here.
    return true;
}

bool FolderLock::TakeOver()
{
    const QString path = folderLockPath();
    const LockRead read = ReadLock(path);
    takeOverError_ = 0;
    if (read.error == 0) {
        if (read.bytes != seen_) {
            // Alive again, or taken by another copy meanwhile.
            holder_ = Judge(read, times_).holder;
            seen_ = read.bytes;
            return false;
        }
        // A plain unlink: opening a lock that another user made, or that is
        // open on an SMB share, fails where removing its name does not.
        if (const int error = RemoveLock(path); error != 0 && error != ENOENT) {
            takeOverError_ = error;
            return false;
        }
    }
    return TryLock();
}

bool FolderLock::StillOurs(std::chrono::milliseconds fresh)
{
    if (lostTold_)
        return false;
    if (!folderLocked_)
        return true;
    const qint64 now = Monotonic();
    if (fresh.count() > 0 && checkedAtMs_ >= 0 && now - checkedAtMs_ < fresh.count())
        return true;
    const LockRead read = ReadLock(folderLockPath());
    if (read.error != 0 && read.error != ENOENT) {
        // The folder cannot be reached now: nothing says another copy has it.
        // A save fails by itself then.
        return true;
    }
    checkedAtMs_ = now;
    if (read.error == 0 && Parse(read.bytes).token == token_)
        return true;
    successor_ = read.error == 0 ? Judge(read, times_).holder : LockHolder{};
    Lost();
    return false;
}

void FolderLock::Lost()
{
    if (lostTold_)
        return;
    lostTold_ = true;
    folderLocked_ = false;  // never ours again: the end leaves it alone
    heartbeat_.reset();
    if (lost_)
        lost_();
}

void FolderLock::StartHeartbeat(std::function<void()> lost)
{
    lost_ = std::move(lost);
    if (lostTold_ && lost_)
        lost_();  // found before anyone listened
    if (!folderLocked_)
        return;
    heartbeat_ = std::make_unique<QTimer>();
    heartbeat_->setInterval(static_cast<int>(times_.heartbeat.count()));
    // A coarse timer: the system may bundle its wake-ups with others.
    heartbeat_->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(heartbeat_.get(), &QTimer::timeout, [this] { Beat(); });
    heartbeat_->start();
}

void FolderLock::Beat()
{
    if (!folderLocked_ || lostTold_)
        return;
    // The token is read and the time written through one descriptor: if
    // another copy replaced the lock in between (this one froze), the write
    // goes to the old file, never over the new holder's.
    const int fd = ::open(QFile::encodeName(folderLockPath()).constData(),
                          O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            StillOurs();  // removed: taken away
        return;            // out of reach: the next beat tries again
    }
    const LockRead read = ReadOpen(fd);
    if (read.error != 0) {
        ::close(fd);
        return;
    }
    checkedAtMs_ = Monotonic();
    if (Parse(read.bytes).token != token_) {
        ::close(fd);
        successor_ = Judge(read, times_).holder;
        Lost();
        return;
    }
    Record record = Parse(record_);
    record.alive = QDateTime::currentDateTimeUtc();
    const QByteArray bytes = Format(record);
    // A failure (a share out of reach) is left to the next beat.
    const bool written = WriteOpen(fd, bytes) == 0;
    if (::close(fd) == 0 && written)
        record_ = bytes;
}

void FolderLock::Release()
{
    if (folderLocked_ && StillOurs())
        RemoveLock(folderLockPath());
    folderLocked_ = false;
}

bool FolderLock::ListenForLaterCopies(std::function<void()> bringToFront)
{
    // Only the holder of the runtime lock may take over the socket's name.
    if (!runtimeLock_ || !runtimeLock_->isLocked())
        return false;
    const QString path = RuntimeBase() + QStringLiteral(".socket");
    // The runtime folder is the user's alone (mode 0700), so the socket needs
    // no access options of its own; those would cost a temporary folder and
    // a rename at every start.
    server_ = std::make_unique<LocalChannelServer>(ShowRequest.toByteArray(), ShownReply.toByteArray(),
                                                   std::move(bringToFront));
    if (!server_->Listen(path)) {
        server_.reset();
        return false;
    }
    return true;
}

bool FolderLock::AskHolderToShowItself(int timeoutMs) const
{
    return AskOverLocalChannel(RuntimeBase() + QStringLiteral(".socket"), ShowRequest.toByteArray(),
                               ShownReply.toByteArray(), timeoutMs);
}

}  // namespace qe
