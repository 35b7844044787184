// The store's long loops say that their work goes on, often enough for a
// window to stay drawn (a few megabytes or some ten thousand lines apart),
// and with the kind of work that a window names.
#include "store/fileops.h"
#include "store/levelfile.h"
#include "store/storework.h"
#include "store/textencoding.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>

#include <functional>
#include <thread>
#include <vector>

using qe::StoreWork;

Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(qe::StoreWork)

namespace {

constexpr std::size_t Lines = qe::StoreWorkLinesPerCall;
constexpr std::size_t Bytes = qe::StoreWorkBytesPerCall;

// Three blocks of lines, about 4 bytes each.
qe::LevelList ManyEntries() { return qe::LevelList(3 * Lines, "a/b"); }
std::string ManyLines()
{
    std::string text;
    for (std::size_t i = 0; i < 3 * Lines; ++i)
        text += "a/b\r\n";
    return text;
}

// Over three blocks of bytes of UTF-8, with a multi-byte letter in every line.
std::string ManyUtf8Bytes()
{
    std::string line = "caf\xc3\xa9/koffie " + std::string(90, 'x') + "\r\n";
    std::string text;
    while (text.size() <= 3 * Bytes)
        text += line;
    return text;
}

}  // namespace

class TestStoreWork : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        calls_.clear();
        qe::ListenToStoreWork([this](StoreWork work) { calls_.push_back(work); });
    }
    void cleanup() { qe::ListenToStoreWork({}); }

    void LongWorkSaysItGoesOn_data()
    {
        QTest::addColumn<std::function<void()>>("work");
        QTest::addColumn<StoreWork>("kind");
        QTest::addColumn<int>("blocks");  // of lines or bytes

        QTest::newRow("lines parsed") << std::function<void()>([] { qe::ParseLevelText(ManyLines()); })
                                      << StoreWork::Reading << 3;
        QTest::newRow("lines formatted") << std::function<void()>([] { qe::FormatLevelText(ManyEntries()); })
                                         << StoreWork::Writing << 3;
        QTest::newRow("UTF-8 decoded") << std::function<void()>([] { QVERIFY(qe::DecodeLevelBytes(ManyUtf8Bytes()).ok); })
                                       << StoreWork::Reading << 3;
        QTest::newRow("file read") << std::function<void()>([this] {
            qe::test::WriteBytes(dir_.filePath("read.enn"), std::string(3 * Bytes + 1, 'x'));
            QCOMPARE(qe::FileOps().ReadAll(dir_.filePath("read.enn").toStdString()).bytes.size(), 3 * Bytes + 1);
        }) << StoreWork::Reading << 3;
        QTest::newRow("file written") << std::function<void()>([this] {
            const std::string path = dir_.filePath("written.enn").toStdString();
            QCOMPARE(qe::FileOps().CreateFile(path, std::string(3 * Bytes, 'x'), 0644, {}, false), 0);
        }) << StoreWork::Writing << 3;
    }
    void LongWorkSaysItGoesOn()
    {
        QFETCH(std::function<void()>, work);
        QFETCH(StoreWork, kind);
        QFETCH(int, blocks);
        work();
        // A call at least once a block: the last one may end without one.
        QVERIFY2(static_cast<int>(calls_.size()) >= blocks - 1, qPrintable(QString::number(calls_.size())));
        for (const StoreWork call : calls_)
            QCOMPARE(call, kind);
    }

    // A small level goes by without a call: the listener costs nothing there.
    void SmallWorkIsQuiet()
    {
        const qe::LevelList entries(100, "a/b");
        qe::ParseLevelText(qe::FormatLevelText(entries));
        QVERIFY(qe::DecodeLevelBytes("caf\xc3\xa9/koffie\r\n").ok);
        QVERIFY(calls_.empty());
    }

    // One listener per thread: another thread's work is not heard here.
    void ListenerBelongsToItsThread()
    {
        std::thread other([] { qe::ParseLevelText(ManyLines()); });
        other.join();
        QVERIFY(calls_.empty());
    }

private:
    QTemporaryDir dir_;
    std::vector<StoreWork> calls_;
};

QE_TEST_MAIN(TestStoreWork)
#include "tst_storework.moc"
