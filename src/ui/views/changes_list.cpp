/*
 * Shows the working-tree changes as painted rows in a list view, split across a model that holds
 * the GitChange list with busy and discardable flags, a delegate that paints and hit-tests each
 * row, and the view that turns clicks and keys into callbacks. ChangesList::setInputs pushes the
 * inputs into the model, which either refreshes its rows in place or resets them. The delegate
 * reads everything through data() roles. Painting and click handling use the same static geometry
 * functions, so a press and its release must land on the same row and the same part before
 * anything happens. Each action rechecks the busy flag and the row range before its callback runs.
 */
#include "ui/views/changes_list.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Conflict is tested first, so a conflicted file shows the conflict badge whatever else its status
// holds; otherwise padding is stripped from the raw code, so " M" becomes "M".
QString statusText(const GitChange &change)
{
    if (change.conflicted())
        return uiText(QStringLiteral("conflict"));
    // Git marks a file it does not track with "??"; say what it means.
    if (change.untracked())
        return uiText(QStringLiteral("untrackedBadge"));
    return change.status.trimmed();
}

// Shared by the tooltip and the accessible text, so hover and screen reader name the same action,
// for example the diff label followed by ": src/a.cpp".
QString rowLabel(const GitChange &change)
{
    const QString action
        = change.conflicted() ? uiText(QStringLiteral("resolveConflict")) : uiText(QStringLiteral("viewFileDiff"));
    return action + QStringLiteral(": ") + change.path;
}

// Tooltip for the checkbox area only; a conflicted file's checkbox points to conflict resolution
// instead of staging.
QString checkboxToolTip(const GitChange &change)
{
    return change.conflicted() ? uiText(QStringLiteral("resolveConflict"))
                               : uiText(QStringLiteral("includeFileInCommit"));
}

// Only the paths are compared, in order; statuses are ignored. Two empty lists count as equal, and
// one swapped path makes the lists differ.
bool samePaths(const QList<GitChange> &a, const QList<GitChange> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).path != b.at(i).path)
            return false;
    return true;
}

} // namespace

bool ChangesModel::setChanges(const QList<GitChange> &changes)
{
    // isSharedWith catches the very same list data, and samePaths catches a new list with the same
    // paths. Either way the rows stay and dataChanged repaints them, and false tells the caller
    // that nothing moved.
    if (changes.isSharedWith(m_changes) || samePaths(changes, m_changes)) {
        m_changes = changes;
        refreshAllRows();
        return false;
    }
    // A reset invalidates persistent indexes, such as the pressed row, and drops the view's
    // current row.
    beginResetModel();
    m_changes = changes;
    endResetModel();
    return true;
}

// Returning early on an unchanged value saves a repaint of every row; a change repaints them all
// so they pick up the new flags() result.
void ChangesModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    refreshAllRows();
}

void ChangesModel::setDiscardable(bool discardable)
{
    if (discardable == m_discardable)
        return;
    m_discardable = discardable;
    refreshAllRows();
}

// An empty list is skipped, because index(0) would be invalid and the last row would be -1.
void ChangesModel::refreshAllRows()
{
    if (!m_changes.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_changes.size()) - 1));
}

int ChangesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_changes.size());
}

QVariant ChangesModel::data(const QModelIndex &index, int role) const
{
    // A row past the end yields an empty QVariant instead of reading outside m_changes.
    if (!index.isValid() || index.row() >= m_changes.size())
        return {};
    const GitChange &change = m_changes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return change.path;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return rowLabel(change);
    case Qt::AccessibleDescriptionRole:
        return uiText(QStringLiteral("stageFileLabel")) + QStringLiteral(": ") + change.path;
    case Qt::CheckStateRole:
        // The check state always mirrors the change's staged flag; a click only asks the callback
        // to stage, and the box flips when new changes arrive.
        return change.staged() ? Qt::Checked : Qt::Unchecked;
    case StatusTextRole:
        return statusText(change);
    case ConflictedRole:
        return change.conflicted();
    case CheckboxToolTipRole:
        return checkboxToolTip(change);
    case DiscardableRole:
        // Conflicted files never offer discard, even when a discard callback exists; discard()
        // refuses them as well.
        return m_discardable && !change.conflicted();
    default:
        return {};
    }
}

Qt::ItemFlags ChangesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // While a command runs the rows read as unavailable, also to assistive
    // technology, and the list ignores clicks and keys on them.
    if (m_busy)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

int ChangesDelegate::rowHeight()
{
    // The 48 px row grows with the text scale and is rounded, so a scale of 1.25 gives 60 px.
    return static_cast<int>(std::lround(48 * textScaleFactor()));
}

QRect ChangesDelegate::checkboxRect(const QRect &item)
{
    // The 40 px column at the left edge, at the full row height.
    return QRect(item.left(), item.top(), 40, item.height());
}

QRect ChangesDelegate::rowRect(const QRect &item)
{
    // The area starts 42 px in, leaving a 2 px gap after the checkbox, and is inset 4 px top and
    // bottom. The checkbox, the gaps and the discard zone take 46 + kDiscardWidth px, so a 400 px
    // row gives 318 × 40; a narrow row clamps to zero.
    return QRect(item.left() + 42, item.top() + 4, std::max(0, item.width() - 46 - kDiscardWidth),
        std::max(0, item.height() - 8));
}

QRect ChangesDelegate::discardRect(const QRect &item)
{
    // right() is inclusive, so right() + 1 is the outer edge and the zone covers the last
    // kDiscardWidth pixels, for example 364 to 399 in a 400 px row.
    return QRect(item.right() + 1 - kDiscardWidth, item.top(), kDiscardWidth, item.height());
}

// The gaps fall into no part: x 40–41, the 4 px strips above and below the area, and 360–363 in a
// 400 px row. They return None.
ChangesDelegate::Part ChangesDelegate::partAt(const QRect &item, const QPoint &pos)
{
    if (checkboxRect(item).contains(pos))
        return Part::Checkbox;
    if (rowRect(item).contains(pos))
        return Part::Row;
    if (discardRect(item).contains(pos))
        return Part::Discard;
    return Part::None;
}

void ChangesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Theme &theme = Theme::current();
    const ColorScheme &s = theme.scheme;
    const bool enabled = option.state & QStyle::State_Enabled;
    // Disabled rows, which is every row while busy, draw at 38 % opacity.
    const double dim = enabled ? 1.0 : 0.38;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const bool conflicted = index.data(ChangesModel::ConflictedRole).toBool();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Checkbox.
    const QRect hit = checkboxRect(option.rect);
    // A 17 px box centred in the checkbox column.
    const QRectF box(hit.center().x() - 9 + 0.5, hit.center().y() - 9 + 0.5, 17, 17);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(theme.color(s.primary), dim));
        painter->drawRoundedRect(box, 3, 3);
        // The tick's three points are placed relative to the box, so it follows the box wherever
        // the row sits.
        QPainterPath tick;
        tick.moveTo(box.left() + 4, box.center().y());
        tick.lineTo(box.left() + 7.5, box.bottom() - 4.5);
        tick.lineTo(box.right() - 3.5, box.top() + 5);
        painter->setPen(QPen(theme.color(s.onPrimary), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else {
        painter->setPen(QPen(withOpacity(theme.color(s.onSurfaceVariant), dim), 2));
        painter->setBrush(Qt::NoBrush);
        // The unchecked outline is inset by 1 px, so its 2 px pen stays within the checked box's
        // footprint.
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }

    // Clickable area.
    const QRect area = rowRect(option.rect);
    // The hover tint shows only on enabled rows, while the focus ring below is drawn even while
    // busy.
    if (enabled && (option.state & QStyle::State_MouseOver)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(theme.color(s.primary), 0.08));
        painter->drawRoundedRect(area, 7, 7);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(theme.color(s.primary), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 7, 7);
    }

    // Inside the area, laid out from the right: the icon, an 8 px gap, the status sized to its
    // text, a 12 px gap, and then the path, which takes what is left.
    const QRect inner = area.adjusted(10, 0, -10, 0);
    const int iconSize = 18;
    const QColor accent = conflicted ? theme.color(s.error) : theme.color(s.onSurfaceVariant);
    const QRect iconRect(inner.right() - iconSize + 1, inner.center().y() - iconSize / 2, iconSize, iconSize);
    materialIcon(conflicted ? QStringLiteral("merge_type") : QStringLiteral("visibility"), withOpacity(accent, dim))
        .paint(painter, iconRect);

    const QFont statusFont = fontWith(option.font, 10, QFont::DemiBold);
    const QString status = index.data(ChangesModel::StatusTextRole).toString();
    const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(status);
    const QRect statusRect(iconRect.left() - 8 - statusWidth, inner.top(), statusWidth, inner.height());
    painter->setFont(statusFont);
    painter->setPen(withOpacity(accent, dim));
    painter->drawText(statusRect, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, status);

    const QFont pathFont = monospaceFont(11);
    // The path width is clamped at zero and the path is elided on the right, so a long path never
    // runs under the status.
    const QRect pathRect(inner.left(), inner.top(), std::max(0, statusRect.left() - 12 - inner.left()), inner.height());
    painter->setFont(pathFont);
    painter->setPen(withOpacity(theme.color(s.onSurface), dim));
    const QString path
        = QFontMetrics(pathFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, pathRect.width());
    painter->drawText(pathRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, path);

    // The discard zone is always there for hit-testing, but its icon is painted only when the row
    // is discardable.
    if (index.data(ChangesModel::DiscardableRole).toBool()) {
        const QRect zone = discardRect(option.rect);
        const QRect discardIcon(zone.center().x() - iconSize / 2, zone.center().y() - iconSize / 2, iconSize, iconSize);
        materialIcon(QStringLiteral("undo"), withOpacity(theme.color(s.onSurfaceVariant), dim))
            .paint(painter, discardIcon);
    }
    painter->restore();
}

QSize ChangesDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Width 0 because the list never scrolls sideways; only the uniform height matters.
    return {0, rowHeight()};
}

bool ChangesDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Any other event, or no row under the pointer, gets the default handling.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Part part = partAt(option.rect, event->pos());
    // Returning true over a gap suppresses the default ToolTipRole tip, so the gaps show nothing.
    if (part == Part::None) {
        QToolTip::hideText();
        return true;
    }
    // The tooltip and its zone default to the clickable area; the checkbox and discard parts
    // override both.
    QRect zone = rowRect(option.rect);
    QString text = index.data(Qt::ToolTipRole).toString();
    if (part == Part::Checkbox) {
        zone = checkboxRect(option.rect);
        text = index.data(ChangesModel::CheckboxToolTipRole).toString();
    } else if (part == Part::Discard) {
        // A discard zone with no icon shows no tip.
        if (!index.data(ChangesModel::DiscardableRole).toBool()) {
            QToolTip::hideText();
            return true;
        }
        zone = discardRect(option.rect);
        text = uiText(QStringLiteral("discardChangesOfThisFile"));
    }
    // Passing the part's rectangle makes the tip hide once the pointer leaves that part;
    // option.rect is already in viewport coordinates.
    QToolTip::showText(event->globalPos(), text, view->viewport(), zone);
    return true;
}

ChangesList::ChangesList(QWidget *parent)
    : QListView(parent)
    , m_model(new ChangesModel(this))
{
    setObjectName(QStringLiteral("changes-list"));
    setModel(m_model);
    // The delegate is parented to the list, so it lives as long as the view.
    setItemDelegate(new ChangesDelegate(this));
    // Every row has the same height, so the view never measures rows one by
    // one: a hundred thousand changes scroll as lightly as ten.
    setUniformItemSizes(true);
    // The checkbox state is the only per-row marker; rows never show a selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only a list taller than its 420 px scrolls; one that fits shows no
    // empty track beside it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking and WA_Hover give the delegate State_MouseOver for the hover tint.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    // An empty list starts at the 48 px minimum.
    setFixedHeight(heightFor(0, textScaleFactor()));
}

int ChangesList::heightFor(int changeCount, double textScale)
{
    // The 48 and 420 px bounds do not grow with the text scale. For example, 3 changes at scale 1
    // give 144 px, 10 give 480 clamped to 420, and 0 gives 48.
    const double wanted = changeCount * 48.0 * textScale;
    return static_cast<int>(std::lround(std::clamp(wanted, 48.0, 420.0)));
}

void ChangesList::setInputs(const ChangesListInputs &inputs)
{
    m_inputs = inputs;
    // The scroll value is read before the model changes, because a reset sends the view back to
    // the top.
    const int scrollValue = verticalScrollBar()->value();
    m_model->setBusy(inputs.busy);
    m_model->setDiscardable(bool(inputs.onDiscardFile));
    // Busy and discardable are set first, so the rows that setChanges refreshes already carry the
    // new flags.
    if (m_model->setChanges(inputs.changes)) { // a new set of paths: stay roughly where the user was
        // The layout runs now, so the scroll bar has its new range before the old value is
        // restored.
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(scrollValue);
    }
    setFixedHeight(heightFor(static_cast<int>(inputs.changes.size()), textScaleFactor()));
    const QString name = uiText(QStringLiteral("changes"));
    // The name is set only when it differs.
    if (accessibleName() != name)
        setAccessibleName(name);
}

void ChangesList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The press is held as a persistent index, so a reset before the release invalidates it and
    // the release then matches nothing.
    m_pressed = index;
    // Only a left press records a part; any other button records None, which can never trigger an
    // action.
    m_pressedPart = index.isValid() && event->button() == Qt::LeftButton
        ? ChangesDelegate::partAt(visualRect(index), event->position().toPoint())
        : ChangesDelegate::Part::None;
    QListView::mousePressEvent(event);
}

// The base double-click handling is skipped entirely, so the release that follows acts like any
// other release.
void ChangesList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click on a checkbox is another toggle, not an edit request.
    mousePressEvent(event);
}

void ChangesList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const ChangesDelegate::Part part = index.isValid() && event->button() == Qt::LeftButton
        ? ChangesDelegate::partAt(visualRect(index), event->position().toPoint())
        : ChangesDelegate::Part::None;
    // An action needs the same valid row and the same part for both press and release; dragging
    // from the checkbox onto the path does nothing.
    const bool sameTarget = index.isValid() && index == m_pressed && part == m_pressedPart;
    // The press state is cleared before the base call and before any callback, so a callback that
    // re-enters the list finds no stale press.
    m_pressed = QPersistentModelIndex();
    m_pressedPart = ChangesDelegate::Part::None;
    QListView::mouseReleaseEvent(event);
    // The action comes last: it may rebuild or even remove this list.
    if (sameTarget && part == ChangesDelegate::Part::Checkbox)
        toggle(index.row());
    else if (sameTarget && part == ChangesDelegate::Part::Row)
        openDiff(index.row());
    else if (sameTarget && part == ChangesDelegate::Part::Discard)
        discard(index.row());
}

void ChangesList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // The keypad modifier is ignored, so the numpad Enter counts; any other modifier falls through
    // to the base navigation.
    if (current.isValid() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
            event->accept();
            return toggle(current.row());
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return openDiff(current.row());
        }
        // Delete is consumed only when a discard callback exists; otherwise the base view handles
        // it.
        if (event->key() == Qt::Key_Delete && m_inputs.onDiscardFile) {
            event->accept();
            return discard(current.row());
        }
    }
    QListView::keyPressEvent(event);
}

void ChangesList::toggle(int row)
{
    // Keys and delayed releases can reach this method while busy or after the rows shrank, so both
    // are checked here.
    if (m_model->isBusy() || row < 0 || row >= m_model->rowCount())
        return;
    // A copy is taken because the callback may call setInputs, which replaces m_changes and would
    // leave a reference dangling.
    const GitChange change = m_model->change(row);
    // The callback receives the staged value to switch to, the opposite of the current one.
    invoke(m_inputs.onToggleStage, change, !change.staged());
}

void ChangesList::openDiff(int row)
{
    if (m_model->isBusy() || row < 0 || row >= m_model->rowCount())
        return;
    const GitChange change = m_model->change(row);
    invoke(m_inputs.onOpenDiff, change);
}

void ChangesList::discard(int row)
{
    if (m_model->isBusy() || row < 0 || row >= m_model->rowCount())
        return;
    const GitChange change = m_model->change(row);
    // A conflicted file is never discarded, even through the Delete key.
    if (change.conflicted())
        return;
    invoke(m_inputs.onDiscardFile, change);
}

} // namespace corvane
