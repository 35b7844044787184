// The question and answer between two copies on one computer: the holder
// answers only its question, a dead copy's socket is taken over, and asking
// where no one listens gives up at once.
#include "platform/localchannel.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Asks from another thread while this one runs the event loop, as a second
// copy of the program asks a first one.
bool AskWhileServing(const QString& path, const QByteArray& question)
{
    auto asked = std::async(std::launch::async, [&] {
        return qe::AskOverLocalChannel(path, question, "shown\n", 2000);
    });
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return asked.get();
}

}  // namespace

class TestLocalChannel : public QObject {
    Q_OBJECT

private slots:
    void answersOnlyItsQuestion_data();
    void answersOnlyItsQuestion();
    void takesOverADeadCopysSocket();
    void nobodyListening();
};

void TestLocalChannel::answersOnlyItsQuestion_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<bool>("answered");
    QTest::newRow("its question") << QByteArray("show\n") << true;
    QTest::newRow("another line") << QByteArray("quit\n") << false;
    QTest::newRow("its question twice on one line") << QByteArray("showshow\n") << false;
    QTest::newRow("an empty line") << QByteArray("\n") << false;
}

void TestLocalChannel::answersOnlyItsQuestion()
{
    QFETCH(QByteArray, question);
    QFETCH(bool, answered);
    QTemporaryDir dir;
    int calls = 0;
    qe::LocalChannelServer server("show\n", "shown\n", [&calls] { ++calls; });
    QVERIFY(server.Listen(dir.filePath("channel")));
    QCOMPARE(AskWhileServing(dir.filePath("channel"), question), answered);
    QCOMPARE(calls, answered ? 1 : 0);
    // Still listening for the next copy.
    QVERIFY(AskWhileServing(dir.filePath("channel"), "show\n"));
}

void TestLocalChannel::takesOverADeadCopysSocket()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("channel"));
    // A socket bound and closed: what a killed copy leaves behind.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    QCOMPARE(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
    QVERIFY(QFileInfo::exists(dir.filePath("channel")));

    int calls = 0;
    {
        qe::LocalChannelServer server("show\n", "shown\n", [&calls] { ++calls; });
        QVERIFY(server.Listen(dir.filePath("channel")));
        QVERIFY(AskWhileServing(dir.filePath("channel"), "show\n"));
    }
    QCOMPARE(calls, 1);
    // The holder takes its socket with it when it ends.
    QVERIFY(!QFileInfo::exists(dir.filePath("channel")));
}

void TestLocalChannel::nobodyListening()
{
    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!qe::AskOverLocalChannel(dir.filePath("channel"), "show\n", "shown\n", 2000));
    QVERIFY(clock.elapsed() < 1000);
}

QTEST_MAIN(TestLocalChannel)
#include "tst_localchannel.moc"
