// The real text-to-speech engine, run by speechengine.sh with a sound
// service and a speech-dispatcher of the test's own (no sound card needed):
// an English word is spoken from start to end, handing it over takes no
// time, and speaking automatically adds nothing to an answer. Without a
// sound device, the flite engine greys speech out with the reason.
#include "platform/programtexts.h"
#include "platform/speech.h"
#include "tests/support/testsupport.h"
#include "ui/engels/engels.h"
#include "ui/engels/speechcommands.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

bool RealRun()
{
    return qEnvironmentVariableIsSet("QE_SPEECH_SAID");
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct AnswerTime {
    double wall;  // median, ms
    double cpu;   // median of the window's own thread, ms
};

// What one answer takes, with the turn told and the word handed to the speech.
AnswerTime AnswerMilliseconds(bool automatic)
{
    QTemporaryDir dir;
    std::string lesson;
    for (int i = 0; i < 40; ++i)
        lesson += "word" + std::to_string(i) + "/woord" + std::to_string(i) + "\r\n";
    qe::test::WriteBytes(dir.filePath(QStringLiteral("1-1.enn")), lesson);
    qe::TQuillexEn w(dir.path());
    qe::TextToSpeech speech;
    qe::SpeechCommands commands(w, speech);
    commands.automatic->setChecked(automatic);
    w.show();
    QCoreApplication::processEvents();
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = ThreadCpuMilliseconds();
        w.oeVertaling->setText(QStringLiteral("woord%1").arg(i));
        QTest::keyClick(w.oeVertaling, Qt::Key_Return);
        QCoreApplication::processEvents();  // the turn is told, the word handed to the speech
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(ThreadCpuMilliseconds() - cpuBefore);
    }
    // Every answer was judged.
    const QString turns = w.ssBeurten->text();
    if (turns != QLatin1String("30"))
        qWarning() << "turns:" << turns;
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], cpu[cpu.size() / 2]};
}

}  // namespace

class SpeechEngineTest : public QObject {
    Q_OBJECT
private slots:
    void nothingStartedWhereNoServiceRuns();
    void noSoundDeviceGreysOut();
    void flitePlaysThroughTheSoundService_data();
    void flitePlaysThroughTheSoundService();
    void utteranceStartsAndEnds();
    void speakingAddsNothingToAnAnswer();
};

void SpeechEngineTest::nothingStartedWhereNoServiceRuns()
{
    // Neither speech-dispatcher nor a sound service runs for this user.
    QTemporaryDir runtime;
    const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("SPEECHD_ADDRESS"), qgetenv("PULSE_SERVER")};
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("SPEECHD_ADDRESS");
    qunsetenv("PULSE_SERVER");
    qunsetenv("QE_SPEECH_ENGINE");
    qe::TextToSpeech speech;
    QSignalSpy changed(&speech, &qe::Speech::AvailabilityChanged);
    speech.Prepare();
    QVERIFY(changed.wait(10000));
    QVERIFY(!speech.Available());
    if (QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
        QCOMPARE(speech.Reason(), QString(qe::SpeechNoSound).arg(qe::SpeechNoSoundService));
    // Nothing was started or left behind in the runtime folder.
    QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    qputenv("XDG_RUNTIME_DIR", saved[0]);
    if (!saved[1].isEmpty())
        qputenv("SPEECHD_ADDRESS", saved[1]);
    if (!saved[2].isEmpty())
        qputenv("PULSE_SERVER", saved[2]);
}

void SpeechEngineTest::noSoundDeviceGreysOut()
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
        QSKIP("the flite engine is not installed (Debian: qt6-speech-flite-plugin)");
    // A sound service that is not there: no device to play on.
    qputenv("QE_SPEECH_ENGINE", "flite");
    qputenv("PULSE_SERVER", QFile::encodeName(QDir::temp().filePath(QStringLiteral("qe-no-sound-service"))));
    qe::TextToSpeech speech;
    QVERIFY(speech.Available());  // until the engine is made
    QSignalSpy changed(&speech, &qe::Speech::AvailabilityChanged);
    speech.Prepare();
    QVERIFY(changed.wait(10000));
    QVERIFY(!speech.Available());
    QVERIFY2(speech.Reason().startsWith(QString(qe::SpeechNoSound).section(QLatin1Char('('), 0, 0)),
             qPrintable(speech.Reason()));
    qInfo() << "without a sound device:" << speech.Reason();
}

void SpeechEngineTest::flitePlaysThroughTheSoundService_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("dog") << QStringLiteral("dog");
    // Its sound ends at the end of a block of flite's output, which Qt 6.4
    // takes for a failed write: spoken again a little faster.
    QTest::newRow("house") << QStringLiteral("house");
}

void SpeechEngineTest::flitePlaysThroughTheSoundService()
{
    if (!RealRun())
        QSKIP("needs the sound service that speechengine.sh starts");
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
        QSKIP("the flite engine is not installed (Debian: qt6-speech-flite-plugin)");
    QFETCH(QString, word);
    qputenv("QE_SPEECH_ENGINE", "flite");
    qe::TextToSpeech speech;
    QSignalSpy started(&speech, &qe::Speech::Started);
    QElapsedTimer playing;
    qint64 ended = -1;
    qsizetype finished = 0;
    connect(&speech, &qe::Speech::Finished, this, [&] {
        ended = playing.elapsed();
        ++finished;
    });
    playing.start();
    speech.Say(word);
    QTRY_VERIFY_WITH_TIMEOUT(ended >= 0, 20000);
    // A word spoken again starts right after the break: done when every
    // utterance started has ended and no new one starts for a while.
    for (qsizetype seen = -1; seen != started.size() || finished != started.size();) {
        seen = started.size();
        QTest::qWait(500);
        QVERIFY(playing.elapsed() < 20000);
    }
    QVERIFY2(speech.Available(), qPrintable(speech.Reason()));
    QCOMPARE(speech.Engine(), QStringLiteral("flite"));
    // The sound service plays in real time: the word took its length to sound.
    qInfo() << word << "sounded until" << ended << "ms," << started.size() << "utterance(s)";
    QVERIFY(ended >= 300);
}

void SpeechEngineTest::utteranceStartsAndEnds()
{
    if (!RealRun())
        QSKIP("needs the sound service and speech-dispatcher that speechengine.sh starts");
    qputenv("QE_SPEECH_ENGINE", "speechd");
    qe::TextToSpeech speech;
    QSignalSpy started(&speech, &qe::Speech::Started);
    QSignalSpy finished(&speech, &qe::Speech::Finished);
    QElapsedTimer handing;
    handing.start();
    speech.Say(QStringLiteral("house"));
    const double handedMs = static_cast<double>(handing.nsecsElapsed()) / 1e6;
    qInfo() << "Say() returned after" << handedMs << "ms";
    QVERIFY(handedMs < 50);
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QVERIFY2(speech.Available(), qPrintable(speech.Reason()));
    QCOMPARE(speech.Engine(), QStringLiteral("speechd"));
    qInfo() << "utterance started and ended after" << handing.elapsed() << "ms";
    // flite made the sound of the word (speech-dispatcher has it write a file).
    const QFileInfoList said =
        QDir(qEnvironmentVariable("QE_SPEECH_SAID")).entryInfoList({QStringLiteral("*.wav")}, QDir::Files);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].size() > 4000, qPrintable(QString::number(said[0].size())));
}

void SpeechEngineTest::speakingAddsNothingToAnAnswer()
{
    if (!RealRun())
        QSKIP("needs the sound service and speech-dispatcher that speechengine.sh starts");
    qputenv("QE_SPEECH_ENGINE", "speechd");
    const AnswerTime silent = AnswerMilliseconds(false);
    const AnswerTime speaking = AnswerMilliseconds(true);
    qInfo() << "median answer:" << silent.wall << "ms (window thread CPU" << silent.cpu << "ms) without speech,"
            << speaking.wall << "ms (CPU" << speaking.cpu << "ms) speaking each word";
    // Handing a word over is a posted event; the rest is the answer's own
    // save, whose time varies with the disk, and the speech running beside it.
    QVERIFY2(speaking.wall < silent.wall * 1.5 + 2,
             qPrintable(QStringLiteral("%1 against %2 ms").arg(speaking.wall).arg(silent.wall)));
}

QE_TEST_MAIN(SpeechEngineTest)
#include "tst_speechengine.moc"
