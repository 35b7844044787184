#include "platform/speech.h"

#include "platform/programtexts.h"

#include <QFileInfo>
#include <QLocale>
#include <QTextToSpeech>
#include <QThread>

#include <memory>
#include <optional>
#include <utility>

namespace qe {

namespace {

// An English locale of the engine: British first, then any.
std::optional<QLocale> EnglishLocale(const QTextToSpeech& engine)
{
    std::optional<QLocale> found;
    for (const QLocale& locale : engine.availableLocales()) {
        if (locale.language() != QLocale::English)
            continue;
        if (locale.territory() == QLocale::UnitedKingdom)
            return locale;
        if (!found)
            found = locale;
    }
    return found;
}

// Whether speech-dispatcher runs for this user: its socket is there (or an
// address is given). Asking it otherwise would start it.
bool SpeechDispatcherRuns()
{
    if (qEnvironmentVariableIsSet("SPEECHD_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/speech-dispatcher/speechd.sock")).exists();
}

// Whether a sound service (PulseAudio, or PipeWire's stand-in for it) runs
// for this user: Qt plays sound through it. Asking it otherwise would start
// one, or leave its folder behind.
bool SoundServiceRuns()
{
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/pulse/native")).exists();
}

}  // namespace

// Lives in the speech thread: makes the engine there and speaks.
class TextToSpeech::Voice : public QObject {
    Q_OBJECT
public:
    void Make()
    {
        if (made_)
            return;
        made_ = true;
        const QStringList installed = QTextToSpeech::availableEngines();
        QStringList order;
        if (const QString wanted = qEnvironmentVariable("QE_SPEECH_ENGINE"); !wanted.isEmpty())
            order << wanted;
        else
            order << QStringLiteral("speechd") << QStringLiteral("flite") << installed;
        // Each once: the reason given is that of the last engine tried.
        order.removeDuplicates();
        QString reason = qe::SpeechNoEngine;
        for (const QString& name : order) {
            if (!installed.contains(name))
                continue;
            if (name == QLatin1String("speechd") && !SpeechDispatcherRuns()) {
                reason = QString(qe::SpeechEngineFailed).arg(qe::SpeechDispatcherNotRunning);
                continue;
            }
            if (name == QLatin1String("flite") && !SoundServiceRuns()) {
                reason = QString(qe::SpeechNoSound).arg(qe::SpeechNoSoundService);
                continue;
            }
            auto engine = std::make_unique<QTextToSpeech>(name);
            // A Configuration error (no voice yet for the desktop's
            // language) is no failure: the English voice is chosen below.
            // Qt 6.4's flite engine reports Initialization while Ready: only
            // an engine in the Error state failed to start.
            const auto error = engine->errorReason();
            if (error == QTextToSpeech::ErrorReason::Initialization && engine->state() == QTextToSpeech::Error) {
                reason = QString(qe::SpeechEngineFailed).arg(engine->errorString());
                continue;
            }
            if (error == QTextToSpeech::ErrorReason::Playback) {
                reason = QString(qe::SpeechNoSound).arg(engine->errorString());
                continue;
            }
            const auto english = EnglishLocale(*engine);
            if (!english) {
                reason = qe::SpeechNoEnglishVoice;
                continue;
            }
            engine->setLocale(*english);
            connect(engine.get(), &QTextToSpeech::stateChanged, this, &Voice::StateChanged);
            connect(engine.get(), &QTextToSpeech::errorOccurred, this, &Voice::Failed);
            engine_ = engine.release();
            engine_->setParent(this);
            emit Made(true, {}, name);
            return;
        }
        emit Made(false, reason, {});
    }

    void Say(const QString& text)
    {
        Make();
        if (!engine_)
            return;
        saying_ = text;
        retries_ = 0;
        retryPending_ = false;
        engine_->setRate(0);
        engine_->say(text);
    }

signals:
    void Made(bool available, const QString& reason, const QString& engine);
    void Started();
    void Finished();

private:
    void StateChanged(QTextToSpeech::State state)
    {
        if (state == QTextToSpeech::Speaking && !speaking_) {
            speaking_ = true;
            failed_ = false;
            emit Started();
            return;
        }
        if (state == QTextToSpeech::Ready && retryPending_) {
            // The engine has stopped after the break: the word again, a little faster.
            retryPending_ = false;
            QMetaObject::invokeMethod(
                this,
                [this, text = saying_] {
                    if (saying_ != text || text.isEmpty())
                        return;  // another word came meanwhile
                    engine_->setRate(0.03 * retries_);
                    engine_->say(text);
                },
                Qt::QueuedConnection);
        }
        if (state != QTextToSpeech::Speaking && state != QTextToSpeech::Paused && speaking_) {
            speaking_ = false;
            if (state == QTextToSpeech::Ready && !failed_)
                failedInARow_ = 0;
            emit Finished();
        }
    }

    void Failed(QTextToSpeech::ErrorReason failure, const QString& text)
    {
        if (failure != QTextToSpeech::ErrorReason::Playback)
            return;
        failed_ = true;
        // Qt 6.4's flite engine breaks a word off when its sound ends exactly
        // at the end of a block of output (the empty last block counts as a
        // failed write), which happens to about one word in four: the same
        // word a little faster ends elsewhere.
        if (!saying_.isEmpty() && retries_ < 2) {
            ++retries_;
            retryPending_ = true;
            return;
        }
        saying_.clear();
        // Words that keep failing: there is no way to sound for this run.
        if (++failedInARow_ >= 3)
            emit Made(false, QString(qe::SpeechPlaybackFailed).arg(text), engine_->engine());
    }

    bool made_ = false;
    bool speaking_ = false;
    bool failed_ = false;        // the utterance ending now broke off
    bool retryPending_ = false;  // say the word again once the engine has stopped
    QString saying_;         // the word being spoken, for a retry
    int retries_ = 0;
    int failedInARow_ = 0;
    QTextToSpeech* engine_ = nullptr;
};

TextToSpeech::TextToSpeech(QObject* parent) : Speech(parent), thread_(new QThread(this)), voice_(new Voice)
{
    thread_->setObjectName(QStringLiteral("speech"));
    voice_->moveToThread(thread_);
    connect(thread_, &QThread::finished, voice_, &QObject::deleteLater);
    connect(voice_, &Voice::Made, this, &TextToSpeech::Made);
    connect(voice_, &Voice::Started, this, &Speech::Started);
    connect(voice_, &Voice::Finished, this, &Speech::Finished);
}

TextToSpeech::~TextToSpeech()
{
    thread_->quit();
    // An engine that hangs (a speech service that does not answer) does not
    // keep the program from ending: it is left to the end of the process.
    if (!thread_->wait(2000))
        thread_->setParent(nullptr);
}

// The thread starts with the first Prepare or Say, not with the program:
// what is handed to the voice before waits for it.
void TextToSpeech::Prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    thread_->start(QThread::LowPriority);
    QMetaObject::invokeMethod(voice_, &Voice::Make, Qt::QueuedConnection);
}

void TextToSpeech::Say(const QString& text)
{
    if (!std::exchange(prepared_, true))
        thread_->start(QThread::LowPriority);
    QMetaObject::invokeMethod(voice_, [voice = voice_, text] { voice->Say(text); }, Qt::QueuedConnection);
}

void TextToSpeech::Made(bool available, const QString& reason, const QString& engine)
{
    engine_ = engine;
    if (available == available_ && reason == reason_)
        return;
    available_ = available;
    reason_ = reason;
    emit AvailabilityChanged();
}

}  // namespace qe

#include "speech.moc"
