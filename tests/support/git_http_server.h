#pragma once

// git's own `git http-backend` behind HTTP basic authentication on
// 127.0.0.1 (tests/support/git_http_server.py, Python's standard library),
// serving the bare repositories under `root`. It stops when the object goes.

#include <QProcess>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::test {

class GitHttpServer {
public:
    GitHttpServer(const QString &root, const QString &user, const QString &password)
    {
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments(
            {QStringLiteral(CORVANE_SOURCE_DIR "/tests/support/git_http_server.py"), root, user, password});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        const bool started = QTest::qWaitFor([this] { return m_process.canReadLine(); }, 30000);
        EXPECT_TRUE(started) << "the git HTTP server did not report its port";
        if (started)
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~GitHttpServer()
    {
        // Its standard input closing is its signal to stop.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    GitHttpServer(const GitHttpServer &) = delete;
    GitHttpServer &operator=(const GitHttpServer &) = delete;

    int port() const { return m_port; }
    QString url(const QString &repository) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(repository);
    }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace corvane::test
