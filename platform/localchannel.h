// A one-line question and answer between two copies of the program on one
// computer, over a Unix socket in the user's runtime folder: a later copy
// asks the copy that holds the lesson folder to come to the front. Plain
// sockets and a QSocketNotifier, so that the start loads no network library
// (Qt Network brings Kerberos, GSSAPI and a proxy library along).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace qe {

class LocalChannelServer {
public:
    // Answers each connection that sends the line `question` (ending in
    // "\n") with the line `answer` after calling `asked`; any other line gets
    // no answer.
    LocalChannelServer(QByteArray question, QByteArray answer, std::function<void()> asked);
    ~LocalChannelServer();
    LocalChannelServer(const LocalChannelServer&) = delete;
    LocalChannelServer& operator=(const LocalChannelServer&) = delete;

    // Listens at `path`; a socket left there by a copy that died is replaced
    // (the caller holds the lock that says no one else uses it).
    bool Listen(const QString& path);

private:
    struct Connection;
    void Accept();

    QByteArray question_;
    QByteArray answer_;
    std::function<void()> asked_;
    int fd_ = -1;
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Connects to `path`, sends the line `question` and waits for the line
// `answer`, all within `timeoutMs`. False when no one listens or answers so.
bool AskOverLocalChannel(const QString& path, const QByteArray& question, const QByteArray& answer,
                         int timeoutMs);

}  // namespace qe
