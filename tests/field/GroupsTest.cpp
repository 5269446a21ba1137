// Groups of one colour, what an erasure takes with it, how it scores, and its animation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "field/Field.h"
#include "support/RulesPicture.h"
#include "tools/History.h"

using RulesPicture::Draw;
using RulesPicture::MakeScene;
using Picture = std::vector<std::string>;

namespace {

// Marks, scores and erases one step of a chain; returns the score of the erasure.
int64_t EraseOnce(Field& field, History& history) {
    // No erasure scores -1, so a score that was not written stands out.
    int64_t score = -1;
    EXPECT_TRUE(field.FindGroups(true, &score));
    // Removes what FindGroups marked. Neither call adds to Field::Score; the caller passes the
    // score to AddScore itself.
    field.EraseMarked(history);
    return score;
}

// The score is pieces * 10 * (chain bonus + group bonuses + colour bonus), with a sum of 0 taken
// as 1.
struct ScoreCase {
    const char* Name;
    Picture Position;
    int32_t Chain;  // erasures already made in this chain
    int64_t Score;
};

class ErasureScore : public testing::TestWithParam<ScoreCase> {};

TEST_P(ErasureScore, Is) {
    const ScoreCase& c = GetParam();
    auto scene = MakeScene(c.Position);
    // FindGroups scores the erasure about to happen, so a Chain of 1 gives the bonus of the second
    // erasure.
    scene.F().Chain = c.Chain;
    int64_t score = -1;
    EXPECT_TRUE(scene.F().FindGroups(true, &score));
    EXPECT_EQ(score, c.Score);
}

// The last case adds up all three bonuses: 8 for the second erasure, 3 for the group of six, 0 for
// the group of four and 3 for two colours. That is 14 * 10 pieces * 10 = 1400.
INSTANTIATE_TEST_SUITE_P(
    FourConnect, ErasureScore,
    testing::Values(
        // No bonus at all still scores as one.
        ScoreCase{"FourOfOneColour", {"......", "RRRR.."}, 0, 40},
        ScoreCase{"FiveOfOneColour", {"R.....", "RRRR.."}, 0, 100},
        ScoreCase{"TwoColours", {"GGGG..", "RRRR.."}, 0, 240},
        ScoreCase{"SecondChain", {"......", "RRRR.."}, 1, 320},
        ScoreCase{"ThreeColours", {"RGB", "RGB", "RGB", "RGB"}, 0, 6 * 12 * 10},
        ScoreCase{"FourColours", {"RGBY", "RGBY", "RGBY", "RGBY"}, 0, 12 * 16 * 10},
        ScoreCase{"FiveColours", {"RGBYP", "RGBYP", "RGBYP", "RGBYP"}, 0, 24 * 20 * 10},
        ScoreCase{"SecondChainTwoColoursSixAndFour", {"GGGG..", "RRRRRR"}, 1, (8 + 3 + 3) * 10 * 10}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.Name; });

// One upright group of size cells in a one-column field.
int64_t ScoreOfColumn(int32_t size, int32_t chain) {
    Field field(1, 12, true, 1, 4, 4, 0);
    // Fills the column from the floor up. Only Kind is set and links are not refreshed, as groups
    // are found by kind.
    for (int32_t y = 12 - size; y < 12; ++y) field.CellAt(0, y).Kind = 4;
    field.Chain = chain;
    int64_t score = -1;
    field.FindGroups(true, &score);
    return score;
}

TEST(ErasureScore, GroupBonusGrowsWithTheSizeAndStopsAtTen) {
    // The bonus jumps from 7 at size 10 to 10 at size 11, so 11 pieces score 10 * 11 * 10 = 1100.
    const int64_t bonus[] = {1, 2, 3, 4, 5, 6, 7, 10, 10};  // sizes 4..12; 0 is taken as 1
    for (int32_t size = 4; size <= 12; ++size) {
        EXPECT_EQ(ScoreOfColumn(size, 0), bonus[size - 4] * size * 10) << size;
    }
}

TEST(ErasureScore, ChainBonusHasNoLimit) {
    // From the fourth erasure on the bonus is 32 * (number - 3): 32, 64, 96, 128. The first three
    // values do not follow that formula.
    const int64_t bonus[] = {1, 8, 16, 32, 64, 96, 128};  // chain numbers 1..7
    for (int32_t chain = 0; chain < 7; ++chain)
        EXPECT_EQ(ScoreOfColumn(4, chain), bonus[chain] * 40) << chain;
    // Far beyond what 32 bits hold once multiplied out.
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    // The sum is widened to 64 bits before the 1 is added, since Max + 1 overflows an int32_t.
    EXPECT_EQ(ScoreOfColumn(4, Max), 32LL * (int64_t{Max} + 1 - 3) * 40);
}

TEST(ErasureScore, AHugeScoreStopsAtTheLimitAndIsRecordedAsAdded) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    Field field(64, 64, true, 1, 4, 4, 0);
    for (int32_t x = 0; x < 64; ++x) {
        // Makes a chessboard of 2 by 2 blocks in two colours. Blocks of one colour meet just at
        // their corners, which does not join them, so there are 1024 groups of exactly four.
        for (int32_t y = 0; y < 64; ++y) field.CellAt(x, y).Kind = 4 + (x / 2 + y / 2) % 2;
    }
    field.Chain = 1'000'000;
    field.Score = 5;
    History history;
    const int64_t score = EraseOnce(field, history);
    // The chain bonus is 32 * (1000001 - 3) = 31999936. With 3 for two colours and 4096 pieces the
    // score is about 1.3 million million, which FindGroups returns without a limit; AddScore
    // applies it.
    EXPECT_GT(score, int64_t{Max});
    const int32_t added = field.AddScore(score);
    EXPECT_EQ(added, Max - 5);
    EXPECT_EQ(field.Score, Max);
}

TEST(FindGroups, HiddenRowsNeitherCountNorErase) {
    // Three visible pieces and one hidden above them are not a group of four.
    auto short_ = MakeScene({"R.", "--", "R.", "R.", "RB"});
    EXPECT_FALSE(short_.F().FindGroups(false, nullptr));

    // The four visible R are erased for 40 points. The hidden x and R directly above them stay,
    // although they touch the group.
    auto scene = MakeScene({
        "......",
        "xR....",
        "------",
        "RR....",
        "R.....",
        "RB....",
    });
    History history;
    EXPECT_EQ(EraseOnce(scene.F(), history), 40);
    EXPECT_EQ(Draw(scene), (Picture{
                               "......",
                               "xR....",
                               "------",
                               "......",
                               "......",
                               ".B....",
                           }));
}

TEST(FindGroups, GarbageGoesWithATouchingGroupButStoneNever) {
    auto scene = MakeScene({
        "x.....",  // touches only garbage: stays
        "xGGGGx",  // (5, 1) touches both groups and is erased once
        "SRRRRR",
    });
    History history;
    // Garbage is erased but not scored: G 4 (bonus 0), R 5 (2), two colours (3).
    EXPECT_EQ(EraseOnce(scene.F(), history), 5 * 9 * 10);
    EXPECT_EQ(Draw(scene), (Picture{"x.....", "......", "S....."}));
}

TEST(FindGroups, ConnectionsOneErasesEveryVisibleColourPiece) {
    // Even a single piece is a group here. The G also takes the x below it, while the hidden R
    // stays.
    auto scene = MakeScene({"R.", "--", "GB", "xR"}, 1);
    History history;
    // Three groups of one, three colours.
    EXPECT_EQ(EraseOnce(scene.F(), history), 6 * 3 * 10);
    EXPECT_EQ(Draw(scene), (Picture{"R.", "--", "..", ".."}));
}

TEST(FindGroups, CheckingChangesNothing) {
    auto scene = MakeScene({"xRGB..", "RRBB.B"});
    EXPECT_FALSE(scene.F().FindGroups(false, nullptr));
    // A search that marks must accept a null score as well, and it marks nothing when no group is
    // large enough.
    EXPECT_FALSE(scene.F().FindGroups(true, nullptr));
    // Joins the single B on the right to the three on the left, making a group of five.
    scene.F().CellAt(4, 1).Kind = 6;
    EXPECT_TRUE(scene.F().FindGroups(false, nullptr));
    for (const Cell& cell : scene.F().Cells) EXPECT_FALSE(cell.Erasing);
}

TEST(FindGroups, AWholeLargeFieldIsOneGroupWithoutExhaustingTheStack) {
    // Connections equals the number of cells, so the group just reaches the minimum. Group bonuses
    // count from Connections and not from a fixed size: 4096 pieces earn none here, and the score
    // is 1 * 4096 * 10.
    Field field(64, 64, true, 1, 4096, 4, 0);
    for (int32_t x = 0; x < 64; ++x) {
        for (int32_t y = 0; y < 64; ++y) field.CellAt(x, y).Kind = 7;
    }
    int64_t score = -1;
    ASSERT_TRUE(field.FindGroups(true, &score));
    EXPECT_EQ(score, 1 * 4096 * 10);
    for (int32_t x = 0; x < 64; ++x) {
        for (int32_t y = 0; y < 64; ++y) ASSERT_TRUE(field.CellAt(x, y).Erasing);
    }
    // Clears the erase marks of the first search before the next one.
    field.RefreshLinks();
    field.Connections = 4097;  // one short
    EXPECT_FALSE(field.FindGroups(false, nullptr));
    EXPECT_FALSE(field.FindGroups(true, &score));
}

TEST(CountGroup, CountsAndMarksThroughTheVisitedMapOfTheCaller) {
    auto scene = MakeScene({"R..", "---", "RRx", "xR."});
    Field& f = scene.F();
    // The map covers the visible rows and a border of one cell around them, here 5 * 4 = 20 flags.
    const size_t flags = static_cast<size_t>((f.Width + 2) * (f.Height + 2));
    std::vector<uint8_t> visited(flags, 0);
    // A start in a hidden row counts 0 and leaves the map untouched.
    EXPECT_EQ(f.CountGroup(0, -1, 4, visited), 0);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), 1), 0);
    EXPECT_EQ(f.CountGroup(1, 1, 4, visited), 3);
    // The flag of (x, y) is at (y + 1) * (Width + 2) + (x + 1).
    EXPECT_EQ(visited[1 * 5 + 1], 1);
    EXPECT_EQ(visited[1 * 5 + 2], 1);
    EXPECT_EQ(visited[2 * 5 + 2], 1);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), 1), 3);

    // The same map is used for another walk, so the flags of the count must go first.
    std::fill(visited.begin(), visited.end(), 0);
    f.MarkGroup(0, 0, 4, visited);
    // MarkGroup reaches further than CountGroup: it also marks the two garbage cells next to the
    // group, which the count of 3 left out.
    const bool marked[2][3] = {{true, true, true}, {true, true, false}};
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(f.CellAt(x, y).Erasing, marked[y][x]) << x << "," << y;
    }
    EXPECT_FALSE(f.CellAt(0, -1).Erasing);
}

// The frames hold 0 until 6, flicker between 6 and 0 until 29, and then run through 3, 4 and 5.
int32_t ExpectedEraseFrame(int32_t n) {
    if (n < 6) return 0;
    if (n < 29) return n % 2 == 0 ? 6 : 0;
    if (n < 40) return 3;
    if (n < 46) return 4;
    return 5;
}

TEST(AnimateErase, PlaysTheFramesOnMarkedCellsOnlyUntilFrame52) {
    auto scene = MakeScene({"B.....", "RRRR.."});
    Field& f = scene.F();
    // The end is reported by marked cells, so a caller that waits for it without any would wait
    // forever.
    EXPECT_FALSE(f.AnimateErase(52));  // nothing marked: never ends
    ASSERT_TRUE(f.FindGroups(true, nullptr));
    for (int32_t n = 0; n < 52; ++n) {
        EXPECT_FALSE(f.AnimateErase(n));
        EXPECT_EQ(f.CellAt(0, 1).Frame, ExpectedEraseFrame(n)) << n;
        EXPECT_EQ(f.CellAt(3, 1).Frame, ExpectedEraseFrame(n)) << n;
        EXPECT_EQ(f.CellAt(0, 0).Frame, 0);
    }
    EXPECT_TRUE(f.AnimateErase(52));
    EXPECT_EQ(f.CellAt(0, 1).Frame, 5);
}

TEST(EraseMarked, TheFirstErasureOfAChainOpensTheStepTheRestJoin) {
    auto scene = MakeScene({
        "B.....",
        "RRRRB.",
        "BBBGGG",
    });
    Field& f = scene.F();
    History history;
    EraseOnce(f, history);
    HistoryNode* step = history.Current;
    ASSERT_NE(step, history.Root.get());
    EXPECT_EQ(step->Changes.size(), 4u);
    EXPECT_EQ(step->ChainDelta, 1);
    EXPECT_EQ(f.Chain, 1);

    // Written directly into the cell and so not recorded; the changes counted below come from the
    // two erasures alone.
    f.CellAt(5, 1).Kind = 5;  // a fourth G joins the three below
    f.RefreshLinks();
    EraseOnce(f, history);
    EXPECT_EQ(history.Current, step);
    EXPECT_EQ(step->Changes.size(), 8u);
    EXPECT_EQ(step->ChainDelta, 2);
    EXPECT_EQ(f.Chain, 2);
    for (const CellChange& change : step->Changes) EXPECT_EQ(change.NewKind, CellKind::Empty);
    // No gravity ran between the erasures, so the B in row 1 still hangs over an empty cell.
    EXPECT_EQ(Draw(scene), (Picture{"B.....", "....B.", "BBB..."}));
}

}  // namespace
