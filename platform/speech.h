// English words spoken aloud. The windows speak through the small Speech
// interface; TextToSpeech is Qt's text-to-speech behind it, and the tests
// have a fake of their own.
#pragma once

#include <QObject>
#include <QString>

class QThread;

namespace qe {

class Speech : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether spoken text can be heard; when not, Reason() says why, in Dutch.
    virtual bool Available() const = 0;
    virtual QString Reason() const = 0;
    // Gets the speech ready, if it takes preparing (a later Say does it too).
    virtual void Prepare() {}
    // Speaks English text, cutting off what is still being spoken. Returns
    // at once: the text is spoken while the program goes on.
    virtual void Say(const QString& text) = 0;

signals:
    void AvailabilityChanged();
    void Started();   // an utterance began to sound
    void Finished();  // it ended, or broke off
};

// Qt's text-to-speech with an English voice, in a thread of its own: making
// the engine (tens of milliseconds, more when speech-dispatcher does not
// answer) and handing it text never hold up a window. The engine is made at
// the first Prepare() or Say(); until then speech counts as available.
// Engines, in order: QE_SPEECH_ENGINE when set; speechd (speech-dispatcher,
// with the desktop's voices) when it runs and has an English voice; flite,
// which needs no service of its own but plays through the desktop's sound
// service. Neither is started by the program: one that does not run is
// passed over.
class TextToSpeech : public Speech {
    Q_OBJECT
public:
    explicit TextToSpeech(QObject* parent = nullptr);
    ~TextToSpeech() override;

    bool Available() const override { return available_; }
    QString Reason() const override { return reason_; }
    void Prepare() override;
    void Say(const QString& text) override;
    // The engine in use once it is made ("speechd", "flite"); empty before.
    QString Engine() const { return engine_; }

private:
    class Voice;
    void Made(bool available, const QString& reason, const QString& engine);

    QThread* thread_;
    Voice* voice_;
    bool prepared_ = false;
    bool available_ = true;
    QString reason_;
    QString engine_;
};

}  // namespace qe
