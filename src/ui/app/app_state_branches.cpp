// Branches: switching, creating, renaming and deleting them (here and on the
// remote), leaving them for a detached commit, and merging one into the
// current branch.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"
#include "ui/common/ui_text.h"

#include <QDateTime>

namespace corvane {

using detail::bindGit;

// Checks out `name` through runAction, so the call is dropped while busy and the result is
// runAction's: true exactly when git succeeded.
QCoro::Task<bool> AppState::switchBranch(QString name)
{
    const GitOperation operation = bindGit(m_git, &GitService::checkout, name);
    co_return co_await runAction(QStringLiteral("switchingBranch"), operation, QStringLiteral("branchSwitched"));
}

QCoro::Task<void> AppState::showBranchDialog()
{
    // Held across every await; after each one a null `self` means the state is gone and nothing
    // else may be touched.
    QPointer<AppState> self(this);
    // Unlike the other flows here, a refused start explains itself in the status line, as a plain
    // message rather than an error.
    if (m_busy || !m_repository) {
        update([this] {
            setStatus(m_busy ? QStringLiteral("waitForTheCurrentOperationToFinish")
                             : QStringLiteral("openAGitRepositoryFirst"),
                false);
        });
        co_return;
    }
    const std::optional<QString> name = co_await prompter().askForBranchName();
    // A declined question and an empty name both end the flow quietly; `self` is tested first
    // because the state may have gone while the question was open.
    if (!self || !name || name->isEmpty())
        co_return;
    const QString branch = *name;
    // An option-like name stops the flow before any git command is built from it.
    if (refuseOptionLikeName(branch))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::createBranch, branch);
    co_await runAction(QStringLiteral("creatingBranch"), operation, QStringLiteral("branchCreated"));
}

// Only local branches are searched, so a remote-tracking branch that shares the name is skipped.
// Nothing comes back without a repository or a match, and a matching branch may itself have no
// upstream.
std::optional<QString> AppState::upstreamOf(const QString &name) const
{
    if (!m_repository)
        return std::nullopt;
    for (const GitBranch &branch : m_repository->branches)
        if (!branch.isRemote && branch.name == name)
            return branch.upstream;
    return std::nullopt;
}

// Needs the "/" right after the remote name, so remote "origin" does not match "originx/main".
// With remotes "origin" and "origin/mirror", upstream "origin/mirror/feature" matches both, the
// longer wins and gives ("origin/mirror", "feature"); with only "origin" it gives ("origin",
// "mirror/feature").
std::optional<std::pair<QString, QString>> AppState::splitUpstream(const QString &upstream) const
{
    if (!m_repository)
        return std::nullopt;
    // Remote names may hold "/" too: the longest one that fits wins.
    QString remote;
    for (const QString &name : m_repository->remoteNames)
        if (upstream.startsWith(name + QLatin1Char('/')) && name.size() > remote.size())
            remote = name;
    if (remote.isEmpty())
        return std::nullopt;
    return std::pair(remote, upstream.mid(remote.size() + 1));
}

QCoro::Task<void> AppState::renameBranch(QString name)
{
    QPointer<AppState> self(this);
    // Busy or without a repository, the rename ends without a word.
    if (m_busy || !m_repository)
        co_return;
    // Read before the rename because the reload that runAction does afterwards replaces the
    // snapshot, and the renamed branch would no longer be found under its old name.
    const std::optional<QString> upstream = upstreamOf(name);
    const std::optional<BranchRename> answer = co_await prompter().askToRenameBranch(name, upstream);
    // An unchanged name is treated like a cancel: there is nothing to rename.
    if (!self || !answer || answer->name.isEmpty() || answer->name == name)
        co_return;
    const BranchRename rename = *answer;
    if (refuseOptionLikeName(rename.name))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::renameBranch, name, rename.name);
    const bool renamed
        = co_await runAction(QStringLiteral("operationRunning"), operation, QStringLiteral("branchRenamed"));
    // The upstream moves only when the local rename succeeded, the user asked for it and the
    // branch had an upstream.
    if (!self || !renamed || !rename.moveUpstream || !upstream)
        co_return;
    const std::optional<std::pair<QString, QString>> remoteBranch = splitUpstream(*upstream);
    // An upstream whose remote is not among the repository's remotes is left where it is.
    if (!remoteBranch)
        co_return;
    // Everything the operation needs is copied into the lambda, which runRemoteOperation calls
    // with the command's watch so progress and Cancel reach the push.
    const std::shared_ptr<GitService> git = m_git;
    const QString newName = rename.name;
    const auto [remote, oldName] = *remoteBranch;
    std::function<GitOperation(RemoteWatch)> operationFor = [git, newName, remote, oldName](RemoteWatch watch) {
        return bindGit(git, &GitService::moveUpstream, newName, remote, oldName, std::move(watch));
    };
    co_await runRemoteOperation(
        QStringLiteral("pushingChanges"), std::move(operationFor), QStringLiteral("upstreamRenamed"));
}

QCoro::Task<void> AppState::confirmDeleteRemoteBranch(QString name)
{
    QPointer<AppState> self(this);
    // Without a repository, while busy, or when the branch's upstream does not resolve to a known
    // remote, nothing is asked.
    if (m_busy || !m_repository)
        co_return;
    const std::optional<QString> upstream = upstreamOf(name);
    const std::optional<std::pair<QString, QString>> remoteBranch = upstream ? splitUpstream(*upstream) : std::nullopt;
    if (!remoteBranch)
        co_return;
    FeatureQuestion question;
    question.title = QStringLiteral("deleteRemoteBranchTitle");
    // The question shows the full upstream, such as "origin/feature/x", so both the remote and the
    // branch are named.
    question.detail = *upstream;
    question.message = QStringLiteral("deleteRemoteBranchWarning");
    question.confirm = QStringLiteral("delete");
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    if (!self || !confirmed)
        co_return;
    const std::shared_ptr<GitService> git = m_git;
    const auto [remote, branch] = *remoteBranch;
    std::function<GitOperation(RemoteWatch)> operationFor = [git, remote, branch](RemoteWatch watch) {
        return bindGit(git, &GitService::deleteRemoteBranch, remote, branch, std::move(watch));
    };
    co_await runRemoteOperation(
        QStringLiteral("pushingChanges"), std::move(operationFor), QStringLiteral("remoteBranchDeleted"));
}

QCoro::Task<void> AppState::checkoutDetached(QString reference)
{
    QPointer<AppState> self(this);
    const GitOperation operation = bindGit(m_git, &GitService::checkoutDetached, reference);
    const bool switched
        = co_await runAction(QStringLiteral("switchingBranch"), operation, QStringLiteral("switchedToCommit"));
    // The offer to create a branch comes only after HEAD really moved.
    if (!self || !switched)
        co_return;
    // Commits made here would belong to no branch; say so while it is fresh.
    ProceedQuestion question;
    question.id = QStringLiteral("detached-head-dialog");
    question.title = QStringLiteral("detachedHeadTitle");
    question.message = QStringLiteral("detachedHeadOffer");
    question.keep = QStringLiteral("notNow");
    question.confirm = QStringLiteral("createBranchHere");
    question.emphasis = ProceedQuestion::Emphasis::Filled;
    const bool create = co_await prompter().askToProceed(question);
    if (!self || !create)
        co_return;
    // showBranchDialog makes its own busy and repository checks and creates the branch at the
    // detached HEAD.
    co_await showBranchDialog();
}

QCoro::Task<void> AppState::confirmDeleteBranch(QString name)
{
    QPointer<AppState> self(this);
    ProceedQuestion question;
    question.id = QStringLiteral("delete-branch-dialog");
    question.title = QStringLiteral("deleteBranch");
    question.message = QStringLiteral("Локальная ветка «") + name
        + QStringLiteral("» будет удалена. Git не удалит её, если в ней есть неслитые коммиты.");
    question.keep = QStringLiteral("cancel");
    question.confirm = QStringLiteral("delete");
    const bool confirmed = co_await prompter().askToProceed(question);
    // The repository and busy flag are checked after the answer, since either may have changed
    // while the question was open.
    if (!self || !confirmed || !m_repository || m_busy)
        co_return;
    if (refuseOptionLikeName(name))
        co_return;
    // Taken once, so every git call below works on the repository that was open when the user
    // confirmed.
    const QString path = m_repository->path;
    update([this] {
        m_busy = true;
        setStatus(QStringLiteral("Удаляю ветку…"), false);
    });
    std::optional<QString> thrown;
    try {
        // The branch tip is read before deleting so the event can record where the branch pointed;
        // when it cannot be read, the error is shown, busy is cleared and nothing is reloaded.
        const GitResult head = co_await m_git->branchHead(path, name);
        if (!self)
            co_return;
        if (!head.ok()) {
            update([&] {
                setStatus(head.message(), true);
                m_busy = false;
            });
            co_return;
        }
        const GitResult deleted = co_await m_git->deleteBranch(path, name);
        if (!self)
            co_return;
        // A refused delete (for example unmerged commits) still reloads, with git's message as the
        // error, and busy is cleared only after that reload.
        if (!deleted.ok()) {
            co_await reloadCurrentRepository(true, deleted.message());
            if (self)
                update([this] { m_busy = false; });
            co_return;
        }
        // The event (repository path, branch, trimmed tip hash, time) is saved before the reload
        // so the refreshed graph can show the deleted branch.
        update([&] {
            m_settings.deletedBranches.append(DeletedBranchEvent {
                path, name, head.stdOut.trimmed(), DeletedBranchEvent::timestamp(QDateTime::currentDateTime())});
        });
        co_await saveSettings();
        if (!self)
            co_return;
        co_await reloadCurrentRepository(false, QStringLiteral("branchDeletedEventAddedToTheGraph"));
    } catch (const std::exception &error) {
        // An exception from any step above becomes an error status; the update below clears busy
        // on every path that reaches it.
        thrown = failureText(error);
    }
    if (!self)
        co_return;
    update([&] {
        if (thrown)
            setStatus(*thrown, true);
        m_busy = false;
    });
}

QCoro::Task<void> AppState::showMergeDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    // Kept so the success text names the branch that was current when the merge was chosen, even
    // if m_repository is replaced meanwhile.
    const auto repo = m_repository;
    QStringList candidates;
    // Excludes remote branches and the current one, tested both by its flag and by name.
    for (const GitBranch &branch : repo->branches)
        if (!branch.isCurrent && !branch.isRemote && branch.name != repo->currentBranch)
            candidates.append(branch.name);
    // With no other local branch, nothing is asked and an error status explains why.
    if (candidates.isEmpty()) {
        update([this] { setStatus(QStringLiteral("thereIsNoOtherLocalBranchToMerge"), true); });
        co_return;
    }
    const std::optional<QString> chosen
        = co_await prompter().chooseBranchToMerge(candidates, repo->currentBranch, repo->clean);
    if (!self || !chosen)
        co_return;
    const QString branch = *chosen;
    if (refuseOptionLikeName(branch))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::merge, branch);
    co_await runAction(QStringLiteral("Сливаю ветку ") + branch + QStringLiteral("…"), operation,
        QStringLiteral("Ветка ") + branch + QStringLiteral(" слита в ") + repo->currentBranch);
}

QCoro::Task<bool> AppState::continueMerge()
{
    // Chosen among the three languages when the action starts.
    const QString progress = uiText(QStringLiteral("completingMerge"));
    const QString success = uiText(QStringLiteral("mergeCompleted"));
    const GitOperation operation = bindGit(m_git, &GitService::continueMerge);
    co_return co_await runAction(progress, operation, success);
}

QCoro::Task<void> AppState::confirmAbortMerge()
{
    QPointer<AppState> self(this);
    // Busy or without a repository, nothing is asked; after the confirmation the abort runs like
    // any other command.
    if (m_busy || !m_repository)
        co_return;
    ProceedQuestion question;
    question.id = QStringLiteral("abort-merge-dialog");
    question.title = QStringLiteral("abortTheCurrentMerge");
    question.message = QStringLiteral("gitWillAbortTheUnfinishedMergeSaveAny");
    question.keep = QStringLiteral("keepAsIs");
    question.confirm = QStringLiteral("abortMerge");
    question.emphasis = ProceedQuestion::Emphasis::Filled;
    const bool confirmed = co_await prompter().askToProceed(question);
    if (!self || !confirmed)
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::abortMerge);
    co_await runAction(QStringLiteral("abortingMerge"), operation, QStringLiteral("mergeAborted"));
}

} // namespace corvane
