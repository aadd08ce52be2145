#pragma once

#include "core/git/records.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace corvane {

struct ChangesListInputs {
    QList<GitChange> changes;
    bool busy = false;
    std::function<void(const GitChange &, bool)> onToggleStage; // the change and its new staged value
    std::function<void(const GitChange &)> onOpenDiff;
    // Throws away one file's changes (after asking); none: no discard.
    std::function<void(const GitChange &)> onDiscardFile;
};

// The working-tree changes as rows of a list model. Rows hold no widgets;
// the delegate paints them.
class ChangesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        StatusTextRole = Qt::UserRole + 1, // "Conflict" or the trimmed two-letter status
        ConflictedRole,
        CheckboxToolTipRole,
        DiscardableRole, // the row offers to discard its changes
    };

    using QAbstractListModel::QAbstractListModel;

    // A list with the same paths in the same order only refreshes the rows
    // (statuses may have changed), so the view keeps its scroll position
    // and current row; any other list replaces the rows. True when the rows
    // were replaced.
    bool setChanges(const QList<GitChange> &changes);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setDiscardable(bool discardable);
    const GitChange &change(int row) const { return m_changes.at(row); }
    const QList<GitChange> &changes() const { return m_changes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void refreshAllRows();

    QList<GitChange> m_changes;
    bool m_busy = false;
    bool m_discardable = false;
};

// Paints one change: checkbox, then a rounded clickable area with the path
// (monospace, elided), the status and an icon.
class ChangesDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Checkbox, Row, Discard };
    static constexpr int kDiscardWidth = 36;

    using QStyledItemDelegate::QStyledItemDelegate;

    static int rowHeight(); // 48 at text scale 1
    static QRect checkboxRect(const QRect &item);
    static QRect rowRect(const QRect &item);
    static QRect discardRect(const QRect &item); // at the right end of every row
    static Part partAt(const QRect &item, const QPoint &pos);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
};

// The scrollable list of changed paths with a stage checkbox per path.
// Clicking the checkbox (or Space) toggles staging; clicking the row (or
// Enter) opens the diff; the undo button at the row's end (or Delete)
// discards the file's changes; none does anything while a command runs.
class ChangesList : public QListView {
    Q_OBJECT

public:
    explicit ChangesList(QWidget *parent = nullptr);

    void setInputs(const ChangesListInputs &inputs);
    ChangesModel *changesModel() const { return m_model; }

    // Rows × 48 × text scale, kept between 48 and 420 pixels.
    static int heightFor(int changeCount, double textScale);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggle(int row);
    void openDiff(int row);
    void discard(int row);

    ChangesModel *m_model;
    ChangesListInputs m_inputs;
    QPersistentModelIndex m_pressed;
    ChangesDelegate::Part m_pressedPart = ChangesDelegate::Part::None;
};

} // namespace corvane
