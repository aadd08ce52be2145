// The diff window (a stash's patch, a commit, or a changed file, chosen in
// other windows) and the conflict editor window.

#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/conflicts/conflict_resolver.h"
#include "ui/history/commit_details.h"
#include "ui/tiling/tool_bodies_parts.h"
#include "ui/tiling/tool_surface.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/diff_view.h"
#include "ui/views/error_log.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Stretches above and below hold the content in the vertical middle, and the alignment centres it
// across; the layout reparents the content into the returned box.
QWidget *centred(QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

// Shares the centring helper, so the spinner is built without a parent and takes the box as its
// parent through the layout.
QWidget *progressView(QWidget *parent)
{
    QWidget *box = centred(new Spinner(nullptr, 28), parent);
    box->setObjectName(QStringLiteral("pane-progress"));
    return box;
}

// Used both as the hint's text and as Shown::language, so a change of interface language changes
// the key and rebuilds the content even when the selection is the same.
QString diffHint()
{
    return uiText(QStringLiteral("diffWindowHint"));
}

// Shows exactly one thing, in this order: the selected stash's patch, the
// selected commit, the selected change's diff, or a hint. The content is
// built again only when what it shows (or the state of its load) changes.
class DiffBody : public RenderedBody {
    Q_OBJECT

public:
    // Only the outer column is made here; the first render() builds the content inside it.
    explicit DiffBody(const ToolBodyContext &context)
        : RenderedBody(context)
    {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
    }

private:
    // What is on screen: which selection, and which load in which state.
    struct Shown {
        // "stash:<hash>", "commit:<hash>", "change:<path>", or empty when only the hint shows.
        QString what;
        // The address of the load object, so a load started again after "Retry" counts as new even
        // for the same selection; stays null for a commit, which loads nothing here.
        const void *load = nullptr;
        bool finished = false;
        // The hint text at the time of the render, compared only to notice a language switch.
        QString language;
        // Equal only when all four fields match; render() skips the rebuild on equality.
        bool operator==(const Shown &) const = default;
    };

    // The load is started through the given workspace member with this window's id, and only when
    // memory holds no load yet and the workspace still exists; render() reads the load back from
    // memory right after.
    template <typename T>
    void startIfMissing(const std::shared_ptr<PaneLoad<T>> &load, void (TilingWorkspaceState::*start)(const QString &))
    {
        if (!load && state())
            (state()->*start)(windowId());
    }

    // The key is built in the same order that decides the content: a stash beats a commit, a
    // commit beats a change, and nothing selected gives the hint. Example: a change "a.txt" whose
    // diff is loading gives what "change:a.txt", finished false, so a spinner shows; when the load
    // ends, finished turns true, the key differs, and the content is rebuilt with the diff.
    // Repeated inputs with the same key rebuild nothing.
    void render() override
    {
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        // Without a workspace or a snapshot the old content stays as it was.
        if (!state() || !m_inputs.snapshot)
            return;
        Shown shown;
        shown.language = diffHint();
        if (memory->selectedStash) {
            startIfMissing(memory->stashPatchFuture, &TilingWorkspaceState::startStashPatch);
            shown.what = QStringLiteral("stash:") + memory->selectedStash->hash;
            shown.load = memory->stashPatchFuture.get();
            shown.finished = memory->stashPatchFuture && memory->stashPatchFuture->finished;
        } else if (memory->selectedCommit) {
            shown.what = QStringLiteral("commit:") + memory->selectedCommit->hash;
        } else if (memory->selectedChange) {
            startIfMissing(memory->diffFuture, &TilingWorkspaceState::startDiff);
            shown.what = QStringLiteral("change:") + memory->selectedChange->path;
            shown.load = memory->diffFuture.get();
            shown.finished = memory->diffFuture && memory->diffFuture->finished;
        }
        if (m_content && shown == m_shown)
            return;
        m_shown = shown;
        // Later: a button of the old content may be what asked for this.
        if (m_content) {
            // Hidden at once so the old and the new content never share the column while the old
            // waits for deletion.
            m_content->hide();
            m_content->deleteLater();
        }
        // Every piece below is parented to this widget, so dropping it drops the whole view.
        m_content = new QWidget(this);
        auto *column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_column->addWidget(m_content);
        // The same order as the key above, so what is built always matches m_shown.
        if (memory->selectedStash)
            showStash(column, *memory);
        else if (memory->selectedCommit)
            showCommit(column, *memory);
        else if (memory->selectedChange)
            showChange(column, *memory);
        else
            column->addWidget(centredText(diffHint(), QStringLiteral("tool-hint"), m_content));
    }

    // An eliding label keeps a long path on one line in a narrow window.
    void addHeader(QVBoxLayout *column, const QString &text)
    {
        auto *header = new ElidedLabel(m_content);
        header->setObjectName(QStringLiteral("diff-header"));
        header->setText(text);
        header->setContentsMargins(12, 8, 12, 8);
        column->addWidget(header);
    }

    // Failed, running or done: the failure with "Retry", a spinner, or `done`.
    template <typename T>
    void addLoad(QVBoxLayout *column, const std::shared_ptr<PaneLoad<T>> &load, std::function<void()> retry,
        const std::function<QWidget *(const T &)> &done)
    {
        // The error is checked before the value, and a missing load, an unfinished one or a
        // finished one with neither error nor value all show the spinner; stretch 1 lets the
        // chosen widget take the remaining height.
        if (load && load->finished && load->error)
            column->addWidget(new FeatureLoadError(*load->error, std::move(retry), m_content), 1);
        else if (load && load->finished && load->value)
            column->addWidget(done(*load->value), 1);
        else
            column->addWidget(progressView(m_content), 1);
    }

    // A stash without a title in memory gets the translated fallback title.
    void showStash(QVBoxLayout *column, PaneMemory &memory)
    {
        addHeader(column, memory.stashTitle.value_or(uiText(QStringLiteral("stashFallbackTitle"))));
        const std::shared_ptr<PaneMemory> pane = m_context.memory;
        // The retry button can outlive this body, so it holds a guarded pointer and renders only
        // while the body is alive.
        const QPointer<DiffBody> self(this);
        const std::function<QWidget *(const GitPatch &)> done
            = [this](const GitPatch &patch) -> QWidget * { return new PatchView(patch, m_content); };
        addLoad<GitPatch>(
            column, memory.stashPatchFuture,
            [self, pane] {
                // Dropping the load makes the next render() start a fresh one; its new address
                // changes the key, so the error view is replaced by a spinner.
                pane->stashPatchFuture.reset();
                if (self)
                    self->render();
            },
            done);
    }

    // No load is tracked here: the commit view loads its own data. The parent index and file kept
    // in memory reopen the view where it was after a rebuild.
    void showCommit(QVBoxLayout *column, PaneMemory &memory)
    {
        const TilingOptions *tiling = m_inputs.tiling.get();
        CommitDetailsOptions options;
        // Without tiling options the view gets no git handle.
        options.git = tiling ? tiling->git : nullptr;
        options.repositoryPath = m_inputs.snapshot->path;
        options.commit = *memory.selectedCommit;
        options.initialParentIndex = memory.commitParent;
        options.initialFilePath = memory.commitFile;
        options.embedded = true;
        const QPointer<TilingWorkspaceState> workspace = m_context.state;
        // The callbacks hold a guarded workspace pointer, so a click after the workspace is gone
        // does nothing.
        options.onBlame = [workspace](const QString &revision, const QString &path) {
            if (workspace)
                workspace->showBlame(revision, path);
        };
        options.onFileHistory = [workspace](const QString &path) {
            if (workspace)
                workspace->showFileHistory(path);
        };
        const std::shared_ptr<PaneMemory> pane = m_context.memory;
        const QString hash = memory.selectedCommit->hash;
        // Captures the shared memory and the hash rather than the body, so the callback still
        // works after the body is deleted and can compare against the commit shown when the view
        // was built.
        options.onSelectionChanged = [pane, hash](const std::optional<QString> &path, int parent) {
            // Only while the window still shows this commit.
            if (!pane->selectedCommit || pane->selectedCommit->hash != hash)
                return;
            pane->commitFile = path;
            pane->commitParent = parent;
        };
        column->addWidget(new ToolSurface(new CommitDetailsView(std::move(options)), true, nullptr, m_content), 1);
    }

    // The blame and history buttons appear only when the change yields a path at HEAD, and they
    // use that path with revision "HEAD" rather than change.path.
    void showChange(QVBoxLayout *column, PaneMemory &memory)
    {
        const GitChange change = *memory.selectedChange;
        const QPointer<TilingWorkspaceState> workspace = m_context.state;
        addHeader(column, change.path);
        if (const std::optional<QString> pathAtHead = change.pathAtHead()) {
            const QString atHead = *pathAtHead;
            auto *row = new QHBoxLayout;
            row->setContentsMargins(12, 0, 12, 4);
            auto *blame = new QPushButton(uiText(QStringLiteral("blameFile")), m_content);
            blame->setObjectName(QStringLiteral("diff-blame"));
            // The connection's context is the content widget, so it ends when the content is
            // replaced.
            connect(blame, &QPushButton::clicked, m_content, [workspace, atHead] {
                if (workspace)
                    workspace->showBlame(QStringLiteral("HEAD"), atHead);
            });
            auto *history = new QPushButton(uiText(QStringLiteral("fileHistory")), m_content);
            history->setObjectName(QStringLiteral("diff-file-history"));
            connect(history, &QPushButton::clicked, m_content, [workspace, atHead] {
                if (workspace)
                    workspace->showFileHistory(atHead);
            });
            row->addWidget(blame);
            row->addWidget(history);
            row->addStretch(1);
            column->addLayout(row);
        }
        // The retry copies the change and window id and asks the workspace to select the file
        // again, which starts a new diff load for this window.
        const QString id = windowId();
        // Copied so the view builder holds its own applier; without one the diff shows no line
        // actions.
        const LineApplier apply = m_inputs.onApplyLines;
        const std::function<QWidget *(const GitFileDiff &)> done
            = [this, change, apply](const GitFileDiff &diff) -> QWidget * {
            auto *view = new FileDiffView(change.path, diff, true, m_content);
            // The header above already shows the path.
            view->setTitleVisible(false);
            if (apply)
                view->setLineActions(change, apply);
            return view;
        };
        addLoad<GitFileDiff>(
            column, memory.diffFuture,
            [workspace, change, id] {
                if (workspace)
                    workspace->selectFile(change, id);
            },
            done);
    }

    // Holds the current content, plus briefly an old one awaiting deletion.
    QVBoxLayout *m_column;
    // Guarded, since deleteLater can remove a widget while this pointer still names it.
    QPointer<QWidget> m_content;
    Shown m_shown;
};

// The conflicted files of the repository, one chosen in a drop-down, and the
// resolver for it with the draft the root state keeps. A file just saved
// stays on screen ("Conflict resolved.") until the repository reloads.
class ConflictsBody : public RenderedBody {
    Q_OBJECT

public:
    // The empty message, the chooser row and the resolver host are made once; render() decides
    // which of them shows.
    explicit ConflictsBody(const ToolBodyContext &context)
        : RenderedBody(context)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_empty = centredText(QString(), QStringLiteral("conflicts-empty"), this);
        column->addWidget(m_empty, 1);

        m_chooserRow = new QWidget(this);
        auto *row = new QHBoxLayout(m_chooserRow);
        row->setContentsMargins(12, 8, 12, 0);
        m_chooserLabel = new QLabel(m_chooserRow);
        row->addWidget(m_chooserLabel);
        m_chooser = new QComboBox(m_chooserRow);
        m_chooser->setObjectName(QStringLiteral("conflict-file-chooser"));
        m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The drop-down keeps room for at least 12 characters before it elides.
        m_chooser->setMinimumContentsLength(12);
        m_chooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The label's mnemonic moves focus to the drop-down.
        m_chooserLabel->setBuddy(m_chooser);
        row->addWidget(m_chooser, 1);
        column->addWidget(m_chooserRow);
        // The choice follows the drop-down's state, however it changed;
        // render() fills and sets it silently.
        connect(m_chooser, &QComboBox::currentIndexChanged, this, [this](int index) {
            // Each item's data is its path, so an index with no item yields an empty path and is
            // ignored; choosing the path already in memory is ignored too, which keeps render()
            // from looping.
            const QString path = m_chooser->itemData(index).toString();
            if (path.isEmpty() || path == m_context.memory->conflictPath)
                return;
            m_context.memory->conflictPath = path;
            render();
        });
        // Stretch 1 gives the resolver all the height under the chooser row.
        m_resolverHost = new QVBoxLayout;
        column->addLayout(m_resolverHost, 1);
    }

private:
    // Needs the draft store and a snapshot. Conflicted paths are listed once each, in the order of
    // the snapshot's changes; a chosen path no longer conflicted stays listed while its draft says
    // it was resolved. Example: changes a.txt and c.txt conflicted, memory on "c.txt"; after c.txt
    // is saved and dropped from the conflicts, the list is still ["a.txt", "c.txt"] with c.txt
    // chosen until a reload no longer holds its resolved draft.
    void render() override
    {
        const TilingOptions *tiling = m_inputs.tiling.get();
        const RepositorySnapshot *repo = m_inputs.snapshot.get();
        if (!tiling || !tiling->conflictDrafts || !repo)
            return;
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        const QString conflicted = uiText(QStringLiteral("conflictedFile"));
        m_chooserLabel->setText(conflicted);
        m_chooser->setAccessibleName(conflicted);
        // The empty message is set even while hidden, so it is current when the last conflict
        // goes.
        setTextIfChanged(m_empty, uiText(QStringLiteral("noUnresolvedConflicts")));

        QStringList paths;
        for (const GitChange &change : repo->changes) {
            if (change.conflicted() && !paths.contains(change.path))
                paths.append(change.path);
        }
        if (memory->conflictPath && !paths.contains(*memory->conflictPath)) {
            const std::shared_ptr<ConflictDraft> saved
                = tiling->conflictDrafts->find(repo->path, *memory->conflictPath);
            if (saved && saved->resolved)
                paths.append(*memory->conflictPath);
        }
        // With nothing to show, the resolver and its draft link are dropped before the message
        // appears.
        if (paths.isEmpty()) {
            dropResolver();
            m_empty->show();
            m_chooserRow->hide();
            return;
        }
        m_empty->hide();
        m_chooserRow->show();
        // A chosen path that left the list falls back to the first one.
        const QString chosen
            = memory->conflictPath && paths.contains(*memory->conflictPath) ? *memory->conflictPath : paths.first();
        // Written back so the drop-down handler compares against the same path.
        memory->conflictPath = chosen;

        // The items now in the drop-down, compared with the new list so the drop-down is refilled
        // only when the list really changed.
        QStringList listed;
        for (int i = 0; i < m_chooser->count(); ++i)
            listed.append(m_chooser->itemData(i).toString());
        // clear(), addItem() and setCurrentIndex() emit currentIndexChanged; blocked until the end
        // of render() so filling the drop-down is never taken as the user's choice.
        const QSignalBlocker quiet(m_chooser);
        if (listed != paths) {
            m_chooser->clear();
            for (const QString &path : std::as_const(paths)) {
                m_chooser->addItem(path, path);
                m_chooser->setItemData(m_chooser->count() - 1, path, Qt::ToolTipRole);
            }
        }
        // chosen is always in paths here, so the index is never -1.
        m_chooser->setCurrentIndex(int(paths.indexOf(chosen)));

        // The same file path in another repository is another resolver.
        const QPair<QString, QString> key(repo->path, chosen);
        if (!m_resolver || key != m_resolverKey) {
            dropResolver();
            m_resolverKey = key;
            // The draft comes from the root's store, so its edits survive the resolver being
            // rebuilt; each change of the draft updates the drop-down's enabled state.
            m_draft = tiling->conflictDrafts->obtain(repo->path, chosen);
            connect(m_draft.get(), &ConflictDraft::changed, this, [this] { updateChooser(); });
            // resolverOptions() reads m_draft, so the draft has to be obtained first.
            m_resolver = new ConflictResolverView(resolverOptions(*tiling, repo->path, chosen));
            m_surface = new ToolSurface(m_resolver, true, nullptr, this);
            m_resolverHost->addWidget(m_surface, 1);
        }
        // Also run when the resolver is kept, so the enabled state follows the current draft.
        updateChooser();
    }

    // The callbacks copy what they need instead of holding the body, except the draft pointer,
    // which the resolver shares with m_draft.
    ConflictResolverOptions resolverOptions(
        const TilingOptions &tiling, const QString &repositoryPath, const QString &path)
    {
        ConflictResolverOptions options;
        options.git = tiling.git;
        options.repositoryPath = repositoryPath;
        options.path = path;
        options.draft = m_draft;
        options.embedded = true;
        // The root's runner for work that has to run alone.
        options.runner = tiling.runExclusive;
        const std::function<void()> refresh = m_inputs.onRefresh;
        // A saved file asks the root to refresh, which later drops it from the list unless its
        // resolved draft keeps it.
        options.onResolved = [refresh] { invoke(refresh); };
        const QPointer<TilingWorkspaceState> workspace = m_context.state;
        const QString id = windowId();
        // The window's slot is looked up by id at the time of the click, and nothing closes when
        // the window is no longer in the layout.
        options.onClose = [workspace, id] {
            if (!workspace)
                return;
            if (const std::optional<int> slot = workspace->layout().slotOf(id))
                workspace->closeWindow(*slot);
        };
        return options;
    }

    // Called on every render and every change of the draft.
    void updateChooser()
    {
        // Another file may not be chosen while this one loads or saves.
        m_chooser->setEnabled(!(m_draft && m_draft->busy));
    }

    // The old draft is disconnected first so its later changes no longer touch the drop-down; the
    // surface is hidden at once and deleted later, and the empty key makes the next render build a
    // new resolver.
    void dropResolver()
    {
        if (m_draft)
            disconnect(m_draft.get(), nullptr, this, nullptr);
        if (m_surface) {
            m_surface->hide();
            m_surface->deleteLater();
            m_surface = nullptr;
        }
        m_resolver = nullptr;
        m_draft.reset();
        m_resolverKey = {};
    }

    QLabel *m_empty;
    QWidget *m_chooserRow;
    QLabel *m_chooserLabel;
    QComboBox *m_chooser;
    QVBoxLayout *m_resolverHost;
    QPointer<ConflictResolverView> m_resolver;
    // The resolver inside the embedded surface, which scrolls it in a low
    // window.
    QPointer<ToolSurface> m_surface;
    // Shared with the resolver through its options; empty when no resolver is shown.
    std::shared_ptr<ConflictDraft> m_draft;
    // Repository path and file path of the resolver shown; empty when none.
    QPair<QString, QString> m_resolverKey;
};

} // namespace

// Makes the diff window's body for the given window.
ToolBody *makeDiffBody(const ToolBodyContext &context)
{
    return new DiffBody(context);
}

// Makes the conflict editor window's body for the given window.
ToolBody *makeConflictsBody(const ToolBodyContext &context)
{
    return new ConflictsBody(context);
}

} // namespace corvane

#include "tool_bodies_diff.moc"
