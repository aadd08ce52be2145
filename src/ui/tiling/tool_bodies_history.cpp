// The history window: the commits of the open repository, 100 at a time,
// as one list model (however long the history, only the rows on screen are
// painted), the last row holding "Load more".

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/tiling/error_toast.h"
#include "ui/tiling/tool_bodies_parts.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/error_log.h"

#include <QAbstractListModel>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr int kMenuWidth = 40;

// "abc1234 · Author": the first 7 characters of the hash and the author.
QString historyMetaLine(const GitCommit &commit)
{
    return commit.hash.left(7) + QStringLiteral(" · ") + commit.author;
}

// The commits shown and, while more may follow, one footer row.
class HistoryPaneModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { MetaRole = Qt::UserRole + 1, SelectedRole, FooterRole };

    using QAbstractListModel::QAbstractListModel;

    int commitCount() const { return int(m_commits.size()); }
    const QList<GitCommit> &commits() const { return m_commits; }
    bool hasFooter() const { return m_footer; }
    const GitCommit *commitAt(int row) const { return row >= 0 && row < commitCount() ? &m_commits.at(row) : nullptr; }

    // Appends when `commits` continues what is shown (the usual "Load more"),
    // so the view keeps its place; starts over otherwise.
    void setCommits(const QList<GitCommit> &commits, bool footer)
    {
        const qsizetype shown = m_commits.size();
        const bool continues = commits.size() >= shown
            && std::equal(m_commits.cbegin(), m_commits.cend(), commits.cbegin(),
                [](const GitCommit &a, const GitCommit &b) { return a.hash == b.hash; });
        if (!continues) {
            beginResetModel();
            m_commits = commits;
            m_footer = footer;
            endResetModel();
            return;
        }
        // New commits go in before the footer row, which keeps its widget.
        if (commits.size() > shown) {
            beginInsertRows({}, int(shown), int(commits.size()) - 1);
            m_commits.append(commits.mid(shown));
            endInsertRows();
        }
        setFooter(footer);
    }

    void setSelectedHash(const QString &hash)
    {
        if (hash == m_selected)
            return;
        m_selected = hash;
        if (commitCount() > 0)
            Q_EMIT dataChanged(index(0), index(commitCount() - 1), {SelectedRole});
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : commitCount() + (m_footer ? 1 : 0);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const GitCommit *commit = commitAt(index.row());
        if (role == FooterRole)
            return !commit;
        if (!commit)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return commit->subject;
        case MetaRole:
            return historyMetaLine(*commit);
        case SelectedRole:
            return !m_selected.isEmpty() && commit->hash == m_selected;
        case Qt::AccessibleTextRole:
            return commit->subject + QStringLiteral(", ") + historyMetaLine(*commit);
        default:
            return {};
        }
    }

private:
    void setFooter(bool footer)
    {
        if (footer == m_footer)
            return;
        const int row = commitCount();
        if (footer) {
            beginInsertRows({}, row, row);
            m_footer = true;
            endInsertRows();
        } else {
            beginRemoveRows({}, row, row);
            m_footer = false;
            endRemoveRows();
        }
    }

    QList<GitCommit> m_commits;
    bool m_footer = false;
    QString m_selected;
};

// A commit: its subject on up to two lines and "hash · author" below it,
// tinted when it is the selected commit. Every row has the same height, so
// the view never measures the whole history.
class HistoryPaneDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont subjectFont(const QFont &base) { return fontWith(base, 12, QFont::DemiBold); }
    static QFont metaFont(const QFont &base) { return fontWith(base, 10, QFont::Normal); }

    static int rowHeight(const QFont &base)
    {
        return 2 * kPadY + 2 * QFontMetrics(subjectFont(base)).lineSpacing()
            + QFontMetrics(metaFont(base)).lineSpacing() + 2;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), rowHeight(option.font));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(HistoryPaneModel::FooterRole).toBool())
            return;
        painter->save();
        const QPalette &palette = option.palette;
        const QRect rect = option.rect;
        QColor fill;
        if (index.data(HistoryPaneModel::SelectedRole).toBool())
            fill = withOpacity(palette.color(QPalette::Highlight), 0.22);
        else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            fill = withOpacity(palette.color(QPalette::Highlight), 0.08);
        if (fill.isValid()) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(rect.adjusted(4, 2, -4, -2), 8, 8);
        }
        const int width = rect.width() - 2 * kPadX - kMenuWidth;
        const QFont subject = subjectFont(option.font);
        const QFont meta = metaFont(option.font);
        const int subjectLine = QFontMetrics(subject).lineSpacing();
        int y = rect.top() + kPadY;
        painter->setPen(palette.color(QPalette::Text));
        painter->setFont(subject);
        for (const QString &line : elideToLines(index.data().toString(), subject, width, 2).split(QLatin1Char('\n'))) {
            painter->drawText(
                QRect(rect.left() + kPadX, y, width, subjectLine), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += subjectLine;
        }
        painter->setFont(meta);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        const QFontMetrics metaMetrics(meta);
        const QString metaText
            = metaMetrics.elidedText(index.data(HistoryPaneModel::MetaRole).toString(), Qt::ElideRight, width);
        painter->drawText(QRect(rect.left() + kPadX, rect.bottom() - kPadY - metaMetrics.lineSpacing(), width,
                              metaMetrics.lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter, metaText);
        painter->restore();
    }
};

// The list: a click or Enter on a commit selects it; one real "Commit
// actions" button stands at the right of the row under the pointer (or the
// keyboard's current row); the menu key opens its menu for the current row.
class HistoryPaneList : public QListView {
    Q_OBJECT

public:
    explicit HistoryPaneList(QWidget *parent = nullptr)
        : QListView(parent)
    {
        setObjectName(QStringLiteral("history-list"));
        setFrameShape(QFrame::NoFrame);
        setUniformItemSizes(true);
        setMouseTracking(true);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSelectionMode(QAbstractItemView::NoSelection);
        setItemDelegate(new HistoryPaneDelegate(this));
        viewport()->setAutoFillBackground(false);
        m_menuButton = new QToolButton(viewport());
        m_menuButton->setObjectName(QStringLiteral("commit-actions"));
        m_menuButton->setIcon(materialIcon(QStringLiteral("more_vert")));
        m_menuButton->setAutoRaise(true);
        m_menuButton->setFocusPolicy(Qt::NoFocus);
        m_menuButton->hide();
        connect(m_menuButton, &QToolButton::clicked, this, [this] { Q_EMIT menuRequested(m_buttonRow); });
    }

    HistoryPaneModel *paneModel() const { return static_cast<HistoryPaneModel *>(model()); }
    QToolButton *menuButton() const { return m_menuButton; }
    int menuRow() const { return m_buttonRow; }

    void retranslate() { setIconButtonLabel(m_menuButton, uiText(QStringLiteral("commitActions"))); }

    // Puts the menu button on `row` (none for -1 or the footer).
    void placeMenuButton(int row)
    {
        HistoryPaneModel *history = paneModel();
        if (!history || !history->commitAt(row)) {
            m_buttonRow = -1;
            m_menuButton->hide();
            return;
        }
        m_buttonRow = row;
        const QRect rect = visualRect(history->index(row));
        const QSize size(32, 32);
        m_menuButton->setGeometry(QRect(
            QPoint(rect.right() - kPadX / 2 - size.width(), rect.top() + (rect.height() - size.height()) / 2), size));
        m_menuButton->show();
    }

Q_SIGNALS:
    void menuRequested(int row);
    void commitChosen(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int row = currentIndex().row();
        if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
            if (paneModel()->commitAt(row)) {
                placeMenuButton(row);
                Q_EMIT menuRequested(row);
            }
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            && event->modifiers() == Qt::NoModifier && paneModel()->commitAt(row)) {
            Q_EMIT commitChosen(row);
            return;
        }
        QListView::keyPressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QListView::mouseMoveEvent(event);
        const int row = indexAt(event->position().toPoint()).row();
        if (row >= 0 && row != m_buttonRow)
            placeMenuButton(row);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QListView::mouseReleaseEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && paneModel()->commitAt(index.row()))
            Q_EMIT commitChosen(index.row());
    }

    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QListView::currentChanged(current, previous);
        if (hasFocus())
            placeMenuButton(current.row());
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QListView::scrollContentsBy(dx, dy);
        placeMenuButton(m_buttonRow);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QListView::resizeEvent(event);
        placeMenuButton(m_buttonRow);
    }

private:
    QToolButton *m_menuButton;
    int m_buttonRow = -1;
};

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

        m_list = new HistoryPaneList(this);
        m_model = new HistoryPaneModel(m_list);
        m_list->setModel(m_model);
        m_pages->addWidget(m_list);
        connect(m_list, &HistoryPaneList::commitChosen, this, [this](int row) { choose(row); });
        connect(m_list, &HistoryPaneList::menuRequested, this, [this](int row) { openMenu(row); });
        connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { placeFooter(); });
        // The view drops the footer's widget with its row; a new one is made.
        connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_footer = nullptr; });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] { placeFooter(); });
        connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (m_offsetRestored)
                m_context.memory->pageStorage.insert(scrollKey(), QPoint(0, value));
        });

        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("history-commit-menu"));
        m_revert = m_menu->addAction(QString());
        m_revert->setObjectName(QStringLiteral("history-revert"));
        m_reset = m_menu->addAction(QString());
        m_reset->setObjectName(QStringLiteral("history-reset"));
        connect(m_revert, &QAction::triggered, this, [this] { runOnMenuCommit(&TilingOptions::onRevert); });
        connect(m_reset, &QAction::triggered, this, [this] { runOnMenuCommit(&TilingOptions::onRollback); });
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        m_inputs = inputs;
        m_list->retranslate();
        m_list->setAccessibleName(windowTitleText());
        m_revert->setText(uiText(QStringLiteral("revertCommitShort")));
        m_reset->setText(uiText(QStringLiteral("resetToCommit")));
        const bool allowed = rewritingAllowed();
        m_revert->setEnabled(allowed);
        m_reset->setEnabled(allowed);
        render();
    }

    HistoryPaneList *list() const { return m_list; }

protected:
    void paneChanged() override { render(); }

private:
    QString scrollKey() const { return QStringLiteral("history-") + windowId(); }
    QString windowTitleText() const { return uiText(QStringLiteral("commitHistory")); }

    bool rewritingAllowed() const
    {
        const RepositorySnapshot *repo = m_inputs.snapshot.get();
        return !m_inputs.busy && repo && repo->clean && !repo->mergeInProgress && !repo->revertInProgress;
    }

    void render()
    {
        TilingWorkspaceState *workspace = state();
        const std::shared_ptr<PaneMemory> memory = m_context.memory;
        if (!workspace || !m_inputs.snapshot)
            return;
        if (!memory->historyFuture)
            workspace->startHistory(windowId());
        const std::shared_ptr<PaneLoad<QList<GitCommit>>> load = memory->historyFuture;
        if (!load)
            return;
        m_model->setSelectedHash(memory->selectedCommit ? memory->selectedCommit->hash : QString());
        if (load->finished && load->error) {
            m_error->setError(*load->error);
            m_pages->setCurrentWidget(m_error);
            m_shownList = false;
            return;
        }
        if (load->finished && load->value) {
            m_model->setCommits(*load->value, memory->historyHasMore);
            m_shownList = true;
        }
        // A reload or "Load more" keeps the commits already on screen.
        m_loading = !load->finished;
        placeFooter();
        m_pages->setCurrentWidget(m_shownList ? static_cast<QWidget *>(m_list) : m_progress);
        if (m_shownList && !m_offsetRestored) {
            m_offsetRestored = true;
            const int offset = memory->pageStorage.value(scrollKey()).y();
            QTimer::singleShot(0, m_list, [list = m_list, offset] { list->verticalScrollBar()->setValue(offset); });
        }
    }

    // The footer row's widget: "Load more", or a spinner while a load
    // runs. The view owns it and drops it with its row or on a reset.
    void placeFooter()
    {
        if (!m_model->hasFooter())
            m_footer = nullptr;
        if (m_model->hasFooter() && !m_footer) {
            m_footer = new QWidget;
            auto *footerRow = new QHBoxLayout(m_footer);
            footerRow->setContentsMargins(0, 4, 0, 4);
            m_loadMore = contentButton(QString(), "loadMore", "outlined", m_footer);
            connect(m_loadMore, &QPushButton::clicked, this, [this] { loadMore(); });
            footerRow->addWidget(m_loadMore, 0, Qt::AlignCenter);
            m_footerSpinner = new Spinner(m_footer, 22);
            footerRow->addWidget(m_footerSpinner, 0, Qt::AlignCenter);
            m_list->setIndexWidget(m_model->index(m_model->commitCount()), m_footer);
        }
        if (m_footer) {
            setButtonLabel(m_loadMore, uiText(QStringLiteral("loadMore")));
            m_loadMore->setVisible(!m_loading);
            m_footerSpinner->setVisible(m_loading);
        }
        m_list->placeMenuButton(m_list->menuRow());
    }

    void retry()
    {
        m_context.memory->historyFuture.reset();
        render();
    }

    void loadMore()
    {
        if (TilingWorkspaceState *workspace = state()) {
            // The keyboard stays in the list, on the first commit of the new page.
            const bool hadFocus = m_loadMore && m_loadMore->hasFocus();
            workspace->loadMoreHistory(windowId(), m_model->commits());
            if (hadFocus)
                m_list->setFocus(Qt::OtherFocusReason);
        }
    }

    void choose(int row)
    {
        const GitCommit *commit = m_model->commitAt(row);
        TilingWorkspaceState *workspace = state();
        if (!commit || !workspace)
            return;
        const GitCommit chosen = *commit;
        m_context.memory->selectedCommit = chosen;
        m_model->setSelectedHash(chosen.hash);
        workspace->selectCommit(chosen);
    }

    void openMenu(int row)
    {
        if (!m_model->commitAt(row))
            return;
        m_menuCommit = *m_model->commitAt(row);
        QToolButton *button = m_list->menuButton();
        // popup() rather than exec(): no nested event loop.
        m_menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    }

    void runOnMenuCommit(std::function<void(const GitCommit &)> TilingOptions::*action)
    {
        const TilingOptions *tiling = m_inputs.tiling.get();
        if (!tiling || !m_menuCommit || !rewritingAllowed())
            return;
        invoke(tiling->*action, *m_menuCommit);
    }

    DashboardInputs m_inputs;
    QStackedLayout *m_pages;
    QWidget *m_progress;
    FeatureLoadError *m_error;
    HistoryPaneList *m_list;
    HistoryPaneModel *m_model;
    QPointer<QWidget> m_footer;
    QPointer<QPushButton> m_loadMore;
    QPointer<Spinner> m_footerSpinner;
    bool m_loading = false;
    QMenu *m_menu;
    QAction *m_revert;
    QAction *m_reset;
    std::optional<GitCommit> m_menuCommit;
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
