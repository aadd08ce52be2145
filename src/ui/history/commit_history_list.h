#pragma once

// The paged list of commits that the history dialog and the tiling history
// window both show: every loaded commit as one row of a model, drawn by a
// delegate, plus one footer row with the paging controls while there is
// something to page. However many pages are loaded, only the rows on screen
// are painted, and only the footer and the row under the mouse (or the
// keyboard's current row) carry real buttons; the other rows show a picture
// of them.

#include "core/git/records.h"
#include "ui/common/context_menus.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace corvane {

class CommitPages;
class Spinner;

// The local calendar date of a commit (YYYY-MM-DD); empty without a date.
QString commitDay(const GitCommit &commit);
// "hash · author · date", the second line of a history dialog row.
QString commitMetaLine(const GitCommit &commit);
// "abc1234 · author": the hash cut to 7 characters, for a narrow window.
QString shortCommitMetaLine(const GitCommit &commit);

// How the rows are drawn.
enum class CommitListLook {
    // The history dialog: a dot, the subject on one line, the full hash,
    // the author and the date below it; dividers between rows; the current
    // row tinted.
    Roomy,
    // A tiling window: the subject on up to two lines, the short hash and the
    // author below it; rounded tints. Every row, the footer too, has one
    // height, so the view never measures the whole history.
    Compact,
};

// What sets one commit list apart from another.
struct CommitListOptions {
    CommitListLook look = CommitListLook::Roomy;
    // Enter on a commit and, when set, a "View changes" button on every row.
    CommitAction viewChanges;
    // When set, a click on a commit, or Enter or Space on it, picks it: this
    // runs (before viewChanges, which Enter then does not run).
    CommitAction pick;
    // "Load more" and "Retry" in the footer.
    std::function<void()> loadMore;
    // The window whose width decides whether "View changes" shows its text
    // (the application's window under a dialog); the list's own window when
    // unset.
    QPointer<QWidget> referenceWindow;
};

// The commits shown, followed by one footer row while it is wanted.
class CommitHistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        HashRole = Qt::UserRole + 1,
        SubjectRole,
        MetaRole,
        IsFooterRole,
        PickedRole, // the commit picked last (tinted)
    };

    explicit CommitHistoryModel(CommitListLook look, QObject *parent = nullptr);

    // Appends when `commits` continues what is shown (another page), so the
    // view keeps its place; starts over otherwise.
    void setCommits(const QList<GitCommit> &commits);
    void setFooter(bool footer);
    void setPickedHash(const QString &hash);

    int commitCount() const { return static_cast<int>(m_commits.size()); }
    const QList<GitCommit> &commits() const { return m_commits; }
    const GitCommit *commitAt(int row) const { return row >= 0 && row < commitCount() ? &m_commits.at(row) : nullptr; }
    bool hasFooter() const { return m_footer; }
    // The footer's row (the last one), invalid without a footer.
    QModelIndex footerIndex() const { return m_footer ? index(commitCount(), 0) : QModelIndex(); }
    bool isFooter(const QModelIndex &index) const
    {
        return m_footer && index.isValid() && index.row() == commitCount();
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString metaLine(const GitCommit &commit) const;

    CommitListLook m_look;
    QList<GitCommit> m_commits;
    bool m_footer = false;
    QString m_picked;
};

// The controls at the right of a commit row: "View changes" (when the list
// offers it; with its text when there is room, else the icon alone) and the
// actions menu button.
class CommitRowActions : public QWidget {
    Q_OBJECT

public:
    explicit CommitRowActions(bool withView, QWidget *parent = nullptr);

    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    // Texts follow the language; true when one changed.
    bool retranslate();
    // Null when the list offers no "View changes".
    QPushButton *viewButton() const { return m_view; }
    QToolButton *menuButton() const { return m_menu; }

private:
    QPushButton *m_view = nullptr;
    QToolButton *m_menu;
    bool m_wide = false;
    QString m_language; // the menu button's tooltip when last translated
};

class CommitHistoryList;

class CommitHistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CommitHistoryDelegate(CommitListLook look, CommitHistoryList *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Tells the view to measure the footer again (its content changed).
    void footerChanged(const QModelIndex &footer);
    // The row buttons changed size: rows are measured again.
    void remeasure() { m_rowHeight = -1; }

private:
    int rowHeight(const QFont &base) const;

    CommitListLook m_look;
    CommitHistoryList *m_list;
    // Every commit row has the same height: measured once per font.
    mutable QFont m_measuredFont;
    mutable int m_rowHeight = -1;
};

class CommitHistoryList : public QListView {
    Q_OBJECT

public:
    explicit CommitHistoryList(CommitListOptions options, QWidget *parent = nullptr);

    CommitHistoryModel *historyModel() const { return m_model; }
    // Shows what `pages` holds. While a reload has read nothing yet, the
    // commits on screen stay.
    void showPages(const CommitPages &pages);
    // The tinted commit; empty for none.
    void setPickedHash(const QString &hash);
    // The entries of every commit's actions menu, opened from now on.
    void setMenuEntries(QList<CommitMenuEntry> entries);
    // Texts follow the language.
    void retranslate();

    // The footer's widget, null while there is no footer row.
    QWidget *footer() const { return m_footer; }
    // Call after the footer's content changed size.
    void footerChanged();
    // The footer's height at the list's width; 0 without a footer.
    int footerHeight() const;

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
    void mouseReleaseEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wideActions() const;
    void updateWidth();
    // The row buttons changed: their picture and the row height follow.
    void actionsChanged();
    void placeActions();
    int hoveredRow(const QPoint &viewportPos) const;
    QRect actionsRect(int row) const;
    void run(const CommitAction &action, int row);
    void activate(int row);
    void placeFooter();
    void updateFooter();
    void pressFooter(QPushButton *button);

    CommitListOptions m_options;
    CommitHistoryModel *m_model;
    CommitHistoryDelegate *m_delegate;
    CommitRowActions *m_actions = nullptr;
    CommitRowActions *m_template = nullptr; // never shown: drawn into the picture
    QList<CommitMenuEntry> m_menuEntries;
    QPointer<QMenu> m_menu;
    int m_hoverRow = -1;
    int m_actionsRow = -1;
    bool m_pressHandled = false;
    mutable QPixmap m_picture;
    mutable bool m_pictureStale = true;

    // The footer row's widget; the view drops it with its row.
    QPointer<QWidget> m_footer;
    QPointer<Spinner> m_footerSpinner;
    QPointer<QLabel> m_footerError;
    QPointer<QPushButton> m_retry;
    QPointer<QPushButton> m_loadMore;
    int m_footerHeight = -1; // as the view last measured it
    bool m_loading = false;
    bool m_hasMore = false;
    std::optional<QString> m_error;
    // A keyboard user pressed "Load more": the keys go on from the first
    // commit of the new page, which starts at this row.
    int m_followFrom = -1;
};

} // namespace corvane
