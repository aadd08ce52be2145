/*
 * Checks how GraphLayout assigns a lane to each commit row and to each child-to-parent edge. The
 * rows come from test::graphRows in compact form. A parameterised suite compares the lane of every
 * row, the edge lanes keyed "child:parent" and the total lane count, and one extra test looks up
 * single edges.
 */
#include "core/graph/graph_layout.h"

#include "core/graph/graph_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace corvane;

namespace {

// Copies the layout's edge lanes into a std::map so that gtest can compare them with a braced
// literal and print any difference.
std::map<std::string, int> edges(const GraphLayout &layout)
{
    std::map<std::string, int> out;
    for (auto it = layout.edgeLanes().cbegin(); it != layout.edgeLanes().cend(); ++it)
        out[it.key().toStdString()] = it.value();
    return out;
}

// rows uses the compact graphRows form. rowLanes lists one lane per row in display order, and
// edgeLanes keys each edge as "child:parent".
struct LayoutCase {
    const char *label;
    const char *rows;
    std::vector<int> rowLanes;
    std::map<std::string, int> edgeLanes;
    int laneCount;
};

// Lets gtest name a failing case by its label instead of dumping its bytes.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.label;
}

class GraphLayoutCases : public ::testing::TestWithParam<LayoutCase> { };

} // namespace

TEST_P(GraphLayoutCases, AssignsLanesAndEdgeLanes)
{
    const LayoutCase &c = GetParam();
    const GraphLayout layout(test::graphRows(c.rows));
    EXPECT_EQ(std::vector<int>(layout.rowLanes().cbegin(), layout.rowLanes().cend()), c.rowLanes);
    EXPECT_EQ(edges(layout), c.edgeLanes);
    EXPECT_EQ(layout.laneCount(), c.laneCount);
}

// Cases are named by index (case0, case1, …) because the labels contain spaces that gtest does not
// allow in names.
INSTANTIATE_TEST_SUITE_P(Graphs, GraphLayoutCases,
    ::testing::Values(LayoutCase {"empty", "", {}, {}, 0},
        LayoutCase {
            "merge before its second parent", "M:A,B B:A A", {0, 1, 0}, {{"M:A", 0}, {"M:B", 1}, {"B:A", 1}}, 2},
        LayoutCase {"linear history", "C:B B:A A", {0, 0, 0}, {{"C:B", 0}, {"B:A", 0}}, 1},
        // The first parent keeps the child's lane although lane 0 already
        // heads for A; the root's freed lane is the next tip's.
        LayoutCase {
            "root frees its lane, two lanes converge", "T1:A R T2:A A", {0, 1, 1, 0}, {{"T1:A", 0}, {"T2:A", 1}}, 2},
        // Lanes 0 and 2 wait for P: P stands in 0 and 2 is free for the tip U.
        LayoutCase {"children in lanes 0 and 2 share a first parent", "C1:P C2:Q C3:P P:R U:R Q R",
            {0, 1, 2, 0, 2, 1, 0}, {{"C1:P", 0}, {"C2:Q", 1}, {"C3:P", 2}, {"P:R", 0}, {"U:R", 2}}, 3},
        LayoutCase {"merge parent takes the lowest free slot", "A:Z K:M R M:Z,B B:Z Z", {0, 1, 2, 1, 2, 0},
            {{"A:Z", 0}, {"K:M", 1}, {"M:Z", 1}, {"M:B", 2}, {"B:Z", 2}}, 3},
        LayoutCase {"merge parent joins the lowest lane already heading for it", "C1:B C2:X C3:B M:Y,B B X Y",
            {0, 1, 2, 3, 0, 1, 3}, {{"C1:B", 0}, {"C2:X", 1}, {"C3:B", 2}, {"M:Y", 3}, {"M:B", 0}}, 4},
        LayoutCase {"octopus merge", "M:A,B,C C B A", {0, 2, 1, 0}, {{"M:A", 0}, {"M:B", 1}, {"M:C", 2}}, 3},
        LayoutCase {"parents outside the rows get no slot and no edge", "D:gone C:A,out A:gone T", {0, 0, 0, 0},
            {{"C:A", 0}}, 1},
        LayoutCase {"merge whose second parent is outside the rows", "M:A,out A", {0, 0}, {{"M:A", 0}}, 1},
        LayoutCase {"same parent listed twice", "C:A,A A", {0, 0}, {{"C:A", 0}}, 1},
        // The middle lane is freed when Y ends; W stays in lane 2 and the
        // next tip T takes the hole.
        LayoutCase {"freed middle lane stays empty until reused", "A:Z B:Y C:W Y W:Z T Z", {0, 1, 2, 1, 2, 1, 0},
            {{"A:Z", 0}, {"B:Y", 1}, {"C:W", 2}, {"W:Z", 2}}, 3}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return "case" + std::to_string(info.index); });

// Asking for a pair with no edge, such as A to its child M, gives an empty result rather than a
// lane.
TEST(GraphLayout, LooksUpEdgesByChildAndParent)
{
    const GraphLayout layout(test::graphRows("M:A,B B:A A"));
    EXPECT_EQ(layout.edgeLane(QStringLiteral("M"), QStringLiteral("B")), 1);
    EXPECT_EQ(layout.edgeLane(QStringLiteral("B"), QStringLiteral("A")), 1);
    EXPECT_FALSE(layout.edgeLane(QStringLiteral("A"), QStringLiteral("M")));
}
