// The history window: the commits of the open repository, 100 at a time,
// in the paged commit list the history dialog shows too. Its pages live in
// the window's memory, so they survive the window being rebuilt. The file
// history window is the same list over the commits that changed one file.

#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/history/commit_history_list.h"
#include "ui/history/commit_pages.h"
#include "ui/history/history_search_bar.h"
#include "ui/tiling/tool_bodies_parts.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/error_log.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Serves both the history window and the file history window; the flag chosen at construction
// decides between a search bar and a file header, and nothing else about the list differs here.
class HistoryBody : public ToolBody {
    Q_OBJECT

public:
    HistoryBody(const ToolBodyContext &context, bool ofFile)
        : ToolBody(context)
        , m_ofFile(ofFile)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        if (m_ofFile) {
            m_fileHeader = new ElidedLabel(this);
            m_fileHeader->setObjectName(QStringLiteral("file-history-path"));
            m_fileHeader->setContentsMargins(12, 8, 12, 0);
            column->addWidget(m_fileHeader);
        } else {
            m_searchBar = new HistorySearchBar([this](const history::HistoryFilter &filter) { search(filter); }, this);
            // The filter kept in memory is shown again after the window is rebuilt.
            m_searchBar->setFilter(m_context.memory->historyFilter);
            column->addWidget(m_searchBar);
        }
        // Four pages (spinner, error, hint, list), one shown at a time by render().
        m_pages = new QStackedLayout;
        m_pages->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_pages, 1);

        m_progress = new QWidget(this);
        auto *progressColumn = new QVBoxLayout(m_progress);
        progressColumn->addStretch(1);
        progressColumn->addWidget(new Spinner(m_progress, 28), 0, Qt::AlignCenter);
        progressColumn->addStretch(1);
        m_progress->setObjectName(QStringLiteral("history-progress"));
        m_pages->addWidget(m_progress);

        // "Retry" drops the failed pages so the next render starts the load again.
        m_error = new FeatureLoadError(
            QString(), [this] { retry(); }, this);
        m_pages->addWidget(m_error);

        m_hint = centredText(QString(), QStringLiteral("tool-hint"), this);
        m_pages->addWidget(m_hint);

        CommitListOptions options;
        options.look = CommitListLook::Compact;
        options.pick = [this](const GitCommit &commit) { choose(commit); };
        options.loadMore = [this] { loadMore(); };
        m_list = new CommitHistoryList(std::move(options), this);
        m_pages->addWidget(m_list);
        // Offsets are stored only once the saved one has been restored; before that, the list
        // filling up moves the bar and would overwrite the offset kept in memory.
        connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (m_offsetRestored)
                m_context.memory->pageStorage.insert(scrollKey(), QPoint(0, value));
        });
    }

    // The menu entries are rebuilt on every call because whether they are enabled depends on the
    // busy flag and the snapshot, which change with each new input.
    void setInputs(const DashboardInputs &inputs) override
    {
        m_inputs = inputs;
        m_list->retranslate();
        if (m_searchBar)
            m_searchBar->retranslate();
        m_hint->setText(uiText(QStringLiteral("fileHistoryWindowHint")));
        // Checked once for the enabled states; the actions check again when run.
        const bool allowed = rewritingAllowed();
        CommitMenuEntry revert;
        revert.objectName = QStringLiteral("history-revert");
        revert.text = uiText(QStringLiteral("revertCommitShort"));
        revert.action = [this](const GitCommit &commit) { runOnCommit(&TilingOptions::onRevert, commit); };
        revert.enabled = allowed;
        CommitMenuEntry reset;
        reset.objectName = QStringLiteral("history-reset");
        reset.text = uiText(QStringLiteral("resetToCommit"));
        reset.action = [this](const GitCommit &commit) { runOnCommit(&TilingOptions::onRollback, commit); };
        reset.enabled = allowed;
        CommitMenuEntry cherryPick;
        cherryPick.objectName = QStringLiteral("history-cherry-pick");
        cherryPick.text = uiText(QStringLiteral("cherryPick"));
        cherryPick.action = [this](const GitCommit &commit) {
            const TilingOptions *tiling = m_inputs.tiling.get();
            if (tiling && rewritingAllowed())
                invoke(tiling->graphActions.cherryPick, commit);
        };
        // Cherry-pick is also disabled when the root offers no cherry-pick action.
        cherryPick.enabled = allowed && m_inputs.tiling && m_inputs.tiling->graphActions.cherryPick;
        m_list->setMenuEntries({revert, cherryPick, reset});
        render();
    }

    CommitHistoryList *list() const { return m_list; }
    HistorySearchBar *searchBar() const { return m_searchBar; }

protected:
    // A change made elsewhere (another window's selection, a finished load) redraws the list.
    void paneChanged() override { render(); }

private:
    // One key per window, e.g. "history-w3" for window id "w3", so two history windows keep
    // separate offsets.
    QString scrollKey() const { return QStringLiteral("history-") + windowId(); }
    // Rewriting history needs the root idle, a snapshot, a clean repository and no operation under
    // way.
    bool rewritingAllowed() const
    {
        const RepositorySnapshot *repo = m_inputs.snapshot.get();
        return !m_inputs.busy && repo && repo->clean && !repo->operationInProgress();
    }

    // For the file history window the file comes first; then pages are started if memory has none
    // and read back. A failed finished load shows the error; otherwise the list shows as soon as
    // it has something to show, and the spinner shows only before that.
    void render()
    {
        TilingWorkspaceState *workspace = state();
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        if (!workspace || !m_inputs.snapshot)
            return;
        if (m_ofFile && !memory->fileTarget) {
            // Opened on its own: the file the diff window shows, if any.
            memory->fileTarget = workspace->fileInFocus();
            if (!memory->fileTarget) {
                m_fileHeader->clear();
                m_pages->setCurrentWidget(m_hint);
                m_shownList = false;
                return;
            }
        }
        if (m_ofFile) {
            m_fileHeader->setText(
                uiText(QStringLiteral("fileHistory")) + QStringLiteral(": ") + memory->fileTarget->path);
            // Another file: its commits replace the list, not join it.
            if (m_shownFile != memory->fileTarget->path)
                m_shownList = false;
            m_shownFile = memory->fileTarget->path;
        }
        if (!memory->history)
            workspace->startHistory(windowId());
        const std::shared_ptr<CommitPages> pages = memory->history;
        // When the workspace made no pages yet, the page already shown stays.
        if (!pages)
            return;
        m_list->setPickedHash(memory->selectedCommit ? memory->selectedCommit->hash : QString());
        // An error counts only once the load has stopped.
        if (!pages->isLoading() && pages->error()) {
            m_error->setError(*pages->error());
            m_pages->setCurrentWidget(m_error);
            m_shownList = false;
            return;
        }
        // A reload or "Load more" keeps the commits already on screen.
        if (!pages->isLoading() || !pages->commits().isEmpty())
            m_shownList = true;
        m_list->showPages(*pages);
        // Once the list has been shown it stays shown through later loads.
        m_pages->setCurrentWidget(m_shownList ? static_cast<QWidget *>(m_list) : m_progress);
        // Restored once per body; the timer defers it until the list has taken the new commits in,
        // and it is dropped if the list is deleted first.
        if (m_shownList && !m_offsetRestored) {
            m_offsetRestored = true;
            const int offset = memory->pageStorage.value(scrollKey()).y();
            QTimer::singleShot(0, m_list, [list = m_list, offset] { list->verticalScrollBar()->setValue(offset); });
        }
    }

    // A new search starts the pages over from the first.
    void search(const history::HistoryFilter &filter)
    {
        // The same filter with pages already in memory changes nothing; otherwise the limit goes
        // back to one page and the dropped pages make render() start a new load.
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        if (memory->historyFilter == filter && memory->history)
            return;
        memory->historyFilter = filter;
        memory->historyLimit = kHistoryPageSize;
        memory->history.reset();
        m_shownList = false;
        render();
    }

    // Only the pages are dropped; the filter and limit stay as they were.
    void retry()
    {
        m_context.memory->history.reset();
        render();
    }

    // The workspace extends this window's pages, and the change comes back through paneChanged().
    void loadMore()
    {
        if (TilingWorkspaceState *workspace = state())
            workspace->loadMoreHistory(windowId());
    }

    // In the file history window the file handed on is the one recorded for that commit when
    // pathsThere has it. Example: target "src/b.cpp" and pathsThere {abc: "src/a.cpp"}; picking
    // abc selects "src/a.cpp", any other commit "src/b.cpp".
    void choose(const GitCommit &commit)
    {
        TilingWorkspaceState *workspace = state();
        if (!workspace)
            return;
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        memory->selectedCommit = commit;
        m_list->setPickedHash(commit.hash);
        std::optional<QString> file;
        if (m_ofFile && memory->fileTarget)
            file = memory->pathsThere ? memory->pathsThere->value(commit.hash, memory->fileTarget->path)
                                      : memory->fileTarget->path;
        workspace->selectCommit(commit, file);
    }

    // The menu's entries check again: the root may have become busy while
    // the menu was open.
    void runOnCommit(std::function<void(const GitCommit &)> TilingOptions::*action, const GitCommit &commit)
    {
        // The member pointer lets revert and reset share this one check.
        const TilingOptions *tiling = m_inputs.tiling.get();
        if (!tiling || !rewritingAllowed())
            return;
        invoke(tiling->*action, commit);
    }

    const bool m_ofFile;
    // The last inputs, which menu actions and render() read.
    DashboardInputs m_inputs;
    HistorySearchBar *m_searchBar = nullptr;
    ElidedLabel *m_fileHeader = nullptr;
    QLabel *m_hint;
    QStackedLayout *m_pages;
    QWidget *m_progress;
    FeatureLoadError *m_error;
    CommitHistoryList *m_list;
    // Whether the list page is already shown, so a reload keeps it instead of going back to the
    // spinner.
    bool m_shownList = false;
    // The file whose commits are listed; a different file resets the list's page.
    QString m_shownFile;
    // True once the saved scroll offset has been applied; from then on offsets are saved.
    bool m_offsetRestored = false;
};

} // namespace

// Makes the history window's body, with a search bar.
ToolBody *makeHistoryBody(const ToolBodyContext &context)
{
    return new HistoryBody(context, false);
}

// Makes the file history window's body, with the file header.
ToolBody *makeFileHistoryBody(const ToolBodyContext &context)
{
    return new HistoryBody(context, true);
}

} // namespace corvane

#include "tool_bodies_history.moc"
