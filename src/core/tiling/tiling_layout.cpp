/*
 * Keeps and edits the workspace grid, stored as three parallel lists: `m_slots` with two entries
 * per group, and `m_joined` and `m_vertical` with one entry each per group. Every method that
 * adds, removes or reorders groups does so in all three lists together. `fromJson` rebuilds a
 * stored layout field by field and finishes with `compact`; `toJson` writes version 3 with empty
 * slots as null. Windows move through `place` (swap or replace) and `dock` (drop zones); `dock`
 * then compacts and uses the returned old-to-new slot map to report where the moved window ended
 * up.
 */
#include "core/tiling/tiling_layout.h"

#include "core/tiling/command_table.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Only this version is written, while `isKnownVersion` also accepts 1 and 2 on reading.
constexpr int LayoutVersion = 3;

double clampRatio(double value)
{
    return std::clamp(value, TilingLayout::MinRatio, TilingLayout::MaxRatio);
}

// A stored ratio: finite numbers are clamped, anything else is the middle.
double readRatio(const nlohmann::json &value)
{
    if (!value.is_number())
        return 0.5;
    const double number = value.get<double>();
    // NaN and infinities give the middle rather than a clamped end: 0.9 becomes 0.75, and infinity
    // becomes 0.5.
    return std::isfinite(number) ? clampRatio(number) : 0.5;
}

bool isTrue(const nlohmann::json &value)
{
    return value.is_boolean() && value.get<bool>();
}

// The version is compared as a double, so 3.0 passes while 2.5 and the string "3" do not.
bool isKnownVersion(const nlohmann::json &version)
{
    if (!version.is_number())
        return false;
    const double number = version.get<double>();
    return number == 1 || number == 2 || number == 3;
}

// A missing key gives a shared null value, so callers test its type instead of checking a pointer.
const nlohmann::json &member(const nlohmann::json &object, const char *key)
{
    static const nlohmann::json missing;
    const auto it = object.find(key);
    return it == object.end() ? missing : *it;
}

} // namespace

const QStringList &TilingLayout::toolIds()
{
    // Built once, on the first call, from the command table's `OpenTool` entries in table order.
    static const QStringList ids = [] {
        QStringList tools;
        for (const Command &command : commandTable()) {
            if (command.action == CommandAction::OpenTool)
                tools.append(command.id);
        }
        return tools;
    }();
    return ids;
}

bool TilingLayout::isToolId(const QString &tool)
{
    return toolIds().contains(tool);
}

QString TilingLayout::toolOf(const QString &windowId)
{
    // Only the first '#' counts: "diff#2#x" gives the tool "diff".
    const qsizetype hash = windowId.indexOf(QLatin1Char('#'));
    return hash < 0 ? windowId : windowId.left(hash);
}

TilingLayout TilingLayout::defaults()
{
    return {};
}

TilingLayout TilingLayout::fromJson(const nlohmann::json &value)
{
    TilingLayout layout;
    // A missing or unknown version throws away the whole value and returns the defaults.
    if (!value.is_object() || !isKnownVersion(member(value, "version")))
        return layout;

    layout.m_rows = isTrue(member(value, "rows"));

    const nlohmann::json &slots = member(value, "slots");
    // The slot list needs at least two entries and an even count; otherwise the default four empty
    // slots stay.
    if (slots.is_array() && slots.size() >= 2 && slots.size() % 2 == 0) {
        QStringList read;
        QSet<QString> taken;
        read.reserve(qsizetype(slots.size()));
        // Every element keeps its position. A non-string, an unknown tool or a repeated id becomes
        // an empty slot instead of being dropped, so slots stay paired into the right groups; in
        // ["diff", "diff"], the second slot is left empty.
        for (const nlohmann::json &element : slots) {
            QString id;
            if (element.is_string()) {
                const QString candidate = QString::fromStdString(element.get<std::string>());
                if (isToolId(toolOf(candidate)) && !taken.contains(candidate)) {
                    id = candidate;
                    taken.insert(id);
                }
            }
            read.append(id);
        }
        layout.m_slots = read;
    }
    // Counted from the slots just read, or from the default two groups when none were read.
    const int groups = layout.groupCount();

    const nlohmann::json &joined = member(value, "joined");
    // Taken only when its length matches the group count. A true flag survives only when the
    // group's second slot is empty, so the joined invariant holds.
    if (joined.is_array() && joined.size() == std::size_t(groups)) {
        layout.m_joined.clear();
        for (int g = 0; g < groups; ++g)
            layout.m_joined.append(isTrue(joined[std::size_t(g)]) && layout.m_slots[2 * g + 1].isEmpty());
    }

    layout.m_horizontal = readRatio(member(value, "horizontal"));

    const nlohmann::json &vertical = member(value, "vertical");
    // Like `joined`, used only when there is one entry per group; each entry is then read
    // tolerantly.
    if (vertical.is_array() && vertical.size() == std::size_t(groups)) {
        layout.m_vertical.clear();
        for (const nlohmann::json &element : vertical)
            layout.m_vertical.append(readRatio(element));
    }

    // The defaults kept above may not fit the slots that were read.
    layout.m_joined.resize(groups, false);
    // When the slots were read but `joined` or `vertical` was rejected, the lists still have the
    // default length of two; resizing pads them with false and 0.5 or cuts them down to match.
    layout.m_vertical.resize(groups, 0.5);
    // Drops groups the file left wholly empty: slots [null, null, "diff", null] become ["diff",
    // "", "", ""], and group 1's ratio and joined flag move to index 0.
    layout.compact();
    return layout;
}

nlohmann::ordered_json TilingLayout::toJson() const
{
    // Empty slots are written as null, so `fromJson` turns them back into empty slots at the same
    // position.
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (const QString &id : m_slots) {
        if (id.isEmpty())
            slots.push_back(nullptr);
        else
            slots.push_back(id.toStdString());
    }
    nlohmann::ordered_json joined = nlohmann::ordered_json::array();
    for (bool flag : m_joined)
        joined.push_back(flag);
    nlohmann::ordered_json vertical = nlohmann::ordered_json::array();
    for (double ratio : m_vertical)
        vertical.push_back(ratio);

    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["version"] = LayoutVersion;
    json["rows"] = m_rows;
    json["slots"] = std::move(slots);
    json["joined"] = std::move(joined);
    json["horizontal"] = m_horizontal;
    json["vertical"] = std::move(vertical);
    return json;
}

bool TilingLayout::contains(const QString &windowId) const
{
    // Without the emptiness test, an empty id would match any empty slot.
    return !windowId.isEmpty() && m_slots.contains(windowId);
}

std::optional<int> TilingLayout::slotOf(const QString &windowId) const
{
    if (windowId.isEmpty())
        return std::nullopt;
    const qsizetype index = m_slots.indexOf(windowId);
    if (index < 0)
        return std::nullopt;
    return int(index);
}

QList<int> TilingLayout::occupied() const
{
    QList<int> result;
    for (int slot = 0; slot < m_slots.size(); ++slot) {
        if (!m_slots[slot].isEmpty())
            result.append(slot);
    }
    return result;
}

QList<int> TilingLayout::groups() const
{
    QList<int> result;
    for (int g = 0; g < groupCount(); ++g) {
        // A group counts when either of its slots holds a window.
        if (!m_slots[2 * g].isEmpty() || !m_slots[2 * g + 1].isEmpty())
            result.append(g);
    }
    return result;
}

std::optional<int> TilingLayout::neighbor(int slot, const QString &direction) const
{
    // Only an occupied slot has neighbors; an empty or out-of-range slot gives none.
    if (slot < 0 || slot >= m_slots.size() || m_slots[slot].isEmpty())
        return std::nullopt;
    QString along = direction;
    if (m_rows) {
        // Rows mode turns the grid: slots of a group sit side by side and
        // groups are stacked.
        static const QMap<QString, QString> turned {
            {QStringLiteral("left"), QStringLiteral("up")},
            {QStringLiteral("right"), QStringLiteral("down")},
            {QStringLiteral("up"), QStringLiteral("left")},
            {QStringLiteral("down"), QStringLiteral("right")},
        };
        // Unknown directions map to an empty string and end in nullopt below.
        along = turned.value(direction);
    }
    if (along == QLatin1String("up") || along == QLatin1String("down")) {
        // From slot 3, "up" gives 2 in the same group, while "down" gives 4, which lies in group 2
        // and so gives none. The `>= 0` test is needed because -1 / 2 truncates to 0 and would
        // otherwise count as group 0.
        const int candidate = along == QLatin1String("up") ? slot - 1 : slot + 1;
        if (candidate >= 0 && candidate / 2 == slot / 2)
            return candidate;
        return std::nullopt;
    }
    if (along == QLatin1String("left") || along == QLatin1String("right")) {
        // Steps along the occupied groups only, skipping empty ones, and keeps the same half. With
        // groups [0, 2], slot 1 going right lands on slot 5, which may be empty. The slot's own
        // group is always in the chain, since the slot is occupied.
        const QList<int> chain = groups();
        const qsizetype position = chain.indexOf(slot / 2) + (along == QLatin1String("left") ? -1 : 1);
        if (position < 0 || position >= chain.size())
            return std::nullopt;
        return 2 * chain[position] + slot % 2;
    }
    return std::nullopt;
}

QString TilingLayout::newInstance(const QString &tool) const
{
    // The slots are finite, so the loop ends. With "diff#1" and "diff#3" placed it returns
    // "diff#2"; a plain "diff" does not block "diff#1".
    for (int n = 1;; ++n) {
        const QString id = tool + QLatin1Char('#') + QString::number(n);
        if (!m_slots.contains(id))
            return id;
    }
}

int TilingLayout::nextColumn()
{
    // With all groups of a four-slot layout in use, one group is appended and 4 is returned.
    for (int g = 0; g < groupCount(); ++g) {
        if (m_slots[2 * g].isEmpty() && m_slots[2 * g + 1].isEmpty())
            return 2 * g;
    }
    appendEmptyGroup();
    return int(m_slots.size()) - 2;
}

void TilingLayout::place(const QString &windowId, int slot)
{
    if (!isToolId(toolOf(windowId)) || slot < 0)
        return;
    // Grows by whole groups, so slot 7 on a four-slot layout appends two groups.
    while (slot >= m_slots.size())
        appendEmptyGroup();
    const std::optional<int> from = slotOf(windowId);
    // A window that is not yet placed never equals any slot here.
    if (from == slot)
        return;
    // The occupant is copied before being overwritten. A window already in the layout hands it its
    // old slot (a swap); a new window pushes it out of the layout.
    const QString previous = m_slots[slot];
    if (from)
        m_slots[*from] = previous;
    m_slots[slot] = windowId;
    // A window arriving in a second slot, or a window swapped into one, ends
    // the joined state of that group.
    if (slot % 2 == 1)
        m_joined[slot / 2] = false;
    // The window's old slot now holds the swapped-in occupant; when that slot is a second slot,
    // its group cannot stay joined.
    if (from && *from % 2 == 1 && !previous.isEmpty())
        m_joined[*from / 2] = false;
}

int TilingLayout::dock(const QString &windowId, int target, const QString &zone)
{
    const std::optional<int> from = slotOf(windowId);
    // `dock` never grows the chain, so `target` must already exist.
    if (!from || target < 0 || target >= m_slots.size())
        return -1;
    if (*from == target)
        return *from;
    const int group = target / 2;

    if (zone == QLatin1String("before") || zone == QLatin1String("after")) {
        // The old slot is cleared before the insert, so `compact` can drop a group this leaves
        // empty. A lone window in group 0 docked "after" group 2 of three goes in at group 3;
        // group 0 is then dropped, and slot 6 maps to 4.
        m_slots[*from].clear();
        const int inserted = zone == QLatin1String("before") ? group : group + 1;
        insertGroup(inserted, windowId);
        return compact().value(2 * inserted, -1);
    }

    if (zone == QLatin1String("first") || zone == QLatin1String("second")) {
        const int destination = zone == QLatin1String("first") ? 2 * group : 2 * group + 1;
        // XOR by 1 flips between the two slots of the group: 2g becomes 2g+1 and the other way
        // round.
        const int other = destination ^ 1;
        // A lone window makes room by moving to the other half instead of
        // being swapped away into the dragged window's old place.
        if (!m_slots[destination].isEmpty() && m_slots[other].isEmpty()) {
            m_slots[other] = m_slots[destination];
            m_slots[destination].clear();
        }
        place(windowId, destination);
        // Needed even when `destination` is the first slot, which `place` does not unjoin.
        m_joined[group] = false;
        return compact().value(destination, -1);
    }

    // Any other zone, an unknown string included, swaps the window with the target's occupant.
    place(windowId, target);
    return compact().value(target, -1);
}

QMap<int, int> TilingLayout::compact()
{
    // The map holds entries for kept groups only, so `dock`'s `value(…, -1)` gives -1 for a slot
    // whose group was dropped; padding groups are not in the map either.
    QMap<int, int> moved;
    QStringList slots;
    QList<bool> joined;
    QList<double> vertical;
    for (int g : groups()) {
        const int kept = int(joined.size());
        moved.insert(2 * g, 2 * kept);
        moved.insert(2 * g + 1, 2 * kept + 1);
        slots << m_slots[2 * g] << m_slots[2 * g + 1];
        joined << m_joined[g];
        vertical << m_vertical[g];
    }
    m_slots = slots;
    m_joined = joined;
    m_vertical = vertical;
    while (m_slots.size() < 4)
        appendEmptyGroup();
    return moved;
}

void TilingLayout::closeSlot(int slot)
{
    // `m_joined` is not touched; a joined group emptied here stays marked until a later `compact`
    // drops it.
    if (slot >= 0 && slot < m_slots.size())
        m_slots[slot].clear();
}

void TilingLayout::joinGroupOf(int slot)
{
    if (slot < 0 || slot >= m_slots.size() || m_slots[slot].isEmpty())
        return;
    const int group = slot / 2;
    // The id is copied before the second slot is cleared. When `slot` is the second slot, its
    // window moves to the first, and the window that was there leaves the layout.
    const QString id = m_slots[slot];
    m_slots[2 * group] = id;
    m_slots[2 * group + 1].clear();
    m_joined[group] = true;
}

void TilingLayout::splitGroup(int group)
{
    if (group >= 0 && group < groupCount())
        m_joined[group] = false;
}

void TilingLayout::setRows(bool rows)
{
    m_rows = rows;
}

void TilingLayout::reset()
{
    *this = TilingLayout();
}

void TilingLayout::adjustHorizontal(double delta)
{
    // A non-finite delta is ignored; 0.7 plus 0.1 clamps to 0.75.
    if (std::isfinite(delta))
        m_horizontal = clampRatio(m_horizontal + delta);
}

void TilingLayout::adjustVertical(int group, double delta)
{
    if (group >= 0 && group < groupCount() && std::isfinite(delta))
        m_vertical[group] = clampRatio(m_vertical[group] + delta);
}

void TilingLayout::appendEmptyGroup()
{
    m_slots << QString() << QString();
    m_joined << false;
    m_vertical << 0.5;
}

void TilingLayout::insertGroup(int group, const QString &firstWindow)
{
    // The empty slot is inserted first, so inserting the window at the same index pushes it to
    // 2g+1.
    m_slots.insert(2 * group, QString());
    m_slots.insert(2 * group, firstWindow);
    m_joined.insert(group, false);
    m_vertical.insert(group, 0.5);
}

} // namespace corvane
