#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qe::test {

void DropRootPrivileges()
{
    if (::geteuid() != 0)
        return;
    constexpr uid_t Nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
        std::perror("giving up root for the tests");
        std::exit(2);
    }
    // Changing the user makes the process undumpable, which would keep the
    // leak checker of the sanitizer build from inspecting it.
    ::prctl(PR_SET_DUMPABLE, 1);
}

IsolatedHome::IsolatedHome()
{
    char pattern[] = "/tmp/qe-test-home.XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
        path_ = made;
    else {
        std::perror("a home folder for the tests");
        std::exit(2);
    }
    // Everything the program keeps per user goes here, never to a real home.
    ::setenv("HOME", path_.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        ::unsetenv(name);
    const std::string runtime = path_ + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

IsolatedHome::~IsolatedHome()
{
    QDir(QString::fromStdString(path_)).removeRecursively();
}

std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

}  // namespace qe::test
