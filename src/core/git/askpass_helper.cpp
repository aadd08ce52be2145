#include "core/git/askpass_helper.h"

#include "core/git/sign_in.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QString>

#include <cstdio>

namespace corvane::askpass {

namespace {

// Long enough for any answer the server waits for: it withdraws the
// question (closing the socket) well before this.
constexpr int kAnswerWaitMs = 15 * 60 * 1000;
constexpr int kConnectWaitMs = 10000;

int ask(const QByteArray &socketPath, const QByteArray &secret, const QByteArray &prompt)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(socketPath));
    if (!socket.waitForConnected(kConnectWaitMs))
        return 1;
    const QByteArray question = prompt.left(kMaxRequestBytes);
    socket.write(secret + '\n' + QByteArray::number(question.size()) + '\n' + question);
    // This short-lived process has no window and nothing else to do: it
    // simply waits for the answer.
    QDeadlineTimer deadline(kAnswerWaitMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return 1;
    }
    QByteArray reply;
    while (socket.state() == QLocalSocket::ConnectedState) {
        if (deadline.hasExpired())
            return 1;
        if (!socket.waitForReadyRead(int(deadline.remainingTime())) && socket.state() == QLocalSocket::ConnectedState)
            return 1;
        reply += socket.readAll();
        if (reply.size() > kMaxRequestBytes)
            return 1;
    }
    reply += socket.readAll();
    if (reply.isEmpty() || reply.front() != kAnswered)
        return 1;
    const QByteArray answer = reply.mid(1) + '\n';
    if (std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout) != size_t(answer.size()))
        return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

std::optional<int> runHelperIfAsked(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet(kSocketVariable))
        return std::nullopt;
    const QByteArray socketPath = qgetenv(kSocketVariable);
    const QByteArray secret = qgetenv(kSecretVariable);
    if (socketPath.isEmpty() || secret.isEmpty() || argc < 2)
        return 1;
    // The socket's notifiers want an application object; a core one shows
    // nothing and loads no platform plug-in.
    QCoreApplication application(argc, argv);
    return ask(socketPath, secret, QByteArray(argv[1]));
}

} // namespace corvane::askpass
