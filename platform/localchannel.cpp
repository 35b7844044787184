/*
 * Runs a one-line question and answer over nonblocking Unix stream sockets. The server binds and
 * listens, and a socket notifier runs Accept, which drains pending connections into self-deleting
 * Connection objects. Each connection reads until a newline, more bytes than the question, or end
 * of stream, and answers only an exact match. The client connects, sends and polls for the reply
 * against one deadline from a single timer.
 */
#include "platform/localchannel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qe {

namespace {

// The socket address of `path`; false when the path does not fit.
bool AddressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    // The path must be non-empty and leave room for a terminating zero, which the zeroed address
    // supplies after the copy; a path as long as sun_path is refused.
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

int NewSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits for `events` on `fd` until the deadline; false when it passed.
bool WaitFor(int fd, short events, const QElapsedTimer& clock, int timeoutMs)
{
    for (;;) {
        // The time left is recomputed on each pass, so a poll interrupted by a signal retries with
        // what remains, not the full timeout.
        const auto left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd polled{fd, events, 0};
        const int ready = ::poll(&polled, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace

// One connection: reads its line, answers, closes. Deletes itself when done;
// its notifier goes with the next turn of the event loop, as it is the one
// calling.
struct LocalChannelServer::Connection {
    Connection(LocalChannelServer& server, int socket)
        : owner(server), fd(socket), notifier(new QSocketNotifier(fd, QSocketNotifier::Read))
    {
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { Read(); });
    }

    void Read()
    {
        char buffer[64];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got > 0)
            line.append(buffer, got);
        // A line longer than the question cannot match, so reading stops there: for a 6-byte
        // question such as "front\n", 7 bytes end it even without a newline.
        const bool ended = got <= 0 || line.contains('\n') || line.size() > owner.question_.size();
        if (!ended)
            return;
        // The whole buffer must equal the question, so bytes sent after the newline in the same
        // read make it no match.
        if (line == owner.question_) {
            owner.asked_();
            // The answer is a few bytes on a fresh socket: it fits its buffer.
            (void)!::send(fd, owner.answer_.constData(), static_cast<std::size_t>(owner.answer_.size()),
                          MSG_NOSIGNAL);
        }
        // The notifier is the one calling this slot, so it is disabled and deleted later rather
        // than now; after delete this no member may be touched.
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(fd);
        delete this;
    }

    LocalChannelServer& owner;
    int fd;
    QSocketNotifier* notifier;
    QByteArray line;
};

LocalChannelServer::LocalChannelServer(QByteArray question, QByteArray answer, std::function<void()> asked)
    : question_(std::move(question)), answer_(std::move(answer)), asked_(std::move(asked))
{
}

LocalChannelServer::~LocalChannelServer()
{
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(QFile::encodeName(path_).constData());
    }
}

bool LocalChannelServer::Listen(const QString& path)
{
    sockaddr_un address{};
    if (fd_ >= 0 || !AddressOf(path, address))
        return false;
    const int fd = NewSocket();
    if (fd < 0)
        return false;
    const auto bound = [&] {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    if (!bound()) {
        // Left behind by a copy that died: the caller's lock says no one else uses it.
        ::unlink(address.sun_path);
        if (!bound()) {
            ::close(fd);
            return false;
        }
    }
    // If listen fails, the socket file just bound is removed again.
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(address.sun_path);
        return false;
    }
    fd_ = fd;
    path_ = path;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Accept(); });
    return true;
}

void LocalChannelServer::Accept()
{
    for (;;) {
        // Accepting until accept4 fails on the nonblocking socket takes every connection queued
        // behind one notification.
        const int socket = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0)
            return;
        new Connection(*this, socket);  // deletes itself once answered
    }
}

bool AskOverLocalChannel(const QString& path, const QByteArray& question, const QByteArray& answer,
                         int timeoutMs)
{
    sockaddr_un address{};
    if (!AddressOf(path, address))
        return false;
    const int fd = NewSocket();
    if (fd < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    bool answered = false;
    // A nonblocking connect may finish at once or report EINPROGRESS; then writability before the
    // deadline means it completed, and SO_ERROR below tells whether it succeeded.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        (errno == EINPROGRESS && WaitFor(fd, POLLOUT, clock, timeoutMs))) {
        int error = 0;
        socklen_t size = sizeof error;
        const bool connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        if (connected && ::send(fd, question.constData(), static_cast<std::size_t>(question.size()), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(question.size())) {
            QByteArray reply;
            // Reading stops at a newline, once the reply outgrows the answer, at end of stream or
            // error, or at the deadline; the reply must then equal the answer exactly.
            while (!reply.contains('\n') && reply.size() <= answer.size() && WaitFor(fd, POLLIN, clock, timeoutMs)) {
                char buffer[64];
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got > 0)
                    reply.append(buffer, got);
                else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                    break;
            }
            answered = reply == answer;
        }
    }
    ::close(fd);
    return answered;
}

}  // namespace qe
