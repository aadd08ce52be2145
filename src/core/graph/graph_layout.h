#pragma once

#include "core/git/records.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// Assigns every commit of the graph rows to a lane (column) and every drawn
// parent link to the lane its vertical run lies in. Rows are in display
// order, children before parents; only hashes and parent lists are read.
// Computed once in the constructor; the view rebuilds it on every layout.
class GraphLayout {
public:
    explicit GraphLayout(const QList<GitGraphRow> &rows);

    // One lane per input row, in row order.
    const QList<int> &rowLanes() const { return m_rowLanes; }
    // Keyed by edgeKey(child, parent); a link without an entry is not an edge
    // (its parent is not among the rows).
    const QHash<QString, int> &edgeLanes() const { return m_edgeLanes; }
    // The number of lane slots ever created; sizes the graph column.
    int laneCount() const { return m_laneCount; }

    std::optional<int> edgeLane(const QString &childHash, const QString &parentHash) const;
    static QString edgeKey(const QString &childHash, const QString &parentHash);

private:
    QList<int> m_rowLanes;
    QHash<QString, int> m_edgeLanes;
    int m_laneCount = 0;
};

} // namespace corvane
