// While the store reads or writes for longer than a moment (a lesson of
// millions of lines, a slow network drive), a small window says so, and the
// program's windows stay drawn instead of looking frozen.
//
// The store's long loops call in now and then (store/storework.h); once the
// work has gone on for longer than `delay`, each call shows this window and
// lets the windows paint, at most every few hundredths of a second. Only
// drawing and timers run then: the pupil's keys and clicks, and the sockets
// (a signal to end, a later copy of the program), wait until the work is
// done, so that nothing reaches the lesson while it is half read or written.
// What a timer would start in the lesson goes through RunAfterWork.
#pragma once

#include "store/storework.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QLabel;
class QProgressBar;

namespace qe {

class SpokenNotice;

class StoreWorkWindow : public QObject {
    Q_OBJECT
public:
    explicit StoreWorkWindow(std::chrono::milliseconds delay = std::chrono::milliseconds(400));
    ~StoreWorkWindow() override;

    // Runs `step` from the event loop, once no work of the store is under way.
    void RunAfterWork(std::function<void()> step);

    // The store is at work, called from the event loop that runs it.
    bool Working() const { return working_; }
    // The window, once it has been shown (for checks).
    QDialog* window() const { return window_.get(); }
    // What screen readers were told with it, once it has been shown (for checks).
    SpokenNotice* notice() const { return notice_.get(); }

private:
    void WorkGoesOn(StoreWork work);
    void WorkDone();
    void Show(StoreWork work);

    std::chrono::milliseconds delay_;
    StoreWorkListener previous_;
    QElapsedTimer workingFor_;
    QElapsedTimer sinceDrawn_;
    // Fires when control is back in the event loop: the work is done.
    QTimer backInLoop_;
    bool working_ = false;
    bool drawing_ = false;
    StoreWork shown_ = StoreWork::Reading;
    std::unique_ptr<QDialog> window_;
    std::unique_ptr<SpokenNotice> notice_;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    std::vector<std::function<void()>> afterWork_;
};

}  // namespace qe
