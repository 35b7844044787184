// Speech for the tests: records what it is asked to say and says nothing.
#pragma once

#include "platform/speech.h"

#include <QStringList>

namespace qe::test {

class FakeSpeech : public qe::Speech {
public:
    bool Available() const override { return available_; }
    QString Reason() const override { return reason_; }
    void Prepare() override { ++prepared; }
    void Say(const QString& text) override
    {
        said << text;
        emit Started();
        emit Finished();
    }

    // Speech cannot be heard from now on, for the reason given.
    void Fail(const QString& reason)
    {
        available_ = false;
        reason_ = reason;
        emit AvailabilityChanged();
    }

    QStringList said;
    int prepared = 0;

private:
    bool available_ = true;
    QString reason_;
};

}  // namespace qe::test
