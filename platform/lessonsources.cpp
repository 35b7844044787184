/*
 * Builds the ordered lesson source list, the school folder before the shipped folder. Each comes
 * from its variable when set, else from a fallback, and is kept only when absolute, stored
 * cleaned.
 */
#include "platform/lessonsources.h"

#include <QCoreApplication>
#include <QDir>

namespace qe {

namespace {

std::optional<QString> Variable(const char* name)
{
    // Unset gives nullopt and so the fallback; set but empty gives an empty path, which is not
    // absolute and drops that source.
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

void AddSource(std::vector<std::string>& sources, const std::optional<QString>& value, const QString& fallback)
{
    const QString folder = value.value_or(fallback);
    if (QDir::isAbsolutePath(folder))
        sources.push_back(QDir::cleanPath(folder).toStdString());
}

}  // namespace

std::vector<std::string> LessonSourceFolders(const std::optional<QString>& school,
                                             const std::optional<QString>& shipped,
                                             const QString& programFolder)
{
    std::vector<std::string> sources;
    AddSource(sources, school, QString::fromLatin1(SchoolLessonsDefault));
    // From /usr/libexec/quillex-engels the fallback cleans to /usr/share/quillex-engels/lessons;
    // with no program folder it is empty and dropped.
    AddSource(sources, shipped,
              programFolder.isEmpty() ? QString() : programFolder + QStringLiteral("/../../share/quillex-engels/lessons"));
    return sources;
}

std::vector<std::string> LessonSourceFolders()
{
    return LessonSourceFolders(Variable(SchoolLessonsVariable), Variable(ShippedLessonsVariable),
                               QCoreApplication::applicationDirPath());
}

}  // namespace qe
