/*
 * Serves canned HTTP answers on the loopback interface for tests and keeps every request it
 * parsed. accept takes each pending connection. serve collects bytes per socket in a dynamic
 * property until the blank line that ends the head, then parses the head, records it in
 * m_requests, asks m_handler and passes the result to respond. Each socket is answered once, and
 * respond can also hold back the whole answer or cut the body short. A single-shot timer and the
 * destructor both close the listener and abort every socket still alive.
 */
#include "support/test_http_server.h"

#include <QHostAddress>

namespace corvane::test {

namespace {

// Limits: the request head may grow to 64 KiB, at most 256 sockets are tracked, and the server
// shuts itself down after 60 seconds.
constexpr qsizetype kMaxRequestHead = 64 * 1024;
constexpr int kMaxConnections = 256;
constexpr int kLifetimeMs = 60 * 1000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 403:
        return "Forbidden";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    // Codes not listed, such as 404, get the generic word Status.
    default:
        return "Status";
    }
}

} // namespace

QByteArray HttpRequest::path() const
{
    const qsizetype mark = target.indexOf('?');
    // "/search?q=x" gives "/search"; a target without '?' comes back whole.
    return mark < 0 ? target : target.left(mark);
}

QString HttpRequest::query(const QString &key) const
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return {};
    const QUrlQuery parameters(QString::fromLatin1(target.mid(mark + 1)));
    // A target without '?' and a missing key both give an empty string, so the two cannot be told
    // apart.
    return parameters.queryItemValue(key, QUrl::FullyDecoded);
}

QList<QByteArray> HttpRequest::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    // Every match is kept in the order sent, so a repeated header yields several values.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values;
}

HttpResponse HttpResponse::json(const QByteArray &body, int status)
{
    HttpResponse response;
    response.status = status;
    // Only Content-Type is set here; respond adds Content-Length.
    response.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    response.body = body;
    return response;
}

TestHttpServer::TestHttpServer()
{
    // Until a handler is set, every request gets 404 with an empty JSON object.
    m_handler = [](const HttpRequest &) { return HttpResponse::json("{}", 404); };
    m_server.setMaxPendingConnections(kMaxConnections);
    // Port 0 lets the system pick a free port, which url() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, [this] {
        m_server.close();
        // Entries for sockets already deleted are null QPointers and are skipped.
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
            if (socket)
                socket->abort();
    });
    m_lifetime.start(kLifetimeMs);
}

TestHttpServer::~TestHttpServer()
{
    m_server.close();
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
        if (socket)
            socket->abort();
}

QUrl TestHttpServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void TestHttpServer::answerAll(HttpResponse response)
{
    m_handler = [response](const HttpRequest &) { return response; };
}

QList<HttpRequest> TestHttpServer::requestsWith(const QString &key, const QString &value) const
{
    QList<HttpRequest> found;
    for (const HttpRequest &request : m_requests)
        if (request.query(key) == value)
            found.append(request);
    return found;
}

void TestHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parenting the socket to the server means any socket still left is deleted along with it.
        socket->setParent(this);
        // Once 256 sockets have been tracked, further connections are aborted at once.
        if (m_sockets.size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_sockets.append(socket);
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        // A socket deletes itself once the peer disconnects or respond's disconnectFromHost
        // completes.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    // Data is read before the answered check, so bytes arriving after the answer are drained and
    // dropped.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (socket->property("answered").toBool())
        return;
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // If no blank line has arrived and the data passes 64 KiB, for example at 70000 bytes, the
        // connection is aborted; shorter data is kept until more arrives.
        if (buffer.size() > kMaxRequestHead)
            socket->abort();
        else
            socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    HttpRequest request;
    // trimmed removes the '\r' left by splitting on '\n'; missing parts of the request line become
    // empty.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    m_requests.append(request);
    respond(socket, m_handler(request));
}

void TestHttpServer::respond(QTcpSocket *socket, const HttpResponse &response)
{
    // Nothing is written, and the socket stays open until the lifetime timer or the destructor
    // aborts it.
    if (response.stall == HttpResponse::Stall::BeforeHead)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.stall == HttpResponse::Stall::InBody) {
        // Promise more than is ever sent.
        head += "Content-Length: " + QByteArray::number(response.body.size() + 1024) + "\r\n\r\n";
        // A 10-byte body advertises 1034 bytes and the connection stays open, so the client keeps
        // waiting for the rest.
        socket->write(head + response.body);
        return;
    }
    // Connection: close and disconnectFromHost end the exchange after one answer.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + response.body);
    socket->disconnectFromHost();
}

quint16 closedPort()
{
    // Binding port 0 gets a port the system considered free, and closing the probe leaves nothing
    // listening there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace corvane::test
