/*
 * Shows a paged list of commits as a QListView with its own model, a painting delegate and one set
 * of live row buttons. CommitHistoryModel holds the commits plus an optional footer row. When a
 * new list begins with the commits already shown, it appends the rest instead of resetting. The
 * delegate paints every row, including a pixmap of the buttons rendered from a hidden template.
 * placeActions puts the real CommitRowActions over only one row: the hovered row, the current row,
 * or the row whose buttons hold the focus. The footer row carries a real widget with a spinner, an
 * error, Retry and Load more, all kept up to date by showPages from CommitPages.
 */
#include "ui/history/commit_history_list.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/history/commit_pages.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

// Where things sit in a row of each look.
struct RowMetrics {
    int padX;
    int padY;
    int textStart; // from the row's left edge
    double subjectPoints;
    int subjectLines;
    int metaGap; // between the subject and the meta line
    int actionsMargin; // right of the buttons
    int actionsGap; // between the text and the buttons
    bool dot;
    bool dividers;
    bool rounded;
    // Highlight opacities.
    double pickedTint;
    double focusedTint; // the current row while the list has the focus
    double currentTint; // the current row otherwise
    double hoverTint;
};

// Fields in order: roomy rows have 16×10 padding, text starting at 36 to leave room for the dot,
// one subject line, dividers and square highlights.
constexpr RowMetrics kRoomy {16, 10, 36, 13, 1, 3, 12, 12, true, true, false, 0.22, 0.10, 0.05, 0.05};
// Compact rows allow two subject lines, have no dot and use rounded highlights. Their currentTint
// is 0, so the current row is tinted only while the list has focus.
constexpr RowMetrics kCompact {12, 8, 12, 12, 2, 2, 6, 8, false, false, true, 0.22, 0.08, 0.0, 0.08};

const RowMetrics &metricsOf(CommitListLook look)
{
    return look == CommitListLook::Compact ? kCompact : kRoomy;
}

constexpr int kDotSize = 8;
constexpr double kMetaPoints = 10;
// "View changes" keeps its text only in a wide window with ordinary text
// sizes: 14 points may grow to at most 21.
constexpr int kWideWindow = 1000;
constexpr double kLargestWideScale = 21.0 / 14.0;

QFont subjectFont(const QFont &base, const RowMetrics &metrics)
{
    return fontWith(base, metrics.subjectPoints, QFont::DemiBold);
}

QFont metaFont(const QFont &base)
{
    return fontWith(base, kMetaPoints, QFont::Normal);
}

// Compares hashes only; setCommits uses it to tell whether a new list continues the one on screen.
bool sameHash(const GitCommit &a, const GitCommit &b)
{
    return a.hash == b.hash;
}

} // namespace

QString commitDay(const GitCommit &commit)
{
    // Empty when there is no date or it is invalid. The date is turned to local time first, so the
    // day matches the user's clock.
    if (!commit.date || !commit.date->isValid())
        return {};
    return commit.date->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString commitMetaLine(const GitCommit &commit)
{
    const QString separator = QStringLiteral(" · ");
    // Full hash, author and day, for example "hash · author · yyyy-MM-dd".
    return commit.hash + separator + commit.author + separator + commitDay(commit);
}

QString shortCommitMetaLine(const GitCommit &commit)
{
    // The compact line keeps only the first 7 characters of the hash and leaves out the day.
    return commit.hash.left(7) + QStringLiteral(" · ") + commit.author;
}

// ---- model ---------------------------------------------------------------------

CommitHistoryModel::CommitHistoryModel(CommitListLook look, QObject *parent)
    : QAbstractListModel(parent)
    , m_look(look)
{
}

void CommitHistoryModel::setCommits(const QList<GitCommit> &commits)
{
    const qsizetype shown = m_commits.size();
    // The new list continues the old one only if it is at least as long and starts with the same
    // hashes in order.
    const bool continues
        = commits.size() >= shown && std::equal(m_commits.cbegin(), m_commits.cend(), commits.cbegin(), sameHash);
    // Any difference in the shown prefix, such as a new commit on top that shifts every row,
    // resets the whole model.
    if (!continues) {
        beginResetModel();
        m_commits = commits;
        endResetModel();
        return;
    }
    if (commits.size() == shown)
        return;
    // New commits go in before the footer, which stays the last row.
    beginInsertRows({}, static_cast<int>(shown), static_cast<int>(commits.size()) - 1);
    m_commits.append(commits.mid(shown));
    endInsertRows();
}

void CommitHistoryModel::setFooter(bool footer)
{
    if (footer == m_footer)
        return;
    // The footer is always the row just after the last commit, so it is inserted or removed there.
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

void CommitHistoryModel::setPickedHash(const QString &hash)
{
    if (hash == m_picked)
        return;
    m_picked = hash;
    // The whole column is reported because the previously picked row is not tracked. An empty list
    // is skipped, since index(-1, 0) would be invalid.
    if (commitCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(commitCount() - 1, 0), {PickedRole});
}

int CommitHistoryModel::rowCount(const QModelIndex &parent) const
{
    // Rows are the commits plus one for the footer when it is present.
    return parent.isValid() ? 0 : commitCount() + (m_footer ? 1 : 0);
}

QString CommitHistoryModel::metaLine(const GitCommit &commit) const
{
    return m_look == CommitListLook::Compact ? shortCommitMetaLine(commit) : commitMetaLine(commit);
}

QVariant CommitHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GitCommit *commit = commitAt(index.row());
    // Answered before the commit check, because the footer row has no commit.
    if (role == IsFooterRole)
        return isFooter(index);
    if (!commit)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case SubjectRole:
        return commit->subject;
    case HashRole:
        return commit->hash;
    case MetaRole:
        return metaLine(*commit);
    case PickedRole:
        // An empty m_picked never matches, so no row counts as picked then.
        return !m_picked.isEmpty() && commit->hash == m_picked;
    case Qt::AccessibleTextRole:
        return commit->subject + QStringLiteral(", ") + metaLine(*commit);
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

CommitRowActions::CommitRowActions(bool withView, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (withView) {
        // Starts with no text; setWide and retranslate decide whether the text shows.
        m_view = new QPushButton(materialIcon(QStringLiteral("difference")), QString(), this);
        m_view->setObjectName(QStringLiteral("history-view-changes"));
        m_view->setAutoDefault(false);
        layout->addWidget(m_view);
    }
    m_menu = new QToolButton(this);
    m_menu->setObjectName(QStringLiteral("history-commit-actions"));
    setButtonGlyph(m_menu, QStringLiteral("more_vert"));
    layout->addWidget(m_menu);
    // m_wide is set to true first, so setWide(false) does not return early and still applies the
    // narrow look and the labels.
    m_wide = true;
    setWide(false);
}

void CommitRowActions::setWide(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    if (m_view) {
        setButtonVariant(m_view, wide ? "outlined" : "icon");
        // Unpolishing and polishing makes the style apply the changed variant.
        m_view->style()->unpolish(m_view);
        m_view->style()->polish(m_view);
    }
    // Clearing the remembered text forces retranslate to relabel, even when the language is
    // unchanged.
    m_language.clear();
    retranslate();
}

// Returns true only when the labels were redone, which tells the list that the picture and sizes
// are out of date. The "commitActions" text serves as the marker of the current language.
bool CommitRowActions::retranslate()
{
    const QString actions = uiText(QStringLiteral("commitActions"));
    if (actions == m_language)
        return false;
    m_language = actions;
    setIconButtonLabel(m_menu, actions);
    if (m_view) {
        const QString text = uiText(QStringLiteral("viewChanges"));
        // When narrow, the button shows only its icon, while the tooltip and accessible name keep
        // the text.
        m_view->setText(m_wide ? text : QString());
        m_view->setToolTip(text);
        m_view->setAccessibleName(text);
        m_view->updateGeometry();
    }
    if (QLayout *box = layout())
        box->activate();
    // Laying out and resizing now makes the template's size and child geometry match what
    // actionsPicture renders and what mousePressEvent hit-tests.
    resize(sizeHint());
    return true;
}

// ---- delegate ------------------------------------------------------------------

CommitHistoryDelegate::CommitHistoryDelegate(CommitListLook look, CommitHistoryList *list)
    : QStyledItemDelegate(list)
    , m_look(look)
    , m_list(list)
{
}

int CommitHistoryDelegate::rowHeight(const QFont &base) const
{
    // Asked once for every row whenever the view lays out a long history:
    // the fonts are measured only when they change.
    if (m_rowHeight < 0 || base != m_measuredFont) {
        const RowMetrics &metrics = metricsOf(m_look);
        const QFontMetrics subject(subjectFont(base, metrics));
        const QFontMetrics meta(metaFont(base));
        m_measuredFont = base;
        const int text
            = metrics.padY * 2 + metrics.subjectLines * subject.lineSpacing() + metrics.metaGap + meta.lineSpacing();
        // A negative m_rowHeight means the height has not been measured yet. The row is at least
        // the button height plus one padY. For example, roomy with line spacings 18 and 14 gives
        // 20 + 18 + 3 + 14 = 55; with 36 px buttons that is max(55, 46) = 55.
        m_rowHeight = std::max(text, m_list->actionsSize().height() + metrics.padY);
    }
    return m_rowHeight;
}

QSize CommitHistoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = m_list->viewport()->width();
    // Compact rows all have one height, the footer too (it holds one button).
    if (m_look == CommitListLook::Roomy && m_list->historyModel()->isFooter(index))
        return {width, m_list->footerHeight()};
    return {width, rowHeight(option.font)};
}

void CommitHistoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CommitHistoryModel *model = m_list->historyModel();
    // Footer and out-of-range rows paint nothing here; the footer's widget draws itself.
    if (!model->commitAt(index.row()))
        return;
    const RowMetrics &metrics = metricsOf(m_look);
    const QPalette &palette = option.palette;
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const bool current = m_list->currentIndex() == index;
    double tint = 0;
    // Picked wins over current, and hovering can only raise the tint. For example, an unfocused
    // compact current row gets 0, raised to 0.08 under the mouse.
    if (index.data(CommitHistoryModel::PickedRole).toBool())
        tint = metrics.pickedTint;
    else if (current)
        tint = m_list->hasFocus() ? metrics.focusedTint : metrics.currentTint;
    if (option.state.testFlag(QStyle::State_MouseOver))
        tint = std::max(tint, metrics.hoverTint);
    if (tint > 0) {
        const QColor fill = withOpacity(palette.color(QPalette::Highlight), tint);
        if (metrics.rounded) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(rect.adjusted(4, 2, -4, -2), 8, 8);
        } else {
            painter->fillRect(rect, fill);
        }
    }
    // Every row except the first draws a 1 px divider along its top edge.
    if (metrics.dividers && index.row() > 0) {
        const Theme &theme = Theme::current();
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), theme.color(theme.scheme.outlineVariant));
    }

    const QFont subjectFace = subjectFont(option.font, metrics);
    const QFont metaFace = metaFont(option.font);
    const QFontMetrics subject(subjectFace);
    const QFontMetrics meta(metaFace);
    const int subjectLine = subject.lineSpacing();
    const int textHeight = metrics.subjectLines * subjectLine + metrics.metaGap + meta.lineSpacing();
    // The subject lines and the meta line are centred as one block in the row.
    const int top = rect.top() + (rect.height() - textHeight) / 2;

    if (metrics.dot) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Highlight));
        // Centres the dot on the first subject line.
        const int dotY = top + (subject.height() - kDotSize) / 2;
        painter->drawEllipse(QRect(rect.left() + metrics.padX, dotY, kDotSize, kDotSize));
    }

    const QSize actions = m_list->actionsSize();
    const int textLeft = rect.left() + metrics.textStart;
    // The text stops before the button area and its gap, and the width is clamped at 0 for very
    // narrow rows.
    const int textWidth
        = std::max(0, rect.right() - metrics.actionsMargin - actions.width() - metrics.actionsGap - textLeft);
    painter->setFont(subjectFace);
    painter->setPen(palette.color(QPalette::Text));
    const QString subjectText = index.data(CommitHistoryModel::SubjectRole).toString();
    // One line is simply elided; for more, elideToLines returns newline-joined lines, which are
    // split again to draw one per line.
    const QStringList lines = metrics.subjectLines == 1
        ? QStringList {subject.elidedText(subjectText, Qt::ElideRight, textWidth)}
        : elideToLines(subjectText, subjectFace, textWidth, metrics.subjectLines).split(QLatin1Char('\n'));
    int y = top;
    for (const QString &line : lines) {
        painter->drawText(QRect(textLeft, y, textWidth, subjectLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += subjectLine;
    }
    painter->setFont(metaFace);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    const QString metaText
        = meta.elidedText(index.data(CommitHistoryModel::MetaRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(
        QRect(textLeft, top + metrics.subjectLines * subjectLine + metrics.metaGap, textWidth, meta.lineSpacing()),
        Qt::AlignLeft | Qt::AlignVCenter, metaText);

    // The row with the real buttons needs no picture of them.
    if (index.row() != m_list->actionsRow() || !m_list->rowActions()->isVisible()) {
        // Uses the same position as actionsRect, so the live buttons cover the picture exactly
        // when they move onto a row.
        const QRect target(rect.right() - metrics.actionsMargin - actions.width() + 1,
            rect.top() + (rect.height() - actions.height()) / 2, actions.width(), actions.height());
        painter->drawPixmap(target, m_list->actionsPicture());
    }
    painter->restore();
}

void CommitHistoryDelegate::footerChanged(const QModelIndex &footer)
{
    // Makes the view ask sizeHint for the footer again and lay the rows out anew.
    if (footer.isValid())
        Q_EMIT sizeHintChanged(footer);
}

// ---- list ------------------------------------------------------------------------

CommitHistoryList::CommitHistoryList(CommitListOptions options, QWidget *parent)
    : QListView(parent)
    , m_options(std::move(options))
    , m_model(new CommitHistoryModel(m_options.look, this))
    , m_delegate(new CommitHistoryDelegate(m_options.look, this))
{
    setObjectName(QStringLiteral("history-list"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only compact rows are uniform, which matches the delegate giving the compact footer the row
    // height too.
    setUniformItemSizes(m_options.look == CommitListLook::Compact);
    setMouseTracking(true);
    // Mouse tracking on the viewport sends moves without a pressed button, so the buttons can
    // follow hovering.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);

    const bool withView = static_cast<bool>(m_options.viewChanges);
    // The template is never shown on screen; it exists only to be measured and rendered into the
    // row picture.
    m_template = new CommitRowActions(withView, this);
    m_template->hide();
    m_template->setAttribute(Qt::WA_DontShowOnScreen);
    // The live buttons are children of the viewport, so they sit in row coordinates and are
    // repositioned by placeActions.
    m_actions = new CommitRowActions(withView, viewport());
    m_actions->hide();
    if (QPushButton *view = m_actions->viewButton())
        connect(view, &QPushButton::clicked, this, [this] { run(m_options.viewChanges, m_actionsRow); });
    connect(m_actions->menuButton(), &QToolButton::clicked, this, [this] { openMenu(m_actionsRow); });
    // Rows come in through the model; the buttons follow once they are laid out.
    connect(
        m_model, &QAbstractItemModel::rowsInserted, this, [this] { placeActions(); }, Qt::QueuedConnection);
    // The view drops the footer's widget with its row or on a reset; a new
    // one is made when the row is there again.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int, int last) {
        // The footer is the last row, so a removed range reaching commitCount includes it.
        if (last >= m_model->commitCount())
            m_footer = nullptr;
    });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_footer = nullptr; });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { placeFooter(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { placeFooter(); });
    // Watching the reference window's resizes lets the buttons switch between wide and narrow.
    if (m_options.referenceWindow)
        m_options.referenceWindow->installEventFilter(this);
    retranslate();
    updateWidth();
}

QMenu *CommitHistoryList::menu() const
{
    return m_menu;
}

void CommitHistoryList::retranslate()
{
    const QString name = uiText(QStringLiteral("commitHistory"));
    if (accessibleName() != name)
        setAccessibleName(name);
    // The live buttons are retranslated first and the template call sits on the left of ||, so
    // both always run.
    const bool changed = m_actions->retranslate();
    if (m_template->retranslate() || changed)
        actionsChanged();
    updateFooter();
}

void CommitHistoryList::setPickedHash(const QString &hash)
{
    m_model->setPickedHash(hash);
}

void CommitHistoryList::setMenuEntries(QList<CommitMenuEntry> entries)
{
    m_menuEntries = std::move(entries);
}

void CommitHistoryList::showPages(const CommitPages &pages)
{
    // A reload that has read nothing yet leaves the commits on screen; what
    // it reads replaces them, or adds to them when the history only grew.
    const bool wasEmpty = m_model->commitCount() == 0;
    const bool reloading = pages.isLoading() && pages.commits().isEmpty() && !wasEmpty;
    if (!reloading)
        m_model->setCommits(pages.commits());
    m_loading = pages.isLoading();
    m_hasMore = pages.hasMore();
    m_error = pages.error();
    // The footer row is kept while a page is loading, after a failure, or while more pages remain.
    m_model->setFooter(m_loading || m_error || m_hasMore);
    placeFooter();
    updateFooter();
    // The keyboard starts on the newest commit.
    if ((wasEmpty || !currentIndex().isValid()) && m_model->commitCount() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // m_followFrom holds the commit count from before a footer press. Once loading ends, the first
    // new commit becomes current. For example, with 100 commits a new page puts row 100 in focus.
    // If nothing was added, 100 is not below the count and only the marker is cleared.
    if (m_followFrom >= 0 && !m_loading) {
        if (m_followFrom < m_model->commitCount()) {
            setCurrentIndex(m_model->index(m_followFrom, 0));
            setFocus(Qt::OtherFocusReason);
        }
        m_followFrom = -1;
    }
}

void CommitHistoryList::placeFooter()
{
    // Builds the widget only when the model has a footer row and no widget is attached yet.
    if (!m_model->hasFooter() || m_footer)
        return;
    const bool roomy = m_options.look == CommitListLook::Roomy;
    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("history-footer"));
    auto *column = new QVBoxLayout(m_footer);
    if (roomy)
        column->setContentsMargins(12, 12, 12, 12);
    else
        column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    m_footerSpinner = new Spinner(m_footer, roomy ? 24 : 22);
    m_footerSpinner->setObjectName(QStringLiteral("history-more-loading"));
    column->addWidget(m_footerSpinner, 0, Qt::AlignCenter);
    m_footerError = selectableLabel(QString(), m_footer);
    m_footerError->setObjectName(QStringLiteral("history-error"));
    m_footerError->setAlignment(Qt::AlignCenter);
    setTextRole(m_footerError, "error");
    column->addWidget(m_footerError);
    m_retry = contentButton(QString(), "history-retry", "text", m_footer);
    connect(m_retry, &QPushButton::clicked, this, [this] { pressFooter(m_retry); });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_loadMore = contentButton(QString(), "history-load-more", "outlined", m_footer);
    connect(m_loadMore, &QPushButton::clicked, this, [this] { pressFooter(m_loadMore); });
    column->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    setIndexWidget(m_model->footerIndex(), m_footer);
    // -1 makes footerChanged treat the new widget's height as changed and report it.
    m_footerHeight = -1;
    updateFooter();
}

void CommitHistoryList::updateFooter()
{
    if (!m_footer)
        return;
    m_footerSpinner->setVisible(m_loading);
    // The error and Retry show only after a failure and not while loading; Load more shows only
    // when idle, without an error, and with more pages left.
    const bool failed = !m_loading && m_error.has_value();
    // The error is worded by whoever failed; only the lead-in is ours.
    const QString error
        = failed ? uiText(QStringLiteral("Не удалось загрузить историю: ") + uiText(*m_error)) : QString();
    if (m_footerError->text() != error)
        m_footerError->setText(error);
    m_footerError->setVisible(failed);
    // Labels are set on each update, so a change of language reaches the footer too.
    setButtonLabel(m_retry, uiText(QStringLiteral("retry")));
    m_retry->setVisible(failed);
    setButtonLabel(m_loadMore, uiText(QStringLiteral("loadMore")));
    m_loadMore->setVisible(!m_loading && !failed && m_hasMore);
    footerChanged();
}

void CommitHistoryList::pressFooter(QPushButton *button)
{
    // "Load more" hides while it works; a keyboard user then goes on from
    // the first new commit.
    QWidget *focused = QApplication::focusWidget();
    // The press counts as from the footer when focus is on the button, inside the footer, or on
    // the list with the footer row current.
    const bool fromFooter = focused
        && (focused == button || (m_footer && m_footer->isAncestorOf(focused))
            || (focused == this && m_model->isFooter(currentIndex())));
    if (fromFooter) {
        m_followFrom = m_model->commitCount();
        // Focus moves to the list before the button hides, so the keyboard is not left on a hidden
        // widget.
        setFocus(Qt::OtherFocusReason);
    }
    invoke(m_options.loadMore);
}

int CommitHistoryList::footerHeight() const
{
    if (!m_footer)
        return 0;
    const int width = viewport()->width();
    // Height-for-width lets a wrapped error message take its full height at the current width.
    return m_footer->hasHeightForWidth() ? m_footer->heightForWidth(width) : m_footer->sizeHint().height();
}

void CommitHistoryList::footerChanged()
{
    // Compact rows all have one height. A roomy footer is measured again
    // only when its height changed: the view then lays out every row.
    if (m_options.look == CommitListLook::Compact || !m_footer)
        return;
    const int height = footerHeight();
    if (height == m_footerHeight)
        return;
    m_footerHeight = height;
    m_delegate->footerChanged(m_model->footerIndex());
}

void CommitHistoryList::run(const CommitAction &action, int row)
{
    const GitCommit *commit = m_model->commitAt(row);
    if (!commit)
        return;
    // The action may open a dialog that changes or closes this list.
    invoke(action, GitCommit(*commit));
}

void CommitHistoryList::activate(int row)
{
    // pick, when given, takes the place of "View changes" for activation.
    run(m_options.pick ? m_options.pick : m_options.viewChanges, row);
}

void CommitHistoryList::openMenu(int row)
{
    const GitCommit *commit = m_model->commitAt(row);
    if (!commit)
        return;
    // Treating the row as hovered moves the real buttons onto it after scrolling it into view, so
    // the menu can open below its button.
    m_hoverRow = row;
    scrollTo(m_model->index(row, 0));
    placeActions();
    // The previous menu is deleted later rather than at once.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = commitMenu(m_menuEntries, *commit, QStringLiteral("history-commit-menu"), this);
    // popup(), not exec(): no event loop of its own while the list may change.
    QToolButton *anchor = m_actions->menuButton();
    // When the button is hidden, for example because the row's button area is outside the
    // viewport, the menu opens at the row's centre.
    const QPoint below = anchor->isVisible() ? anchor->mapToGlobal(QPoint(0, anchor->height()))
                                             : viewport()->mapToGlobal(visualRect(m_model->index(row, 0)).center());
    m_menu->popup(below);
}

bool CommitHistoryList::wideActions() const
{
    const QWidget *reference = m_options.referenceWindow ? m_options.referenceWindow.data() : window();
    // For example, a window 1200 px wide at text scale 1.25 gets wide buttons, and at 1.6 gets
    // narrow ones.
    return reference->width() >= kWideWindow && textScaleFactor() <= kLargestWideScale;
}

bool CommitHistoryList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_options.referenceWindow && event->type() == QEvent::Resize)
        updateWidth();
    return QListView::eventFilter(watched, event);
}

void CommitHistoryList::updateWidth()
{
    const bool wide = wideActions();
    if (wide == m_actions->isWide())
        return;
    m_actions->setWide(wide);
    // The template follows the live buttons, so the picture painted on other rows matches them.
    m_template->setWide(wide);
    actionsChanged();
}

void CommitHistoryList::actionsChanged()
{
    m_pictureStale = true;
    m_delegate->remeasure();
    // Marks the picture stale and drops the delegate's measurements, then lays the rows out again
    // on the next pass.
    scheduleDelayedItemsLayout();
}

QSize CommitHistoryList::actionsSize() const
{
    return m_template ? m_template->sizeHint() : QSize();
}

const QPixmap &CommitHistoryList::actionsPicture() const
{
    // Rebuilt lazily on the first paint after any change to style, width or language.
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
    const int margin = metricsOf(m_options.look).actionsMargin;
    // Uses the same formula as the delegate's picture, so hit tests and live buttons line up with
    // what is painted.
    return {rowRect.right() - margin - size.width() + 1, rowRect.top() + (rowRect.height() - size.height()) / 2,
        size.width(), size.height()};
}

int CommitHistoryList::hoveredRow(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    // The footer and empty space below the rows count as no row, shown as -1.
    return index.isValid() && m_model->commitAt(index.row()) ? index.row() : -1;
}

void CommitHistoryList::placeActions()
{
    // Setting the model moves the current row before the buttons exist.
    if (!m_actions)
        return;
    // Buttons that hold the keyboard focus stay on their row.
    QWidget *focused = QApplication::focusWidget();
    int row = m_actionsRow;
    // Keeps the row when the buttons hold focus and it is still a commit. Otherwise it uses the
    // hovered row, then the current row, and finally -1.
    if (!(focused && m_actions->isAncestorOf(focused) && m_model->commitAt(row))) {
        row = m_hoverRow >= 0 ? m_hoverRow : currentIndex().row();
        if (!m_model->commitAt(row))
            row = -1;
    }
    const int previous = m_actionsRow;
    m_actionsRow = row;
    const QRect rect = row >= 0 ? actionsRect(row) : QRect();
    // The buttons are hidden when their area lies outside the viewport, for example on a row
    // scrolled out of view.
    if (row < 0 || !viewport()->rect().intersects(rect)) {
        m_actions->hide();
    } else {
        m_actions->setGeometry(rect);
        m_actions->show();
        m_actions->raise();
    }
    // Both rows are repainted, because the delegate draws the picture on every row except the one
    // with the live buttons.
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
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // Enter on the footer clicks its first visible, enabled button.
        if (m_model->isFooter(current)) {
            // The footer's one visible button: "Load more" or "Retry". The
            // keys go on from the first new commit, whether or not this
            // window holds the application's focus right now.
            m_followFrom = m_model->commitCount();
            if (m_footer)
                for (QPushButton *button : m_footer->findChildren<QPushButton *>())
                    if (button->isVisibleTo(m_footer) && button->isEnabled()) {
                        button->click();
                        break;
                    }
        } else {
            activate(current.row());
        }
        event->accept();
        return;
    }
    // Space picks only when a pick action exists and the current row is a commit.
    if (key == Qt::Key_Space && modifiers == Qt::NoModifier && m_options.pick && m_model->commitAt(current.row())) {
        activate(current.row());
        event->accept();
        return;
    }
    // The menu key or Shift+F10 opens the menu for the current row.
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        openMenu(current.row());
        event->accept();
        return;
    }
    // Any other key clears hovering, so the buttons follow the keyboard's current row.
    m_hoverRow = -1;
    QListView::keyPressEvent(event);
}

void CommitHistoryList::mouseMoveEvent(QMouseEvent *event)
{
    const int row = hoveredRow(event->position().toPoint());
    // Buttons are placed again only when the hovered row changes.
    if (row != m_hoverRow) {
        m_hoverRow = row;
        placeActions();
    }
    QListView::mouseMoveEvent(event);
}

void CommitHistoryList::mousePressEvent(QMouseEvent *event)
{
    m_pressHandled = false;
    // A press on the picture of a row's buttons (the real ones stand on
    // another row, say after a touch without hovering) acts like the button.
    const QPoint pos = event->position().toPoint();
    const int row = hoveredRow(pos);
    // The row with the live buttons is left to the real buttons, which get the click themselves.
    if (event->button() == Qt::LeftButton && row >= 0 && row != m_actionsRow && actionsRect(row).contains(pos)) {
        // The picture is a rendering of the template, so the press point is tested against the
        // template's button geometry.
        const QPoint local = pos - actionsRect(row).topLeft();
        selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
        m_hoverRow = row;
        placeActions();
        m_pressHandled = true;
        if (m_template->viewButton() && m_template->viewButton()->geometry().contains(local))
            run(m_options.viewChanges, row);
        else if (m_template->menuButton()->geometry().contains(local))
            openMenu(row);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
    // The base class first makes the row current, then a right click opens that row's menu.
    if (event->button() == Qt::RightButton && row >= 0)
        openMenu(row);
}

void CommitHistoryList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    // The press already acted on the picture of the buttons.
    if (std::exchange(m_pressHandled, false))
        return;
    const int row = hoveredRow(event->position().toPoint());
    // With a pick action, a left-button release on any commit row picks it.
    if (event->button() == Qt::LeftButton && m_options.pick && row >= 0)
        run(m_options.pick, row);
}

void CommitHistoryList::updateGeometries()
{
    QListView::updateGeometries();
    // Layout and scroll bar changes move the rows, so the buttons are placed again.
    placeActions();
}

bool CommitHistoryList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        // When the mouse leaves, the buttons go back to the current row.
        m_hoverRow = -1;
        placeActions();
    }
    return QListView::viewportEvent(event);
}

void CommitHistoryList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // A resize may switch wide mode, change the footer's height for the new width, and move the
    // rows.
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
        // Style, palette and font changes alter the picture and the row heights, so both are
        // redone.
        actionsChanged();
        viewport()->update();
        break;
    default:
        break;
    }
}

} // namespace corvane
