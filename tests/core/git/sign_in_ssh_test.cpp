// Sign-in over SSH: Debian's sshd started here on a free port with a fresh
// host key, a passphrase-protected user key, the real ssh and git, and the
// test program itself as ssh's askpass program.

#include "core/git/git_service.h"
#include "core/git/sign_in.h"

#include "support/await.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace corvane::test {
namespace {

const QString kSshd = QStringLiteral("/usr/sbin/sshd");
const QString kPassphrase = QStringLiteral("key-pass-6120");

bool runTool(const QString &program, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QCoro::Task<std::optional<QString>> answer(QList<SignInQuestion> *asked, SignInQuestion question)
{
    asked->append(question);
    if (question.kind == PromptKind::HostKey)
        co_return QStringLiteral("yes");
    if (question.kind == PromptKind::Passphrase)
        co_return kPassphrase;
    co_return std::nullopt;
}

class SshSignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(kSshd).isExecutable())
            GTEST_SKIP() << "sshd is not installed (openssh-server)";
        // sshd started by root wants its privilege separation folder, which
        // the service would create at boot.
        if (::geteuid() == 0 && !QFileInfo::exists(QStringLiteral("/run/sshd")))
            QDir().mkpath(QStringLiteral("/run/sshd"));
        if (::geteuid() == 0 && !QFileInfo::exists(QStringLiteral("/run/sshd")))
            GTEST_SKIP() << "no /run/sshd for sshd";
        ASSERT_TRUE(dir.isValid() && work.isValid());
        const auto at = [this](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
        ASSERT_TRUE(runTool(
            QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-C", "host", "-f", at("host_key")}));
        ASSERT_TRUE(runTool(QStringLiteral("ssh-keygen"),
            {"-q", "-t", "ed25519", "-N", kPassphrase, "-C", "user", "-f", at("user_key")}));
        ASSERT_TRUE(QFile::copy(at("user_key.pub"), at("authorized_keys")));
        QByteArray fingerprintLine;
        ASSERT_TRUE(runTool(QStringLiteral("ssh-keygen"), {"-l", "-f", at("host_key.pub")}, &fingerprintLine));
        hostFingerprint = QString::fromLatin1(fingerprintLine.split(' ').value(1));

        runGit(dir.path(), {"init", "-q", "--bare", "-b", "main", "project.git"});
        TempRepo seed;
        seed.write("readme.txt", "hello\n").commit("first");
        seed.git({"push", "-q", at("project.git"), "main"});

        // A free port: taken from the system, let go just before sshd binds it.
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        QFile config(at("sshd_config"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nAuthorizedKeysFile %3\n"
                                    "PidFile %4\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                                    "KbdInteractiveAuthentication no\nPubkeyAuthentication yes\nLogLevel ERROR\n")
                         .arg(port)
                         .arg(at("host_key"), at("authorized_keys"), at("sshd.pid"))
                         .toUtf8());
        config.close();
        sshd.setProcessChannelMode(QProcess::ForwardedChannels);
        sshd.start(kSshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), at("sshd_config")});
        ASSERT_TRUE(sshd.waitForStarted(10000));
        const bool listening = QTest::qWaitFor(
            [this] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return socket.waitForConnected(200);
            },
            30000);
        ASSERT_TRUE(listening) << "sshd did not start listening";

        url = QStringLiteral("ssh://%1@127.0.0.1:%2%3")
                  .arg(QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? QByteArray("root") : qgetenv("USER")))
                  .arg(port)
                  .arg(at("project.git"));
        prompts = std::make_shared<PromptServer>();
        prompts->setResponder([this](SignInQuestion question) { return answer(&asked, std::move(question)); });
        git = makeService();
        QMap<QString, QString> environment = pinnedEnvironment();
        // The user's own ssh setup and agent stay out; the known hosts are
        // this test's.
        environment.insert(QStringLiteral("GIT_SSH_COMMAND"),
            QStringLiteral("ssh -F /dev/null -o IdentitiesOnly=yes -o IdentityAgent=none -o BatchMode=no "
                           "-o StrictHostKeyChecking=ask -o UserKnownHostsFile=%1 -i %2")
                .arg(at("known_hosts"), at("user_key")));
        git->setEnvironment(environment);
        git->runner().signIn = prompts;
    }

    void TearDown() override
    {
        if (sshd.state() != QProcess::NotRunning) {
            sshd.terminate();
            if (!sshd.waitForFinished(10000))
                sshd.kill();
        }
    }

    QList<PromptKind> kinds() const
    {
        QList<PromptKind> out;
        for (const SignInQuestion &question : asked)
            out.append(question.kind);
        return out;
    }

    QTemporaryDir dir;
    QTemporaryDir work;
    QProcess sshd;
    quint16 port = 0;
    QString hostFingerprint;
    QString url;
    std::shared_ptr<PromptServer> prompts;
    std::unique_ptr<GitService> git;
    QList<SignInQuestion> asked;
};

TEST_F(SshSignInTest, TheFirstConnectionAsksToTrustTheHostThenForThePassphrase)
{
    const GitResult cloned = await(git->clone(url, work.path()));
    ASSERT_TRUE(cloned.ok()) << cloned.message().toStdString();
    ASSERT_EQ(kinds(), (QList<PromptKind> {PromptKind::HostKey, PromptKind::Passphrase}));
    // The question shows the fingerprint as ssh gives it.
    EXPECT_TRUE(asked.first().prompt.contains(hostFingerprint)) << asked.first().prompt.toStdString();
    EXPECT_FALSE(cloned.message().contains(kPassphrase));

    // ssh now knows the host: only the passphrase is asked.
    asked.clear();
    const QString clone = work.filePath(QStringLiteral("project"));
    const GitResult fetched = await(git->fetch(clone));
    ASSERT_TRUE(fetched.ok()) << fetched.message().toStdString();
    EXPECT_EQ(kinds(), QList<PromptKind> {PromptKind::Passphrase});

    // A changed host key is refused by ssh with its own warning; nobody is
    // asked to accept it.
    QTemporaryDir other;
    ASSERT_TRUE(runTool(
        QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", other.filePath(QStringLiteral("k"))}));
    QFile otherKey(other.filePath(QStringLiteral("k.pub")));
    ASSERT_TRUE(otherKey.open(QIODevice::ReadOnly));
    QFile known(dir.filePath(QStringLiteral("known_hosts")));
    ASSERT_TRUE(known.open(QIODevice::WriteOnly));
    known.write(QStringLiteral("[127.0.0.1]:%1 ").arg(port).toUtf8() + otherKey.readAll());
    known.close();
    asked.clear();
    const GitResult refused = await(git->fetch(clone));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message().contains(QStringLiteral("HOST IDENTIFICATION HAS CHANGED")))
        << refused.message().toStdString();
    EXPECT_FALSE(kinds().contains(PromptKind::HostKey));
}

} // namespace
} // namespace corvane::test
