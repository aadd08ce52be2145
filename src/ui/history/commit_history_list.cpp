#include "ui/history/commit_history_list.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace corvane {

namespace {

constexpr int kRowPadX = 16;
constexpr int kRowPadY = 10;
constexpr int kDotSize = 8;
constexpr int kTextStart = 36;
constexpr int kActionsMargin = 12;
constexpr int kActionsGap = 12;
constexpr int kMetaGap = 3;
// "View changes" keeps its text only in a wide window with ordinary text
// sizes: 14 points may grow to at most 21.
constexpr int kWideWindow = 1000;
constexpr double kLargestWideScale = 21.0 / 14.0;

QFont subjectFont(const QFont &base)
{
    return fontWith(base, 13, QFont::DemiBold);
}

QFont metaFont(const QFont &base)
{
    return fontWith(base, 10, QFont::Normal);
}

} // namespace

QString commitDay(const GitCommit &commit)
{
    if (!commit.date || !commit.date->isValid())
        return {};
    return commit.date->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString commitMetaLine(const GitCommit &commit)
{
    const QString separator = QStringLiteral(" · ");
    return commit.hash + separator + commit.author + separator + commitDay(commit);
}

// ---- model ---------------------------------------------------------------------

CommitHistoryModel::CommitHistoryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CommitHistoryModel::append(const QList<GitCommit> &page)
{
    if (page.isEmpty())
        return;
    // New commits go in before the footer, which stays the last row.
    const int first = commitCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    m_commits.append(page);
    endInsertRows();
}

int CommitHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : commitCount() + 1;
}

QVariant CommitHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() > commitCount())
        return {};
    if (isFooter(index))
        return role == IsFooterRole ? QVariant(true) : QVariant();
    const GitCommit &commit = m_commits.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case SubjectRole:
        return commit.subject;
    case HashRole:
        return commit.hash;
    case MetaRole:
        return commitMetaLine(commit);
    case Qt::AccessibleTextRole:
        return commit.subject + QStringLiteral(", ") + commitMetaLine(commit);
    case IsFooterRole:
        return false;
    default:
        return {};
    }
}

Qt::ItemFlags CommitHistoryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The footer holds its own buttons; it is reached but never selected.
    if (isFooter(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- row actions ---------------------------------------------------------------

CommitRowActions::CommitRowActions(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_view = new QPushButton(materialIcon(QStringLiteral("difference")), QString(), this);
    m_view->setObjectName(QStringLiteral("history-view-changes"));
    m_view->setAutoDefault(false);
    layout->addWidget(m_view);
    m_menu = new QToolButton(this);
    m_menu->setObjectName(QStringLiteral("history-commit-actions"));
    m_menu->setIcon(materialIcon(QStringLiteral("more_vert")));
    setIconButtonLabel(m_menu, uiText(QStringLiteral("commitActions")));
    layout->addWidget(m_menu);
    m_wide = true;
    setWide(false);
}

void CommitRowActions::setWide(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    const QString text = uiText(QStringLiteral("viewChanges"));
    m_view->setText(wide ? text : QString());
    m_view->setToolTip(text);
    m_view->setAccessibleName(text);
    setButtonVariant(m_view, wide ? "outlined" : "icon");
    m_view->style()->unpolish(m_view);
    m_view->style()->polish(m_view);
    m_view->updateGeometry();
    if (QLayout *box = layout())
        box->activate();
    resize(sizeHint());
}

// ---- delegate ------------------------------------------------------------------

CommitHistoryDelegate::CommitHistoryDelegate(CommitHistoryList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

QSize CommitHistoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = m_list->viewport()->width();
    if (index.data(CommitHistoryModel::IsFooterRole).toBool()) {
        QWidget *footer = m_list->footer();
        if (!footer)
            return {width, 0};
        const int height = footer->hasHeightForWidth() ? footer->heightForWidth(width) : footer->sizeHint().height();
        return {width, height};
    }
    const QFontMetrics subject(subjectFont(option.font));
    const QFontMetrics meta(metaFont(option.font));
    const int text = kRowPadY * 2 + subject.height() + kMetaGap + meta.height();
    const int actions = m_list->actionsSize().height() + kRowPadY;
    return {width, std::max(text, actions)};
}

void CommitHistoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(CommitHistoryModel::IsFooterRole).toBool())
        return;
    const Theme &theme = Theme::current();
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const bool current = m_list->currentIndex() == index;
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (current || hovered) {
        const double opacity = current && m_list->hasFocus() ? 0.10 : 0.05;
        painter->fillRect(rect, withOpacity(theme.color(theme.scheme.primary), opacity));
    }
    if (index.row() > 0)
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), theme.color(theme.scheme.outlineVariant));

    const QFont subjectFace = subjectFont(option.font);
    const QFont metaFace = metaFont(option.font);
    const QFontMetrics subject(subjectFace);
    const QFontMetrics meta(metaFace);
    const int textHeight = subject.height() + kMetaGap + meta.height();
    const int top = rect.top() + (rect.height() - textHeight) / 2;

    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.color(theme.scheme.primary));
    const int dotY = top + (subject.height() - kDotSize) / 2;
    painter->drawEllipse(QRect(rect.left() + kRowPadX, dotY, kDotSize, kDotSize));

    const QSize actions = m_list->actionsSize();
    const int textLeft = rect.left() + kTextStart;
    const int textWidth = std::max(0, rect.right() - kActionsMargin - actions.width() - kActionsGap - textLeft);
    painter->setFont(subjectFace);
    painter->setPen(theme.color(theme.scheme.onSurface));
    const QString subjectText
        = subject.elidedText(index.data(CommitHistoryModel::SubjectRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(textLeft, top, textWidth, subject.height()), Qt::AlignLeft | Qt::AlignVCenter, subjectText);
    painter->setFont(metaFace);
    painter->setPen(theme.color(theme.scheme.onSurfaceVariant));
    const QString metaText
        = meta.elidedText(index.data(CommitHistoryModel::MetaRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(textLeft, top + subject.height() + kMetaGap, textWidth, meta.height()),
        Qt::AlignLeft | Qt::AlignVCenter, metaText);

    // The row with the real buttons needs no picture of them.
    if (index.row() != m_list->actionsRow() || !m_list->rowActions()->isVisible()) {
        const QRect target(rect.right() - kActionsMargin - actions.width() + 1,
            rect.top() + (rect.height() - actions.height()) / 2, actions.width(), actions.height());
        painter->drawPixmap(target, m_list->actionsPicture());
    }
    painter->restore();
}

void CommitHistoryDelegate::footerChanged(const QModelIndex &footer)
{
    Q_EMIT sizeHintChanged(footer);
}

// ---- list ------------------------------------------------------------------------

CommitHistoryList::CommitHistoryList(CommitHistoryListActions actions, QWidget *parent)
    : QListView(parent)
    , m_handlers(std::move(actions))
    , m_model(new CommitHistoryModel(this))
    , m_delegate(new CommitHistoryDelegate(this))
{
    setObjectName(QStringLiteral("history-list"));
    setAccessibleName(uiText(QStringLiteral("commitHistory")));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);

    m_template = new CommitRowActions(this);
    m_template->hide();
    m_template->setAttribute(Qt::WA_DontShowOnScreen);
    m_actions = new CommitRowActions(viewport());
    m_actions->hide();
    connect(
        m_actions->viewButton(), &QPushButton::clicked, this, [this] { run(m_handlers.viewChanges, m_actionsRow); });
    connect(m_actions->menuButton(), &QToolButton::clicked, this, [this] { openMenu(m_actionsRow); });
    // Rows come in through the model; the buttons follow once they are laid out.
    connect(
        m_model, &QAbstractItemModel::rowsInserted, this, [this] { placeActions(); }, Qt::QueuedConnection);
    updateWidth();
}

QMenu *CommitHistoryList::menu() const
{
    return m_menu;
}

void CommitHistoryList::setRewritingAllowed(bool allowed)
{
    m_rewritingAllowed = allowed;
}

void CommitHistoryList::setFooter(QWidget *footer)
{
    m_footer = footer;
    setIndexWidget(m_model->footerIndex(), footer);
    footerChanged();
}

void CommitHistoryList::footerChanged()
{
    m_delegate->footerChanged(m_model->footerIndex());
}

void CommitHistoryList::append(const QList<GitCommit> &page)
{
    const bool first = m_model->commitCount() == 0;
    m_model->append(page);
    // The keyboard starts on the newest commit.
    if (first && m_model->commitCount() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

const GitCommit *CommitHistoryList::commitAt(int row) const
{
    if (row < 0 || row >= m_model->commitCount())
        return nullptr;
    return &m_model->commits().at(row);
}

void CommitHistoryList::run(const std::function<void(const GitCommit &)> &action, int row)
{
    const GitCommit *commit = commitAt(row);
    if (!commit)
        return;
    // The action may open a dialog that changes or closes this list.
    invoke(action, GitCommit(*commit));
}

void CommitHistoryList::openMenu(int row)
{
    const GitCommit *commit = commitAt(row);
    if (!commit)
        return;
    m_hoverRow = row;
    scrollTo(m_model->index(row, 0));
    placeActions();
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("history-commit-menu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const GitCommit chosen = *commit;
    QAction *revert = m_menu->addAction(uiText(QStringLiteral("revertCommit")));
    revert->setObjectName(QStringLiteral("history-revert"));
    revert->setEnabled(m_rewritingAllowed);
    connect(revert, &QAction::triggered, this, [this, chosen] { invoke(m_handlers.revert, chosen); });
    m_menu->addSeparator();
    const QColor error = Theme::current().color(Theme::current().scheme.error);
    QAction *reset = m_menu->addAction(
        materialIcon(QStringLiteral("restore"), error), uiText(QStringLiteral("resetToThisCommit")));
    reset->setObjectName(QStringLiteral("history-reset"));
    reset->setEnabled(m_rewritingAllowed);
    connect(reset, &QAction::triggered, this, [this, chosen] { invoke(m_handlers.reset, chosen); });
    // popup(), not exec(): no event loop of its own while the list may change.
    QToolButton *anchor = m_actions->menuButton();
    const QPoint below = anchor->isVisible() ? anchor->mapToGlobal(QPoint(0, anchor->height()))
                                             : viewport()->mapToGlobal(visualRect(m_model->index(row, 0)).center());
    m_menu->popup(below);
}

bool CommitHistoryList::wideActions() const
{
    return window()->width() >= kWideWindow && textScaleFactor() <= kLargestWideScale;
}

void CommitHistoryList::updateWidth()
{
    const bool wide = wideActions();
    if (wide == m_actions->isWide())
        return;
    m_actions->setWide(wide);
    m_template->setWide(wide);
    m_pictureStale = true;
    scheduleDelayedItemsLayout();
}

QSize CommitHistoryList::actionsSize() const
{
    return m_template ? m_template->sizeHint() : QSize();
}

const QPixmap &CommitHistoryList::actionsPicture() const
{
    if (m_pictureStale) {
        m_template->ensurePolished();
        if (QLayout *box = m_template->layout())
            box->activate();
        m_template->resize(m_template->sizeHint());
        // Only the buttons: the row's own background shows around them.
        const qreal ratio = devicePixelRatioF();
        m_picture = QPixmap(m_template->size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        m_template->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
        m_pictureStale = false;
    }
    return m_picture;
}

QRect CommitHistoryList::actionsRect(int row) const
{
    const QRect rowRect = visualRect(m_model->index(row, 0));
    const QSize size = actionsSize();
    return {rowRect.right() - kActionsMargin - size.width() + 1, rowRect.top() + (rowRect.height() - size.height()) / 2,
        size.width(), size.height()};
}

int CommitHistoryList::hoveredRow(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() && !m_model->isFooter(index) ? index.row() : -1;
}

void CommitHistoryList::placeActions()
{
    // Setting the model moves the current row before the buttons exist.
    if (!m_actions)
        return;
    // Buttons that hold the keyboard focus stay on their row.
    QWidget *focused = QApplication::focusWidget();
    int row = m_actionsRow;
    if (!(focused && m_actions->isAncestorOf(focused) && commitAt(row))) {
        row = m_hoverRow >= 0 ? m_hoverRow : currentIndex().row();
        if (!commitAt(row))
            row = -1;
    }
    const int previous = m_actionsRow;
    m_actionsRow = row;
    const QRect rect = row >= 0 ? actionsRect(row) : QRect();
    if (row < 0 || !viewport()->rect().intersects(rect)) {
        m_actions->hide();
    } else {
        m_actions->setGeometry(rect);
        m_actions->show();
        m_actions->raise();
    }
    if (previous != row) {
        if (previous >= 0)
            update(m_model->index(previous, 0));
        if (row >= 0)
            update(m_model->index(row, 0));
    }
}

void CommitHistoryList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_model->isFooter(current)) {
            // The footer's one visible button: "Load more" or "Retry".
            if (m_footer)
                for (QPushButton *button : m_footer->findChildren<QPushButton *>())
                    if (button->isVisibleTo(m_footer) && button->isEnabled()) {
                        button->click();
                        break;
                    }
        } else {
            run(m_handlers.viewChanges, current.row());
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        openMenu(current.row());
        event->accept();
        return;
    }
    m_hoverRow = -1;
    QListView::keyPressEvent(event);
}

void CommitHistoryList::mouseMoveEvent(QMouseEvent *event)
{
    const int row = hoveredRow(event->position().toPoint());
    if (row != m_hoverRow) {
        m_hoverRow = row;
        placeActions();
    }
    QListView::mouseMoveEvent(event);
}

void CommitHistoryList::mousePressEvent(QMouseEvent *event)
{
    // A press on the picture of a row's buttons (the real ones stand on
    // another row, say after a touch without hovering) acts like the button.
    const QPoint pos = event->position().toPoint();
    const int row = hoveredRow(pos);
    if (event->button() == Qt::LeftButton && row >= 0 && row != m_actionsRow && actionsRect(row).contains(pos)) {
        const QPoint local = pos - actionsRect(row).topLeft();
        selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
        m_hoverRow = row;
        placeActions();
        if (m_template->viewButton()->geometry().contains(local))
            run(m_handlers.viewChanges, row);
        else if (m_template->menuButton()->geometry().contains(local))
            openMenu(row);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
    if (event->button() == Qt::RightButton && row >= 0)
        openMenu(row);
}

void CommitHistoryList::updateGeometries()
{
    QListView::updateGeometries();
    placeActions();
}

bool CommitHistoryList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        m_hoverRow = -1;
        placeActions();
    }
    return QListView::viewportEvent(event);
}

void CommitHistoryList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    updateWidth();
    footerChanged();
    placeActions();
}

void CommitHistoryList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    placeActions();
}

void CommitHistoryList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    placeActions();
}

void CommitHistoryList::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        m_pictureStale = true;
        viewport()->update();
        break;
    default:
        break;
    }
}

} // namespace corvane
