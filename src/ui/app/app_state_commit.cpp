// The commit area: committing a summary with its description, and amending
// the last commit.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

#include <algorithm>

namespace corvane {

using detail::bindGit;

namespace {

// The warning shown before amending a HEAD commit that headIsOnUpstream reports as already on the
// upstream. Only the confirm answer lets the amend go on.
ProceedQuestion amendPublishedQuestion()
{
    ProceedQuestion question;
    question.id = QStringLiteral("amend-published-commit-dialog");
    question.title = QStringLiteral("theLastCommitIsAlreadyOnTheRemote");
    question.message = QStringLiteral("amendingAPublishedCommitNeedsAForcePush");
    question.keep = QStringLiteral("cancel");
    question.confirm = QStringLiteral("amendAnyway");
    return question;
}

// Offered only after an amend of a published commit succeeded. The confirm answer leads to a force
// push with lease.
ProceedQuestion pushAmendedQuestion()
{
    ProceedQuestion question;
    question.id = QStringLiteral("push-amended-commit-dialog");
    question.title = QStringLiteral("pushTheAmendedCommit");
    question.message = QStringLiteral("theAmendedCommitReplacesOneOnTheRemote");
    question.keep = QStringLiteral("keepAsIs");
    question.confirm = QStringLiteral("pushSafely");
    return question;
}

} // namespace

// Checks the draft and the repository state, asks about the upstream when amending, runs the
// commit, and for a published amend offers a guarded push. Returns true once the commit exists,
// whatever happens to the push.
QCoro::Task<bool> AppState::commitDraft(CommitDraft draft)
{
    QPointer<AppState> self(this);
    const QString message = composeCommitMessage(draft.summary, draft.description);
    // The summary is trimmed, so a summary of spaces counts as empty even when a description is
    // filled in.
    if (draft.summary.trimmed().isEmpty() || m_busy || !m_repository)
        co_return false;
    if (m_repository->hasConflicts())
        co_return false;
    if (draft.amend) {
        // git refuses too, but only after the user has been asked about the
        // remote; say it plainly first.
        if (m_repository->operationInProgress()) {
            update([this] { setStatus(QStringLiteral("amendIsNotPossibleDuringAMergeOrRevert"), true); });
            co_return false;
        }
        // The branch listing says it; the recent commits may still be loading.
        if (!m_repository->hasHeadCommit()) {
            update([this] { setStatus(QStringLiteral("thereIsNoCommitToAmendYet"), true); });
            co_return false;
        }
    } else {
        // A plain commit needs at least one staged change and no revert or cherry-pick under way.
        // Otherwise it returns false without any status text.
        if (m_repository->revertInProgress || m_repository->cherryPickInProgress)
            co_return false;
        const bool anyStaged = std::any_of(m_repository->changes.cbegin(), m_repository->changes.cend(),
            [](const GitChange &c) { return c.staged(); });
        if (!anyStaged)
            co_return false;
    }

    bool published = false;
    if (draft.amend) {
        const std::shared_ptr<GitService> git = m_git;
        const QString path = m_repository->path;
        // The service and the path were copied first, so this query does not read m_repository,
        // which may be replaced while it runs.
        const std::optional<bool> onUpstream = co_await git->headIsOnUpstream(path);
        if (!self)
            co_return false;
        // An unknown upstream state counts as unpublished. No warning is shown and no push is
        // offered afterwards.
        published = onUpstream.value_or(false);
        if (published) {
            const ProceedQuestion warning = amendPublishedQuestion();
            const bool amendAnyway = co_await prompter().askToProceed(warning);
            if (!self || !amendAnyway)
                co_return false;
        }
    }

    const GitOperation operation = bindGit(m_git, &GitService::commit, message, draft.amend);
    const QString progress = draft.amend ? QStringLiteral("amendingCommit") : QStringLiteral("creatingCommit");
    const QString success = draft.amend ? QStringLiteral("commitAmended") : QStringLiteral("commitCreated");
    const bool made = co_await runAction(progress, operation, success);
    // Only a successful amend of a published commit reaches the push offer. Every other case
    // returns whether the commit was made.
    if (!self || !made || !published)
        co_return made;

    // The remote still has the replaced commit: only a guarded force push
    // publishes the new one.
    const ProceedQuestion offer = pushAmendedQuestion();
    const bool push = co_await prompter().askToProceed(offer);
    // Declining the push still reports success, since the commit was made. The push's own outcome
    // below does not change the result either.
    if (!self || !push)
        co_return true;
    co_await runRemoteAction(QStringLiteral("safelyUpdatingTheRemoteBranch"), &GitService::forcePushWithLease,
        QStringLiteral("amendedCommitPushed"));
    co_return true;
}

// Copies the three fields into a draft before committing. The fields are cleared only if they
// still match that draft afterwards.
QCoro::Task<void> AppState::commit()
{
    QPointer<AppState> self(this);
    const CommitDraft draft {m_commitMessage, m_commitDescription, m_commitAmend};
    const bool made = co_await commitDraft(draft);
    if (!self || !made)
        co_return;
    // Text typed while the commit ran is a new message: it stays.
    if (m_commitMessage.trimmed() != draft.summary.trimmed() || m_commitDescription != draft.description)
        co_return;
    // Bumping m_amendTurn here makes a last-message lookup still pending in setCommitAmend discard
    // its result instead of refilling the cleared fields.
    update([this] {
        m_commitMessage.clear();
        m_commitDescription.clear();
        m_commitAmend = false;
        m_draftBeforeAmend.reset();
        ++m_amendTurn;
    });
}

// Each toggle takes a new turn. Example: switching on takes turn 1 and waits for the last message;
// switching off takes turn 2 and restores the saved draft; when turn 1's message arrives, 1 != 2,
// so it is ignored.
QCoro::Task<void> AppState::setCommitAmend(bool on)
{
    QPointer<AppState> self(this);
    // Asking for the current state changes nothing and takes no turn.
    if (on == m_commitAmend)
        co_return;
    const quint64 turn = ++m_amendTurn;
    // Switching off restores the text saved when amend was switched on, if any, and forgets it.
    if (!on) {
        update([this] {
            m_commitAmend = false;
            if (m_draftBeforeAmend) {
                m_commitMessage = m_draftBeforeAmend->summary;
                m_commitDescription = m_draftBeforeAmend->description;
            }
            m_draftBeforeAmend.reset();
        });
        co_return;
    }
    if (!m_repository)
        co_return;
    if (m_repository->operationInProgress()) {
        update([this] { setStatus(QStringLiteral("amendIsNotPossibleDuringAMergeOrRevert"), true); });
        co_return;
    }
    // The toggle shows as on at once. The typed draft is saved before the last message replaces
    // it, so switching off can bring it back.
    update([this] {
        m_commitAmend = true;
        m_draftBeforeAmend = CommitDraft {m_commitMessage, m_commitDescription, false};
    });
    const std::shared_ptr<GitService> git = m_git;
    const QString path = m_repository->path;
    std::optional<QString> message;
    QString failure;
    try {
        message = co_await git->lastCommitMessage(path);
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    // A later turn of the toggle (or a commit) decides the fields now.
    if (!self || turn != m_amendTurn)
        co_return;
    // On failure the fields were never replaced, so dropping the saved draft loses nothing the
    // user typed.
    if (!message) {
        update([&] {
            m_commitAmend = false;
            m_draftBeforeAmend.reset();
            setStatus(QStringLiteral("Не удалось прочитать сообщение последнего коммита: ") + failure, true);
        });
        co_return;
    }
    // The last commit's message is split into the summary and description fields.
    const CommitDraft last = splitCommitMessage(*message);
    update([&] {
        m_commitMessage = last.summary;
        m_commitDescription = last.description;
    });
}

} // namespace corvane
