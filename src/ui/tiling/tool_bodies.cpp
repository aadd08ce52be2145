/*
 * Builds the content widgets of the tiling mode's tool windows. makeToolBody picks a maker by the
 * window's tool name from a table built once, and falls back to a centred hint for tools without
 * one. Every body is a ToolBody that holds its context (pane memory and a guarded pointer to the
 * workspace state), renders from each setInputs call and hears the state's paneChanged signal for
 * its own window id. Most bodies wrap their content in a ScrollingPane, which records its scroll
 * offsets in the pane memory under a key and restores them once, after the first show.
 */
#include "ui/tiling/tool_bodies.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/tiling/chain_geometry.h"
#include "ui/tiling/scratchpad_windows.h"
#include "ui/tiling/tiling_texts.h"
#include "ui/tiling/tool_bodies_parts.h"
#include "ui/tiling/tool_surface.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/dashboard_cards.h"
#include "ui/views/error_log.h"
#include "ui/views/graph_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Installs a vertical layout with no margins and no spacing on `widget`; the bodies use it as
// their top-level layout so the content fills the window edge to edge.
QVBoxLayout *bareColumn(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Null when `inputs.tiling` is unset, so callers fall back to empty graph data or skip building
// the stash view.
const TilingOptions *tilingOf(const DashboardInputs &inputs)
{
    return inputs.tiling.get();
}

// A centred text (and icon) where a tool has nothing to show yet.
class HintBody : public ToolBody {
    Q_OBJECT

public:
    // `text` is a callable rather than a string so that each setInputs re-reads it and the hint
    // follows a renamed title.
    HintBody(const ToolBodyContext &context, QString icon, std::function<QString()> text)
        : ToolBody(context)
        , m_text(std::move(text))
    {
        auto *column = bareColumn(this);
        column->addStretch(1);
        m_icon = new QLabel(this);
        m_icon->setAlignment(Qt::AlignCenter);
        column->addWidget(m_icon);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("tool-hint"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        column->addWidget(m_label);
        column->addStretch(1);
        m_iconName = std::move(icon);
    }

    void setInputs(const DashboardInputs &) override
    {
        // The icon is redrawn only when themeChanged reports a change against m_themeDark, and
        // never for an empty icon name; the placeholder colour comes from the current palette.
        if (themeChanged(m_themeDark) && !m_iconName.isEmpty())
            setIconPixmap(m_icon, m_iconName, palette().color(QPalette::PlaceholderText), 32);
        setTextIfChanged(m_label, m_text());
    }

private:
    std::function<QString()> m_text;
    QString m_iconName;
    QLabel *m_icon;
    QLabel *m_label;
    // The theme the icon was last drawn for; empty until the first check.
    std::optional<bool> m_themeDark;
};

// The changes card. The window "changes" edits the root state's commit
// message, like the classic dashboard; any further changes window keeps its
// own message and commits it itself. Opening a change shows it in a diff
// window; a conflicted file, opened or staged, goes to the conflict editor.
class ChangesBody : public ToolBody {
    Q_OBJECT

public:
    explicit ChangesBody(const ToolBodyContext &context)
        : ToolBody(context)
    {
        m_card = new ChangesCard;
        bareColumn(this)->addWidget(new ScrollingPane(m_card, context.memory, QStringLiteral("changes"), this));
        // Ctrl+Enter (and Meta+Enter) commit this window's message from
        // anywhere in the window, ahead of the main window's shortcut for the
        // root message and of whatever the focused control does with Enter.
        qApp->installEventFilter(this);
    }

    // The filter sits on the whole application, so it sees key events for every widget; only
    // ShortcutOverride and KeyPress are handled. Accepting the ShortcutOverride claims the chord
    // so no shortcut takes it, and the KeyPress that follows then commits; returning true stops
    // both from going further.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only widgets inside this body count, so with two changes windows open only the one
        // holding focus commits.
        if (!widget || !isAncestorOf(widget) || !isCommitChord(*static_cast<QKeyEvent *>(event)))
            return false;
        event->accept();
        if (type == QEvent::KeyPress)
            commit();
        return true;
    }

    // The unmodified inputs are kept so paneChanged can replay them. Staging a conflicted file,
    // and opening any change, are sent to the state's selectFile instead; the lambdas hold a
    // QPointer, so after the state is gone they do nothing.
    void setInputs(const DashboardInputs &inputs) override
    {
        m_inputs = inputs;
        DashboardInputs own = inputs;
        const QPointer<TilingWorkspaceState> state = m_context.state;
        const std::function<void(const GitChange &, bool)> toggle = inputs.onToggleStage;
        own.onToggleStage = [state, toggle](const GitChange &change, bool stage) {
            if (stage && change.conflicted()) {
                if (state)
                    state->selectFile(change);
                return;
            }
            invoke(toggle, change, stage);
        };
        own.onOpenDiff = [state](const GitChange &change) {
            if (state)
                state->selectFile(change);
        };
        // Every changes window but the root one gets its message, description and amend flag from
        // its pane memory; edits write back into that memory, and amend and commit go through the
        // state under this window's id.
        if (!ownsRootMessage()) {
            const std::shared_ptr<PaneMemory> memory = m_context.memory;
            own.commitMessage = *memory->commitMessage;
            own.onCommitMessageEdited = [memory](QString text) { *memory->commitMessage = std::move(text); };
            own.commitDescription = *memory->commitDescription;
            own.onCommitDescriptionEdited = [memory](QString text) { *memory->commitDescription = std::move(text); };
            own.commitAmend = memory->commitAmend;
            own.onCommitAmendToggled = [state, id = windowId()](bool on) {
                if (state)
                    state->setPaneAmend(id, on);
            };
            const QString id = windowId();
            own.onCommit = [state, id] {
                if (state)
                    state->commitPane(id);
            };
        }
        m_card->setInputs(own);
    }

    bool focusCommitMessage() override { return m_card->focusCommitMessage(); }

protected:
    // Replays the last inputs so fields backed by the pane memory are read again.
    void paneChanged() override { setInputs(m_inputs); }

private:
    static bool isCommitChord(const QKeyEvent &event)
    {
        // The keypad flag is masked out so Ctrl plus the keypad Enter matches; any other extra
        // modifier, such as Ctrl+Shift+Enter, does not.
        const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
        return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
            && (modifiers == Qt::ControlModifier || modifiers == Qt::MetaModifier);
    }

    // Only the window whose id is exactly "changes" edits the root message; any other id keeps its
    // own.
    bool ownsRootMessage() const { return windowId() == QLatin1String("changes"); }

    // The same checks as the commit button: something staged, a message,
    // nothing running.
    void commit() { m_card->commitFromField(); }

    ChangesCard *m_card;
    DashboardInputs m_inputs;
};

// A dashboard card in a scrolling pane, given the root state's inputs
// (adjusted by `adjust`).
template <typename Card> class CardBody : public ToolBody {
public:
    // `adjust` is optional; when set it is applied to a fresh copy of the inputs at every
    // setInputs, so its changes never pile up.
    CardBody(const ToolBodyContext &context, QString key, std::function<void(DashboardInputs &)> adjust = {})
        : ToolBody(context)
        , m_adjust(std::move(adjust))
    {
        m_card = new Card;
        // The card keeps its own height at the top of a tall window, as the
        // other tool windows do; the room below stays empty.
        auto *holder = new QWidget;
        // The trailing stretch keeps the card at its own height at the top.
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_card);
        column->addStretch(1);
        bareColumn(this)->addWidget(new ScrollingPane(holder, context.memory, std::move(key), this));
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        DashboardInputs own = inputs;
        if (m_adjust)
            m_adjust(own);
        m_card->setInputs(own);
    }

private:
    std::function<void(DashboardInputs &)> m_adjust;
    Card *m_card;
};

class GraphBody : public ToolBody {
    Q_OBJECT

public:
    // The selection handler reads state() on each pick, so a pick after the state is gone is
    // ignored; otherwise the commit is kept in pane memory before the state selects it.
    explicit GraphBody(const ToolBodyContext &context)
        : ToolBody(context)
    {
        m_view = new BranchGraphView;
        m_view->setObjectName(QStringLiteral("branch-graph"));
        // A picked commit shows in the diff window used last, as from the
        // history window.
        m_view->setOnSelect([this](const GitCommit &commit) {
            TilingWorkspaceState *workspace = state();
            if (!workspace)
                return;
            m_context.memory->selectedCommit = commit;
            workspace->selectCommit(commit);
        });
        bareColumn(this)->addWidget(new ScrollingPane(m_view, context.memory, QStringLiteral("graph"), this));
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        // Menu entries are rebuilt on every call to follow `busy`, but the graph is set again only
        // when the snapshot pointer or the deleted-branch list differs. The snapshot is compared
        // by pointer, so a new snapshot with equal content still redraws.
        const TilingOptions *tiling = tilingOf(inputs);
        const QList<DeletedBranchEvent> deleted = tiling ? tiling->deletedBranches : QList<DeletedBranchEvent>();
        const GraphActions actions = tiling ? tiling->graphActions : GraphActions();
        m_view->setMenuEntries(graphMenuEntries(inputs.snapshot.get(), inputs.busy, actions));
        if (inputs.snapshot == m_shown && deleted == m_deleted)
            return;
        m_shown = inputs.snapshot;
        m_deleted = deleted;
        // Loading means a snapshot exists whose history is not loaded yet; with no snapshot the
        // graph is empty and not loading.
        const bool loading = inputs.snapshot && !inputs.snapshot->historyLoaded;
        m_view->setGraph(inputs.snapshot ? inputs.snapshot->graph : QList<GitGraphRow>(), deleted, loading);
    }

private:
    BranchGraphView *m_view;
    std::shared_ptr<const RepositorySnapshot> m_shown;
    QList<DeletedBranchEvent> m_deleted;
};

// The stash dialog's content, listing again after every reload.
class StashBody : public ToolBody {
    Q_OBJECT

public:
    // The layout stays empty until inputs arrive carrying both tiling options and a snapshot.
    explicit StashBody(const ToolBodyContext &context)
        : ToolBody(context)
    {
        bareColumn(this);
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        const TilingOptions *tiling = tilingOf(inputs);
        // The view is made only once; later calls with different git or path options do not
        // rebuild it.
        if (!m_view && tiling && inputs.snapshot) {
            StashDialogOptions options;
            options.git = tiling->git;
            options.repositoryPath = inputs.snapshot->path;
            options.runOperation = tiling->runOperation;
            options.message = m_context.memory->stashMessage;
            options.embedded = true;
            options.refreshRevision = m_revision;
            options.reportError = [this](const QString &message) { reportToolError(this, message); };
            const QPointer<TilingWorkspaceState> state = m_context.state;
            options.viewHandler = [state](const GitStash &stash) {
                if (state)
                    state->showStash(stash);
            };
            m_view = new StashView(std::move(options));
            layout()->addWidget(new ToolSurface(m_view, true, nullptr, this));
        }
        // Each new snapshot pointer raises the refresh revision, which makes the view list again.
        // Worked case: the first inputs with a snapshot build the view at revision 0; m_shown is
        // still null, so the revision at once becomes 1.
        if (inputs.snapshot != m_shown) {
            m_shown = inputs.snapshot;
            if (m_view)
                m_view->setRefreshRevision(++m_revision);
        }
    }

private:
    StashView *m_view = nullptr;
    std::shared_ptr<const RepositorySnapshot> m_shown;
    qint64 m_revision = 0;
};

// Keys are tool names as returned by TilingLayout::toolOf; window ids with an unlisted tool get a
// HintBody from makeToolBody.
QHash<QString, ToolBodyMaker> buildMakers()
{
    QHash<QString, ToolBodyMaker> makers;
    makers.insert(QStringLiteral("changes"), [](const ToolBodyContext &c) { return new ChangesBody(c); });
    makers.insert(QStringLiteral("branches"), [](const ToolBodyContext &c) {
        // "Graph" opens the graph window instead of the classic dialog.
        QPointer<TilingWorkspaceState> state = c.state;
        // Only the "branches" card gets an adjuster; it swaps its graph action for opening the
        // "graph" window through the state.
        return new CardBody<BranchesCard>(c, QStringLiteral("branches"), [state](DashboardInputs &inputs) {
            inputs.onOpenGraph = [state] {
                if (state)
                    state->open(QStringLiteral("graph"));
            };
        });
    });
    makers.insert(QStringLiteral("tags"),
        [](const ToolBodyContext &c) { return new CardBody<TagsCard>(c, QStringLiteral("tags")); });
    makers.insert(QStringLiteral("graph"), [](const ToolBodyContext &c) { return new GraphBody(c); });
    makers.insert(QStringLiteral("stash"), [](const ToolBodyContext &c) { return new StashBody(c); });
    makers.insert(QStringLiteral("notes"), makeNotesWindow);
    makers.insert(QStringLiteral("photo"), makePhotoWindow);
    makers.insert(QStringLiteral("history"), makeHistoryBody);
    makers.insert(QStringLiteral("diff"), makeDiffBody);
    makers.insert(QStringLiteral("conflicts"), makeConflictsBody);
    makers.insert(QStringLiteral("blame"), makeBlameBody);
    makers.insert(QStringLiteral("fileHistory"), makeFileHistoryBody);
    return makers;
}

} // namespace

// Null once the workspace state has been destroyed, since the context holds it through a QPointer.
TilingWorkspaceState *ToolBody::state() const
{
    return m_context.state.data();
}

// The paneChanged connection is made only if the state exists at construction; it passes on only
// signals whose id matches this body's window.
ToolBody::ToolBody(ToolBodyContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("tool-body"));
    if (TilingWorkspaceState *workspace = m_context.state.data()) {
        connect(workspace, &TilingWorkspaceState::paneChanged, this, [this](const QString &id) {
            if (id == windowId())
                paneChanged();
        });
    }
}

// A word-wrapped, centred label with 16-pixel margins on each side.
QLabel *centredText(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(16, 16, 16, 16);
    return label;
}

// A function-local static, so the table is built on first use and shared by all later calls.
const QHash<QString, ToolBodyMaker> &toolBodyMakers()
{
    static const QHash<QString, ToolBodyMaker> makers = buildMakers();
    return makers;
}

// The fallback hint takes its icon and title from the full window id, not from the tool name.
ToolBody *makeToolBody(const ToolBodyContext &context)
{
    const QString tool = TilingLayout::toolOf(context.windowId);
    const auto maker = toolBodyMakers().constFind(tool);
    if (maker != toolBodyMakers().constEnd())
        return (*maker)(context);
    const QString id = context.windowId;
    return new HintBody(context, toolIcon(id), [id] { return windowTitle(id); });
}

// The content is held to a minimum width of kContentMinWidth, so a narrower window scrolls
// sideways instead of squeezing it.
ScrollingPane::ScrollingPane(QWidget *content, std::shared_ptr<PaneMemory> memory, QString key, QWidget *parent)
    : QScrollArea(parent)
    , m_memory(std::move(memory))
    , m_key(std::move(key))
{
    setObjectName(QStringLiteral("pane-scroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    content->setMinimumWidth(tiling::kContentMinWidth);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // Offsets are stored only after the restore has run, so scroll bar moves while the content is
    // first laid out cannot overwrite the saved position; without memory nothing is stored.
    const auto remember = [this] {
        if (m_restored && m_memory)
            m_memory->pageStorage.insert(m_key, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, remember);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, remember);
}

void ScrollingPane::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Restores only once; later shows keep whatever offsets the scroll bars have.
    if (m_restored)
        return;
    // The offsets apply once the content has its size.
    QTimer::singleShot(0, this, [this] {
        if (m_memory) {
            const QPoint offset = m_memory->pageStorage.value(m_key);
            horizontalScrollBar()->setValue(offset.x());
            verticalScrollBar()->setValue(offset.y());
        }
        m_restored = true;
    });
}

} // namespace corvane

#include "tool_bodies.moc"
