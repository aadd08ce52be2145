/*
 * Tests TilingLayout, a chain of two-slot groups holding window ids, with a joined flag and a
 * vertical ratio per group and one horizontal ratio. Helpers build layouts only through the public
 * operations and check the invariants after each change: an even slot count of at least four, one
 * flag and one ratio per group, unique ids of known tools, an empty second slot in joined groups,
 * and ratios within 0.25 to 0.75. Table-driven cases cover reading and repairing JSON, writing,
 * compaction, placing, docking by drop zone, neighbour lookup, instance naming and direct edits. A
 * seeded random walk over all operations then checks the invariants and the JSON round trip after
 * each step.
 */
#include "core/tiling/tiling_layout.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <limits>
#include <random>

using namespace corvane;
using json = nlohmann::json;

namespace {

// Builds a layout slot by slot through the public operations (without
// compaction, so empty groups in the middle stay). "" is an empty slot.
TilingLayout layoutWith(const QStringList &slots, const QList<int> &joinedGroups = {})
{
    TilingLayout layout;
    for (int slot = 0; slot < slots.size(); ++slot) {
        // Placing past the end grows the chain, as PlaceSwapsMovesAndGrows shows. A throwaway id
        // makes room and is closed at once, so the slot is empty again before the real id, if any,
        // goes in.
        if (slot >= layout.slots().size()) {
            // Grow the chain with a window that is closed again at once.
            layout.place(QStringLiteral("diff#999"), slot);
            layout.closeSlot(slot);
        }
        // An empty string means the slot stays empty, so nothing is placed.
        if (!slots[slot].isEmpty())
            layout.place(slots[slot], slot);
    }
    // joinGroupOf takes a slot index, and 2 * group is that group's first slot; for example, group
    // 1 gives slot 2. Joining comes after all placement. On a group with a window in both slots it
    // would close one of them, as DirectEdits shows.
    for (int group : joinedGroups)
        layout.joinGroupOf(2 * group);
    return layout;
}

// The invariants every operation keeps; `compacted` adds the one that only
// holds after compaction.
void expectValid(const TilingLayout &layout, bool compacted)
{
    const QStringList &slots = layout.slots();
    // These are fatal asserts, so the loop below never indexes slots[2 * g + 1] past the end.
    // Callers wrap this helper in ASSERT_NO_FATAL_FAILURE so the failure stops the test.
    ASSERT_GE(slots.size(), 4);
    ASSERT_EQ(slots.size() % 2, 0);
    // Slot s belongs to group s / 2, so every per-group list has half as many entries as there are
    // slots.
    ASSERT_EQ(layout.joined().size(), slots.size() / 2);
    ASSERT_EQ(layout.vertical().size(), slots.size() / 2);
    QSet<QString> seen;
    for (const QString &id : slots) {
        if (id.isEmpty())
            continue;
        // toolOf drops the instance suffix, so "notes#2" must still name a known tool.
        EXPECT_TRUE(TilingLayout::isToolId(TilingLayout::toolOf(id))) << id.toStdString();
        EXPECT_FALSE(seen.contains(id)) << "repeated " << id.toStdString();
        seen.insert(id);
    }
    for (int g = 0; g < layout.groupCount(); ++g) {
        if (layout.joined()[g]) {
            // A joined group shows one window across both slots, so a window in its second slot
            // would be hidden.
            EXPECT_TRUE(slots[2 * g + 1].isEmpty()) << "joined group " << g << " has a second window";
        }
        EXPECT_GE(layout.vertical()[g], 0.25);
        EXPECT_LE(layout.vertical()[g], 0.75);
    }
    EXPECT_GE(layout.horizontal(), 0.25);
    EXPECT_LE(layout.horizontal(), 0.75);
    // Compaction removes empty groups and pads the chain back to two. groups() must then be
    // exactly 0, 1, …, k-1. For example, a single used group gives groups() = {0} and groupCount()
    // = 2.
    if (compacted) {
        const QList<int> used = layout.groups();
        for (int k = 0; k < used.size(); ++k)
            EXPECT_EQ(used[k], k) << "empty group before a used one";
        EXPECT_EQ(layout.groupCount(), std::max<qsizetype>(2, used.size()));
    }
}

TilingLayout read(const char *text)
{
    // Parsing from text lets the cases be written as the JSON a settings file would hold.
    return TilingLayout::fromJson(json::parse(text));
}

} // namespace

TEST(TilingLayout, DefaultsHaveTwoEmptyColumns)
{
    const TilingLayout layout = TilingLayout::defaults();
    EXPECT_FALSE(layout.rows());
    EXPECT_EQ(layout.slots(), QStringList(4, QString()));
    EXPECT_EQ(layout.joined(), (QList<bool> {false, false}));
    EXPECT_EQ(layout.horizontal(), 0.5);
    EXPECT_EQ(layout.vertical(), (QList<double> {0.5, 0.5}));
}

// Versions 1 to 3 are read by the repair cases below. A missing version, 0, 4 or a version stored
// as text discards the whole value, even with valid slots.
TEST(TilingLayout, UnreadableValuesGiveDefaults)
{
    const char *cases[] = {
        "null",
        "[1, 2]",
        R"("text")",
        R"({"slots": ["diff", null, null, null]})",
        R"({"version": 4, "slots": ["diff", null, null, null]})",
        R"({"version": "3", "slots": ["diff", null, null, null]})",
        R"({"version": 0, "slots": ["diff", null, null, null]})",
    };
    for (const char *text : cases)
        EXPECT_EQ(read(text), TilingLayout::defaults()) << text;
}

// Each field is repaired on its own, so one bad field doesn't discard the others. Compaction runs
// afterwards, which is why the expected slot lists can be shorter than the stored ones.
TEST(TilingLayout, ReadingRepairsEachValueOnItsOwn)
{
    struct Case {
        const char *name;
        const char *stored;
        QStringList slots;
        QList<bool> joined;
        double horizontal;
        QList<double> vertical;
    };
    const QString e;
    // In the compaction case, groups 1 ("diff" in slot 2) and 3 ("tags" in slot 7) are used. They
    // become groups 0 and 1 and take their own flags along: joined [true, false] and vertical
    // [0.4, 0.6]. In the "joined only" case, group 0 has a window in its second slot, so its
    // stored true is refused.
    const Case cases[] = {
        {"repeated id and foreign tool become empty", R"({"version":3,"slots":["diff","diff","stats","notes#2"]})",
            {"diff", e, e, "notes#2"}, {false, false}, 0.5, {0.5, 0.5}},
        {"wrong joined length keeps defaults, padded, then compacted",
            R"({"version":3,"slots":["history",null,null,null,null,null],"joined":[true,true]})", {"history", e, e, e},
            {false, false}, 0.5, {0.5, 0.5}},
        {"joined only with an empty second slot",
            R"({"version":2,"slots":["diff","history","notes",null],"joined":[true,true]})",
            {"diff", "history", "notes", e}, {false, true}, 0.5, {0.5, 0.5}},
        {"joined accepts only the boolean true",
            R"({"version":1,"slots":["diff",null,"notes",null],"joined":["true",1]})", {"diff", e, "notes", e},
            {false, false}, 0.5, {0.5, 0.5}},
        {"horizontal above range", R"({"version":3,"horizontal":0.9})", {e, e, e, e}, {false, false}, 0.75, {0.5, 0.5}},
        {"horizontal below range", R"({"version":3,"horizontal":-1})", {e, e, e, e}, {false, false}, 0.25, {0.5, 0.5}},
        {"horizontal as text", R"({"version":3,"horizontal":"0.4"})", {e, e, e, e}, {false, false}, 0.5, {0.5, 0.5}},
        {"vertical entries converted one by one",
            R"({"version":3,"slots":["diff","tags","notes","photo"],"vertical":[0.1,"x"]})",
            {"diff", "tags", "notes", "photo"}, {false, false}, 0.5, {0.25, 0.5}},
        {"vertical of the wrong length keeps defaults",
            R"({"version":3,"slots":["diff","tags","notes","photo"],"vertical":[0.3]})",
            {"diff", "tags", "notes", "photo"}, {false, false}, 0.5, {0.5, 0.5}},
        {"odd slot count keeps default slots", R"({"version":3,"slots":["diff",null,"tags"]})", {e, e, e, e},
            {false, false}, 0.5, {0.5, 0.5}},
        {"non-string slots become empty", R"({"version":3,"slots":[7,{"id":"diff"},["tags"],"tags#1"]})",
            {e, "tags#1", e, e}, {false, false}, 0.5, {0.5, 0.5}},
        {"compaction carries each group's own flags",
            R"({"version":3,"slots":[null,null,"diff",null,null,null,null,"tags"],
             "joined":[false,true,false,false],"vertical":[0.3,0.4,0.5,0.6]})",
            {"diff", e, e, "tags"}, {true, false}, 0.5, {0.4, 0.6}},
        {"a single group is padded to two", R"({"version":3,"slots":["graph",null],"joined":[true]})",
            {"graph", e, e, e}, {true, false}, 0.5, {0.5, 0.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TilingLayout layout = read(c.stored);
        EXPECT_EQ(layout.slots(), c.slots);
        EXPECT_EQ(layout.joined(), c.joined);
        EXPECT_EQ(layout.horizontal(), c.horizontal);
        EXPECT_EQ(layout.vertical(), c.vertical);
        expectValid(layout, true);
    }
}

// Non-finite ratios read as the middle value 0.5 instead of being clamped to an end of the range.
// The other vertical entry, 0.3, is still kept.
TEST(TilingLayout, NonFiniteRatiosReadAsMiddle)
{
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        json stored = {{"version", 3}, {"slots", {"diff", nullptr, "tags", nullptr}}, {"horizontal", value},
            {"vertical", {value, 0.3}}};
        const TilingLayout layout = TilingLayout::fromJson(stored);
        EXPECT_EQ(layout.horizontal(), 0.5);
        EXPECT_EQ(layout.vertical(), (QList<double> {0.5, 0.3}));
    }
}

TEST(TilingLayout, WritesVersionThreeAndReadsItBack)
{
    // Five entries give six slots, or three groups, with group 0 joined. adjustHorizontal adds its
    // delta: 0.5 + 0.125 = 0.625. adjustVertical takes group 1 from 0.5 to 0.4. Every group is
    // used, so compact() changes nothing.
    TilingLayout layout = layoutWith({"diff", "", "notes#2", "history", "tags"}, {0});
    layout.setRows(true);
    layout.adjustHorizontal(0.125);
    layout.adjustVertical(1, -0.1);
    layout.compact();

    const std::string text = layout.toJson().dump();
    // The key order is fixed at version, rows, slots, joined, horizontal, vertical, and empty
    // slots are written as null.
    EXPECT_EQ(text,
        R"({"version":3,"rows":true,"slots":["diff",null,"notes#2","history","tags",null],)"
        R"("joined":[true,false,false],"horizontal":0.625,"vertical":[0.5,0.4,0.5]})");
    EXPECT_EQ(TilingLayout::fromJson(json::parse(text)), layout);
}

TEST(TilingLayout, CompactDropsEmptyGroupsAndMapsSlots)
{
    // Groups 0 and 2 are empty. The window at slot 2 moves to slot 0 and the window at slot 7
    // moves to slot 3. The returned map pairs each old slot with its new slot for the groups that
    // moved. Group 3's vertical ratio, 0.5 + 0.2 = 0.7, travels with it.
    TilingLayout layout = layoutWith({"", "", "diff", "", "", "", "", "tags"});
    layout.adjustVertical(3, 0.2);
    const QMap<int, int> moved = layout.compact();
    EXPECT_EQ(moved, (QMap<int, int> {{2, 0}, {3, 1}, {6, 2}, {7, 3}}));
    EXPECT_EQ(layout.slots(), (QStringList {"diff", "", "", "tags"}));
    EXPECT_EQ(layout.vertical(), (QList<double> {0.5, 0.7}));

    // Three empty groups compact to the two-group default, and no slot moves.
    TilingLayout empty = layoutWith({"", "", "", "", "", ""});
    EXPECT_EQ(empty.groupCount(), 3);
    EXPECT_TRUE(empty.compact().isEmpty());
    EXPECT_EQ(empty, TilingLayout::defaults());
}

TEST(TilingLayout, PlaceSwapsMovesAndGrows)
{
    TilingLayout layout = layoutWith({"diff", "", "history", ""}, {0});

    // "history" leaves slot 2 rather than being copied. Filling the second slot of joined group 0
    // clears its joined flag.
    layout.place(QStringLiteral("history"), 1); // into the second slot of a joined group
    EXPECT_EQ(layout.slots(), (QStringList {"diff", "history", "", ""}));
    EXPECT_FALSE(layout.joined()[0]);

    layout.place(QStringLiteral("diff"), 1); // swap within the group
    EXPECT_EQ(layout.slots(), (QStringList {"history", "diff", "", ""}));

    // Placing at slot 5 adds group 2 and leaves slot 4 empty.
    layout.place(QStringLiteral("tags"), 5); // beyond the end: the chain grows
    EXPECT_EQ(layout.slots(), (QStringList {"history", "diff", "", "", "", "tags"}));
    expectValid(layout, false);

    const TilingLayout before = layout;
    // These calls leave the layout unchanged. "stats" is refused, as the repair cases read it as a
    // foreign tool; -1 is out of range; and "diff" is already in slot 1.
    layout.place(QStringLiteral("stats"), 2);
    layout.place(QStringLiteral("diff"), -1);
    layout.place(QStringLiteral("diff"), 1);
    EXPECT_EQ(layout, before);
}

TEST(TilingLayout, DockFollowsTheDropZone)
{
    struct Case {
        const char *name;
        QStringList slots;
        QList<int> joinedGroups;
        QString window;
        int target;
        QString zone;
        QStringList after;
        QList<bool> joined;
        int result;
    };
    const QString e;
    // before and after insert a new group next to the target's group, first and second fill a slot
    // of that group, and center swaps with the occupant. dock returns the window's new slot, or -1
    // if it refuses. In the first case, "diff" leaves group 0 and gets a new group after "notes".
    // The emptied group is compacted away, so "diff" ends at slot 4 of three groups.
    const Case cases[] = {
        {"after the last group; the emptied source group disappears", {"diff", e, "tags", e, "notes", e}, {}, "diff", 4,
            "after", {"tags", e, "notes", e, "diff", e}, {false, false, false}, 4},
        {"before the first group", {"diff", e, "tags", "notes"}, {}, "notes", 0, "before",
            {"notes", e, "diff", e, "tags", e}, {false, false, false}, 0},
        {"second beside a lone window clears joined", {"diff", e, "tags", e}, {0}, "tags", 0, "second",
            {"diff", "tags", e, e}, {false, false}, 1},
        {"first pushes a lone window to the second slot", {"diff", e, "tags", e}, {}, "tags", 0, "first",
            {"tags", "diff", e, e}, {false, false}, 0},
        {"first into a full group swaps the occupant back", {"diff", "history", "tags", e}, {}, "tags", 0, "first",
            {"tags", "history", "diff", e}, {false, false}, 0},
        {"centre swaps the two windows", {"diff", e, "tags", "notes"}, {}, "diff", 3, "center",
            {"notes", e, "tags", "diff"}, {false, false}, 3},
        {"onto itself changes nothing", {"diff", e, "tags", e}, {}, "tags", 2, "after", {"diff", e, "tags", e},
            {false, false}, 2},
        {"unknown window", {"diff", e, "tags", e}, {}, "notes", 0, "after", {"diff", e, "tags", e}, {false, false}, -1},
        {"target outside the layout", {"diff", e, "tags", e}, {}, "diff", 9, "after", {"diff", e, "tags", e},
            {false, false}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TilingLayout layout = layoutWith(c.slots, c.joinedGroups);
        EXPECT_EQ(layout.dock(c.window, c.target, c.zone), c.result);
        EXPECT_EQ(layout.slots(), c.after);
        EXPECT_EQ(layout.joined(), c.joined);
        // The layout is checked as compacted, since dock leaves no empty group behind.
        expectValid(layout, true);
    }
}

TEST(TilingLayout, NeighborWalksGroupsWithWindows)
{
    struct Case {
        bool rows;
        int slot;
        const char *direction;
        std::optional<int> expected;
    };
    // Groups 0 and 2 hold windows; group 1 is empty and skipped along the chain.
    const TilingLayout columns = layoutWith({"diff", "", "", "", "tags", "notes"});
    const Case cases[] = {
        {false, 0, "right", 4},
        {false, 5, "left", 1},
        {false, 4, "right", std::nullopt},
        {false, 0, "left", std::nullopt},
        {false, 0, "down", 1},
        {false, 5, "up", 4},
        {false, 5, "down", std::nullopt},
        {false, 4, "up", std::nullopt},
        {false, 1, "up", std::nullopt},
        {false, 0, "forward", std::nullopt},
        {false, -1, "down", std::nullopt},
        {false, 6, "up", std::nullopt},
        {true, 0, "right", 1},
        {true, 0, "down", 4},
        {true, 5, "up", 1},
        {true, 5, "left", 4},
        {true, 0, "left", std::nullopt},
        {true, 4, "down", std::nullopt},
    };
    for (const Case &c : cases) {
        TilingLayout layout = columns;
        layout.setRows(c.rows);
        EXPECT_EQ(layout.neighbor(c.slot, QString::fromLatin1(c.direction)), c.expected)
            << (c.rows ? "rows " : "columns ") << c.slot << ' ' << c.direction;
    }
}

TEST(TilingLayout, NewInstanceReusesTheSmallestFreeNumber)
{
    // A bare "diff" doesn't take number 1, so "diff#1" is still free beside "diff#2". A tool with
    // no instances starts at #1.
    const TilingLayout layout = layoutWith({"diff", "diff#2", "notes#1", ""});
    EXPECT_EQ(layout.newInstance(QStringLiteral("diff")), QStringLiteral("diff#1"));
    EXPECT_EQ(layout.newInstance(QStringLiteral("notes")), QStringLiteral("notes#2"));
    EXPECT_EQ(layout.newInstance(QStringLiteral("tags")), QStringLiteral("tags#1"));
    // The tool is the text before the first '#', even when more suffixes follow.
    EXPECT_EQ(TilingLayout::toolOf(QStringLiteral("notes#1#2")), QStringLiteral("notes"));
}

TEST(TilingLayout, NextColumnUsesAnEmptyGroupOrAppendsOne)
{
    // An empty group in the middle is reused, and its first slot, 2, is returned without growing
    // the chain.
    TilingLayout withGap = layoutWith({"diff", "", "", "", "tags", ""});
    EXPECT_EQ(withGap.nextColumn(), 2);
    EXPECT_EQ(withGap.groupCount(), 3);

    TilingLayout full = layoutWith({"diff", "", "tags", ""});
    // With every group used, a group is appended and its first slot is returned. Compacting before
    // anything is placed there removes it again.
    EXPECT_EQ(full.nextColumn(), 4);
    EXPECT_EQ(full.groupCount(), 3);
    TilingLayout unused = full;
    unused.compact();
    EXPECT_EQ(unused.groupCount(), 2);
    full.place(QStringLiteral("notes"), 4);
    full.compact();
    EXPECT_EQ(full.slots(), (QStringList {"diff", "", "tags", "", "notes", ""}));
}

TEST(TilingLayout, DirectEdits)
{
    TilingLayout layout = layoutWith({"diff", "tags", "notes", ""});

    // Joining a group holding two windows keeps the second window, moved into the first slot, and
    // closes the first.
    layout.joinGroupOf(1); // the second window fills the group, the first closes
    EXPECT_EQ(layout.slots(), (QStringList {"tags", "", "notes", ""}));
    EXPECT_EQ(layout.joined(), (QList<bool> {true, false}));

    layout.joinGroupOf(3); // an empty slot: nothing to join
    EXPECT_EQ(layout.joined(), (QList<bool> {true, false}));

    layout.splitGroup(0);
    EXPECT_EQ(layout.slots(), (QStringList {"tags", "", "notes", ""}));
    EXPECT_EQ(layout.joined(), (QList<bool> {false, false}));

    // 0.5 + 0.4 is clamped to 0.75, and a NaN delta is ignored. Group 1's 0.5 - 1 is clamped to
    // 0.25.
    layout.adjustHorizontal(0.4);
    EXPECT_EQ(layout.horizontal(), 0.75);
    layout.adjustHorizontal(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(layout.horizontal(), 0.75);
    layout.adjustVertical(1, -1);
    EXPECT_EQ(layout.vertical(), (QList<double> {0.5, 0.25}));

    const TilingLayout before = layout;
    // A slot, group or group index outside the layout is ignored.
    layout.closeSlot(7);
    layout.splitGroup(5);
    layout.adjustVertical(-1, 0.1);
    EXPECT_EQ(layout, before);

    // Closing a slot doesn't compact, so group 0 stays as an empty group.
    layout.closeSlot(0);
    EXPECT_EQ(layout.slots(), (QStringList {"", "", "notes", ""}));
    layout.reset();
    EXPECT_EQ(layout, TilingLayout::defaults());
}

// Random sequences of every operation must keep the invariants, and a
// written layout must read back unchanged.
TEST(TilingLayout, OperationsKeepInvariants)
{
    // A fixed seed makes a failing step reproducible.
    std::mt19937 random(20240611);
    // pick returns an index in [0, n). The modulo bias doesn't matter for coverage.
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const QStringList zones {"before", "after", "first", "second", "center"};
    const QStringList directions {"left", "up", "down", "right"};
    TilingLayout layout;
    for (int step = 0; step < 3000; ++step) {
        // toolIds must hold at least ten ids for this index. Half of the ids get a #1 to #3
        // suffix, so repeats of ids already placed come up often.
        const QString tool = TilingLayout::toolIds()[pick(10)];
        const QString id = pick(2) ? tool : tool + QLatin1Char('#') + QString::number(1 + pick(3));
        // The range reaches two past the last slot, so out-of-range indices are exercised too.
        const int slot = pick(int(layout.slots().size()) + 2);
        switch (pick(9)) {
        case 0:
            layout.place(id, layout.nextColumn());
            break;
        case 1:
            layout.place(id, slot);
            break;
        case 2:
            // The docked id may be empty when the picked slot is empty, which covers dock's
            // refusal of unknown windows.
            layout.dock(layout.at(pick(int(layout.slots().size()))), slot, zones[pick(5)]);
            break;
        case 3:
            layout.closeSlot(slot);
            break;
        case 4:
            layout.joinGroupOf(slot);
            break;
        case 5:
            layout.splitGroup(pick(layout.groupCount()));
            break;
        case 6:
            if (const auto next = layout.neighbor(slot, directions[pick(4)]))
                layout.place(layout.at(slot), *next);
            break;
        case 7:
            // Deltas run from -0.5 to 0.5 in steps of 0.05, enough to hit both clamps.
            layout.adjustVertical(pick(layout.groupCount()), (pick(21) - 10) / 20.0);
            layout.adjustHorizontal((pick(21) - 10) / 20.0);
            break;
        default:
            layout.setRows(pick(2));
            break;
        }
        ASSERT_NO_FATAL_FAILURE(expectValid(layout, false)) << "step " << step;
        // About one step in three compacts, checks the stricter invariant and round-trips through
        // JSON text. The other steps leave uncompacted layouts for the following operations.
        if (pick(3) == 0) {
            layout.compact();
            ASSERT_NO_FATAL_FAILURE(expectValid(layout, true)) << "step " << step;
            ASSERT_EQ(TilingLayout::fromJson(json::parse(layout.toJson().dump())), layout) << "step " << step;
        }
    }
}
