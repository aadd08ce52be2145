// Lines and hunks: staging, unstaging and discarding what the user chose in
// a file's diff.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

#include <algorithm>

namespace corvane {

namespace {

// Keeps a copy of the file, then takes the chosen lines out of it: what a
// discard of lines throws away can be found again like a whole file's.
QCoro::Task<GitResult> discardLinesKeeping(std::shared_ptr<GitService> git, QString repositoryPath,
    linestaging::Selection selection, discard::BackupPlace place, std::shared_ptr<discard::Outcome> outcome)
{
    // The backup covers only the one file whose lines are being discarded; the result goes into
    // the shared outcome so that applyLines can still read it after runAction has finished.
    const QStringList paths {linestaging::discardedPath(selection)};
    *outcome = co_await git->keepWorkingCopies(repositoryPath, paths, std::move(place));
    // If the copy could not be kept, the file is left untouched and the backup's failure becomes
    // the operation's result, so runAction reports it like any git failure.
    if (!outcome->result.ok())
        co_return outcome->result;
    // Only a successful backup reaches this point, so every discard that changes the file has a
    // saved copy first.
    co_return co_await git->applyLines(std::move(repositoryPath), std::move(selection));
}

} // namespace

QCoro::Task<bool> AppState::applyLines(linestaging::Selection selection)
{
    // Each await below may outlive the window; `self` turns null then, and the coroutine stops
    // before touching members.
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return false;
    // The lambdas hold their own reference to the service rather than reaching through `this`.
    const std::shared_ptr<GitService> git = m_git;
    switch (selection.action) {
    case linestaging::Action::Stage: {
        // Staging and unstaging hand the same selection to applyLines, which reads its action; the
        // two cases differ only in their status texts.
        const GitOperation operation = [git, selection](QString repositoryPath) {
            return git->applyLines(std::move(repositoryPath), selection);
        };
        co_return co_await runAction(QStringLiteral("stagingLines"), operation, QStringLiteral("linesStaged"));
    }
    case linestaging::Action::Unstage: {
        const GitOperation operation = [git, selection](QString repositoryPath) {
            return git->applyLines(std::move(repositoryPath), selection);
        };
        co_return co_await runAction(QStringLiteral("unstagingLines"), operation, QStringLiteral("linesUnstaged"));
    }
    case linestaging::Action::Discard:
        break;
    }

    // Discarding is refused while a merge or revert is in progress, and for a conflicted file,
    // before the user is even asked.
    if (m_repository->operationInProgress() || selection.change.conflicted()) {
        update([this] { setStatus(QStringLiteral("discardingIsNotPossibleDuringAMergeOrRevert"), true); });
        co_return false;
    }
    FeatureQuestion question;
    question.title = QStringLiteral("discardLinesQuestion");
    question.message = QStringLiteral("discardLinesWarning");
    question.confirm = QStringLiteral("discard");
    question.detail = selection.change.path;
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    // The repository can be closed while the question is open, so it is checked again after the
    // answer.
    if (!self || !confirmed || !m_repository)
        co_return false;
    const discard::BackupPlace place = discardPlace();
    // The outcome is shared between the operation, which fills it, and this coroutine, which
    // builds the status text from it once runAction returns.
    auto outcome = std::make_shared<discard::Outcome>();
    const GitOperation operation = [git, selection, place, outcome](QString repositoryPath) {
        return discardLinesKeeping(git, std::move(repositoryPath), selection, place, outcome);
    };
    // No success text is passed; on success the status comes from the outcome instead, naming
    // where the copy was kept.
    const bool discarded = co_await runAction(QStringLiteral("discardingLines"), operation);
    if (!self)
        co_return false;
    if (discarded)
        update([&] { setStatus(keptText(*outcome), false); });
    co_return discarded;
}

QCoro::Task<std::optional<linestaging::FileDiffState>> AppState::applyLinesAndReload(
    QPointer<AppState> state, linestaging::Selection selection)
{
    if (!state)
        co_return std::nullopt;
    // The path is copied before the selection is moved into applyLines.
    const QString path = selection.change.path;
    const bool applied = co_await state->applyLines(std::move(selection));
    // A dropped, declined or failed apply gives no state, so the caller keeps what it already
    // shows.
    if (!state || !applied || !state->m_repository)
        co_return std::nullopt;
    // The change as the reloaded repository lists it: staging part of an
    // untracked file makes it a new file with more changes on disk.
    const QList<GitChange> &changes = state->m_repository->changes;
    const auto same = std::find_if(
        changes.cbegin(), changes.cend(), [&path](const GitChange &change) { return change.path == path; });
    linestaging::FileDiffState fresh;
    // A file that no longer appears among the changes, for example after its last changed lines
    // were discarded, comes back as a bare path with an empty diff.
    if (same == changes.cend()) {
        fresh.change.path = path;
        co_return fresh;
    }
    fresh.change = *same;
    const std::shared_ptr<GitService> git = state->m_git;
    const QString repositoryPath = state->m_repository->path;
    // A diff that throws is treated like any other failure here, giving no state.
    try {
        fresh.diff = co_await git->diffFile(repositoryPath, fresh.change);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    co_return fresh;
}

} // namespace corvane
