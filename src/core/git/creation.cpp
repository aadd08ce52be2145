#include "core/git/creation.h"

#include "core/files/file_jobs.h"
#include "core/git/history.h"
#include "core/git/repository_templates.h"
#include "core/localization/localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <qcorofuture.h>

namespace corvane::creation {

namespace {

using history::operationFailure;

const QString kInitialCommitMessage = QStringLiteral("Initial commit");
const QString kPartialKey = QStringLiteral("repositoryCreatedPartially");
const QString kCredentialsInUrl = QStringLiteral(
    "Не добавляйте пароль или токен в URL репозитория. Настройте credential helper Git или используйте SSH-ключ.");
const QString kInvalidIdentity = QStringLiteral("Invalid Git author name or email.");

// Only these starter files may be created.
const QStringList kStarterFileNames {
    QStringLiteral("README.md"), QStringLiteral("LICENSE"), QStringLiteral(".gitignore")};

// An entry of any type, a dangling symbolic link included.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString nearestExistingFolder(QString path)
{
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

GitInitResult partialCreation(const GitResult &init, int exitCode, const QString &failure)
{
    GitInitResult result;
    result.stdOut = init.stdOut;
    result.stdErr = kPartialKey + QLatin1Char('\n') + failure;
    result.exitCode = exitCode;
    return result;
}

// Creates the file exclusively: a file that appeared since the checks is
// never overwritten. Returns the error text, or nothing on success.
std::optional<QString> writeStarterFile(const QString &folder, const QString &name, const QString &text)
{
    const QString path = folder + QLatin1Char('/') + name;
    // A folder that cannot be made shows in the open below, with the
    // system's reason, like every other failure here.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
}

// The user information of a URL with a scheme ("user" or "user:secret"),
// read the way a URL parser reads the authority: up to the last "@"
// before the path.
std::optional<QString> userInformation(const QString &url, QString *scheme)
{
    const qsizetype separator = url.indexOf(QStringLiteral("://"));
    if (separator <= 0)
        return std::nullopt;
    *scheme = url.left(separator).toLower();
    const QString rest = url.mid(separator + 3);
    qsizetype end = rest.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QString authority = rest.left(end);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return std::nullopt;
    return authority.left(at);
}

// HTTP(S) credentials in a URL would be stored in the new repository's
// configuration and shown in every remote label; an SSH password there is
// a secret in clear as well. A user name alone is normal for SSH.
bool carriesCredentials(const QString &url)
{
    QString scheme;
    const std::optional<QString> user = userInformation(url, &scheme);
    if (!user)
        return false;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("ssh") || scheme == QLatin1String("git+ssh"))
        return user->contains(QLatin1Char(':'));
    return false;
}

QCoro::Task<GitResult> globalConfigGet(GitRunner::Ptr runner, QString key)
{
    const QStringList args {QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("--get"), key};
    co_return co_await runner->run(QDir::tempPath(), args);
}

QCoro::Task<GitResult> globalConfigSet(GitRunner::Ptr runner, QString key, QString value)
{
    const QStringList args {
        QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("--replace-all"), key, value};
    co_return co_await runner->run(QDir::tempPath(), args);
}

QString identityValue(const GitResult &result)
{
    if (result.exitCode == 1)
        return {}; // not set
    if (!result.ok())
        throw GitError(result.message());
    return result.stdOut.trimmed();
}

} // namespace

// Every refusal happens before anything is created. After `init` succeeded,
// failures keep what exists and come back as a partial creation.
QCoro::Task<InitRepositoryOutcome> initRepository(
    GitRunner::Ptr runner, QString repositoryPath, QString initialBranch, StarterFiles files, bool createInitialCommit)
{
    if (repositoryPath.trimmed().isEmpty())
        co_return operationFailure(QStringLiteral("chooseRepositoryPath"));
    const QString target = QDir::cleanPath(QFileInfo(repositoryPath).absoluteFilePath());
    const QString existing = nearestExistingFolder(target);

    // Also for a folder that does not exist yet: its nearest existing
    // ancestor tells whether it would land inside a repository.
    const QStringList gitDirArgs {QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")};
    if ((co_await runner->git(existing, gitDirArgs)).ok())
        co_return operationFailure(QStringLiteral("repositoryAlreadyExists"));

    // git itself judges the branch name (it also rejects a leading "-").
    const QStringList branchArgs {QStringLiteral("check-ref-format"), QStringLiteral("--branch"), initialBranch};
    const GitResult branchCheck = co_await runner->git(existing, branchArgs);
    if (!branchCheck.ok())
        co_return operationFailure(QStringLiteral("invalidBranchName"));

    for (const auto &[name, text] : files) {
        if (!kStarterFileNames.contains(name))
            co_return operationFailure(QStringLiteral("invalidStarterFile"));
    }
    if (entryExists(target + QStringLiteral("/.git")))
        co_return operationFailure(QStringLiteral("repositoryAlreadyExists"));
    for (const auto &[name, text] : files) {
        if (entryExists(target + QLatin1Char('/') + name))
            co_return GitResult::refusal(QStringLiteral("starterFileExists: ") + name);
    }

    if (createInitialCommit) {
        const QStringList identities {QStringLiteral("GIT_AUTHOR_IDENT"), QStringLiteral("GIT_COMMITTER_IDENT")};
        for (const QString &variable : identities) {
            const QStringList identArgs {QStringLiteral("var"), variable};
            if (!(co_await runner->git(existing, identArgs)).ok())
                co_return operationFailure(QStringLiteral("configureAuthorBeforeInit"));
        }
    }

    if (!QDir().mkpath(target))
        co_return GitResult::refusal(QStringLiteral("Не удалось создать папку: ") + target);
    const QStringList initArgs {QStringLiteral("init"), QStringLiteral("--initial-branch=") + initialBranch};
    const GitResult init = co_await runner->git(target, initArgs);
    if (!init.ok())
        co_return init;

    for (const auto &[name, text] : files) {
        if (const std::optional<QString> error = writeStarterFile(target, name, text))
            co_return partialCreation(init, exitcode::Refused, *error);
    }

    if (createInitialCommit) {
        if (!files.isEmpty()) {
            // Forced, so that an ignore rule cannot leave a starter file out.
            QStringList addArgs {QStringLiteral("add"), QStringLiteral("--force"), QStringLiteral("--")};
            for (const auto &[name, text] : files)
                addArgs << name;
            const GitResult added = co_await runner->git(target, addArgs);
            if (!added.ok())
                co_return partialCreation(init, added.exitCode, added.message());
        }
        const QStringList commitArgs {
            QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), kInitialCommitMessage};
        const GitResult committed = co_await runner->git(target, commitArgs);
        if (!committed.ok())
            co_return partialCreation(init, committed.exitCode, committed.message());
    }

    GitInitResult created;
    created.stdOut = init.stdOut;
    co_return created;
}

namespace {

// Removes what a stopped clone left in `target`: the folder itself when
// the clone created it, else only its contents (it was empty before).
// Runs on the file thread: a large half-written clone takes a while.
QCoro::Task<void> removeStoppedClone(QString target, bool keepFolder)
{
    QFuture<void> removal = files::runInOrder([target, keepFolder] {
        QDir folder(target);
        if (!keepFolder) {
            folder.removeRecursively();
            return;
        }
        const QFileInfoList entries
            = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            // A link is removed itself, never what it points to.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    });
    co_await removal;
}

} // namespace

// git clone --progress -- <url> <target> in the parent folder. A URL
// carrying a password or token is refused with exit code 2.
QCoro::Task<GitResult> clone(GitRunner::Ptr runner, QString url, QString parentFolder, RemoteWatch watch)
{
    const QString trimmed = url.trimmed();
    if (carriesCredentials(trimmed))
        co_return GitResult::refusal(kCredentialsInUrl, exitcode::CredentialsInUrl);
    const QString target = cloneTargetPath(trimmed, parentFolder);
    // git clones into a missing or an empty folder only; which of the two
    // decides what a stopped clone may remove.
    const QFileInfo before(target);
    const bool existed = before.exists() || before.isSymLink();
    const bool emptyFolder = existed && before.isDir() && !before.isSymLink()
        && QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QStringList args {
        QStringLiteral("clone"), QStringLiteral("--progress"), QStringLiteral("--"), trimmed, target};
    GitResult result = co_await runner->runRemote(parentFolder, args, std::move(watch));
    // git removes what it wrote when it fails on its own, but a killed git
    // cannot.
    if (result.cancelled && (!existed || emptyFolder))
        co_await removeStoppedClone(target, existed);
    co_return result;
}

QString cloneTargetPath(const QString &url, const QString &parentFolder)
{
    static const QRegularExpression trailingSeparators(QStringLiteral("[/\\\\]+\\z"));
    static const QRegularExpression separators(QStringLiteral("[/\\\\:]"));
    QString name = url.trimmed().remove(trailingSeparators).split(separators).constLast();
    if (name.endsWith(QLatin1String(".git")))
        name.chop(4);
    // "." or ".." would put the clone into the parent folder itself or
    // above it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("repository");
    QString parent = parentFolder;
    parent.remove(trailingSeparators);
    return parent + QLatin1Char('/') + name;
}

// config --global --get user.name / user.email, outside any repository;
// exit 1 (unset) gives empty text, other failures raise.
QCoro::Task<GitIdentity> globalIdentity(GitRunner::Ptr runner)
{
    const GitResult name = co_await globalConfigGet(runner, QStringLiteral("user.name"));
    const GitResult email = co_await globalConfigGet(runner, QStringLiteral("user.email"));
    co_return GitIdentity {identityValue(name), identityValue(email)};
}

// config --global --replace-all for the name, then the email.
QCoro::Task<GitResult> configureGlobalIdentity(GitRunner::Ptr runner, QString name, QString email)
{
    name = name.trimmed();
    email = email.trimmed();
    const QStringList values {name, email};
    for (const QString &value : values) {
        if (value.isEmpty() || containsControlCharacter(value) || value.contains(QLatin1Char('<'))
            || value.contains(QLatin1Char('>')))
            co_return GitResult::refusal(kInvalidIdentity);
    }
    const GitResult nameSet = co_await globalConfigSet(runner, QStringLiteral("user.name"), name);
    if (!nameSet.ok())
        co_return nameSet;
    co_return co_await globalConfigSet(runner, QStringLiteral("user.email"), email);
}

} // namespace corvane::creation
