#pragma once

// The commit history of the open repository, 100 commits at a time, with
// "View changes" for every commit and, while history may be rewritten,
// "Revert commit…" and "Reset to this commit".

#include "core/git/records.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace corvane {

class CommitHistoryList;
class Spinner;

inline constexpr int kHistoryPageSize = 100;

// One page of history: up to `limit` commits after the first `skip`, newest
// first. Throws (or fails the task) with a user-facing message.
using HistoryPageLoader = std::function<QCoro::Task<QList<GitCommit>>(qint64 skip, int limit)>;
using CommitAction = std::function<void(const GitCommit &commit)>;

struct CommitHistoryOptions {
    HistoryPageLoader loadPage;
    // The working tree is clean and no merge or revert is under way.
    bool rewritingAllowed = false;
    CommitAction onViewChanges;
    CommitAction onRevert;
    CommitAction onReset;
};

class CommitHistoryDialog : public QDialog {
    Q_OBJECT

public:
    explicit CommitHistoryDialog(CommitHistoryOptions options, QWidget *parent = nullptr);

    // Asks for the next page unless one is loading or there is no more.
    // Runs once when the dialog is made, then on "Load more" and "Retry".
    void loadMore();

    const QList<GitCommit> &commits() const;
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    // The last page's failure as the loader worded it; empty after a success.
    const std::optional<QString> &error() const { return m_error; }
    CommitHistoryList *list() const { return m_list; }

private:
    QCoro::Task<void> loadPage();
    void updateBody();

    CommitHistoryOptions m_options;
    bool m_loading = false;
    bool m_hasMore = true;
    std::optional<QString> m_error;

    QStackedLayout *m_body;
    QWidget *m_firstLoad;
    QLabel *m_empty;
    CommitHistoryList *m_list;
    QWidget *m_footer;
    Spinner *m_footerSpinner;
    QLabel *m_footerError;
    QPushButton *m_retry;
    QPushButton *m_loadMore;
};

// Opens the history dialog over `parent` without waiting for it.
QPointer<CommitHistoryDialog> showCommitHistoryDialog(QWidget *parent, CommitHistoryOptions options);

} // namespace corvane
