#pragma once

// The commit history of the open repository, 100 commits at a time, with
// "View changes" for every commit and, while history may be rewritten,
// "Revert commit…" and "Reset to this commit".

#include "core/git/git_service.h"
#include "core/git/history.h"
#include "core/git/records.h"
#include "ui/history/commit_history_list.h"
#include "ui/history/commit_pages.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace corvane {

class HistorySearchBar;

// One page of the history narrowed by a search.
using HistorySearchLoader
    = std::function<QCoro::Task<QList<GitCommit>>(const history::HistoryFilter &filter, qint64 skip, int limit)>;

struct CommitHistoryOptions {
    HistoryPageLoader loadPage;
    // When set, a search field stands over the list.
    HistorySearchLoader searchPage;
    // The heading instead of "Commit history" (a file's history names the file).
    QString title;
    // The working tree is clean and no merge or revert is under way.
    bool rewritingAllowed = false;
    CommitAction onViewChanges;
    CommitAction onRevert;
    CommitAction onReset;
    CommitAction onCherryPick;
};

class CommitHistoryDialog : public QDialog {
    Q_OBJECT

public:
    explicit CommitHistoryDialog(CommitHistoryOptions options, QWidget *parent = nullptr);

    // Asks for the next page unless one is loading or there is no more.
    // Runs once when the dialog is made, then on "Load more" and "Retry".
    void loadMore();

    const QList<GitCommit> &commits() const { return m_pages->commits(); }
    bool isLoading() const { return m_pages->isLoading(); }
    bool hasMore() const { return m_pages->hasMore(); }
    // The last page's failure as the loader worded it; empty after a success.
    const std::optional<QString> &error() const { return m_pages->error(); }
    CommitHistoryList *list() const { return m_list; }
    HistorySearchBar *searchBar() const { return m_searchBar; }
    // Starts over with the commits `filter` finds (all of them when its
    // text is empty).
    void search(const history::HistoryFilter &filter);

private:
    void updateBody();
    void startPages(HistoryPageLoader loader);

    CommitHistoryOptions m_options;
    // Closing the dialog lets go of the pages: a page still on its way is
    // then dropped.
    std::shared_ptr<CommitPages> m_pages;

    QStackedLayout *m_body;
    QWidget *m_firstLoad;
    QLabel *m_empty;
    CommitHistoryList *m_list;
    HistorySearchBar *m_searchBar = nullptr;
    bool m_searching = false;
};

// Opens the history dialog over `parent` without waiting for it.
QPointer<CommitHistoryDialog> showCommitHistoryDialog(QWidget *parent, CommitHistoryOptions options);

// One page of the commits that changed `path` (renames followed); the name
// the file had in each goes into `pathsThere`.
QCoro::Task<QList<GitCommit>> fileHistoryPage(std::shared_ptr<GitService> git, QString repositoryPath, QString path,
    qint64 skip, int limit, std::shared_ptr<QHash<QString, QString>> pathsThere);

// The commits that changed `path` (renames followed), paged like the
// history; each row's "View changes" opens that commit with the file as it
// was named there.
QPointer<CommitHistoryDialog> showFileHistoryDialog(QWidget *parent, std::shared_ptr<GitService> git,
    QString repositoryPath, QString path, std::function<void(const GitCommit &, const QString &pathThere)> onOpen);

} // namespace corvane
