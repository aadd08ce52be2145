#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace corvane {

// The workspace grid: a chain of two-slot groups, each slot empty or holding
// one tool window.
//
// Window ids are a tool id ("diff") or a tool id, '#' and an instance number
// ("diff#2"). Slot 2g is the first slot of group g and 2g+1 its second. The
// root state owns one layout for the whole run and the workspace changes it
// in place; every operation keeps these invariants:
//  - at least two groups, two slots each;
//  - one `joined` and one `vertical` entry per group;
//  - a window id occurs at most once;
//  - a joined group has no window in its second slot;
//  - ratios stay within 0.25 to 0.75.
// After `compact` (which every workspace change ends with) wholly empty groups
// occur only as filler at the end, as far as needed to keep two groups.
class TilingLayout {
public:
    static constexpr double MinRatio = 0.25;
    static constexpr double MaxRatio = 0.75;

    // The tools of the command table, in the order of every tool menu.
    static const QStringList &toolIds();
    static bool isToolId(const QString &tool);
    // The text before the first '#', or the whole id.
    static QString toolOf(const QString &windowId);

    static TilingLayout defaults();
    // Tolerant: any value (also a missing one, passed as null) gives a valid layout.
    static TilingLayout fromJson(const nlohmann::json &value);
    nlohmann::ordered_json toJson() const;

    // --- fields ---
    // false: groups are columns left to right, slots stacked top over bottom;
    // true: groups are rows top to bottom, slots left and right.
    bool rows() const { return m_rows; }
    // Window id per slot; an empty string is an empty slot.
    const QStringList &slots() const { return m_slots; }
    const QList<bool> &joined() const { return m_joined; }
    // Extent of one group along the chain, as a share of the visible canvas.
    double horizontal() const { return m_horizontal; }
    // Share of each group given to its first slot when both slots are used.
    const QList<double> &vertical() const { return m_vertical; }

    int groupCount() const { return int(m_slots.size() / 2); }
    // The window in `slot`, empty for an empty or out-of-range slot.
    QString at(int slot) const { return m_slots.value(slot); }
    bool contains(const QString &windowId) const;
    // Slot of a window, none when it is not in the layout.
    std::optional<int> slotOf(const QString &windowId) const;

    // --- read-only views ---
    // Ascending slots that hold a window.
    QList<int> occupied() const;
    // Ascending groups with at least one window.
    QList<int> groups() const;
    // The slot lying in `direction` ("left", "up", "down", "right") from an
    // occupied `slot`; may be an empty slot. Directions follow the screen, so
    // in rows mode "left"/"right" stay within the group.
    std::optional<int> neighbor(int slot, const QString &direction) const;
    // tool#n for the smallest n ≥ 1 not in the layout.
    QString newInstance(const QString &tool) const;

    // --- changing operations ---
    // First slot of the first wholly empty group; appends a group when there
    // is none. Does not compact.
    int nextColumn();
    // Puts a window into `slot` (growing the chain as needed). A window that
    // is already in the layout swaps places with the slot's occupant; a new
    // one replaces it. Ignores unknown tools and negative slots. Does not compact.
    void place(const QString &windowId, int slot);
    // Moves a window relative to the window in `target` by drop zone:
    // "before"/"after" make a new group before/after the target's group,
    // "first"/"second" put it into that slot of the target's group, anything
    // else swaps the two. Compacts. Returns the moved window's new slot, or -1
    // when the window is not in the layout or `target` is outside it.
    int dock(const QString &windowId, int target, const QString &zone);
    // Drops wholly empty groups, keeping order, and pads to two groups.
    // Returns old slot → new slot for every slot of every kept group.
    QMap<int, int> compact();

    // --- direct edits made by the workspace; out-of-range arguments do nothing ---
    void closeSlot(int slot);
    // The window of `slot` fills its group: it moves to the group's first
    // slot, the second slot is emptied (closing a window there) and the group
    // is marked joined. An empty slot does nothing.
    void joinGroupOf(int slot);
    // Clears the joined mark only; the window stays where it is.
    void splitGroup(int group);
    void setRows(bool rows);
    void reset();
    void adjustHorizontal(double delta);
    void adjustVertical(int group, double delta);

    bool operator==(const TilingLayout &) const = default;

private:
    void appendEmptyGroup();
    void insertGroup(int group, const QString &firstWindow);

    bool m_rows = false;
    QStringList m_slots {QString(), QString(), QString(), QString()};
    QList<bool> m_joined {false, false};
    double m_horizontal = 0.5;
    QList<double> m_vertical {0.5, 0.5};
};

} // namespace corvane
