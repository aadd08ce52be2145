/*
 * Builds and drives throwaway git repositories for tests by running the real git binary
 * synchronously in a pinned environment. Every git call, whether from TempRepo, cloneOf or the
 * free runGit helpers, goes through runGitIn, which lays the pinned variables over the system
 * environment. The pinned HOME is one temporary directory per test program, and its .gitconfig is
 * written the first time that directory is asked for. TempRepo methods return the repository
 * itself so steps chain. A failed git or file step is recorded as a non-fatal test failure, and
 * the method carries on.
 */
#include "support/temp_repo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

// One private HOME for the whole test program, with a fixed identity.
const QString &testHome()
{
    // These are function-local statics: the directory lives until the program exits, and the
    // lambda that writes the config runs only on the first call.
    static QTemporaryDir home;
    static const bool configured = [] {
        QFile config(home.filePath(QStringLiteral(".gitconfig")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // Sets the identity, the default branch main and an always-allowed file protocol, so
        // helpers and tested services see the same settings whatever the user's own config holds.
        config.write("[user]\n\tname = Test Author\n\temail = author@example.com\n"
                     "[init]\n\tdefaultBranch = main\n"
                     "[advice]\n\tdetachedHead = false\n"
                     "[protocol \"file\"]\n\tallow = always\n"
                     "[core]\n\tautocrlf = false\n");
        return true;
    }();
    Q_UNUSED(configured);
    static const QString path = home.path();
    return path;
}

} // namespace

QMap<QString, QString> pinnedEnvironment()
{
    const QString home = testHome();
    // A fixed identity and fixed commit dates make identical commits hash alike across runs. The C
    // locale keeps git's messages in English for comparison, and the pager and editor settings
    // keep git from waiting on a terminal.
    return {
        {QStringLiteral("HOME"), home},
        {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config")},
        {QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1")},
        {QStringLiteral("GIT_AUTHOR_DATE"), QStringLiteral("2026-01-02T03:04:05+00:00")},
        {QStringLiteral("GIT_COMMITTER_DATE"), QStringLiteral("2026-01-02T03:04:05+00:00")},
        {QStringLiteral("LC_ALL"), QStringLiteral("C")},
        {QStringLiteral("LANGUAGE"), QStringLiteral("C")},
        {QStringLiteral("GIT_PAGER"), QStringLiteral("cat")},
        {QStringLiteral("GIT_EDITOR"), QStringLiteral("true")},
    };
}

std::unique_ptr<GitService> makeService()
{
    // The service gets the same environment, so it reads the same config as the helpers that built
    // the repository.
    auto service = std::make_unique<GitService>();
    service->setEnvironment(pinnedEnvironment());
    return service;
}

namespace {

GitRun runGitIn(
    const QMap<QString, QString> &environment, const QString &dir, const QStringList &args, const QByteArray &input)
{
    QProcess process;
    // Starts from the system environment so PATH and the other variables stay, then overwrites the
    // pinned keys.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("git"), args);
    // If git cannot start, 127 is returned with Qt's error text as err.
    if (!process.waitForStarted(30000))
        return {127, {}, process.errorString()};
    if (!input.isEmpty())
        process.write(input);
    // Closing the write channel even when there is no input gives git end of input, so a command
    // that reads stdin does not wait.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A crash or kill yields 128, because the exit code is not meaningful then.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

GitRun runGit(const QString &dir, const QStringList &args, const QByteArray &input)
{
    return runGitIn(pinnedEnvironment(), dir, args, input);
}

GitRun runGitWith(const QMap<QString, QString> &overrides, const QString &dir, const QStringList &args)
{
    QMap<QString, QString> environment = pinnedEnvironment();
    // insert replaces pinned keys of the same name: overrides {HOME: /x} keep every pinned value
    // except HOME.
    environment.insert(overrides);
    return runGitIn(environment, dir, args, {});
}

TempRepo::TempRepo(Kind kind)
{
    // EXPECT rather than ASSERT records a failure and lets construction continue. Kind::Empty
    // leaves the folder without git, which is what cloneOf needs.
    EXPECT_TRUE(m_dir.isValid());
    if (kind == Kind::Normal)
        git({QStringLiteral("init"), QStringLiteral("-q")});
    else if (kind == Kind::Bare)
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")});
}

TempRepo &TempRepo::write(const QString &relative, const QByteArray &content)
{
    const QString target = file(relative);
    // Parent folders are created first, so writing "d/e/a.txt" in a fresh repository works;
    // Truncate replaces any older content.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
    f.write(content);
    return *this;
}

TempRepo &TempRepo::remove(const QString &relative)
{
    const QString target = file(relative);
    if (QFileInfo(target).isDir())
        QDir(target).removeRecursively();
    else
        QFile::remove(target);
    return *this;
}

TempRepo &TempRepo::add(const QString &relative)
{
    // The "--" makes git take a name beginning with a dash as a path.
    git({QStringLiteral("add"), QStringLiteral("--"), relative});
    return *this;
}

TempRepo &TempRepo::addAll()
{
    git({QStringLiteral("add"), QStringLiteral("-A")});
    return *this;
}

TempRepo &TempRepo::commit(const QString &message)
{
    // add -A stages deletions too, so a file dropped with remove() is gone from the commit.
    addAll();
    return commitStaged(message);
}

TempRepo &TempRepo::commitStaged(const QString &message)
{
    // --allow-empty lets the commit succeed even when nothing is staged.
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
        message});
    return *this;
}

TempRepo &TempRepo::branch(const QString &name)
{
    git({QStringLiteral("branch"), name});
    return *this;
}

TempRepo &TempRepo::checkout(const QString &name)
{
    git({QStringLiteral("switch"), QStringLiteral("-q"), name});
    return *this;
}

TempRepo &TempRepo::checkoutNew(const QString &name)
{
    git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), name});
    return *this;
}

TempRepo &TempRepo::tag(const QString &name, const QString &message)
{
    // An annotated tag needs a message, so an empty one falls back to the tag name.
    git({QStringLiteral("tag"), QStringLiteral("-a"), name, QStringLiteral("-m"), message.isEmpty() ? name : message});
    return *this;
}

TempRepo &TempRepo::addRemote(const QString &name, const QString &url)
{
    git({QStringLiteral("remote"), QStringLiteral("add"), name, url});
    return *this;
}

QString TempRepo::git(const QStringList &args)
{
    const GitRun run = runGit(path(), args);
    // A non-zero exit records a failure showing the command and stderr, but stdout is still
    // returned and the test goes on.
    EXPECT_EQ(run.exitCode, 0) << "git " << args.join(QLatin1Char(' ')).toStdString() << "\n" << run.err.toStdString();
    return run.out;
}

GitRun TempRepo::tryGit(const QStringList &args, const QByteArray &input)
{
    return runGit(path(), args, input);
}

QString TempRepo::head()
{
    return rev(QStringLiteral("HEAD"));
}

QString TempRepo::rev(const QString &ref)
{
    // --verify exits non-zero for an unknown ref, which fails the test through git(); trimming
    // drops git's trailing newline.
    return git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), ref}).trimmed();
}

QByteArray TempRepo::read(const QString &relative) const
{
    QFile f(file(relative));
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempRepo::exists(const QString &relative) const
{
    // QFileInfo::exists follows symlinks, so a link whose target is gone counts only through
    // isSymLink.
    return QFileInfo::exists(file(relative)) || QFileInfo(file(relative)).isSymLink();
}

std::unique_ptr<TempRepo> cloneOf(const TempRepo &remote)
{
    auto repo = std::make_unique<TempRepo>(TempRepo::Kind::Empty);
    const GitRun run
        = runGit(repo->path(), {QStringLiteral("clone"), QStringLiteral("-q"), remote.path(), QStringLiteral(".")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return repo;
}

} // namespace corvane::test
