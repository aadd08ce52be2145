#include "ui/history/commit_pages.h"

#include "core/git/git_result.h"
#include "ui/common/view_parts.h"
#include "ui/views/diff_view.h"

namespace corvane {

namespace {

// One page of history, or why it could not be read.
struct PageOutcome {
    std::optional<QList<GitCommit>> commits;
    QString error;
};

// A loader that throws before it returns its task fails like one that
// throws later.
QCoro::Task<PageOutcome> fetchPage(HistoryPageLoader loader, qint64 skip)
{
    try {
        if (!loader)
            throw GitError(QStringLiteral("couldNotLoadCommitHistory"));
        QList<GitCommit> commits = co_await loader(skip, kHistoryPageSize);
        co_return PageOutcome {std::move(commits), {}};
    } catch (...) {
        co_return PageOutcome {std::nullopt, loadErrorText(caughtFailureText(std::current_exception()))};
    }
}

} // namespace

std::shared_ptr<CommitPages> CommitPages::create(HistoryPageLoader loader)
{
    return std::shared_ptr<CommitPages>(new CommitPages(std::move(loader)));
}

CommitPages::CommitPages(HistoryPageLoader loader)
    : m_loader(std::move(loader))
{
}

void CommitPages::loadUntil(qsizetype count)
{
    if (m_loading || !m_hasMore || count <= m_commits.size())
        return;
    m_loading = true;
    load(weak_from_this(), m_loader, m_commits.size(), count);
}

QCoro::Task<void> CommitPages::load(
    std::weak_ptr<CommitPages> pages, HistoryPageLoader loader, qint64 skip, qsizetype count)
{
    QList<GitCommit> read;
    bool more = true;
    std::optional<QString> error;
    while (skip + read.size() < count) {
        const PageOutcome page = co_await fetchPage(loader, skip + read.size());
        // Whoever wanted the pages is gone: nothing is kept.
        if (pages.expired())
            co_return;
        if (!page.commits) {
            error = page.error;
            break;
        }
        read.append(*page.commits);
        more = page.commits->size() == kHistoryPageSize;
        if (!more)
            break;
    }
    if (const std::shared_ptr<CommitPages> alive = pages.lock())
        alive->finish(std::move(read), more, std::move(error));
}

void CommitPages::finish(QList<GitCommit> read, bool more, std::optional<QString> error)
{
    // Pages read before a failure are as good as any: they stay.
    m_commits.append(std::move(read));
    m_hasMore = more;
    m_error = std::move(error);
    m_loading = false;
    invoke(m_listener);
}

} // namespace corvane
