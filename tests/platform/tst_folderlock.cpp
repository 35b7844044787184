// The lock of a lesson folder and the rescue of a lesson, in-process; the
// real program meets them in tests/e2e/lock.sh.
#include "platform/folderlock.h"
#include "platform/rescue.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qe::test::ReadBytes;
using qe::test::WriteBytes;

namespace {

// Prepares a lesson folder for one row of a table.
struct FolderSetup {
    std::function<void(const QString&)> prepare;
};

// The user's own runtime and data folders, for the time of one test.
class UserFolders {
public:
    UserFolders()
    {
        ::chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
    }
    ~UserFolders()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_STATE_HOME");
    }
    QString runtime() const { return runtime_.path(); }

private:
    QTemporaryDir runtime_;
    QTemporaryDir data_;
    QTemporaryDir state_;
};

QStringList Hidden(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A pid that no process has (a child that has ended and been waited for).
qint64 DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

Q_DECLARE_METATYPE(FolderSetup)

class TestFolderLock : public QObject {
    Q_OBJECT

private slots:
    void lockFolder_data();
    void lockFolder();
    void foreignLockIsTakenOverOnlyWhenAsked();
    void rescueWritesEveryFileOrNothing();
    void rescueGoesWhereItCanBeWritten();
    void rescueIsToldOnce();
};

void TestFolderLock::lockFolder_data()
{
    using Setup = FolderSetup;
    QTest::addColumn<Setup>("setup");             // prepares the lesson folder
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("inFolder");           // the lock file is in the lesson folder
    QTest::addColumn<QString>("computer");        // of the holder, when not locked
    QTest::addColumn<bool>("answersHere");

    const QString here = QSysInfo::machineHostName();
    QTest::newRow("free folder") << Setup{[](const QString&) {}} << true << true << QString() << false;
    QTest::newRow("lock of a dead process here")
        << Setup{[here](const QString& folder) {
               WriteBytes(folder + "/.quillex-engels.lock",
                          (QByteArray::number(DeadPid()) + "\nquillex-engels\n" + here.toUtf8() + "\n").toStdString());
           }}
        << true << true << QString() << false;
    QTest::newRow("lock of another computer")
        << Setup{[](const QString& folder) {
               WriteBytes(folder + "/.quillex-engels.lock", "4242\nquillex-engels\nlokaal-pc-17\n");
           }}
        << false << false << QString("lokaal-pc-17") << false;
    QTest::newRow("folder takes no new file")
        << Setup{[](const QString& folder) { ::chmod(QFile::encodeName(folder).constData(), 0555); }} << true
        << false << QString() << false;
}

void TestFolderLock::lockFolder()
{
    QFETCH(FolderSetup, setup);
    QFETCH(bool, locked);
    QFETCH(bool, inFolder);
    QFETCH(QString, computer);
    QFETCH(bool, answersHere);

    UserFolders user;
    QTemporaryDir lesson;
    WriteBytes(lesson.filePath("1-1.enn"), "a/b\r\n");
    setup.prepare(lesson.path());
    const QStringList before = Hidden(lesson.path());
    {
        qe::FolderLock lock(lesson.path());
        QCOMPARE(lock.TryLock(), locked);
        QCOMPARE(lock.lockedInFolder(), inFolder);
        if (locked) {
            QVERIFY(QFileInfo::exists(lock.runtimeLockPath()));
            QCOMPARE(QFileInfo::exists(lock.folderLockPath()), inFolder);
            // A second copy of this user: kept out by the runtime lock alone,
            // without a file made in the lesson folder.
            const QStringList held = Hidden(lesson.path());
            qe::FolderLock second(lesson.path());
            QVERIFY(!second.TryLock());
            QVERIFY(second.Holder().answersHere);
            QVERIFY(second.Holder().thisUser);
            QCOMPARE(Hidden(lesson.path()), held);
        } else {
            QCOMPARE(lock.Holder().computer, computer);
            QCOMPARE(lock.Holder().answersHere, answersHere);
            QVERIFY(!lock.Holder().thisComputer);
            QCOMPARE(lock.Holder().user, QFileInfo(lock.folderLockPath()).owner());
            QVERIFY(lock.Holder().since.isValid());
            QCOMPARE(Hidden(lesson.path()), before);
            QVERIFY(!QFileInfo::exists(lock.runtimeLockPath()));
        }
    }
    // Released: nothing of the program's stays behind, the foreign lock stays.
    ::chmod(QFile::encodeName(lesson.path()).constData(), 0755);
    QCOMPARE(Hidden(lesson.path()).contains(".quillex-engels.lock"), !locked);
    QCOMPARE(Hidden(user.runtime()), QStringList());
}

void TestFolderLock::foreignLockIsTakenOverOnlyWhenAsked()
{
    UserFolders user;
    QTemporaryDir lesson;
    WriteBytes(lesson.filePath(".quillex-engels.lock"), "4242\nquillex-engels\nlokaal-pc-17\n");
    qe::FolderLock lock(lesson.path());
    QVERIFY(!lock.TryLock());
    QVERIFY(!lock.TryLock());  // asking again changes nothing
    QCOMPARE(ReadBytes(lesson.filePath(".quillex-engels.lock")), std::string("4242\nquillex-engels\nlokaal-pc-17\n"));
    QVERIFY(lock.TakeOver());
    QVERIFY(lock.lockedInFolder());
    QVERIFY(ReadBytes(lesson.filePath(".quillex-engels.lock")).rfind(std::to_string(::getpid()) + "\n", 0) == 0);
}

void TestFolderLock::rescueWritesEveryFileOrNothing()
{
    UserFolders user;
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 42, 7));
    QString error;
    const QString folder = qe::WriteRescue(3, {{"3-1.enn", "a/b\r\n"}, {"3-2.enn", ""}}, "waarom", when, &error);
    QCOMPARE(folder, qe::RescueRoot() + "/2026-12-15_10-42-07-les3");
    QCOMPARE(Hidden(folder), QStringList({"3-1.enn", "3-2.enn", "LEESMIJ.txt"}));
    QCOMPARE(ReadBytes(folder + "/3-1.enn"), std::string("a/b\r\n"));
    QCOMPARE(ReadBytes(folder + "/LEESMIJ.txt"), std::string("waarom"));
    // A second rescue in the same second gets a name of its own.
    QCOMPARE(qe::WriteRescue(3, {{"3-1.enn", "c/d\r\n"}}, "", when, &error),
             qe::RescueRoot() + "/2026-12-15_10-42-07-2-les3");

    // A file that cannot be written (here: the same name twice) leaves nothing.
    const QStringList before = Hidden(qe::RescueRoot());
    QVERIFY(qe::WriteRescue(4, {{"4-1.enn", "x"}, {"4-1.enn", "y"}}, "", when, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    QCOMPARE(Hidden(qe::RescueRoot()), before);

    // No room for a rescue at all (here, the one place given).
    ::chmod(QFile::encodeName(qe::RescueRoot()).constData(), 0555);
    error.clear();
    QVERIFY(qe::WriteRescue(5, {{"5-1.enn", "x"}}, "", when, &error, {qe::RescueRoot()}).isEmpty());
    QVERIFY(!error.isEmpty());
    ::chmod(QFile::encodeName(qe::RescueRoot()).constData(), 0755);
    QCOMPARE(Hidden(qe::RescueRoot()), before);
}

// The lesson folder first, then the state folder, then outside the home;
// where nothing can be written, no folder is left behind.
void TestFolderLock::rescueGoesWhereItCanBeWritten()
{
    UserFolders user;
    const QDateTime when(QDate(2026, 12, 15), QTime(11, 0));
    const QStringList roots = qe::RescueRoots("/lessen/klas 2");
    QCOMPARE(roots, QStringList({"/lessen/klas 2/veiliggesteld", qe::RescueRoot(),
                                 QString("/var/tmp/quillex-engels-%1/rescue").arg(::geteuid())}));

    QTemporaryDir temp;
    const QString lesson = temp.filePath("lessen"), state = temp.filePath("state"), outside = temp.filePath("buiten");
    for (const QString& folder : {lesson, state, outside})
        QVERIFY(QDir().mkpath(folder));
    for (const QString& full : {lesson, state})  // a full disk, a quota: nothing may be made there
        ::chmod(QFile::encodeName(full).constData(), 0555);
    QString error;
    const QString folder = qe::WriteRescue(
        2, {{"2-1.enn", "a/b\r\n"}}, "", when, &error,
        {lesson + "/veiliggesteld", state + "/quillex-engels/rescue", outside + "/quillex-engels/rescue"});
    QCOMPARE(folder, outside + "/quillex-engels/rescue/2026-12-15_11-00-00-les2");
    QCOMPARE(ReadBytes(folder + "/2-1.enn"), std::string("a/b\r\n"));
    QCOMPARE(Hidden(lesson), QStringList());
    QCOMPARE(Hidden(state), QStringList());

    // Nowhere: the folders made on the way go again, every place's reason is told.
    error.clear();
    QVERIFY(qe::WriteRescue(2, {{"2-1.enn", "x"}, {"2-1.enn", "y"}}, "", when, &error,
                            {temp.filePath("een/rescue"), temp.filePath("twee/diep/rescue")})
                .isEmpty());
    QCOMPARE(Hidden(temp.path()), QStringList({"buiten", "lessen", "state"}));
    QCOMPARE(error.count("; "), 1);
    for (const QString& full : {lesson, state})
        ::chmod(QFile::encodeName(full).constData(), 0755);

    // The next start finds a rescue in the lesson folder too.
    const QString inLesson =
        qe::WriteRescue(3, {{"3-1.enn", "c/d\r\n"}}, "", when, &error, {lesson + "/veiliggesteld"});
    QCOMPARE(inLesson, lesson + "/veiliggesteld/2026-12-15_11-00-00-les3");
    QVERIFY(qe::UntoldRescues(lesson).contains(inLesson));
    QVERIFY(!qe::UntoldRescues().contains(inLesson));
}

void TestFolderLock::rescueIsToldOnce()
{
    UserFolders user;
    const QDateTime when(QDate(2026, 12, 15), QTime(9, 0));
    const QString first = qe::WriteRescue(1, {{"1-1.enn", "a/b\r\n"}}, "", when);
    const QString second = qe::WriteRescue(2, {{"2-1.enn", "c/d\r\n"}}, "", when.addSecs(60));
    QDir().mkpath(qe::RescueRoot() + "/niet-van-ons");  // other folders are left alone
    QCOMPARE(qe::UntoldRescues(), QStringList({first, second}));
    qe::MarkRescueTold(first);
    QCOMPARE(qe::UntoldRescues(), QStringList({second}));
    qe::MarkRescueTold(second);
    QCOMPARE(qe::UntoldRescues(), QStringList());
}

QE_TEST_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
