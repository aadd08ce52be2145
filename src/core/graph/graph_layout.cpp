#include "core/graph/graph_layout.h"

#include <QSet>

namespace corvane {

namespace {

// Lane slots: each is free or names the commit the lane is heading for.
// Slots are never removed, only freed and reused, so lines to the right of a
// freed slot keep their column.
class LaneSlots {
public:
    int lowestWaitingFor(const QString &hash) const
    {
        for (int i = 0; i < m_slots.size(); ++i)
            if (m_slots[i] && *m_slots[i] == hash)
                return i;
        return -1;
    }

    QList<int> allWaitingFor(const QString &hash) const
    {
        QList<int> lanes;
        for (int i = 0; i < m_slots.size(); ++i)
            if (m_slots[i] && *m_slots[i] == hash)
                lanes.append(i);
        return lanes;
    }

    // The lowest free slot, or a new one at the end; it is set to `hash`.
    int claim(const QString &hash)
    {
        for (int i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i]) {
                m_slots[i] = hash;
                return i;
            }
        }
        m_slots.append(hash);
        return int(m_slots.size() - 1);
    }

    void set(int lane, const QString &hash) { m_slots[lane] = hash; }
    void free(int lane) { m_slots[lane].reset(); }
    int size() const { return int(m_slots.size()); }

private:
    QList<std::optional<QString>> m_slots;
};

} // namespace

QString GraphLayout::edgeKey(const QString &childHash, const QString &parentHash)
{
    return childHash + QLatin1Char(':') + parentHash;
}

std::optional<int> GraphLayout::edgeLane(const QString &childHash, const QString &parentHash) const
{
    const auto it = m_edgeLanes.constFind(edgeKey(childHash, parentHash));
    if (it == m_edgeLanes.cend())
        return std::nullopt;
    return *it;
}

GraphLayout::GraphLayout(const QList<GitGraphRow> &rows)
{
    QSet<QString> visible;
    visible.reserve(rows.size());
    for (const GitGraphRow &row : rows)
        visible.insert(row.hash);

    LaneSlots slots;
    m_rowLanes.reserve(rows.size());
    for (const GitGraphRow &row : rows) {
        // Children that wait for this commit in several lanes converge into
        // the lowest one; the others are released.
        const QList<int> waiting = slots.allWaitingFor(row.hash);
        const int lane = waiting.isEmpty() ? slots.claim(row.hash) : waiting.first();
        for (qsizetype i = 1; i < waiting.size(); ++i)
            slots.free(waiting[i]);
        m_rowLanes.append(lane);

        // Parents outside the rows (history cut off, shallow clone) get
        // neither a slot nor an edge.
        QStringList parents;
        for (const QString &parent : row.parents)
            if (visible.contains(parent))
                parents.append(parent);

        if (parents.isEmpty())
            slots.free(lane);
        else
            slots.set(lane, parents.first());

        for (qsizetype j = 0; j < parents.size(); ++j) {
            const QString &parent = parents[j];
            int edge = lane; // the first-parent line runs straight down
            if (j > 0) {
                edge = slots.lowestWaitingFor(parent);
                if (edge < 0)
                    edge = slots.claim(parent);
            }
            m_edgeLanes.insert(edgeKey(row.hash, parent), edge);
        }
        m_laneCount = std::max(m_laneCount, slots.size());
    }
}

} // namespace corvane
