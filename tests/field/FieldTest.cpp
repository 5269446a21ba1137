// The field grid: its walls and hidden rows, the links between same-colour neighbours, the
// score limit and the seed.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "field/Field.h"
#include "support/RulesPicture.h"

using RulesPicture::MakeScene;

namespace {

// Builds fields directly or from drawn scenes and checks the rules that their cells and counters
// keep. The layout test walks the whole grid, walls included, and compares CellAt with the flat
// Cells array behind it. The RefreshLinks tests alter cells by hand after MakeScene, refresh once
// and compare the result with the expected bits. The other tests cover the starting values, the
// 32-bit seed and the limited sum in AddScore.
struct SizeCase {
    int32_t Width;
    int32_t Height;
};

class FieldLayout : public testing::TestWithParam<SizeCase> {};

// The border adds one wall column on each side, a top wall and a floor; the two hidden rows lie
// between the top wall and row 0. A 1 by 1 field so has (1 + 2) * (1 + 4) = 15 cells, with (0, 0)
// at index 1 * 5 + 3 = 8.
TEST_P(FieldLayout, IsWalledWithTwoOpenHiddenRowsStoredColumnByColumn) {
    const SizeCase size = GetParam();
    const Field field(size.Width, size.Height, true, 1, 4, 4, 7);
    ASSERT_EQ(field.Cells.size(), static_cast<size_t>((size.Width + 2) * (size.Height + 4)));
    for (int32_t x = -1; x <= size.Width; ++x) {
        for (int32_t y = -3; y <= size.Height; ++y) {
            const Cell& cell = field.CellAt(x, y);
            // Each column is contiguous, top wall first.
            EXPECT_EQ(&cell, &field.Cells[static_cast<size_t>((x + 1) * (size.Height + 4) + (y + 3))]);
            const bool open = x >= 0 && x < size.Width && y >= -2 && y < size.Height;
            EXPECT_EQ(cell.Kind, open ? CellKind::Empty : CellKind::Wall) << x << "," << y;
            EXPECT_EQ(cell.FallOffset, 0);
            EXPECT_FALSE(cell.Bouncing);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FieldLayout,
                         testing::Values(SizeCase{1, 1}, SizeCase{6, 12}, SizeCase{3, 64}, SizeCase{64, 64}));

TEST(Field, StartsWithNoChainNoScoreAndASourceFromItsSeed) {
    const Field hidden(6, 12, true, 0, 3, 5, 1234);
    const Field shown(6, 12, false, 1, 4, 4, 1234);
    EXPECT_EQ(hidden.TopMode, TopHidden);
    EXPECT_EQ(shown.TopMode, TopShown);
    EXPECT_EQ(hidden.Chain, 0);
    EXPECT_EQ(hidden.Score, 0);
    EXPECT_EQ(hidden.Connections, 3);
    EXPECT_EQ(hidden.Gravity, 0);
    const PairSource expected(5, 1234, nullptr);
    EXPECT_EQ(hidden.Source->ColourCount, 5);
    EXPECT_EQ(hidden.Source->Draws, expected.Draws);
    EXPECT_EQ(hidden.Source->ColourMap, expected.ColourMap);
}

TEST(Field, SeedWrapsAtThirtyTwoBits) {
    // A reset adds one to the seed: the largest seed is followed by seed 0.
    Field field(6, 12, true, 1, 4, 4, 4294967295u);
    // RngLow has to fit in 16 bits even when the seed fills all 32.
    EXPECT_LT(field.Source->RngLow, 65536u);
    // The seed is unsigned, so 4294967295 + 1 wraps to 0.
    field.Seed += 1;
    EXPECT_EQ(field.Seed, 0u);
    const PairSource fromZero(4, 0, nullptr);
    const PairSource rebuilt(field.ColourCount, field.Seed, nullptr);
    EXPECT_EQ(rebuilt.Draws, fromZero.Draws);
    EXPECT_EQ(rebuilt.ColourMap, fromZero.ColourMap);
}

TEST(RefreshLinks, LinksSameColourNeighboursAtRestOnly) {
    auto scene = MakeScene({
        "RRG.",
        "R.GG",
        "xRRB",
    });
    Field& f = scene.F();
    // A cell with a FallOffset takes no part on either side: it gets no bits and gives none to (2,
    // 2).
    f.CellAt(1, 2).FallOffset = 2;  // still falling into its place
    f.RefreshLinks();
    using namespace LinkBit;
    const uint32_t expected[3][4] = {
        {Right | Below, Left, Below, 0},
        {Above, 0, Above | Right, Left},
        {0, 0, 0, 0},  // garbage never links; (1, 2) is falling, so (2, 2) has no partner
    };
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(f.CellAt(x, y).Links, expected[y][x]) << x << "," << y;
    }
}

TEST(RefreshLinks, LeavesTheHiddenRowsAloneAndNeverLinksUpIntoThem) {
    auto scene = MakeScene({
        "R.",
        "R.",
        "--",
        "RB",
    });
    Field& f = scene.F();
    Cell& hidden = f.CellAt(0, -1);
    // Column 0 has a wall on its left, so no refresh would set this bit; any write to the hidden
    // cell would show.
    hidden.Links = LinkBit::Left;
    hidden.Erasing = true;
    hidden.Frame = 3;
    Cell& visible = f.CellAt(1, 0);
    // A refresh also clears the erase mark and the frame of visible cells, not just their links.
    visible.Erasing = true;
    visible.Frame = 5;
    visible.Links = LinkBit::Above;
    f.RefreshLinks();
    EXPECT_EQ(f.CellAt(0, 0).Links, 0u);
    EXPECT_EQ(hidden.Links, LinkBit::Left);
    EXPECT_TRUE(hidden.Erasing);
    EXPECT_EQ(hidden.Frame, 3);
    EXPECT_EQ(visible.Links, 0u);
    EXPECT_FALSE(visible.Erasing);
    EXPECT_EQ(visible.Frame, 0);
}

TEST(AddScore, AddsUntilTheScoreReachesItsLimitAndReportsWhatWasAdded) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    Field field(6, 12, true, 1, 4, 4, 0);
    EXPECT_EQ(field.AddScore(2400), 2400);
    EXPECT_EQ(field.Score, 2400);
    field.Score = Max - 100;
    EXPECT_EQ(field.AddScore(40), 40);
    // After the 40 only 60 points are left below the limit, so the amount is cut to 60. It is
    // passed in 64 bits and must not be narrowed before the cut.
    EXPECT_EQ(field.AddScore(1'000'000'000'000'000LL), 60);
    EXPECT_EQ(field.Score, Max);
    EXPECT_EQ(field.AddScore(10), 0);
    EXPECT_EQ(field.Score, Max);
}

}  // namespace
