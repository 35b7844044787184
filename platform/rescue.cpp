/*
 * Writes an unsaved lesson into a stamped rescue folder under the first root that accepts it, and
 * later finds rescue folders not yet reported. WriteRescue turns names and bytes into a plan for
 * WriteNewFolder and adds a LEESMIJ.txt note. UntoldRescues lists matching folders that lack the
 * .gemeld marker, which MarkRescueTold creates.
 */
#include "platform/rescue.h"

#include "platform/programtexts.h"
#include "store/fileops.h"
#include "store/newfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace qe {

namespace {

// Present in a rescue folder once the user has been told about it.
constexpr const char* ToldMarker = ".gemeld";

QString OutsideHomeRoot()
{
    // Keyed by the effective user id: user 1000 gets /var/tmp/quillex-engels-1000/rescue.
    return QStringLiteral("/var/tmp/quillex-engels-%1/rescue").arg(::geteuid());
}

}  // namespace

QString RescueRoot()
{
    // $XDG_STATE_HOME, as the lesson store's journals use it (Qt 6.4 knows no such location).
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Only an absolute XDG_STATE_HOME counts; unset, empty or relative falls back to
    // ~/.local/state.
    const QString base = state.startsWith(QLatin1Char('/')) ? state
                                                            : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/quillex-engels/rescue");
}

QStringList RescueRoots(const QString& lessonFolder)
{
    QStringList roots;
    // A relative lesson folder is made absolute against the current folder at the time of the
    // call.
    if (!lessonFolder.isEmpty())
        roots.push_back(QFileInfo(lessonFolder).absoluteFilePath() + QLatin1Char('/') + qe::RescueFolderName);
    roots << RescueRoot() << OutsideHomeRoot();
    return roots;
}

QString WriteRescue(int lesson, const std::vector<std::pair<QString, QByteArray>>& files,
                    const QString& note, const QDateTime& when, QString* error, const QStringList& roots)
{
    NewFolderPlan plan;
    for (const QString& root : roots)
        plan.roots.push_back({QFile::encodeName(root).toStdString(), root.startsWith(QStringLiteral("/var/tmp/"))});
    for (const auto& [name, bytes] : files)
        plan.files.push_back({QFile::encodeName(name).toStdString(), bytes.toStdString()});
    plan.files.push_back({"LEESMIJ.txt", note.toUtf8().toStdString()});
    plan.hiddenPrefix = ".bezig-";
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString suffix = QString(qe::RescueFolderLesson).arg(lesson);
    // For lesson 3, attempt 1 gives "<stamp>-les3" and attempt 2 gives "<stamp>-2-les3"; the
    // pattern in UntoldRescues accepts both.
    plan.name = [&](int attempt) {
        const QString name = attempt == 1 ? stamp + suffix : stamp + QStringLiteral("-%1").arg(attempt) + suffix;
        return QFile::encodeName(name).toStdString();
    };

    FileOps ops;
    const NewFolder written = WriteNewFolder(ops, plan);
    if (!written.path.empty())
        return QFile::decodeName(QByteArray::fromStdString(written.path));
    QStringList reasons;
    for (const RootFailure& failure : written.failures) {
        const auto decoded = [](const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); };
        // An error code of zero means a root that is not the user's own; any other code names the
        // failing path with the system's text for it.
        reasons.push_back(failure.error == 0 ? QString(qe::RescueFolderNotOwn).arg(decoded(failure.root))
                                             : QStringLiteral("%1: %2").arg(decoded(failure.where),
                                                                            QString::fromLocal8Bit(
                                                                                SystemErrorText(failure.error).c_str())));
    }
    if (error)
        *error = reasons.join(QStringLiteral("; "));
    return {};
}

QStringList UntoldRescues(const QString& lessonFolder)
{
    // Only names as WriteRescue gives them match, so hidden ".bezig-" folders and other entries
    // are skipped.
    static const QRegularExpression name(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(-\\d+)?-les\\d+$"));
    QStringList roots = RescueRoots(lessonFolder);
    // This root is searched only here; WriteRescue's default roots do not include it.
    roots.push_back(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                    QStringLiteral("/quillex-engels/rescue"));
    QStringList untold;
    for (const QString& path : roots) {
        const QDir root(path);
        // Sorted by name within each root, and the stamp leads the name, so older rescues come
        // first.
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
    // O_NOFOLLOW refuses a symbolic link at the marker's place; if creation fails, the folder is
    // simply reported again next start.
    const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(ToldMarker)).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace qe
