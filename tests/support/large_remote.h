#pragma once

// A bare repository large enough for git to report a transfer in many
// steps: thousands of commits whose files hold random text, so the pack
// neither compresses nor arrives in one piece. Built with fast-import.
//
// `stalledEnvironment` makes the serving side stop partway: git's
// pack-objects runs behind a hook that passes on the first bytes of the
// pack and then waits on a pipe nobody writes to, until the process group
// is killed. A clone or fetch under it is reliably still running, with part
// of the pack received, when the test cancels it.

#include "support/temp_repo.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvane::test {

class LargeRemote {
public:
    explicit LargeRemote(int commits, int files = 50)
    {
        EXPECT_EQ(runGit(m_bare.path(), {"init", "-q", "--bare", "-b", "main"}).exitCode, 0);
        QRandomGenerator random(20261217);
        QByteArray stream;
        for (int i = 1; i <= commits; ++i) {
            const QByteArray message = "commit " + QByteArray::number(i) + '\n';
            QByteArray noise(300, Qt::Uninitialized);
            for (char &c : noise)
                c = char(random.bounded(256));
            const QByteArray content = noise.toBase64() + '\n';
            stream += "commit refs/heads/main\ncommitter Test Author <author@example.com> "
                + QByteArray::number(1700000000 + i) + " +0000\ndata " + QByteArray::number(message.size()) + '\n'
                + message;
            stream += "M 644 inline f" + QByteArray::number(i % files) + ".txt\ndata "
                + QByteArray::number(content.size()) + '\n' + content + '\n';
        }
        const GitRun imported = runGit(m_bare.path(), {"fast-import", "--quiet"}, stream);
        EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }

    QString path() const { return m_bare.path(); }
    QString url() const { return QStringLiteral("file://") + m_bare.path(); }

    // The pinned environment, with the serving side stalled after `bytes`
    // of the pack.
    QMap<QString, QString> stalledEnvironment(qint64 bytes)
    {
        const QString gate = m_scratch.filePath(QStringLiteral("gate"));
        if (!QFile::exists(gate)) {
            EXPECT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
        }
        const QString hook = m_scratch.filePath(QStringLiteral("stall.sh"));
        writeFile(hook,
            "#!/bin/sh\n\"$@\" | { head -c " + QByteArray::number(bytes) + "; read _ < '" + QFile::encodeName(gate)
                + "'; cat; }\n");
        QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QMap<QString, QString> environment = pinnedEnvironment();
        // The hook is read only from the user's own settings, never from a
        // repository's; those settings still apply beneath it.
        const QString config = m_scratch.filePath(QStringLiteral("gitconfig"));
        writeFile(config,
            "[include]\n\tpath = " + QFile::encodeName(environment.value(QStringLiteral("HOME"))) + "/.gitconfig\n"
                + "[uploadpack]\n\tpackObjectsHook = " + QFile::encodeName(hook) + "\n");
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), config);
        return environment;
    }

private:
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir m_bare;
    QTemporaryDir m_scratch;
};

} // namespace corvane::test
