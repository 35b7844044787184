// The window shown while the store works for longer than a moment: it comes
// only after the delay, names the work, keeps timers running while the
// pupil's input waits, and goes when control is back in the event loop;
// what is handed to RunAfterWork waits for the end of the work.
#include "store/storework.h"
#include "ui/busy/storeworkwindow.h"
#include "ui/look/spokennotice.h"
#include "ui/windowtexts.h"
#include "tests/support/testsupport.h"

#include <QAccessible>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Work of the store as its loops do it: a call every few milliseconds.
void WorkFor(std::chrono::milliseconds length, qe::StoreWork kind = qe::StoreWork::Reading)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < length.count()) {
        std::this_thread::sleep_for(2ms);
        qe::StoreWorkGoesOn(kind);
    }
}

QString Shown(const qe::StoreWorkWindow& busy)
{
    return busy.window()->findChild<QLabel*>()->text();
}

}  // namespace

class TestStoreWorkWindow : public QObject {
    Q_OBJECT

private slots:
    void ShortWorkShowsNothing()
    {
        qe::StoreWorkWindow busy(300ms);
        WorkFor(50ms);
        QVERIFY(busy.Working());
        QVERIFY(!busy.window());
        QTRY_VERIFY(!busy.Working());
    }

    void LongWorkShowsWhatGoesOnUntilItIsDone()
    {
        qe::StoreWorkWindow busy(50ms);
        WorkFor(150ms);
        QVERIFY(busy.window());
        QVERIFY(busy.window()->isVisible());
        QCOMPARE(Shown(busy), qe::StoreWorkReading.toString());
        QCOMPARE(busy.window()->findChild<QProgressBar*>()->accessibleName(), qe::StoreWorkReading.toString());
        // The window takes no focus: screen readers are told by a notification.
        QVERIFY(busy.notice());
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(busy.notice()->widget());
        QVERIFY(notice);
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->text(QAccessible::Name), qe::StoreWorkReading.toString());
        QVERIFY(!busy.notice()->widget()->isVisible());
        WorkFor(60ms, qe::StoreWork::Writing);
        QCOMPARE(Shown(busy), qe::StoreWorkWriting.toString());
        QCOMPARE(notice->text(QAccessible::Name), qe::StoreWorkWriting.toString());
        QVERIFY(busy.window()->isVisible());
        QTRY_VERIFY(!busy.window()->isVisible());
        QVERIFY(!busy.Working());

        // The next long work shows it again.
        WorkFor(100ms);
        QVERIFY(busy.window()->isVisible());
        QTRY_VERIFY(!busy.window()->isVisible());
    }

    // Timers go on while the store works (the windows' drawing, the folder
    // lock's heartbeat); what they start in the lessons waits for its end.
    void TimersRunButTheirStepsWait()
    {
        qe::StoreWorkWindow busy(20ms);
        int beats = 0;
        bool stepRan = false;
        bool ranDuringWork = false;
        QTimer heartbeat;
        heartbeat.setInterval(10);
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            if (++beats == 3)
                busy.RunAfterWork([&] {
                    stepRan = true;
                    ranDuringWork = busy.Working();
                });
        });
        heartbeat.start();
        WorkFor(300ms);
        QVERIFY2(beats >= 3, qPrintable(QString::number(beats)));
        QVERIFY(!stepRan);
        QTRY_VERIFY(stepRan);
        QVERIFY(!ranDuringWork);
    }

    // Without work under way, a step runs from the event loop at once.
    void StepWithoutWorkRunsFromTheLoop()
    {
        qe::StoreWorkWindow busy;
        bool ran = false;
        busy.RunAfterWork([&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    // The window listens only while it lives, then hands back to the listener before it.
    void EndsItsListening()
    {
        int before = 0;
        qe::ListenToStoreWork([&](qe::StoreWork) { ++before; });
        {
            qe::StoreWorkWindow busy(1000ms);
            qe::StoreWorkGoesOn(qe::StoreWork::Reading);
            QCOMPARE(before, 0);
            QVERIFY(busy.Working());
        }
        qe::StoreWorkGoesOn(qe::StoreWork::Reading);
        QCOMPARE(before, 1);
        qe::ListenToStoreWork({});
    }
};

QE_TEST_MAIN(TestStoreWorkWindow)
#include "tst_storeworkwindow.moc"
