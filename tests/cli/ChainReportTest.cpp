// resolve answers from the Board as they were from the Field: every step, the totals and the
// final code, on random positions of many sizes and rules.
#include <gtest/gtest.h>

#include <random>

#include "cli/ChainReport.h"
#include "tools/FieldCode.h"

namespace {

// Checks that two resolvers give the same account of a position: random grids go through
// ResolveGridOnBoard and ResolveGridOnField, and steps, totals and final codes must match. The
// grid's code then goes through ResolveCode, with the field resolver on the decoded grid as its
// reference. The step comparison below serves both loops. One seeded generator makes the choices,
// so adding or moving a draw changes the positions after it.
bool operator==(const ChainStep& a, const ChainStep& b) {
    return a.Fell == b.Fell && a.Chain == b.Chain && a.Erased == b.Erased && a.Points == b.Points;
}

}  // namespace

TEST(ChainReport, TheBoardAnswersAsTheFieldDoes) {
    std::mt19937 random(91);
    // Both results are filled again in each round, so steps or totals left over from the previous
    // position in one of them would show up as a difference.
    ChainResult board;
    ChainResult field;
    for (int n = 0; n < 1500; ++n) {
        const int32_t width = n % 3 == 0 ? 6 : 1 + static_cast<int32_t>(random() % 64);
        const int32_t height = n % 3 == 0 ? 12 : 1 + static_cast<int32_t>(random() % 64);
        const int32_t connections = 1 + static_cast<int32_t>(random() % 6);
        const uint32_t colours = 1 + random() % 5;
        CodeGrid grid(width, height + 2);
        const uint32_t fill = random() % 100;
        for (int32_t& kind : grid.Cells) {
            if (random() % 100 >= fill) continue;
            const uint32_t pick = random() % 40;
            // Of 40 picks, 0 gives kind 1, 1 gives kind 3, 2 to 4 give kind 2, and the other 35
            // give colours: with colours = 3, kinds 4 to 6.
            kind = pick == 0   ? 1
                   : pick == 1 ? 3
                   : pick < 5  ? 2
                               : 4 + static_cast<int32_t>(random() % colours);
        }
        ResolveGridOnBoard(grid, connections, true, board);
        ResolveGridOnField(grid, connections, true, field);
        std::string code;
        EncodeFieldCode(grid, code);
        // The counts are asserted first, so that the loop below can index both lists.
        ASSERT_EQ(board.Steps.size(), field.Steps.size()) << code << " connections " << connections;
        for (size_t i = 0; i < board.Steps.size(); ++i)
            ASSERT_TRUE(board.Steps[i] == field.Steps[i]) << code << " step " << i;
        ASSERT_EQ(board.Chains, field.Chains) << code;
        ASSERT_EQ(board.Score, field.Score) << code;
        ASSERT_EQ(board.FinalCode, field.FinalCode) << code;

        // Straight from the code, as resolve reads it, into its own size or another one.
        int32_t readWidth = width;
        int32_t readHeight = height;
        if (n % 4 == 1) {
            readWidth = 1 + static_cast<int32_t>(random() % 64);
            readHeight = 1 + static_cast<int32_t>(random() % 64);
        }
        CodeGrid read(readWidth, readHeight + 2);
        ASSERT_TRUE(DecodeFieldCode(read, code));
        ResolveGridOnField(read, connections, true, field);
        ChainResult fromCode;
        ASSERT_TRUE(ResolveCode(code, readWidth, readHeight, connections, true, fromCode)) << code;
        ASSERT_EQ(fromCode.Steps.size(), field.Steps.size()) << code;
        for (size_t i = 0; i < fromCode.Steps.size(); ++i)
            ASSERT_TRUE(fromCode.Steps[i] == field.Steps[i]) << code << " step " << i;
        ASSERT_EQ(fromCode.Chains, field.Chains) << code;
        ASSERT_EQ(fromCode.Score, field.Score) << code;
        ASSERT_EQ(fromCode.FinalCode, field.FinalCode)
            << code << " read into " << readWidth << " x " << readHeight;
    }
    ChainResult result;
    // A text that does not decode is answered by false.
    EXPECT_FALSE(ResolveCode("Cg", 6, 12, 4, false, result));
    EXPECT_FALSE(ResolveCode("A", 6, 12, 4, false, result));
}
