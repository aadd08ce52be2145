// The history window: the commits of the open repository, 100 at a time,
// in the paged commit list the history dialog shows too. Its pages live in
// the window's memory, so they survive the window being rebuilt.

#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/history/commit_history_list.h"
#include "ui/history/commit_pages.h"
#include "ui/tiling/tool_bodies_parts.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/error_log.h"

#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane {

namespace {

class HistoryBody : public ToolBody {
    Q_OBJECT

public:
    explicit HistoryBody(const ToolBodyContext &context)
        : ToolBody(context)
    {
        m_pages = new QStackedLayout(this);
        m_pages->setContentsMargins(0, 0, 0, 0);

        m_progress = new QWidget(this);
        auto *progressColumn = new QVBoxLayout(m_progress);
        progressColumn->addStretch(1);
        progressColumn->addWidget(new Spinner(m_progress, 28), 0, Qt::AlignCenter);
        progressColumn->addStretch(1);
        m_progress->setObjectName(QStringLiteral("history-progress"));
        m_pages->addWidget(m_progress);

        m_error = new FeatureLoadError(
            QString(), [this] { retry(); }, this);
        m_pages->addWidget(m_error);

        CommitListOptions options;
        options.look = CommitListLook::Compact;
        options.pick = [this](const GitCommit &commit) { choose(commit); };
        options.loadMore = [this] { loadMore(); };
        m_list = new CommitHistoryList(std::move(options), this);
        m_pages->addWidget(m_list);
        connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (m_offsetRestored)
                m_context.memory->pageStorage.insert(scrollKey(), QPoint(0, value));
        });
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        m_inputs = inputs;
        m_list->retranslate();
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
        m_list->setMenuEntries({revert, reset});
        render();
    }

    CommitHistoryList *list() const { return m_list; }

protected:
    void paneChanged() override { render(); }

private:
    QString scrollKey() const { return QStringLiteral("history-") + windowId(); }
    bool rewritingAllowed() const
    {
        const RepositorySnapshot *repo = m_inputs.snapshot.get();
        return !m_inputs.busy && repo && repo->clean && !repo->operationInProgress();
    }

    void render()
    {
        TilingWorkspaceState *workspace = state();
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        if (!workspace || !m_inputs.snapshot)
            return;
        if (!memory->history)
            workspace->startHistory(windowId());
        const std::shared_ptr<CommitPages> pages = memory->history;
        if (!pages)
            return;
        m_list->setPickedHash(memory->selectedCommit ? memory->selectedCommit->hash : QString());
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
        m_pages->setCurrentWidget(m_shownList ? static_cast<QWidget *>(m_list) : m_progress);
        if (m_shownList && !m_offsetRestored) {
            m_offsetRestored = true;
            const int offset = memory->pageStorage.value(scrollKey()).y();
            QTimer::singleShot(0, m_list, [list = m_list, offset] { list->verticalScrollBar()->setValue(offset); });
        }
    }

    void retry()
    {
        m_context.memory->history.reset();
        render();
    }

    void loadMore()
    {
        if (TilingWorkspaceState *workspace = state())
            workspace->loadMoreHistory(windowId());
    }

    void choose(const GitCommit &commit)
    {
        TilingWorkspaceState *workspace = state();
        if (!workspace)
            return;
        m_context.memory->selectedCommit = commit;
        m_list->setPickedHash(commit.hash);
        workspace->selectCommit(commit);
    }

    // The menu's entries check again: the root may have become busy while
    // the menu was open.
    void runOnCommit(std::function<void(const GitCommit &)> TilingOptions::*action, const GitCommit &commit)
    {
        const TilingOptions *tiling = m_inputs.tiling.get();
        if (!tiling || !rewritingAllowed())
            return;
        invoke(tiling->*action, commit);
    }

    DashboardInputs m_inputs;
    QStackedLayout *m_pages;
    QWidget *m_progress;
    FeatureLoadError *m_error;
    CommitHistoryList *m_list;
    bool m_shownList = false;
    bool m_offsetRestored = false;
};

} // namespace

ToolBody *makeHistoryBody(const ToolBodyContext &context)
{
    return new HistoryBody(context);
}

} // namespace corvane

#include "tool_bodies_history.moc"
