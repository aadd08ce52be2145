#pragma once

// A repository's history as it is read, 100 commits at a time: what the
// history dialog and the tiling history window page through.

#include "core/git/records.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

inline constexpr int kHistoryPageSize = 100;

// One page of history: up to `limit` commits after the first `skip`, newest
// first. Throws (or fails the task) with a user-facing message.
using HistoryPageLoader = std::function<QCoro::Task<QList<GitCommit>>(qint64 skip, int limit)>;

// The commits read so far and the one load that may add to them. It lives
// behind a shared pointer: a load that ends after every holder let go
// changes nothing and tells no one.
class CommitPages : public std::enable_shared_from_this<CommitPages> {
public:
    static std::shared_ptr<CommitPages> create(HistoryPageLoader loader);

    // Told whenever a load has ended, with commits or with a failure. A
    // loader that answers at once is heard before loadUntil returns.
    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    const QList<GitCommit> &commits() const { return m_commits; }
    bool isLoading() const { return m_loading; }
    // False once a page came back with fewer than 100 commits.
    bool hasMore() const { return m_hasMore; }
    // The last load's failure as the user sees it; none after a success.
    const std::optional<QString> &error() const { return m_error; }

    // Reads pages after the commits read until `count` are there, a page
    // comes back short or one fails; the pages of one load are added
    // together when it ends. Does nothing while a load runs or after the
    // history ended.
    void loadUntil(qsizetype count);
    // One more page.
    void loadMore() { loadUntil(m_commits.size() + kHistoryPageSize); }

private:
    explicit CommitPages(HistoryPageLoader loader);
    static QCoro::Task<void> load(
        std::weak_ptr<CommitPages> pages, HistoryPageLoader loader, qint64 skip, qsizetype count);
    void finish(QList<GitCommit> read, bool more, std::optional<QString> error);

    HistoryPageLoader m_loader;
    std::function<void()> m_listener;
    QList<GitCommit> m_commits;
    bool m_loading = false;
    bool m_hasMore = true;
    std::optional<QString> m_error;
};

} // namespace corvane
