/*
 * Runs the local socket server that git's askpass helper connects to, and turns each request into
 * a question for the user. A request arrives as "secret, length, prompt": read buffers bytes per
 * socket until parseRequest sees all of it. It then compares the secret with every open session
 * and drops the socket unanswered when none matches. Accepted questions queue in arrival order,
 * and serveNext hands them one at a time to serve, which awaits the responder under a timer and
 * then replies. A shared PromptWithdrawal lets a timeout, a vanished socket, a closed session or
 * the server's destruction withdraw the question being shown or waiting.
 */
#include "core/git/sign_in.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTimer>

namespace corvane {

namespace {

// A secret compared byte by byte in the same time whatever the first
// difference, so a guess learns nothing from how fast it is refused.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    // Every session secret comes from randomHex(32) and is 64 characters long, so refusing on
    // length alone reveals nothing about the content.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Each byte comes from the system generator and hex doubles the length: randomHex(8) gives 16
// characters.
QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// "<secret>\n<length>\n<prompt>": the prompt once all of it is there.
struct ParsedRequest {
    QByteArray secret;
    QString prompt;
};

enum class ParseState { Incomplete, Complete, Invalid };

// Example: "ab\n5\nhello" has first=2 and second=4, and 11-4-1=5 bytes follow, so it is Complete
// with secret "ab" and prompt "hello". Incomplete means wait for more bytes, and Invalid means
// give up on the socket.
ParseState parseRequest(const QByteArray &buffer, ParsedRequest *out)
{
    const qsizetype first = buffer.indexOf('\n');
    if (first < 0)
        return buffer.size() > 256 ? ParseState::Invalid : ParseState::Incomplete;
    const qsizetype second = buffer.indexOf('\n', first + 1);
    if (second < 0)
        return buffer.size() - first > 32 ? ParseState::Invalid : ParseState::Incomplete;
    bool numeric = false;
    const qint64 length = buffer.mid(first + 1, second - first - 1).toLongLong(&numeric);
    // A length that does not parse, is negative or exceeds kMaxRequestBytes is refused, which caps
    // how much read buffers for one request.
    if (!numeric || length < 0 || length > askpass::kMaxRequestBytes)
        return ParseState::Invalid;
    // Any bytes past the announced length are ignored.
    if (buffer.size() - second - 1 < length)
        return ParseState::Incomplete;
    out->secret = buffer.left(first);
    out->prompt = QString::fromUtf8(buffer.mid(second + 1, length));
    return ParseState::Complete;
}

} // namespace

PromptKind classifyPrompt(const QString &prompt)
{
    const QString text = prompt.trimmed();
    // ssh asks about a host key with its fingerprint and a yes/no question,
    // and asks again in other words when the answer was neither.
    if (text.contains(QLatin1String("(yes/no"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("type 'yes'"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("authenticity of host"), Qt::CaseInsensitive))
        return PromptKind::HostKey;
    if (text.contains(QLatin1String("passphrase"), Qt::CaseInsensitive))
        return PromptKind::Passphrase;
    if (text.startsWith(QLatin1String("username"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("user name"), Qt::CaseInsensitive))
        return PromptKind::UserName;
    if (text.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("token"), Qt::CaseInsensitive))
        return PromptKind::Password;
    return PromptKind::Other;
}

// An unrecognised prompt is masked like a password.
bool isSecretPrompt(PromptKind kind)
{
    return kind == PromptKind::Password || kind == PromptKind::Passphrase || kind == PromptKind::Other;
}

// Repeated calls do nothing. The callback is taken out before it runs, so a callback that
// withdraws again cannot run twice.
void PromptWithdrawal::withdraw()
{
    if (m_withdrawn)
        return;
    m_withdrawn = true;
    if (auto onWithdraw = std::exchange(m_onWithdraw, nullptr))
        onWithdraw();
}

// A callback registered after withdrawal runs at once and is not stored.
void PromptWithdrawal::setOnWithdraw(std::function<void()> onWithdraw)
{
    if (m_withdrawn) {
        if (onWithdraw)
            onWithdraw();
        return;
    }
    m_onWithdraw = std::move(onWithdraw);
}

PromptServer::PromptServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_helperProgram(QCoreApplication::applicationFilePath())
{
    // Only this user may connect; the secret keeps out his other programs.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The process id plus random hex keeps the names of concurrent instances apart.
    const QString name = QDir::tempPath()
        + QStringLiteral("/corvane-askpass-%1-%2").arg(QCoreApplication::applicationPid()).arg(randomHex(8));
    m_server->listen(name);
    connect(m_server, &QLocalServer::newConnection, this, &PromptServer::accept);
}

// Withdrawing tells whoever shows a question to take it down; the sockets get no reply.
PromptServer::~PromptServer()
{
    if (m_current)
        m_current->withdraw();
    for (Pending &pending : m_queue)
        pending.question.withdrawal->withdraw();
}

bool PromptServer::listening() const
{
    return m_server->isListening();
}

QString PromptServer::socketPath() const
{
    return m_server->fullServerName();
}

QString PromptServer::openSession()
{
    QString secret = randomHex(32);
    // false: no question of this session has been cancelled yet.
    m_sessions.insert(secret, false);
    return secret;
}

bool PromptServer::closeSession(const QString &secret)
{
    // The flag is read before removal; an unknown secret gives false.
    const bool cancelled = m_sessions.value(secret, false);
    m_sessions.remove(secret);
    // Whatever the session still asks has nobody left to answer it.
    if (m_current && m_currentSecret == secret)
        m_current->withdraw();
    // Questions of other sessions keep their order; those of this one are withdrawn and their
    // sockets aborted without an answer.
    std::deque<Pending> kept;
    for (Pending &pending : m_queue) {
        if (pending.secret == secret) {
            pending.question.withdrawal->withdraw();
            if (pending.socket)
                pending.socket->abort();
        } else {
            kept.push_back(std::move(pending));
        }
    }
    m_queue = std::move(kept);
    return cancelled;
}

QMap<QString, QString> PromptServer::environmentFor(const QString &secret) const
{
    return {
        {QStringLiteral("GIT_ASKPASS"), m_helperProgram},
        {QStringLiteral("SSH_ASKPASS"), m_helperProgram},
        // ssh asks through the program even with a terminal at hand.
        {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")},
        {QString::fromLatin1(askpass::kSocketVariable), socketPath()},
        {QString::fromLatin1(askpass::kSecretVariable), secret},
    };
}

void PromptServer::accept()
{
    // All waiting connections are taken, and each is read at once in case its bytes have already
    // arrived.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_incoming.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); });
        read(socket);
    }
}

void PromptServer::read(QLocalSocket *socket)
{
    auto it = m_incoming.find(socket);
    if (it == m_incoming.end())
        return;
    it->append(socket->readAll());
    ParsedRequest request;
    const ParseState state = parseRequest(*it, &request);
    if (state == ParseState::Incomplete)
        return;
    // Once a request is complete or invalid, its buffer goes. Later data on this socket is ignored
    // because read finds no entry.
    m_incoming.erase(it);
    QString secret;
    if (state == ParseState::Complete) {
        // The loop does not stop at a match, so every session is compared the same way.
        for (auto session = m_sessions.cbegin(); session != m_sessions.cend(); ++session) {
            if (sameSecret(session.key().toLatin1(), request.secret))
                secret = session.key();
        }
    }
    // An Invalid request also ends here, as its secret stays empty.
    if (secret.isEmpty()) {
        // Not one of ours: no answer, no hint.
        socket->abort();
        socket->deleteLater();
        return;
    }
    Pending pending;
    pending.socket = socket;
    pending.secret = secret;
    pending.question.kind = classifyPrompt(request.prompt);
    pending.question.prompt = request.prompt;
    pending.question.withdrawal = std::make_shared<PromptWithdrawal>();
    m_queue.push_back(std::move(pending));
    serveNext();
}

void PromptServer::forget(QLocalSocket *socket)
{
    m_incoming.remove(socket);
    // The asking git went away (stopped, killed): its question goes too.
    if (m_current && m_currentSocket == socket)
        m_current->withdraw();
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->socket == socket) {
            it->question.withdrawal->withdraw();
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
    // Deleting later lets the QPointer in a queued or current Pending turn null.
    socket->deleteLater();
}

void PromptServer::serveNext()
{
    // m_serving holds the rule of one question at a time; serve clears it when done.
    if (m_serving || m_queue.empty())
        return;
    Pending next = std::move(m_queue.front());
    m_queue.pop_front();
    m_serving = true;
    serve(std::move(next));
}

QCoro::Task<void> PromptServer::serve(Pending pending)
{
    // The server may be destroyed while the responder is awaited; self turns null and the rest is
    // skipped.
    QPointer<PromptServer> self(this);
    m_current = pending.question.withdrawal;
    m_currentSocket = pending.socket;
    m_currentSecret = pending.secret;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // A timeout reaches the responder only through the shared withdrawal.
    connect(timer, &QTimer::timeout, this, [withdrawal = pending.question.withdrawal] { withdrawal->withdraw(); });
    timer->start(m_answerTimeLimit);

    std::optional<QString> answer;
    // Without a responder, or with the socket gone, answer stays empty and the helper is refused.
    if (m_responder && pending.socket) {
        const Responder responder = m_responder;
        // The copy keeps the function alive if setResponder replaces it during the await.
        answer = co_await responder(pending.question);
    }
    if (!self)
        co_return;
    delete timer;
    m_current.reset();
    m_currentSocket.clear();
    m_currentSecret.clear();
    const bool withdrawn = pending.question.withdrawal->withdrawn();
    // No answer and no withdrawal means the user cancelled; closeSession reports this flag.
    if (!answer && !withdrawn && m_sessions.contains(pending.secret))
        m_sessions[pending.secret] = true;
    if (pending.socket) {
        // A withdrawn question gets no answer even if one came late.
        if (withdrawn)
            answer.reset();
        reply(pending.socket, std::move(answer));
    }
    m_serving = false;
    // Starts the next queued question, if any.
    serveNext();
}

void PromptServer::reply(QLocalSocket *socket, std::optional<QString> answer)
{
    // Example: answer "pw\n" sends 'A','p','w', while no answer sends the single byte 'N'.
    QByteArray bytes(1, answer ? askpass::kAnswered : askpass::kRefused);
    if (answer) {
        // An answer is one line for git and ssh.
        QString line = *answer;
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        bytes += line.toUtf8();
    }
    socket->write(bytes);
    // The helper reads until the end; closing flushes what was written.
    socket->disconnectFromServer();
}

} // namespace corvane
