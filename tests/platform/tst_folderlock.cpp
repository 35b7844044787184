// The lock of a lesson folder and the rescue of a lesson, in-process; the
// real program meets them in tests/e2e/lock.sh.
#include "platform/folderlock.h"
#include "platform/rescue.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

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

// When a process started, as the lock records it (field 22 of /proc/<pid>/stat).
QByteArray StartOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(19);
}

// A lock as a copy with a heartbeat writes it; every field can be changed.
struct LockFields {
    qint64 pid = 4242;
    QByteArray host = "lokaal-pc-17";
    QByteArray machine = "0123456789abcdef0123456789abcdef";
    QByteArray boot = "5e1f0e4c-0000-4000-8000-000000000000";
    QByteArray start = "12345";
    QByteArray user = "leerling";
    qint64 uid = 4242;
    qint64 aliveSecsAgo = 30;
    qint64 sinceSecsAgo = 3600;
    QByteArray token = "0badc0de0badc0de0badc0de0badc0de";
};

LockFields HereAndNow()
{
    LockFields fields;
    fields.host = QSysInfo::machineHostName().toUtf8();
    fields.machine = QSysInfo::machineUniqueId();
    fields.boot = QSysInfo::bootUniqueId();
    return fields;
}

QByteArray Utc(qint64 secsAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-secsAgo).toString(Qt::ISODate).toLatin1();
}

QByteArray LockText(const LockFields& f)
{
    return QByteArray::number(f.pid) + "\nquillex-engels\n" + f.host + "\n" + f.machine + "\ntoken=" + f.token +
           "\nuser=" + f.user + "\nuid=" + QByteArray::number(f.uid) + "\nboot=" + f.boot + "\nstart=" + f.start +
           "\nsince=" + Utc(f.sinceSecsAgo) + "\nalive=" + Utc(f.aliveSecsAgo) + "\n";
}

void WriteLock(const QString& folder, const LockFields& fields)
{
    const QString path = folder + "/.quillex-engels.lock";
    WriteBytes(path, LockText(fields).toStdString());
    // The file server's time of the last write, as old as the last heartbeat.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-fields.aliveSecsAgo),
                             QFileDevice::FileModificationTime));
}

QMap<QByteArray, QByteArray> FieldsOf(const QByteArray& text)
{
    QMap<QByteArray, QByteArray> fields;
    const QList<QByteArray> lines = text.split('\n');
    fields["pid"] = lines.value(0);
    fields["program"] = lines.value(1);
    fields["host"] = lines.value(2);
    fields["machine"] = lines.value(3);
    for (const QByteArray& line : lines)
        if (const qsizetype at = line.indexOf('='); at > 0)
            fields[line.left(at)] = line.mid(at + 1);
    return fields;
}

QByteArray LockBytes(const qe::FolderLock& lock)
{
    return QByteArray::fromStdString(ReadBytes(lock.folderLockPath()));
}

}  // namespace

Q_DECLARE_METATYPE(FolderSetup)
Q_DECLARE_METATYPE(LockFields)

class TestFolderLock : public QObject {
    Q_OBJECT

private slots:
    void lockFolder_data();
    void lockFolder();
    void foreignLockIsTakenOverOnlyWhenAsked();
    void lockRecordsItsHolder();
    void heartbeatLock_data();
    void heartbeatLock();
    void unknownLockIsStaleByItsTime();
    void takeOverFailsWhenTheHolderCameBack();
    void heartbeatKeepsTheLockAlive();
    void lockTakenAwayIsNoticedAndLeftAlone();
    void lockTimesFromEnvironment();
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

void TestFolderLock::lockRecordsItsHolder()
{
    UserFolders user;
    QTemporaryDir lesson;
    QTemporaryDir groupFolder;
    // Where the folder's group is shared (setgid), the lock is group-writable;
    // elsewhere readable by all, whatever the umask.
    ::chmod(QFile::encodeName(groupFolder.path()).constData(), 02775);
    const mode_t mask = ::umask(077);
    for (const auto& [folder, mode] : {std::pair{lesson.path(), 0644}, std::pair{groupFolder.path(), 0664}}) {
        qe::FolderLock lock(folder);
        QVERIFY(lock.TryLock());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(lock.folderLockPath()).constData(), &info), 0);
        QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
        const auto fields = FieldsOf(LockBytes(lock));
        QCOMPARE(fields["pid"], QByteArray::number(QCoreApplication::applicationPid()));
        QCOMPARE(fields["program"], QByteArray("quillex-engels"));
        QCOMPARE(fields["host"], QSysInfo::machineHostName().toUtf8());
        QCOMPARE(fields["machine"], QSysInfo::machineUniqueId());
        QCOMPARE(fields["boot"], QSysInfo::bootUniqueId());
        QCOMPARE(fields["uid"], QByteArray::number(::getuid()));
        QCOMPARE(fields["start"], StartOf(QCoreApplication::applicationPid()));
        QCOMPARE(fields["token"].size(), 32);
        QVERIFY(!fields["user"].isEmpty());
        const auto since = QDateTime::fromString(QString::fromLatin1(fields["since"]), Qt::ISODate);
        QVERIFY(qAbs(since.secsTo(QDateTime::currentDateTimeUtc())) < 5);
        QCOMPARE(fields["alive"], fields["since"]);
    }
    ::umask(mask);
}

void TestFolderLock::heartbeatLock_data()
{
    QTest::addColumn<LockFields>("fields");
    QTest::addColumn<bool>("takenSilently");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("thisComputer");

    const LockFields elsewhere;
    const LockFields here = HereAndNow();
    const auto with = [](LockFields fields, const std::function<void(LockFields&)>& change) {
        change(fields);
        return fields;
    };
    const qint64 self = QCoreApplication::applicationPid();
    QTest::newRow("another computer, alive") << elsewhere << false << false << false;
    QTest::newRow("another computer, silent for 9 minutes")
        << with(elsewhere, [](LockFields& f) { f.aliveSecsAgo = 9 * 60; }) << false << false << false;
    QTest::newRow("another computer, silent for 11 minutes")
        << with(elsewhere, [](LockFields& f) { f.aliveSecsAgo = 11 * 60; }) << false << true << false;
    QTest::newRow("this computer, process gone")
        << with(here, [](LockFields& f) { f.pid = DeadPid(); }) << true << false << true;
    QTest::newRow("this computer, its pid now another process's")
        << with(here, [self](LockFields& f) { f.pid = self; f.start = "1"; }) << true << false << true;
    QTest::newRow("this computer, process running")
        << with(here, [self](LockFields& f) { f.pid = self; f.start = StartOf(self); }) << false << false << true;
    // Computers cloned from one disk image: same machine-id, or even the
    // same host name as well, but another boot.
    QTest::newRow("clone: same machine-id, another host name")
        << with(here, [](LockFields& f) { f.pid = DeadPid(); f.host = "lokaal-pc-18"; }) << false << false << false;
    QTest::newRow("clone: same host name and machine-id, another boot")
        << with(here, [](LockFields& f) { f.pid = DeadPid(); f.boot = "another-boot"; }) << false << false << false;
    QTest::newRow("same host name, another machine-id")
        << with(here, [](LockFields& f) { f.pid = DeadPid(); f.machine = "fedcba9876543210fedcba9876543210"; })
        << false << false << false;
    QTest::newRow("clone, silent for 11 minutes")
        << with(here, [](LockFields& f) { f.pid = DeadPid(); f.boot = "another-boot"; f.aliveSecsAgo = 11 * 60; })
        << false << true << false;
}

void TestFolderLock::heartbeatLock()
{
    QFETCH(LockFields, fields);
    QFETCH(bool, takenSilently);
    QFETCH(bool, stale);
    QFETCH(bool, thisComputer);

    UserFolders user;
    QTemporaryDir lesson;
    WriteLock(lesson.path(), fields);
    const std::string before = ReadBytes(lesson.filePath(".quillex-engels.lock"));
    qe::FolderLock lock(lesson.path());
    QCOMPARE(lock.TryLock(), takenSilently);
    if (takenSilently) {
        QVERIFY(lock.lockedInFolder());
        QVERIFY(FieldsOf(LockBytes(lock))["token"] != fields.token);
        return;
    }
    QCOMPARE(ReadBytes(lock.folderLockPath()), before);
    const qe::LockHolder holder = lock.Holder();
    // Who as the lock records it, not the file's owner on the share.
    QCOMPARE(holder.user, QString::fromUtf8(fields.user));
    QCOMPARE(holder.computer, QString::fromUtf8(fields.host));
    QCOMPARE(holder.thisComputer, thisComputer);
    QVERIFY(!holder.thisUser);
    QVERIFY(!holder.withoutHeartbeat);
    QCOMPARE(holder.stale, stale);
    QVERIFY(qAbs(holder.since.secsTo(QDateTime::currentDateTime().addSecs(-fields.sinceSecsAgo))) < 5);
    QVERIFY(qAbs(holder.lastAlive.secsTo(QDateTime::currentDateTime().addSecs(-fields.aliveSecsAgo))) < 5);
    QVERIFY(qAbs(holder.staleAt.secsTo(holder.lastAlive.addSecs(600))) < 2);
    QVERIFY(!QFileInfo::exists(lock.runtimeLockPath()));
    // Taking over, as the user may after being told.
    QVERIFY(lock.TakeOver());
    QVERIFY(lock.lockedInFolder());
    QVERIFY(FieldsOf(LockBytes(lock))["token"] != fields.token);
}

// A lock file that is empty (its maker died while writing it) or not this
// program's: nobody to name, stale by its time alone.
void TestFolderLock::unknownLockIsStaleByItsTime()
{
    UserFolders user;
    QTemporaryDir lesson;
    const QString path = lesson.filePath(".quillex-engels.lock");
    for (const qint64 age : {60, 11 * 60}) {
        WriteBytes(path, "");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
        file.close();
        qe::FolderLock lock(lesson.path());
        QVERIFY(!lock.TryLock());
        QCOMPARE(lock.Holder().stale, age > 600);
        QVERIFY(!lock.Holder().withoutHeartbeat);
        QVERIFY(lock.Holder().computer.isEmpty());
        QVERIFY(qAbs(lock.Holder().lastAlive.secsTo(QDateTime::currentDateTime().addSecs(-age))) < 5);
        QCOMPARE(ReadBytes(path), std::string());
    }
}

void TestFolderLock::takeOverFailsWhenTheHolderCameBack()
{
    UserFolders user;
    QTemporaryDir lesson;
    LockFields fields;
    fields.aliveSecsAgo = 11 * 60;
    WriteLock(lesson.path(), fields);
    qe::FolderLock lock(lesson.path());
    QVERIFY(!lock.TryLock());
    QVERIFY(lock.Holder().stale);
    // Before the user answers, the holder's heartbeat comes through again.
    fields.aliveSecsAgo = 0;
    WriteLock(lesson.path(), fields);
    const std::string alive = ReadBytes(lesson.filePath(".quillex-engels.lock"));
    QVERIFY(!lock.TakeOver());
    QVERIFY(!lock.Holder().stale);
    QCOMPARE(lock.TakeOverError(), 0);
    QCOMPARE(ReadBytes(lesson.filePath(".quillex-engels.lock")), alive);
}

void TestFolderLock::heartbeatKeepsTheLockAlive()
{
    UserFolders user;
    QTemporaryDir lesson;
    qe::FolderLock lock(lesson.path(), {std::chrono::milliseconds(100), std::chrono::milliseconds(300)});
    QVERIFY(lock.TryLock());
    const QByteArray first = LockBytes(lock);
    int lost = 0;
    lock.StartHeartbeat([&lost] { ++lost; });
    QThread::sleep(1);  // the next second: a beat writes a new time
    QTRY_VERIFY(FieldsOf(LockBytes(lock))["alive"] != FieldsOf(first)["alive"]);
    const QByteArray beaten = LockBytes(lock);
    // The same lock, the same length: only the time of life changed.
    QCOMPARE(beaten.size(), first.size());
    QCOMPARE(FieldsOf(beaten)["token"], FieldsOf(first)["token"]);
    QCOMPARE(FieldsOf(beaten)["since"], FieldsOf(first)["since"]);
    QVERIFY(lock.StillOurs());
    QCOMPARE(lost, 0);
    // Another copy judges it alive.
    qe::FolderLock other(lesson.path());
    QVERIFY(!other.TryLock());
    QVERIFY(!other.Holder().stale);
}

void TestFolderLock::lockTakenAwayIsNoticedAndLeftAlone()
{
    UserFolders user;
    QTemporaryDir lesson;
    const QString path = lesson.filePath(".quillex-engels.lock");
    QByteArray successor;
    {
        qe::FolderLock lock(lesson.path(), {std::chrono::milliseconds(100), std::chrono::milliseconds(300)});
        QVERIFY(lock.TryLock());
        int lost = 0;
        lock.StartHeartbeat([&lost] { ++lost; });
        QVERIFY(lock.StillOurs());
        // Another computer found it stale and took it over.
        LockFields fields;
        fields.aliveSecsAgo = 0;
        fields.user = "jan";
        QVERIFY(QFile::remove(path));
        WriteLock(lesson.path(), fields);
        successor = QByteArray::fromStdString(ReadBytes(path));
        // Looked at no more than once a second: the guard of a save and the
        // read after it need one look.
        QVERIFY(lock.StillOurs(std::chrono::seconds(60)));
        // A beat finds it taken and writes nothing over it.
        lock.Beat();
        QCOMPARE(lost, 1);
        QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), successor);
        QVERIFY(!lock.StillOurs());
        QCOMPARE(lost, 1);
        QCOMPARE(lock.Successor().user, QString("jan"));
        QCOMPARE(lock.Successor().computer, QString("lokaal-pc-17"));
        QVERIFY(!lock.StillOurs());
        QTest::qWait(300);  // heartbeats: none writes, none tells again
        QCOMPARE(lost, 1);
        QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), successor);
    }
    // Ended: the successor's lock stays as it is.
    QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), successor);

    // A lock removed by someone else counts as taken away too.
    qe::FolderLock lock(lesson.path());
    QVERIFY(QFile::remove(path));
    QVERIFY(lock.TryLock());
    QVERIFY(QFile::remove(path));
    QVERIFY(!lock.StillOurs());
    QVERIFY(lock.Successor().user.isEmpty());
}

void TestFolderLock::lockTimesFromEnvironment()
{
    using std::chrono::milliseconds;
    const struct {
        const char* value;
        milliseconds heartbeat;
        milliseconds stale;
    } rows[] = {
        {"", milliseconds(60000), milliseconds(600000)},
        {"1,5", milliseconds(1000), milliseconds(5000)},
        {"0.5,2", milliseconds(500), milliseconds(2000)},
        {"1,2", milliseconds(60000), milliseconds(600000)},  // stale before three beats are missed
        {"0,5", milliseconds(60000), milliseconds(600000)},
        {"x,y", milliseconds(60000), milliseconds(600000)},
    };
    for (const auto& row : rows) {
        qputenv("QUILLEX_ENGELS_LOCK_TIMES", row.value);
        const qe::LockTimes times = qe::LockTimesFromEnvironment();
        QCOMPARE(times.heartbeat, row.heartbeat);
        QCOMPARE(times.stale, row.stale);
    }
    qunsetenv("QUILLEX_ENGELS_LOCK_TIMES");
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
