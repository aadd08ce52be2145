#pragma once

// The branch graph: the newest commits as a vertical timeline with coloured
// lanes on the left and each commit's subject, hash, author, date and tags
// beside its node. Everything drawn is a pure function of the rows, the
// deleted-branch events, the colours and the size, so it can be rendered
// into an image (tests, benchmarks) exactly as on screen.

#include "core/app/settings_file.h"
#include "core/git/records.h"
#include "core/graph/graph_layout.h"
#include "ui/common/context_menus.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPainter;
class QScrollArea;

namespace corvane {

struct Theme;
class KeyboardDialog;

// The events recorded for exactly this repository path.
QList<DeletedBranchEvent> deletedBranchesOf(const QList<DeletedBranchEvent> &events, const QString &repositoryPath);

namespace graph {
inline constexpr int kMaxRows = 60;
inline constexpr int kRowHeight = 88;
inline constexpr int kLaneWidth = 26;
// Room right of the last lane before the text column starts.
inline constexpr int kColumnPadding = 22;
// Free space above and below each row's text block.
inline constexpr int kDetailsMargin = 5;
} // namespace graph

struct GraphColors {
    QList<QColor> lanes; // six, cycled by lane index
    QColor ring; // around every node
    QColor primary; // short hash, reference labels
    QColor tertiary; // "Merge" and "Branch point" labels
    QColor error; // deleted-branch labels
    QColor onSurface; // subject
    QColor onSurfaceVariant; // author and date

    static GraphColors fromTheme(const Theme &theme);
    QColor lane(int index) const { return lanes.at(index % lanes.size()); }
};

// One coloured label under a commit.
struct GraphTag {
    QString text;
    QColor color;
    bool operator==(const GraphTag &) const = default;
};

// The text block beside one node, already in the interface language.
struct GraphRowDetails {
    QString subject;
    QString shortHash;
    QString authorAndDate; // "author · YYYY-MM-DD" in local time
    QList<GraphTag> tags; // in display order; none means no tag row
};

// Everything derived from the rows and the deleted-branch events for one
// build: the lane layout, where each hash stands, how often each commit is a
// parent and which deleted branches pointed at it.
class GraphTimeline {
public:
    // Keeps at most the first graph::kMaxRows rows.
    GraphTimeline(QList<GitGraphRow> rows, const QList<DeletedBranchEvent> &deletedBranches);

    const QList<GitGraphRow> &rows() const { return m_rows; }
    const GraphLayout &layout() const { return m_layout; }
    int rowCount() const { return int(m_rows.size()); }
    // The row showing `hash`, or -1.
    int rowOf(const QString &hash) const { return m_rowIndex.value(hash, -1); }
    // How many times `hash` is listed as a parent over all rows.
    int childCount(const QString &hash) const { return m_childCount.value(hash, 0); }
    QStringList deletedNames(const QString &hash) const { return m_deletedNames.value(hash); }
    bool isMerge(int row) const { return m_rows.at(row).parents.size() > 1; }
    bool isBranchPoint(int row) const { return childCount(m_rows.at(row).hash) > 1; }

    // Width of the lane column; the text starts right of it.
    int columnWidth() const { return m_layout.laneCount() * graph::kLaneWidth + graph::kColumnPadding; }
    int height() const { return rowCount() * graph::kRowHeight; }
    static QPointF nodeCentre(int lane, int row);
    QPointF nodeCentre(int row) const { return nodeCentre(m_layout.rowLanes().at(row), row); }

    GraphRowDetails details(int row, const GraphColors &colors) const;

private:
    QList<GitGraphRow> m_rows;
    GraphLayout m_layout;
    QHash<QString, int> m_rowIndex;
    QHash<QString, int> m_childCount;
    QHash<QString, QStringList> m_deletedNames;
};

struct GraphPaintInput {
    const GraphTimeline &timeline;
    const GraphColors &colors;
    QSize size; // the whole canvas: width for the text, height clamps stubs
    QRect exposed; // the part to paint; an empty rect paints everything
    // How far each commit's label row is scrolled sideways, by hash; absent
    // means its first label stands at the left edge.
    const QHash<QString, double> *tagScroll = nullptr;
};

// Paints lines, nodes and text blocks of the rows that meet `exposed`. The
// background is left to the caller.
void paintGraph(QPainter &painter, const GraphPaintInput &input);

// The card that shows the graph of a snapshot (its first 60 rows) in a
// vertical scroll, or a hint when the repository has no commits yet.
class BranchGraphView : public QFrame {
    Q_OBJECT

public:
    using SelectHandler = std::function<void(const GitCommit &)>;

    explicit BranchGraphView(QWidget *parent = nullptr);

    // `loading`: the rows are still being read, so an empty graph says so
    // rather than that there are no commits.
    void setGraph(
        const QList<GitGraphRow> &rows, const QList<DeletedBranchEvent> &deletedBranches, bool loading = false);
    // Without a handler rows are not clickable.
    void setOnSelect(SelectHandler onSelect);
    // The actions of a commit's menu (right click, the menu key, or Enter
    // where rows are not picked); none: no menu.
    void setMenuEntries(QList<CommitMenuEntry> entries);

    const GraphTimeline &timeline() const { return m_timeline; }
    // The painted timeline inside the scroll area (its height is the graph's).
    QWidget *canvas() const;
    // How far the labels of `row` are scrolled sideways, and how far they
    // can be (0 when they all fit).
    double tagScroll(int row) const;
    double tagOverflow(int row) const;
    // Where the labels of `row` stand on the canvas; empty when it has none.
    QRect tagRowRect(int row) const;
    bool showsEmptyHint() const;

private:
    GraphTimeline m_timeline;
    SelectHandler m_onSelect;
    QList<CommitMenuEntry> m_menuEntries;
    QScrollArea *m_scroll;
    QLabel *m_empty;
};

// The classic mode's "Branch graph" dialog over `parent`, not modal to the
// event loop. Only the events of `repository.path` mark commits. Rows are
// not clickable there.
QPointer<KeyboardDialog> showGraphDialog(QWidget *parent, const RepositorySnapshot &repository,
    const QList<DeletedBranchEvent> &deletedBranches, GraphActions actions = {});

// The commit menu entries of a branch graph: "Cherry-pick onto the current
// branch", on while `repository` is clean and no other operation waits, and
// "Check out this commit", on while nothing runs.
QList<CommitMenuEntry> graphMenuEntries(const RepositorySnapshot *repository, bool busy, GraphActions actions);

} // namespace corvane
