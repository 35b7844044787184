/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call of `end` on the Qt event loop. The signal handler
 * only writes one byte into a socket pair. A socket notifier owned by `context` reads that byte in
 * the event loop, closes the modal windows and then calls `end`.
 */
#include "platform/termination.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qe {

namespace {

// Both ends of the socket pair: the handler writes to [0] and the notifier reads [1]. Both are -1
// until EndOnTermination makes the pair.
int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    // Only write() runs here, since a handler may interrupt the program anywhere; the byte's value
    // is never read.
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

void EndOnTermination(QObject* context, std::function<void()> end)
{
    // On failure no handler is installed, so the signals keep whatever action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [end] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
        // A modal window (print options, a message) first, so that its own
        // event loop ends and `end` can end the program.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            // A window that refuses to close stays the active modal widget; leaving here keeps the
            // loop from spinning.
            if (modal == QApplication::activeModalWidget())
                break;
        }
        end();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts instead of letting them fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace qe
