#pragma once

// The list of the history dialog: every loaded commit as one row of a model,
// drawn by a delegate, plus one footer row that holds the paging controls.
// However many pages are loaded, only the rows on screen are painted, and
// only the footer and the row under the mouse (or the keyboard's current
// row) carry real buttons; the other rows show a picture of them.

#include "core/git/records.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QMenu;
class QPushButton;
class QToolButton;

namespace corvane {

// The local calendar date of a commit (YYYY-MM-DD); empty without a date.
QString commitDay(const GitCommit &commit);
// "hash · author · date", the second line of a history row.
QString commitMetaLine(const GitCommit &commit);

// The commits loaded so far, followed by one footer row.
class CommitHistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        HashRole = Qt::UserRole + 1,
        SubjectRole,
        MetaRole, // "hash · author · date"
        IsFooterRole,
    };

    explicit CommitHistoryModel(QObject *parent = nullptr);

    void append(const QList<GitCommit> &page);
    int commitCount() const { return static_cast<int>(m_commits.size()); }
    const QList<GitCommit> &commits() const { return m_commits; }
    // The footer's row (always the last one).
    QModelIndex footerIndex() const { return index(commitCount(), 0); }
    bool isFooter(const QModelIndex &index) const { return index.isValid() && index.row() == commitCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<GitCommit> m_commits;
};

// The two controls at the right of a commit row: "View changes" (with its
// text when there is room, else the icon alone) and the actions menu button.
class CommitRowActions : public QWidget {
    Q_OBJECT

public:
    explicit CommitRowActions(QWidget *parent = nullptr);

    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    QPushButton *viewButton() const { return m_view; }
    QToolButton *menuButton() const { return m_menu; }

private:
    QPushButton *m_view;
    QToolButton *m_menu;
    bool m_wide = false;
};

class CommitHistoryList;

class CommitHistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CommitHistoryDelegate(CommitHistoryList *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Tells the view to measure the footer again (its content changed).
    void footerChanged(const QModelIndex &footer);

private:
    CommitHistoryList *m_list;
};

struct CommitHistoryListActions {
    std::function<void(const GitCommit &)> viewChanges;
    std::function<void(const GitCommit &)> revert;
    std::function<void(const GitCommit &)> reset;
};

class CommitHistoryList : public QListView {
    Q_OBJECT

public:
    explicit CommitHistoryList(CommitHistoryListActions actions, QWidget *parent = nullptr);

    CommitHistoryModel *historyModel() const { return m_model; }
    // Enables both menu entries; "View changes" is always offered.
    void setRewritingAllowed(bool allowed);
    bool rewritingAllowed() const { return m_rewritingAllowed; }
    // The widget shown in the footer row (taken over by the list).
    void setFooter(QWidget *footer);
    QWidget *footer() const { return m_footer; }
    // Call after the footer's content changed size.
    void footerChanged();
    void append(const QList<GitCommit> &page);

    // The row the real buttons stand on, or -1.
    int actionsRow() const { return m_actionsRow; }
    CommitRowActions *rowActions() const { return m_actions; }
    // Opens the actions menu of a commit row below its menu button.
    void openMenu(int row);
    // The menu last opened (for tests and assistive technology).
    QMenu *menu() const;

    // How the delegate draws the buttons of a row that has none.
    const QPixmap &actionsPicture() const;
    QSize actionsSize() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool wideActions() const;
    void updateWidth();
    void placeActions();
    int hoveredRow(const QPoint &viewportPos) const;
    QRect actionsRect(int row) const;
    const GitCommit *commitAt(int row) const;
    void run(const std::function<void(const GitCommit &)> &action, int row);

    CommitHistoryListActions m_handlers;
    CommitHistoryModel *m_model;
    CommitHistoryDelegate *m_delegate;
    CommitRowActions *m_actions = nullptr;
    CommitRowActions *m_template = nullptr; // never shown: drawn into the picture
    QWidget *m_footer = nullptr;
    QPointer<QMenu> m_menu;
    int m_hoverRow = -1;
    int m_actionsRow = -1;
    bool m_rewritingAllowed = false;
    mutable QPixmap m_picture;
    mutable bool m_pictureStale = true;
};

} // namespace corvane
