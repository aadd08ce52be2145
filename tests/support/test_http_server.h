#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the search tests: it records
// every request and answers each with what a handler returns. It closes
// every connection after one answer and stops by itself after a minute, so
// a test that goes wrong never leaves it serving.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <utility>

namespace corvane::test {

struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent
    QList<std::pair<QByteArray, QByteArray>> headers;

    QByteArray path() const;
    // The decoded value of a query parameter.
    QString query(const QString &key) const;
    QList<QByteArray> headerValues(const QByteArray &name) const; // case-insensitive
};

struct HttpResponse {
    enum class Stall {
        None,
        BeforeHead, // read the request, never answer
        InBody, // send the head and part of the body, then nothing
    };
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Stall stall = Stall::None;

    static HttpResponse json(const QByteArray &body, int status = 200);
};

class TestHttpServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    TestHttpServer();
    ~TestHttpServer() override;

    QUrl url() const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Answers every request alike.
    void answerAll(HttpResponse response);
    const QList<HttpRequest> &requests() const { return m_requests; }
    // Requests whose query parameter `key` equals `value`.
    QList<HttpRequest> requestsWith(const QString &key, const QString &value) const;

private:
    void accept();
    void serve(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const HttpResponse &response);

    QTcpServer m_server;
    QTimer m_lifetime;
    Handler m_handler;
    QList<HttpRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// A port on 127.0.0.1 where nothing listens (taken, then released).
quint16 closedPort();

} // namespace corvane::test
