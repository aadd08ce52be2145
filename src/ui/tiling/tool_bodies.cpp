#include "ui/tiling/tool_bodies.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/tiling/chain_geometry.h"
#include "ui/tiling/scratchpad_windows.h"
#include "ui/tiling/tiling_texts.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/dashboard_cards.h"
#include "ui/views/error_log.h"
#include "ui/views/graph_view.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane {

namespace {

QVBoxLayout *bareColumn(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

const TilingOptions *tilingOf(const DashboardInputs &inputs)
{
    return inputs.tiling.get();
}

// A centred text (and icon) where a tool has nothing to show yet.
class HintBody : public ToolBody {
    Q_OBJECT

public:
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
        if (themeChanged(m_themeDark) && !m_iconName.isEmpty())
            setIconPixmap(m_icon, m_iconName, palette().color(QPalette::PlaceholderText), 32);
        setTextIfChanged(m_label, m_text());
    }

private:
    std::function<QString()> m_text;
    QString m_iconName;
    QLabel *m_icon;
    QLabel *m_label;
    std::optional<bool> m_themeDark;
};

// The changes card. The window "changes" edits the root state's commit
// message, like the classic dashboard; any further changes window keeps its
// own message and commits it itself.
class ChangesBody : public ToolBody {
    Q_OBJECT

public:
    explicit ChangesBody(const ToolBodyContext &context)
        : ToolBody(context)
    {
        m_card = new ChangesCard;
        bareColumn(this)->addWidget(new ScrollingPane(m_card, context.memory, QStringLiteral("changes"), this));
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        m_inputs = inputs;
        DashboardInputs own = inputs;
        if (windowId() != QLatin1String("changes")) {
            const std::shared_ptr<PaneMemory> memory = m_context.memory;
            own.commitMessage = *memory->commitMessage;
            own.onCommitMessageEdited = [memory](QString text) { *memory->commitMessage = std::move(text); };
            own.onCommit = [this] { commitPane(); };
        }
        m_card->setInputs(own);
    }

    bool focusCommitMessage() override { return m_card->focusCommitMessage(); }

private:
    // Commits this window's own message; text typed meanwhile stays.
    QCoro::Task<void> commitPane()
    {
        QPointer<ChangesBody> self(this);
        const TilingOptions *tiling = tilingOf(m_inputs);
        if (!tiling || !tiling->commitDraft)
            co_return;
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        const QString message = memory->commitMessage->trimmed();
        auto commitDraft = tiling->commitDraft;
        const bool committed = co_await commitDraft(message);
        if (!committed || memory->commitMessage->trimmed() != message)
            co_return;
        memory->commitMessage->clear();
        if (self)
            self->setInputs(self->m_inputs);
    }

    ChangesCard *m_card;
    DashboardInputs m_inputs;
};

// A dashboard card in a scrolling pane, given the root state's inputs
// (adjusted by `adjust`).
template <typename Card> class CardBody : public ToolBody {
public:
    CardBody(const ToolBodyContext &context, QString key, std::function<void(DashboardInputs &)> adjust = {})
        : ToolBody(context)
        , m_adjust(std::move(adjust))
    {
        m_card = new Card;
        bareColumn(this)->addWidget(new ScrollingPane(m_card, context.memory, std::move(key), this));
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
    explicit GraphBody(const ToolBodyContext &context)
        : ToolBody(context)
    {
        m_view = new BranchGraphView;
        m_view->setObjectName(QStringLiteral("branch-graph"));
        bareColumn(this)->addWidget(new ScrollingPane(m_view, context.memory, QStringLiteral("graph"), this));
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        const TilingOptions *tiling = tilingOf(inputs);
        const QList<DeletedBranchEvent> deleted = tiling ? tiling->deletedBranches : QList<DeletedBranchEvent>();
        if (inputs.snapshot == m_shown && deleted == m_deleted)
            return;
        m_shown = inputs.snapshot;
        m_deleted = deleted;
        m_view->setGraph(inputs.snapshot ? inputs.snapshot->graph : QList<GitGraphRow>(), deleted);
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
    explicit StashBody(const ToolBodyContext &context)
        : ToolBody(context)
    {
        bareColumn(this);
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        const TilingOptions *tiling = tilingOf(inputs);
        if (!m_view && tiling && inputs.snapshot) {
            StashDialogOptions options;
            options.git = tiling->git;
            options.repositoryPath = inputs.snapshot->path;
            options.runOperation = tiling->runOperation;
            options.message = m_context.memory->stashMessage;
            options.embedded = true;
            options.refreshRevision = m_revision;
            options.reportError = [this](const QString &message) { reportToolError(this, message); };
            m_view = new StashView(std::move(options), this);
            layout()->addWidget(m_view);
        }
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

QString diffHint()
{
    return uiChoose(QStringLiteral("Выберите изменённый файл или коммит в истории или графе."),
        QStringLiteral("Виберіть змінений файл або коміт в історії чи графі."),
        QStringLiteral("Select a changed file or a commit in history or the graph."));
}

QHash<QString, ToolBodyMaker> buildMakers()
{
    QHash<QString, ToolBodyMaker> makers;
    makers.insert(QStringLiteral("changes"), [](const ToolBodyContext &c) { return new ChangesBody(c); });
    makers.insert(QStringLiteral("branches"), [](const ToolBodyContext &c) {
        // "Graph" opens the graph window instead of the classic dialog.
        QPointer<TilingWorkspaceState> state = c.state;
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
    makers.insert(QStringLiteral("diff"),
        [](const ToolBodyContext &c) { return new HintBody(c, QStringLiteral("difference"), diffHint); });
    return makers;
}

} // namespace

ToolBody::ToolBody(ToolBodyContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("tool-body"));
}

const QHash<QString, ToolBodyMaker> &toolBodyMakers()
{
    static const QHash<QString, ToolBodyMaker> makers = buildMakers();
    return makers;
}

ToolBody *makeToolBody(const ToolBodyContext &context)
{
    const QString tool = TilingLayout::toolOf(context.windowId);
    const auto maker = toolBodyMakers().constFind(tool);
    if (maker != toolBodyMakers().constEnd())
        return (*maker)(context);
    const QString id = context.windowId;
    return new HintBody(context, toolIcon(id), [id] { return windowTitle(id); });
}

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
