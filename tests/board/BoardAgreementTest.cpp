// The Board against the Field on random positions of every rule set: every step (fall or
// erasure, erased count, points, score gain, chain) and the final position must agree.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "board/BoardAgreement.h"
#include "board/BoardPaths.h"

namespace {

class BoardAgreementTest : public BoardPaths {};
MORV_ON_BOTH_BOARD_PATHS(BoardAgreementTest);

using BoardAgreement::Start;

struct Position {
    CodeGrid Grid;
    int32_t Connections;
    Start Counters;
};

int32_t Between(std::mt19937& random, int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
}

bool Chance(std::mt19937& random, double p) {
    return std::bernoulli_distribution(p)(random);
}

// Mostly small fields, where the rules' corners are dense, with a share up to 64 x 64 and
// the extremes 1 and 64 on purpose.
int32_t Side(std::mt19937& random, int32_t small) {
    const int32_t pick = Between(random, 0, 19);
    if (pick == 0) return 1;
    if (pick == 1) return 64;
    if (pick < 14) return Between(random, 1, small);
    if (pick < 18) return Between(random, 1, 24);
    return Between(random, 1, 64);
}

// A random position: either columns stacked from the floor with holes (as play leaves them,
// with falls still to come) or cells scattered at some density; colours from a random set of
// one to five, with garbage, stones and walls at random rates and the hidden rows sometimes
// filled.
Position RandomPosition(std::mt19937& random) {
    const int32_t width = Side(random, 8);
    const int32_t height = Side(random, 14);
    const int32_t colours = Between(random, 1, 5);
    const int32_t firstColour = Between(random, 0, 4);
    const double garbage = std::array{0.0, 0.05, 0.25}[static_cast<size_t>(Between(random, 0, 2))];
    const double stone = std::array{0.0, 0.03, 0.1}[static_cast<size_t>(Between(random, 0, 2))];
    const double wall = std::array{0.0, 0.02, 0.08}[static_cast<size_t>(Between(random, 0, 2))];
    const auto piece = [&] {
        if (Chance(random, wall)) return CellKind::Wall;
        if (Chance(random, stone)) return CellKind::Stone;
        if (Chance(random, garbage)) return CellKind::Garbage;
        return CellKind::FirstColour + (firstColour + Between(random, 0, colours - 1)) % 5;
    };

    Position position{CodeGrid(width, height + 2), 4, {}};
    CodeGrid& grid = position.Grid;
    const auto at = [&](int32_t x, int32_t y) -> int32_t& {
        return grid.Cells[static_cast<size_t>((y + 2) * width + x)];
    };
    if (Chance(random, 0.5)) {
        const double holes = Chance(random, 0.5) ? 0.0 : 0.25;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t stack = Between(random, 0, height);
            for (int32_t i = 0; i < stack; ++i) {
                if (!Chance(random, holes)) at(x, height - 1 - i) = piece();
            }
        }
    } else {
        const double density = std::uniform_real_distribution<double>(0.1, 1.0)(random);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (Chance(random, density)) at(x, y) = piece();
            }
        }
    }
    if (Chance(random, 0.3)) {
        const double density = Chance(random, 0.5) ? 1.0 : 0.5;
        for (int32_t y = -2; y < 0; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (Chance(random, density)) at(x, y) = piece();
            }
        }
    }

    const int32_t rule = Between(random, 0, 3);
    position.Connections = rule == 0 ? Between(random, 1, 72) : Between(random, 2, 5);
    // Now and then counters that a long chain or a score near its limit meets. The score is
    // never negative in play, and the Field's history keeps its gains in 32 bits.
    if (Chance(random, 0.1)) {
        constexpr int32_t Max = std::numeric_limits<int32_t>::max();
        position.Counters.Chain =
            Chance(random, 0.5) ? Between(random, -5, 1000) : Between(random, 0, 1000000000);
        position.Counters.Score =
            Chance(random, 0.5) ? Max - Between(random, 0, 100000) : Between(random, 0, 100);
    }
    return position;
}

TEST_P(BoardAgreementTest, RandomPositionsResolveAsInTheField) {
    std::mt19937 random(9001);
    for (int n = 0; n < 3000; ++n) {
        const Position position = RandomPosition(random);
        const std::string difference =
            BoardAgreement::ResolveGrid(position.Grid, position.Connections, position.Counters);
        ASSERT_EQ(difference, "") << "position " << n << ", " << position.Grid.Width << " x "
                                  << position.Grid.Rows - 2 << ", connections " << position.Connections;
    }
}

TEST_P(BoardAgreementTest, DroppedPairsLandAndResolveAsInTheField) {
    std::mt19937 random(9002);
    for (int n = 0; n < 1500; ++n) {
        const Position position = RandomPosition(random);
        const int32_t width = position.Grid.Width;
        const int32_t rotation = Between(random, 0, 3);
        // A lying pair needs its other column inside the field.
        const int32_t low = rotation == 1 ? 1 : 0;
        const int32_t high = rotation == 3 ? width - 2 : width - 1;
        if (high < low) continue;
        const int32_t x = Between(random, low, high);
        const int32_t pivot = CellKind::FirstColour + Between(random, 0, 4);
        const int32_t other = Chance(random, 0.5) ? pivot : CellKind::FirstColour + Between(random, 0, 4);
        const std::string difference =
            BoardAgreement::DropBoth(position.Grid, position.Connections, x, rotation, pivot, other);
        ASSERT_EQ(difference, "") << "position " << n << ", " << width << " x " << position.Grid.Rows - 2
                                  << ", pair at " << x << " rotation " << rotation;
    }
}

// A chain of 19 on 6 x 12 with four pieces in row -1: 76 pieces erased four at a time, each
// step one colour, 175,080 points.
TEST_P(BoardAgreementTest, ANineteenChainResolvesAsInTheField) {
    CodeGrid grid(6, 14);
    ASSERT_TRUE(DecodeFieldCode(grid, "AkYQJTLKiZhRRicbciJbLjUZZiMKjabSRbbiSiTcg"));
    EXPECT_EQ(BoardAgreement::ResolveGrid(grid, 4), "");
    Board board = *Board::FromGrid(grid);
    int32_t erasures = 0;
    board.Resolve([&](const BoardStep& step) {
        if (step.Kind != BoardStepKind::Erase) return;
        ++erasures;
        EXPECT_EQ(step.Erased, 4) << "step " << step.Chain;
    });
    EXPECT_EQ(erasures, 19);
    EXPECT_EQ(board.Chain(), 19);
    EXPECT_EQ(board.Score(), 175080);
    EXPECT_TRUE(board.SameCells(Board(6, 12)));
}

// Positions at the limits of size and group size, each a rule of (x, y) for its cells.
TEST_P(BoardAgreementTest, ExtremePositionsResolveAsInTheField) {
    struct Extreme {
        const char* Name;
        int32_t Width;
        int32_t Height;
        int32_t Connections;
        int32_t (*KindAt)(int32_t x, int32_t y);
    };
    const Extreme cases[] = {
        // One group of all 4096 cells, the full hidden rows above it: row -1 falls after
        // the erasure, row -2 stays.
        {"one colour, 72", 64, 64, 72, [](int32_t, int32_t) { return 4; }},
        {"one colour, more than the field", 64, 64, 4097, [](int32_t, int32_t) { return 4; }},
        // 4096 groups of one: every group bonus, both colours.
        {"checkerboard, 1", 64, 64, 1, [](int32_t x, int32_t y) { return 4 + ((x + y) & 1); }},
        // Rows of one colour under rows of garbage, walls every ninth column.
        {"stripes", 64, 64, 5,
         [](int32_t x, int32_t y) {
             if (x % 9 == 8 && y > 10) return int32_t{CellKind::Wall};
             return y % 3 == 0 ? int32_t{CellKind::Garbage} : 4 + (y / 3) % 5;
         }},
        // Columns of alternating height: long falls into 64 rows.
        {"towers", 64, 64, 4,
         [](int32_t x, int32_t y) { return y < 8 || x % 2 == 0 ? 4 + (x / 2 + y / 4) % 3 : 0; }},
        // The largest compact field: one group of all 112 cells and the two hidden rows above,
        // 112 groups of one, and towers with walls between them.
        {"one colour, 8 x 14", 8, 14, 112, [](int32_t, int32_t) { return 6; }},
        {"checkerboard, 8 x 14", 8, 14, 1, [](int32_t x, int32_t y) { return 4 + ((x + y) & 1); }},
        {"towers, 8 x 14", 8, 14, 4,
         [](int32_t x, int32_t y) {
             if (x == 4 && y == 9) return int32_t{CellKind::Wall};
             return y < 3 || x % 2 == 0 ? 4 + (x / 2 + y / 3) % 3 : 0;
         }},
        // Group sizes below one, which the Field takes as they are: every piece a group.
        {"group size 0", 8, 8, 0, [](int32_t x, int32_t y) { return 4 + (x * 3 + y) % 4; }},
        {"group size -3", 8, 8, -3, [](int32_t x, int32_t y) { return (x + y) % 3 == 0 ? 2 : 4 + x % 2; }},
        {"one cell", 1, 1, 1, [](int32_t, int32_t y) { return y < 0 ? 5 : 0; }},
        {"one row", 64, 1, 2, [](int32_t x, int32_t y) { return y < 0 ? 4 + x % 2 : 4 + x / 3 % 2; }},
        {"one column", 1, 64, 3, [](int32_t, int32_t y) { return y % 7 == 0 ? 0 : 4 + (y / 7) % 2; }},
    };
    for (const Extreme& c : cases) {
        CodeGrid grid(c.Width, c.Height + 2);
        for (int32_t y = -2; y < c.Height; ++y) {
            for (int32_t x = 0; x < c.Width; ++x)
                grid.Cells[static_cast<size_t>((y + 2) * c.Width + x)] = c.KindAt(x, y);
        }
        EXPECT_EQ(BoardAgreement::ResolveGrid(grid, c.Connections), "") << c.Name;
    }
}

}  // namespace
