#include "core/git/branches.h"

#include "core/localization/localization.h"

#include <QRegularExpression>
#include <QUrl>

namespace corvane::branches {

namespace {

const QString kNoMerge = QStringLiteral("No merge in progress.");
const QString kUnresolved = QStringLiteral("Unresolved conflicts remain.");
const QString kPushDetached = QStringLiteral("Нельзя отправить изменения: сначала переключитесь на локальную ветку.");
const QString kPushNoRemote = QStringLiteral(
    "У этой ветки нет upstream. Добавьте удалённый репозиторий origin или настройте upstream вручную.");
const QString kForcePushNoRemote
    = QStringLiteral("Для безопасной принудительной отправки настройте upstream или remote origin.");
const QString kOptionLikeName = QStringLiteral("Имя не может начинаться с «-»: ");
const QString kProbeSshCommand = QStringLiteral("ssh -o BatchMode=yes -o ConnectTimeout=8 -o ConnectionAttempts=1");

// git reads a leading "-" as an option, and a lone "-" as the previously
// checked-out branch. git accepts no branch or tag name beginning with "-",
// so refusing such a name loses nothing and keeps it away from the parser.
std::optional<GitResult> optionLikeRefusal(const QString &name)
{
    if (name.startsWith(QLatin1Char('-')))
        return GitResult::refusal(kOptionLikeName + name);
    return std::nullopt;
}

QCoro::Task<GitResult> runGit(GitRunner::Ptr runner, QString repositoryPath, QStringList args)
{
    co_return co_await runner->git(repositoryPath, args);
}

// One git command whose arguments carry `name`, refused when git would read
// the name as an option.
QCoro::Task<GitResult> runNamed(GitRunner::Ptr runner, QString repositoryPath, QString name, QStringList args)
{
    if (std::optional<GitResult> refusal = optionLikeRefusal(name))
        co_return GitResult(*refusal);
    co_return co_await runner->git(repositoryPath, args);
}

// A command that talks to the remote, in the repository, with progress.
QCoro::Task<GitResult> runRemote(GitRunner::Ptr runner, QString repositoryPath, QStringList args, RemoteWatch watch)
{
    QStringList full {QStringLiteral("--literal-pathspecs"), QStringLiteral("-C"), repositoryPath};
    full.append(args);
    co_return co_await runner->runRemote(repositoryPath, full, std::move(watch));
}

QStringList lineList(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

// The remote a branch without upstream is pushed to: its configured remote,
// else "origin", else the only remote; nothing when the choice is unclear.
QCoro::Task<std::optional<QString>> pushRemote(GitRunner::Ptr runner, QString repositoryPath, QString branch)
{
    const QStringList configArgs {QStringLiteral("config"), QStringLiteral("--get"),
        QStringLiteral("branch.") + branch + QStringLiteral(".remote")};
    const GitResult configured = co_await runner->git(repositoryPath, configArgs);
    const QStringList remoteArgs {QStringLiteral("remote")};
    const GitResult listed = co_await runner->git(repositoryPath, remoteArgs);

    const QString configuredRemote = configured.stdOut.trimmed();
    if (configured.ok() && !configuredRemote.isEmpty())
        co_return configuredRemote;
    const QStringList remotes = lineList(listed.stdOut);
    if (remotes.contains(QLatin1String("origin")))
        co_return QStringLiteral("origin");
    if (remotes.size() == 1)
        co_return QString(remotes.first());
    co_return std::nullopt;
}

// Push and the guarded force push share every step; only their extra
// options and the refusal without a remote differ.
QCoro::Task<GitResult> pushCurrentBranch(
    GitRunner::Ptr runner, QString repositoryPath, QStringList pushOptions, QString noRemoteText, RemoteWatch watch)
{
    pushOptions.prepend(QStringLiteral("--progress"));
    const QStringList currentArgs {QStringLiteral("branch"), QStringLiteral("--show-current")};
    const GitResult current = co_await runner->git(repositoryPath, currentArgs);
    if (!current.ok())
        co_return current;
    const QString branch = current.stdOut.trimmed();
    if (branch.isEmpty())
        co_return GitResult::refusal(kPushDetached);

    const QStringList upstreamArgs {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
        QStringLiteral("--symbolic-full-name"), QStringLiteral("@{upstream}")};
    const GitResult upstream = co_await runner->git(repositoryPath, upstreamArgs);
    if (upstream.ok() && !upstream.stdOut.trimmed().isEmpty()) {
        const QStringList args = QStringList {QStringLiteral("push")} + pushOptions;
        co_return co_await runRemote(runner, repositoryPath, args, std::move(watch));
    }

    const std::optional<QString> remote = co_await pushRemote(runner, repositoryPath, branch);
    if (!remote)
        co_return GitResult::refusal(noRemoteText);
    // A remote named like an option ("--mirror" is a valid remote name)
    // would change what the push does.
    if (std::optional<GitResult> refusal = optionLikeRefusal(*remote))
        co_return GitResult(*refusal);
    const QStringList args = QStringList {QStringLiteral("push")} + pushOptions
        + QStringList {QStringLiteral("--set-upstream"), *remote, branch};
    co_return co_await runRemote(runner, repositoryPath, args, std::move(watch));
}

// Deletes ref `prefix` + `name` on `remote`; neither name may read as an option.
QCoro::Task<GitResult> deleteOnRemote(
    GitRunner::Ptr runner, QString repositoryPath, QString remote, QString prefix, QString name, RemoteWatch watch)
{
    for (const QString &part : {remote, name})
        if (std::optional<GitResult> refusal = optionLikeRefusal(part))
            co_return GitResult(*refusal);
    const QStringList args {
        QStringLiteral("push"), QStringLiteral("--progress"), remote, QStringLiteral("--delete"), prefix + name};
    co_return co_await runRemote(runner, repositoryPath, args, std::move(watch));
}

QCoro::Task<GitResult> checkSshRemoteAccess(GitRunner::Ptr runner, QString repositoryPath, QString remote)
{
    const QStringList args {
        QStringLiteral("-C"), repositoryPath, QStringLiteral("ls-remote"), QStringLiteral("--"), remote};
    // Batch mode makes ssh fail instead of asking for a pass phrase or a
    // host key confirmation that nobody could answer.
    const QMap<QString, QString> environment {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GIT_SSH_COMMAND"), kProbeSshCommand}};
    const std::chrono::milliseconds limit = runner->sshCheckTimeout;
    co_return co_await runner->runWith(QString(), args, environment, limit, GitRunner::sshTimeoutMessage(limit));
}

} // namespace

QCoro::Task<GitResult> checkout(GitRunner::Ptr runner, QString repositoryPath, QString branch)
{
    QStringList args {QStringLiteral("switch"), branch};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(branch), std::move(args));
}

QCoro::Task<GitResult> createBranch(GitRunner::Ptr runner, QString repositoryPath, QString name)
{
    if (std::optional<GitResult> refusal = optionLikeRefusal(name))
        co_return GitResult(*refusal);
    // Git judges the name before anything changes; the user then reads
    // Corvane's words instead of git's "fatal: … is not a valid branch name".
    const QStringList check {QStringLiteral("check-ref-format"), QStringLiteral("--branch"), name};
    if (!(co_await runner->git(repositoryPath, check)).ok())
        co_return GitResult::refusal(sourceText(QStringLiteral("invalidBranchName")));
    const QStringList args {QStringLiteral("switch"), QStringLiteral("-c"), name};
    co_return co_await runner->git(repositoryPath, args);
}

QCoro::Task<GitResult> deleteBranch(GitRunner::Ptr runner, QString repositoryPath, QString name)
{
    QStringList args {QStringLiteral("branch"), QStringLiteral("-d"), name};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(name), std::move(args));
}

QCoro::Task<GitResult> branchHead(GitRunner::Ptr runner, QString repositoryPath, QString name)
{
    QStringList args {QStringLiteral("rev-parse"), QStringLiteral("--verify"), name + QStringLiteral("^{commit}")};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(name), std::move(args));
}

QCoro::Task<GitResult> merge(GitRunner::Ptr runner, QString repositoryPath, QString branch)
{
    QStringList args {QStringLiteral("merge"), QStringLiteral("--no-edit"), branch};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(branch), std::move(args));
}

QCoro::Task<GitResult> abortMerge(GitRunner::Ptr runner, QString repositoryPath)
{
    return runGit(std::move(runner), std::move(repositoryPath), {QStringLiteral("merge"), QStringLiteral("--abort")});
}

QCoro::Task<GitResult> continueMerge(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList mergeHeadArgs {
        QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("MERGE_HEAD")};
    if (!(co_await runner->git(repositoryPath, mergeHeadArgs)).ok())
        co_return GitResult::refusal(kNoMerge);

    const QStringList unmergedArgs {QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("-z")};
    const GitResult unmerged = co_await runner->git(repositoryPath, unmergedArgs);
    if (!unmerged.ok())
        co_return unmerged;
    if (!unmerged.stdOut.isEmpty())
        co_return GitResult::refusal(kUnresolved);

    const QStringList commitArgs {QStringLiteral("commit"), QStringLiteral("--no-edit")};
    co_return co_await runner->git(repositoryPath, commitArgs);
}

QCoro::Task<GitResult> continueRevert(GitRunner::Ptr runner, QString repositoryPath)
{
    // An editor that exits at once accepts the message git prepared.
    return runGit(std::move(runner), std::move(repositoryPath),
        {QStringLiteral("-c"), QStringLiteral("core.editor=true"), QStringLiteral("revert"),
            QStringLiteral("--continue")});
}

QCoro::Task<GitResult> abortRevert(GitRunner::Ptr runner, QString repositoryPath)
{
    return runGit(std::move(runner), std::move(repositoryPath), {QStringLiteral("revert"), QStringLiteral("--abort")});
}

QCoro::Task<GitResult> continueCherryPick(GitRunner::Ptr runner, QString repositoryPath)
{
    // As for a revert: the picked commit's own message stays.
    return runGit(std::move(runner), std::move(repositoryPath),
        {QStringLiteral("-c"), QStringLiteral("core.editor=true"), QStringLiteral("cherry-pick"),
            QStringLiteral("--continue")});
}

QCoro::Task<GitResult> abortCherryPick(GitRunner::Ptr runner, QString repositoryPath)
{
    return runGit(
        std::move(runner), std::move(repositoryPath), {QStringLiteral("cherry-pick"), QStringLiteral("--abort")});
}

QCoro::Task<GitResult> pull(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch)
{
    return runRemote(std::move(runner), std::move(repositoryPath),
        {QStringLiteral("pull"), QStringLiteral("--progress"), QStringLiteral("--ff-only")}, std::move(watch));
}

QCoro::Task<GitResult> fetch(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch)
{
    return runRemote(std::move(runner), std::move(repositoryPath),
        {QStringLiteral("fetch"), QStringLiteral("--progress"), QStringLiteral("--all"), QStringLiteral("--prune")},
        std::move(watch));
}

QCoro::Task<GitResult> push(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch)
{
    return pushCurrentBranch(std::move(runner), std::move(repositoryPath), {}, kPushNoRemote, std::move(watch));
}

QCoro::Task<GitResult> forcePushWithLease(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch)
{
    return pushCurrentBranch(std::move(runner), std::move(repositoryPath), {QStringLiteral("--force-with-lease")},
        kForcePushNoRemote, std::move(watch));
}

QCoro::Task<GitResult> createTag(GitRunner::Ptr runner, QString repositoryPath, QString name, QString message)
{
    QStringList args {QStringLiteral("tag"), QStringLiteral("-a"), name, QStringLiteral("-m"), message};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(name), std::move(args));
}

QCoro::Task<GitResult> pushTag(GitRunner::Ptr runner, QString repositoryPath, QString remote, QString name)
{
    // The tag travels as "refs/tags/<name>", which never starts with "-";
    // the remote is the argument git could read as an option.
    QStringList args {QStringLiteral("push"), remote, QStringLiteral("refs/tags/") + name};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(remote), std::move(args));
}

QCoro::Task<GitResult> renameBranch(GitRunner::Ptr runner, QString repositoryPath, QString from, QString to)
{
    for (const QString &name : {from, to})
        if (std::optional<GitResult> refusal = optionLikeRefusal(name))
            co_return GitResult(*refusal);
    const QStringList check {QStringLiteral("check-ref-format"), QStringLiteral("--branch"), to};
    if (!(co_await runner->git(repositoryPath, check)).ok())
        co_return GitResult::refusal(sourceText(QStringLiteral("invalidBranchName")));
    const QStringList args {QStringLiteral("branch"), QStringLiteral("-m"), from, to};
    co_return co_await runner->git(repositoryPath, args);
}

QCoro::Task<GitResult> moveUpstream(
    GitRunner::Ptr runner, QString repositoryPath, QString branch, QString remote, QString oldName, RemoteWatch watch)
{
    for (const QString &name : {branch, remote, oldName})
        if (std::optional<GitResult> refusal = optionLikeRefusal(name))
            co_return GitResult(*refusal);
    // The new name is published first: should the removal fail, the work is
    // on the remote twice rather than nowhere.
    const QStringList publish {QStringLiteral("push"), QStringLiteral("--progress"), QStringLiteral("--set-upstream"),
        remote, QStringLiteral("refs/heads/") + branch + QStringLiteral(":refs/heads/") + branch};
    const GitResult published = co_await runRemote(runner, repositoryPath, publish, watch);
    if (!published.ok())
        co_return published;
    const QStringList remove {QStringLiteral("push"), QStringLiteral("--progress"), remote, QStringLiteral("--delete"),
        QStringLiteral("refs/heads/") + oldName};
    co_return co_await runRemote(runner, repositoryPath, remove, std::move(watch));
}

QCoro::Task<GitResult> deleteRemoteBranch(
    GitRunner::Ptr runner, QString repositoryPath, QString remote, QString branch, RemoteWatch watch)
{
    return deleteOnRemote(std::move(runner), std::move(repositoryPath), std::move(remote),
        QStringLiteral("refs/heads/"), std::move(branch), std::move(watch));
}

QCoro::Task<GitResult> checkoutDetached(GitRunner::Ptr runner, QString repositoryPath, QString reference)
{
    // "^{commit}" makes an annotated tag name its commit, and a name that is
    // no revision fail instead of being taken for a path.
    QStringList args {QStringLiteral("switch"), QStringLiteral("--detach"), reference + QStringLiteral("^{commit}")};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(reference), std::move(args));
}

QCoro::Task<GitResult> deleteTag(GitRunner::Ptr runner, QString repositoryPath, QString name)
{
    QStringList args {QStringLiteral("tag"), QStringLiteral("-d"), name};
    return runNamed(std::move(runner), std::move(repositoryPath), std::move(name), std::move(args));
}

QCoro::Task<GitResult> deleteRemoteTag(
    GitRunner::Ptr runner, QString repositoryPath, QString remote, QString name, RemoteWatch watch)
{
    return deleteOnRemote(std::move(runner), std::move(repositoryPath), std::move(remote), QStringLiteral("refs/tags/"),
        std::move(name), std::move(watch));
}

QCoro::Task<std::optional<GitSshCheck>> checkSshRemote(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList remoteArgs {QStringLiteral("remote")};
    const GitResult remotes = co_await runner->git(repositoryPath, remoteArgs);
    if (!remotes.ok())
        co_return std::nullopt;
    for (const QString &name : lineList(remotes.stdOut)) {
        const QStringList urlArgs {QStringLiteral("remote"), QStringLiteral("get-url"), name};
        const GitResult url = co_await runner->git(repositoryPath, urlArgs);
        if (!url.ok())
            continue;
        const std::optional<QString> host = sshHost(url.stdOut.trimmed());
        if (!host)
            continue;
        // Only the first SSH remote is probed.
        GitResult result = co_await checkSshRemoteAccess(runner, repositoryPath, name);
        co_return GitSshCheck {name, *host, std::move(result)};
    }
    co_return std::nullopt;
}

bool isNonFastForwardRejection(const QString &pushError)
{
    // The human form " ! [rejected]  main -> main (fetch first)" and the
    // porcelain form "!\t<from>:<to>\t[rejected] (non-fast-forward)". A
    // "[remote rejected]" ref (a hook said no) is a different refusal.
    static const QRegularExpression marker(
        QStringLiteral(R"(^\s*!\s+(?:\S+\t)?\[rejected\][^\n]*\((?:non-fast-forward|fetch first)\)\s*$)"),
        QRegularExpression::MultilineOption);
    return marker.match(pushError).hasMatch();
}

std::optional<QString> sshHost(const QString &url)
{
    const QUrl parsed(url);
    const QString scheme = parsed.isValid() ? parsed.scheme().toLower() : QString();
    if (scheme == QLatin1String("ssh") || scheme == QLatin1String("git+ssh")) {
        const QString host = parsed.host();
        return host.isEmpty() ? std::nullopt : std::optional<QString>(host);
    }

    // git's short form user@host:path has no scheme, but a URI parser reads
    // "host:" as one; real schemes and drive letters are not hosts.
    static const QStringList otherSchemes {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("git"), QStringLiteral("ftp")};
    static const QRegularExpression windowsDrive(QStringLiteral(R"(^[A-Za-z]:[\\/])"));
    static const QRegularExpression shortForm(QStringLiteral(R"(^(?:[^@/]+@)?([^/:]+):.+$)"));
    if (url.contains(QLatin1String("://")) || otherSchemes.contains(scheme) || windowsDrive.match(url).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch match = shortForm.match(url);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace corvane::branches
