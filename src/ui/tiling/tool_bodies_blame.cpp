// The blame window: who wrote each line of one file, the file chosen in
// another window ("Blame" beside a commit's files or a changed file) or,
// when the window opens on its own, the file the diff window shows.

#include "ui/common/ui_text.h"
#include "ui/history/blame_view.h"
#include "ui/tiling/tool_bodies_parts.h"
#include "ui/tiling/workspace_state.h"

#include <QLabel>
#include <QStackedLayout>

namespace corvane {

namespace {

class BlameBody : public RenderedBody {
    Q_OBJECT

public:
    explicit BlameBody(const ToolBodyContext &context)
        : RenderedBody(context)
    {
        m_pages = new QStackedLayout(this);
        m_pages->setContentsMargins(0, 0, 0, 0);
        m_hint = centredText(QString(), QStringLiteral("tool-hint"), this);
        m_pages->addWidget(m_hint);
    }

private:
    void render() override
    {
        TilingWorkspaceState *workspace = state();
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        m_hint->setText(uiText(QStringLiteral("blameWindowHint")));
        if (!workspace || !m_inputs.snapshot || !m_inputs.tiling)
            return;
        if (!memory->fileTarget)
            memory->fileTarget = workspace->fileInFocus();
        if (!memory->fileTarget) {
            m_pages->setCurrentWidget(m_hint);
            return;
        }
        const FileTarget target = *memory->fileTarget;
        // A commit moves HEAD: a file blamed at HEAD is blamed again.
        const QList<GitCommit> &commits = m_inputs.snapshot->commits;
        const QString head = commits.isEmpty() ? QString() : commits.first().hash;
        const bool headMoved = !head.isEmpty() && !m_head.isEmpty() && head != m_head;
        if (!head.isEmpty())
            m_head = head;
        // Another repository is another file, even under the same name.
        if (m_view && m_repository != m_inputs.snapshot->path) {
            m_view->deleteLater();
            m_view = nullptr;
        }
        if (!m_view) {
            m_repository = m_inputs.snapshot->path;
            BlameViewOptions options;
            options.git = m_inputs.tiling->git;
            options.repositoryPath = m_repository;
            options.revision = target.revision;
            options.path = target.path;
            const QPointer<TilingWorkspaceState> owner(workspace);
            options.onOpenCommit = [this, owner](const GitCommit &commit) {
                if (owner)
                    owner->selectCommit(commit, m_view ? std::optional<QString>(m_view->path()) : std::nullopt);
            };
            // "Blame the parent" moves the window to another commit: a
            // rebuilt window shows that one too.
            options.onShown = [this, memory](const QString &revision, const QString &path) {
                m_shown = FileTarget {revision, path};
                memory->fileTarget = m_shown;
            };
            m_view = new BlameView(std::move(options), this);
            m_pages->addWidget(m_view);
            m_shown = target;
        } else if (m_shown != target || (headMoved && target.revision == QLatin1String("HEAD"))) {
            m_shown = target;
            m_view->show(target.revision, target.path);
        }
        m_pages->setCurrentWidget(m_view);
    }

    QStackedLayout *m_pages;
    QLabel *m_hint;
    QPointer<BlameView> m_view;
    QString m_repository;
    QString m_head;
    FileTarget m_shown;
};

} // namespace

ToolBody *makeBlameBody(const ToolBodyContext &context)
{
    return new BlameBody(context);
}

} // namespace corvane

#include "tool_bodies_blame.moc"
