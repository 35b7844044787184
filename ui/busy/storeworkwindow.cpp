#include "ui/busy/storeworkwindow.h"

#include "platform/programtexts.h"
#include "ui/look/spokennotice.h"
#include "ui/look/windowlook.h"
#include "ui/windowtexts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <utility>

namespace qe {

namespace {

// How often the windows are drawn while the store works: smooth enough for
// the busy bar, rare enough to cost the work next to nothing.
constexpr qint64 DrawEveryMs = 40;

}  // namespace

StoreWorkWindow::StoreWorkWindow(std::chrono::milliseconds delay) : delay_(delay)
{
    // A zero timer fires only from an event loop; the drawing below runs
    // one, so a firing there is passed over (see WorkDone).
    backInLoop_.setSingleShot(true);
    backInLoop_.setInterval(0);
    connect(&backInLoop_, &QTimer::timeout, this, &StoreWorkWindow::WorkDone);
    previous_ = ListenToStoreWork([this](StoreWork work) { WorkGoesOn(work); });
}

StoreWorkWindow::~StoreWorkWindow()
{
    ListenToStoreWork(std::move(previous_));
}

void StoreWorkWindow::RunAfterWork(std::function<void()> step)
{
    QTimer::singleShot(0, this, [this, step = std::move(step)] {
        if (working_)
            afterWork_.push_back(step);
        else
            step();
    });
}

void StoreWorkWindow::WorkGoesOn(StoreWork work)
{
    if (drawing_)
        return;
    if (!working_) {
        working_ = true;
        workingFor_.start();
        sinceDrawn_.invalidate();
        backInLoop_.start();
    }
    if (workingFor_.elapsed() < delay_.count())
        return;
    if (!window_ || !window_->isVisible() || work != shown_)
        Show(work);
    if (sinceDrawn_.isValid() && sinceDrawn_.elapsed() < DrawEveryMs)
        return;
    drawing_ = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    drawing_ = false;
    sinceDrawn_.start();
}

void StoreWorkWindow::WorkDone()
{
    if (drawing_) {
        // Fired in the drawing of WorkGoesOn: the work is still under way.
        backInLoop_.start();
        return;
    }
    working_ = false;
    if (window_)
        window_->hide();
    for (auto& step : std::exchange(afterWork_, {}))
        step();
}

void StoreWorkWindow::Show(StoreWork work)
{
    if (!window_) {
        // It takes no focus: what the pupil types meanwhile waits for the
        // work and then goes where it was typed, into the answer field.
        window_ = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        // The save at the close shows it too: the program still ends with its main window.
        window_->setAttribute(Qt::WA_QuitOnClose, false);
        window_->setWindowTitle(ProgramName);
        window_->setFont(WindowFont());
        auto* layout = new QVBoxLayout(window_.get());
        label_ = new QLabel(window_.get());
        bar_ = new QProgressBar(window_.get());
        bar_->setRange(0, 0);  // busy: how long the work takes is not known
        bar_->setTextVisible(false);
        layout->addWidget(label_);
        layout->addWidget(bar_);
        window_->setMinimumWidth(280);
    }
    shown_ = work;
    const QString text = (work == StoreWork::Reading ? StoreWorkReading : StoreWorkWriting).toString();
    label_->setText(text);
    bar_->setAccessibleName(text);
    if (!window_->isVisible()) {
        window_->adjustSize();
        CentreOnScreen(*window_);
        window_->show();
    }
    // The window takes no focus, so a screen reader would not read it out.
    if (!notice_)
        notice_ = std::make_unique<SpokenNotice>(QStringLiteral("storeWorkNotification"));
    notice_->Tell(text);
}

}  // namespace qe
