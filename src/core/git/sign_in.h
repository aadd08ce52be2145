#pragma once

// Questions git and ssh ask while they talk to a remote (user name,
// password or token, key passphrase, an unknown host key), answered by the
// user in Corvane instead of a terminal.
//
// Git and ssh run an askpass program for each question. While a remote
// command runs, that program is Corvane's own executable in its helper mode
// (core/git/askpass_helper.h): it hands the question over a local socket to
// the PromptServer of the running Corvane and prints the answer. Corvane
// keeps no answer: whatever git's credential helper stores is git's doing.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace corvane {

namespace askpass {
// The helper finds the server and proves it was started for this run by
// these two variables, which only the git processes of remote commands get.
inline constexpr char kSocketVariable[] = "CORVANE_ASKPASS_SOCKET";
inline constexpr char kSecretVariable[] = "CORVANE_ASKPASS_SECRET";
// The first byte of the server's reply: an answer follows, or none comes.
inline constexpr char kAnswered = 'A';
inline constexpr char kRefused = 'N';
// Longest question the server reads; anything longer is not git's.
inline constexpr qint64 kMaxRequestBytes = 65536;
} // namespace askpass

enum class PromptKind {
    UserName, // git: "Username for 'https://host': "
    Password, // git's "Password for …" and ssh's "user@host's password: "
    Passphrase, // ssh: "Enter passphrase for key '…': "
    HostKey, // ssh: an unknown host key, yes or no
    Other, // anything else, answered like a secret
};

// What kind of question `prompt` is, from the text git or ssh prints.
PromptKind classifyPrompt(const QString &prompt);

// Whether the answer must be hidden while typed.
bool isSecretPrompt(PromptKind kind);

// Withdraws a question still on screen: the answer time ran out or the git
// process that asked went away. Shared by the server and whoever shows the
// question.
class PromptWithdrawal {
public:
    void withdraw();
    bool withdrawn() const { return m_withdrawn; }
    // Called once when the question is withdrawn (at once if it already is).
    void setOnWithdraw(std::function<void()> onWithdraw);

private:
    bool m_withdrawn = false;
    std::function<void()> m_onWithdraw;
};

struct SignInQuestion {
    PromptKind kind = PromptKind::Other;
    QString prompt; // as git or ssh wrote it (the host key's fingerprint included)
    std::shared_ptr<PromptWithdrawal> withdrawal;
};

// The local socket git's askpass helper talks to. One question is shown at
// a time, in the order they arrive, whichever git process asks.
class PromptServer final : public QObject {
    Q_OBJECT

public:
    // The answer the user gave, or nothing when he cancelled.
    using Responder = std::function<QCoro::Task<std::optional<QString>>(SignInQuestion)>;

    explicit PromptServer(QObject *parent = nullptr);
    ~PromptServer() override;

    bool listening() const;
    // The socket's full path.
    QString socketPath() const;

    // The program git runs as its askpass: this executable by default.
    void setHelperProgram(QString program) { m_helperProgram = std::move(program); }
    // A question not answered within this time is withdrawn; it is kept
    // below the time a silent git is allowed, so git is still there.
    void setAnswerTimeLimit(std::chrono::milliseconds limit) { m_answerTimeLimit = limit; }
    // Who answers; without one every question is refused at once.
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    // One remote command: its secret, good until closeSession.
    QString openSession();
    // Ends the session; true when the user cancelled one of its questions.
    bool closeSession(const QString &secret);
    // What the git process of the session gets in its environment.
    QMap<QString, QString> environmentFor(const QString &secret) const;

private:
    struct Pending {
        QPointer<QLocalSocket> socket;
        QString secret;
        SignInQuestion question;
    };

    void accept();
    void read(QLocalSocket *socket);
    void serveNext();
    QCoro::Task<void> serve(Pending pending);
    void reply(QLocalSocket *socket, std::optional<QString> answer);
    void forget(QLocalSocket *socket);

    QLocalServer *m_server;
    QString m_helperProgram;
    std::chrono::milliseconds m_answerTimeLimit {std::chrono::seconds(100)};
    Responder m_responder;
    // Open sessions: their secret and whether a question was cancelled.
    QMap<QString, bool> m_sessions;
    QMap<QLocalSocket *, QByteArray> m_incoming;
    std::deque<Pending> m_queue;
    bool m_serving = false;
    std::shared_ptr<PromptWithdrawal> m_current;
    QPointer<QLocalSocket> m_currentSocket;
    QString m_currentSecret;
};

} // namespace corvane
