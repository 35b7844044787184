#include "platform/rescue.h"

#include "platform/programtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qe {

namespace {

// Present in a rescue folder once the user has been told about it.
constexpr const char* ToldMarker = ".gemeld";

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool WriteSynced(const QString& path, const QByteArray& bytes, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = ErrnoText();
        return false;
    }
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok)
        *error = ErrnoText();
    ::close(fd);
    return ok;
}

bool SyncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Renames a folder without replacing one that is there already.
bool RenameNew(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system without RENAME_NOREPLACE: the folder is ours alone, a
    // check before the rename is enough.
    if (QFileInfo::exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

// Makes `folder` and any missing parent (mode 0700), listing those it made
// in `made`, deepest last. A folder that exists must be a folder of this
// user where `own` (a folder others may write into, as /var/tmp, could hold
// anyone's link).
bool MakeFolders(const QString& folder, bool own, QStringList& made, QString* error)
{
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0700) == 0) {
            made.push_back(path);
            continue;
        }
        if (errno != EEXIST) {
            *error = QStringLiteral("%1: %2").arg(path, ErrnoText());
            return false;
        }
    }
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        (own && info.st_uid != ::geteuid())) {
        *error = QString(qe::RescueFolderNotOwn).arg(folder);
        return false;
    }
    return true;
}

void RemoveMade(const QStringList& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());
}

QString WriteRescueIn(const QString& root, bool own, int lesson,
                      const std::vector<std::pair<QString, QByteArray>>& files, const QString& note,
                      const QDateTime& when, QString& why)
{
    QStringList made;
    if (!MakeFolders(root, own, made, &why)) {
        RemoveMade(made);
        return {};
    }
    QByteArray pattern = QFile::encodeName(root + QStringLiteral("/.bezig-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        why = QStringLiteral("%1: %2").arg(root, ErrnoText());
        RemoveMade(made);
        return {};
    }
    const QString temporary = QFile::decodeName(pattern);
    const auto giveUp = [&] {
        why = QStringLiteral("%1: %2").arg(root, why);
        QDir(temporary).removeRecursively();
        RemoveMade(made);
        return QString();
    };
    for (const auto& [name, bytes] : files)
        if (!WriteSynced(temporary + QLatin1Char('/') + name, bytes, &why))
            return giveUp();
    if (!WriteSynced(temporary + QStringLiteral("/LEESMIJ.txt"), note.toUtf8(), &why))
        return giveUp();
    if (!SyncFolder(temporary)) {
        why = ErrnoText();
        return giveUp();
    }
    const QString base = root + QLatin1Char('/') + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString suffix = QString(qe::RescueFolderLesson).arg(lesson);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString final = attempt == 1 ? base + suffix : base + QStringLiteral("-%1").arg(attempt) + suffix;
        if (RenameNew(temporary, final)) {
            SyncFolder(root);
            for (const QString& folder : made)  // each new folder's name in its parent
                SyncFolder(QFileInfo(folder).path());
            return final;
        }
        if (errno != EEXIST)
            break;
    }
    why = ErrnoText();
    return giveUp();
}

QString OutsideHomeRoot()
{
    return QStringLiteral("/var/tmp/quillex-engels-%1/rescue").arg(::geteuid());
}

}  // namespace

QString RescueRoot()
{
    // $XDG_STATE_HOME, as the lesson store's journals use it (Qt 6.4 knows no such location).
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = state.startsWith(QLatin1Char('/')) ? state
                                                            : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/quillex-engels/rescue");
}

QStringList RescueRoots(const QString& lessonFolder)
{
    QStringList roots;
    if (!lessonFolder.isEmpty())
        roots.push_back(QFileInfo(lessonFolder).absoluteFilePath() + QLatin1Char('/') + qe::RescueFolderName);
    roots << RescueRoot() << OutsideHomeRoot();
    return roots;
}

QString WriteRescue(int lesson, const std::vector<std::pair<QString, QByteArray>>& files,
                    const QString& note, const QDateTime& when, QString* error, const QStringList& roots)
{
    QStringList reasons;
    for (const QString& root : roots) {
        QString why;
        const QString folder =
            WriteRescueIn(root, root.startsWith(QStringLiteral("/var/tmp/")), lesson, files, note, when, why);
        if (!folder.isEmpty())
            return folder;
        reasons.push_back(why);
    }
    if (error)
        *error = reasons.join(QStringLiteral("; "));
    return {};
}

QStringList UntoldRescues(const QString& lessonFolder)
{
    static const QRegularExpression name(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(-\\d+)?-les\\d+$"));
    QStringList roots = RescueRoots(lessonFolder);
    roots.push_back(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                    QStringLiteral("/quillex-engels/rescue"));
    QStringList untold;
    for (const QString& path : roots) {
        const QDir root(path);
        for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!name.match(entry).hasMatch())
                continue;
            const QString folder = root.filePath(entry);
            if (!QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(ToldMarker)))
                untold.push_back(folder);
        }
    }
    return untold;
}

void MarkRescueTold(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(ToldMarker)).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace qe
