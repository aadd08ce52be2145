/*
 * Builds the modal history dialog: a heading with a close button, an optional note that rewriting
 * is off, an optional search bar, and a stacked body that switches between a first-load spinner,
 * an empty message and the commit list. Paging lives in a CommitPages object made by startPages.
 * Its listener calls updateBody, which picks the visible page and hands the pages to the list. A
 * search replaces the pages with ones fed by the search loader, so an earlier search's pages are
 * let go. The file-history helpers fit loadFileHistory to the page loader and remember the file's
 * name in each commit.
 */
#include "ui/history/commit_history_dialog.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/history/commit_history_list.h"
#include "ui/history/history_search_bar.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Puts the child between two equal stretches, so it sits in the middle of its stacked page.
QWidget *centred(QWidget *child)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return holder;
}

} // namespace

CommitHistoryDialog::CommitHistoryDialog(CommitHistoryOptions options, QWidget *parent)
    : QDialog(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("history-dialog"));
    // An empty title falls back to the translated commit-history text, and the same string heads
    // both the window and the label.
    const QString heading = m_options.title.isEmpty() ? uiText(QStringLiteral("commitHistory")) : m_options.title;
    setWindowTitle(heading);
    setModal(true);
    resize(820, 650);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("history-title"));
    title->setFont(fontWith(title->font(), 18, QFont::Bold));
    header->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("history-close"));
    setButtonGlyph(close, QStringLiteral("close"));
    setIconButtonLabel(close, closeText());
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);

    // True when revert or reset was given; with neither, the note and both menu entries are left
    // out.
    const bool rewrites = m_options.onRevert || m_options.onReset;
    if (rewrites && !m_options.rewritingAllowed) {
        // Nothing has failed: a calm note of why revert and reset are off,
        // not an error before the user did anything.
        auto *warning = new QLabel(uiText(QStringLiteral("historyRewriteOff")), this);
        warning->setObjectName(QStringLiteral("history-rewrite-warning"));
        warning->setWordWrap(true);
        warning->setFont(fontWith(warning->font(), 12, QFont::Normal));
        setTextRole(warning, "caption");
        layout->addWidget(warning);
    }

    if (m_options.searchPage) {
        m_searchBar = new HistorySearchBar([this](const history::HistoryFilter &filter) { search(filter); }, this);
        layout->addWidget(m_searchBar);
    }

    // The stack holds the spinner page, the empty label and then the list; updateBody switches
    // between them by widget, not by index.
    m_body = new QStackedLayout;
    auto *firstSpinner = new Spinner(nullptr, 40);
    firstSpinner->setObjectName(QStringLiteral("history-loading"));
    m_firstLoad = centred(firstSpinner);
    m_body->addWidget(m_firstLoad);
    m_empty = new QLabel(uiText(QStringLiteral("thisRepositoryHasNoCommitsYet")));
    m_empty->setObjectName(QStringLiteral("history-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_body->addWidget(m_empty);

    CommitListOptions listOptions;
    listOptions.look = CommitListLook::Roomy;
    listOptions.viewChanges = m_options.onViewChanges;
    listOptions.loadMore = [this] { loadMore(); };
    // Like the conflict editor, the row buttons follow the application's
    // window, which the dialog stands over.
    if (parent)
        listOptions.referenceWindow = parent->window();
    m_list = new CommitHistoryList(std::move(listOptions));
    CommitMenuEntry revert;
    revert.objectName = QStringLiteral("history-revert");
    revert.text = uiText(QStringLiteral("revertCommit"));
    revert.action = m_options.onRevert;
    // When rewriting is not allowed, the entry is still listed but disabled, carrying the same
    // reason text as the note above.
    revert.enabled = m_options.rewritingAllowed;
    revert.disabledReason = uiText(QStringLiteral("historyRewriteOff"));
    CommitMenuEntry reset;
    reset.objectName = QStringLiteral("history-reset");
    reset.text = uiText(QStringLiteral("resetToThisCommit"));
    reset.action = m_options.onReset;
    reset.enabled = m_options.rewritingAllowed;
    reset.disabledReason = revert.disabledReason;
    reset.separatorBefore = true;
    reset.warningIcon = QStringLiteral("restore");
    // The menu order is revert, cherry-pick, then reset, and reset has a separator before it.
    QList<CommitMenuEntry> entries;
    if (rewrites)
        entries << revert;
    if (m_options.onCherryPick) {
        // Found by a search over every branch, a commit of another branch
        // is carried over from here.
        CommitMenuEntry cherryPick;
        cherryPick.objectName = QStringLiteral("history-cherry-pick");
        cherryPick.text = uiText(QStringLiteral("cherryPick"));
        cherryPick.action = m_options.onCherryPick;
        cherryPick.enabled = m_options.rewritingAllowed;
        cherryPick.disabledReason = uiText(QStringLiteral("cherryPickOff"));
        entries.append(cherryPick);
    }
    if (rewrites)
        entries << reset;
    if (!entries.isEmpty())
        m_list->setMenuEntries(entries);
    m_body->addWidget(m_list);
    layout->addLayout(m_body, 1);

    // The first page is asked for as soon as the dialog exists.
    startPages(m_options.loadPage);
}

void CommitHistoryDialog::startPages(HistoryPageLoader loader)
{
    // The pages of an earlier search are let go: a page of theirs still on
    // its way is dropped.
    m_pages = CommitPages::create(std::move(loader));
    // Runs updateBody whenever the pages change, for example when a page arrives or fails.
    m_pages->setListener([this] { updateBody(); });
    loadMore();
}

void CommitHistoryDialog::search(const history::HistoryFilter &filter)
{
    m_searching = !filter.text.isEmpty();
    // An empty filter, or a dialog without searchPage, goes back to the plain history and clears
    // m_searching, so the empty text again reads "no commits yet".
    if (!m_searching || !m_options.searchPage) {
        m_searching = false;
        startPages(m_options.loadPage);
        return;
    }
    // The filter and searchPage are captured by value, so later edits in the bar cannot change
    // pages already requested.
    HistoryPageLoader loader = [searchPage = m_options.searchPage, filter](
                                   qint64 skip, int limit) { return searchPage(filter, skip, limit); };
    startPages(std::move(loader));
}

void CommitHistoryDialog::loadMore()
{
    // Keeps one request in flight at a time and stops at the end; the constructor, Load more and
    // Retry all come through here.
    if (m_pages->isLoading() || !m_pages->hasMore())
        return;
    m_pages->loadMore();
    // Updating at once shows the spinner or the footer's busy state while the page is on its way.
    updateBody();
}

void CommitHistoryDialog::updateBody()
{
    const bool none = commits().isEmpty();
    m_empty->setText(
        uiText(m_searching ? QStringLiteral("noResultsFound") : QStringLiteral("thisRepositoryHasNoCommitsYet")));
    QWidget *page = m_list;
    // The list stays shown whenever there are commits or an error, because its footer shows the
    // error and Retry. With no commits the spinner shows while loading; otherwise the empty label
    // shows. For example, a finished search with no hits shows the label reading "no results
    // found".
    if (none && !error())
        page = isLoading() ? m_firstLoad : static_cast<QWidget *>(m_empty);
    // Read before switching, so focus moves only when the list first appears.
    const bool listWasShown = m_body->currentWidget() == m_list;
    m_body->setCurrentWidget(page);
    m_list->showPages(*m_pages);

    // Keys go to the commits once there are some to walk through.
    if (page == m_list && !listWasShown) {
        QWidget *focused = focusWidget();
        const bool typing = m_searchBar && focused && m_searchBar->isAncestorOf(focused);
        // Focus stays where it is if the user is typing in the search bar or is already inside the
        // list.
        if (!typing && (!focused || !m_list->isAncestorOf(focused)))
            m_list->setFocus(Qt::OtherFocusReason);
    }
}

QPointer<CommitHistoryDialog> showCommitHistoryDialog(QWidget *parent, CommitHistoryOptions options)
{
    return openDialog(new CommitHistoryDialog(std::move(options), parent));
}

QCoro::Task<QList<GitCommit>> fileHistoryPage(std::shared_ptr<GitService> git, QString repositoryPath, QString path,
    qint64 skip, int limit, std::shared_ptr<QHash<QString, QString>> pathsThere)
{
    // loadFileHistory takes the limit before the skip.
    const QList<history::FileHistoryEntry> entries = co_await git->loadFileHistory(repositoryPath, path, limit, skip);
    QList<GitCommit> commits;
    commits.reserve(entries.size());
    for (const history::FileHistoryEntry &entry : entries) {
        // The map from hash to path is shared by every page and by onViewChanges, so it grows as
        // more pages load.
        pathsThere->insert(entry.commit.hash, entry.file.path);
        commits.append(entry.commit);
    }
    co_return commits;
}

QPointer<CommitHistoryDialog> showFileHistoryDialog(QWidget *parent, std::shared_ptr<GitService> git,
    QString repositoryPath, QString path, std::function<void(const GitCommit &, const QString &pathThere)> onOpen)
{
    // The name the file had in each commit listed, kept by the pages.
    auto pathsThere = std::make_shared<QHash<QString, QString>>();
    CommitHistoryOptions options;
    options.title = uiText(QStringLiteral("fileHistory")) + QStringLiteral(": ") + path;
    options.loadPage = [git, repositoryPath, path, pathsThere](qint64 skip, int limit) {
        return fileHistoryPage(git, repositoryPath, path, skip, limit, pathsThere);
    };
    options.onViewChanges = [pathsThere, path, onOpen = std::move(onOpen)](const GitCommit &commit) {
        if (onOpen)
            onOpen(commit, pathsThere->value(commit.hash, path));
    };
    return showCommitHistoryDialog(parent, std::move(options));
}

} // namespace corvane
