// The Board as a value: its limits, conversion to and from the code grid, copies and keys,
// and where dropped pieces and pairs land. The rules themselves are checked against the
// Field in BoardAgreementTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/Board.h"
#include "board/BoardPaths.h"
#include "support/RulesPicture.h"
#include "tools/FieldCode.h"

namespace {

class BoardTest : public BoardPaths {};
MORV_ON_BOTH_BOARD_PATHS(BoardTest);

// A picture of two hidden rows, a line of dashes and the visible rows (RulesPicture's
// characters).
Board BoardOf(const std::vector<std::string>& rows, int32_t connections = 4) {
    const auto width = static_cast<int32_t>(rows.front().size());
    Board board(width, static_cast<int32_t>(rows.size()) - 3, connections);
    int32_t y = -2;
    for (const std::string& row : rows) {
        if (RulesPicture::IsSeparator(row)) continue;
        for (int32_t x = 0; x < width; ++x)
            board.SetKind(x, y, RulesPicture::KindOf(row[static_cast<size_t>(x)]));
        ++y;
    }
    return board;
}

std::vector<std::string> PictureOf(const Board& board) {
    std::vector<std::string> rows;
    for (int32_t y = -2; y < board.Height(); ++y) {
        if (y == 0) rows.emplace_back(static_cast<size_t>(board.Width()), '-');
        std::string row;
        for (int32_t x = 0; x < board.Width(); ++x) row += RulesPicture::CharOf(board.KindAt(x, y));
        rows.push_back(row);
    }
    return rows;
}

CodeGrid RandomGrid(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    CodeGrid grid(width, height + 2);
    for (int32_t& kind : grid.Cells) kind = static_cast<int32_t>(random() % 9);
    return grid;
}

TEST_P(BoardTest, SizesOutsideOneToSixtyFourAreRefused) {
    EXPECT_TRUE(Board() == Board(6, 12, 4));
    EXPECT_NO_THROW(Board(1, 1));
    EXPECT_NO_THROW(Board(64, 64));
    for (const auto& [width, height] : {std::pair{0, 1}, {65, 1}, {1, 0}, {1, 65}, {-1, 12}}) {
        EXPECT_THROW(Board(width, height), std::invalid_argument) << width << " x " << height;
    }
    // A grid has the hidden rows besides: 3..66 rows.
    for (const auto& [width, rows] : {std::pair{0, 14}, {65, 14}, {6, 2}, {6, 67}}) {
        EXPECT_FALSE(Board::FromGrid(CodeGrid(width, rows))) << width << " x " << rows;
    }
    EXPECT_TRUE(Board::FromGrid(CodeGrid(64, 66)));
    EXPECT_TRUE(Board::FromGrid(CodeGrid(1, 3)));
}

TEST_P(BoardTest, OnlyTheNineKindsInsideTheFieldAreTaken) {
    for (const int32_t kind : {-1, 9, 15}) {
        CodeGrid grid(6, 14);
        grid.Cells[40] = kind;
        EXPECT_FALSE(Board::FromGrid(grid)) << kind;
    }
    Board board(6, 12);
    const Board empty = board;
    // The walls around the field read as walls and cannot be written.
    for (const auto& [x, y] : {std::pair{-1, 0}, {6, 0}, {0, -3}, {0, 12}, {-1, -3}}) {
        EXPECT_EQ(board.KindAt(x, y), CellKind::Wall) << x << ", " << y;
        EXPECT_FALSE(board.SetKind(x, y, 4)) << x << ", " << y;
    }
    EXPECT_FALSE(board.SetKind(0, 0, 9));
    EXPECT_FALSE(board.SetKind(0, -2, -1));
    EXPECT_TRUE(board == empty);
    EXPECT_TRUE(board.SetKind(5, -2, CellKind::Stone));
    EXPECT_TRUE(board.SetKind(0, 11, 8));
    EXPECT_EQ(board.KindAt(5, -2), CellKind::Stone);
    EXPECT_EQ(board.KindAt(0, 11), 8);
    EXPECT_TRUE(board.SetKind(0, 11, CellKind::Empty));
    EXPECT_EQ(board.KindAt(0, 11), CellKind::Empty);
}

TEST_P(BoardTest, GridsComeBackAsTheyWentIn) {
    for (const auto& [width, height] : {std::pair{1, 1}, {6, 12}, {64, 64}, {64, 1}, {1, 64}, {13, 37}}) {
        const CodeGrid grid = RandomGrid(width, height, static_cast<uint32_t>(width * 100 + height));
        const std::optional<Board> board = Board::FromGrid(grid);
        ASSERT_TRUE(board);
        EXPECT_EQ(board->Width(), width);
        EXPECT_EQ(board->Height(), height);
        const CodeGrid again = board->ToGrid();
        EXPECT_EQ(again.Cells, grid.Cells) << width << " x " << height;
        EXPECT_EQ(again.Order, (ColourOrder{0, 1, 2, 3, 4}));
        // KindAt reads the same cells: index i is column i mod width, row i / width - 2.
        for (size_t i = 0; i < grid.Cells.size(); ++i) {
            const auto x = static_cast<int32_t>(i % static_cast<size_t>(width));
            const auto y = static_cast<int32_t>(i / static_cast<size_t>(width)) - 2;
            ASSERT_EQ(board->KindAt(x, y), grid.Cells[i]) << x << ", " << y;
        }
    }
}

TEST_P(BoardTest, KindsAndTheirCodesAreTheGridsAtEverySize) {
    // ToKinds cuts the planes in blocks of eight rows; FromKinds and the byte-cell code paths
    // must give what the grid and its code give, at every height and width.
    uint64_t state = 12345;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<uint8_t> kinds(Board::MaxKinds + 1);  // one past the largest board, to catch overruns
    std::string gridCode;
    std::string kindsCode;
    for (int32_t width = 1; width <= Board::MaxWidth; ++width) {
        for (int32_t height = 1; height <= Board::MaxHeight; ++height) {
            CodeGrid grid(width, height + 2);
            const uint64_t fill = next() % 101;  // percent of cells that hold a piece
            for (int32_t& kind : grid.Cells) {
                const uint64_t r = next();
                kind = r % 100 < fill ? static_cast<int32_t>((r >> 8) % 9) : CellKind::Empty;
            }
            const std::optional<Board> board = Board::FromGrid(grid);
            ASSERT_TRUE(board);
            const size_t count = grid.Cells.size();
            std::fill(kinds.begin(), kinds.end(), uint8_t{0xEE});
            board->ToKinds(kinds.data());
            ASSERT_TRUE(std::equal(grid.Cells.begin(), grid.Cells.end(), kinds.begin()))
                << width << " x " << height;
            ASSERT_EQ(kinds[count], 0xEE) << "written past the cells, " << width << " x " << height;
            const std::optional<Board> again = Board::FromKinds(width, height + 2, kinds.data());
            ASSERT_TRUE(again && again->SameCells(*board)) << width << " x " << height;

            EncodeFieldCode(grid, gridCode);
            const size_t length = EncodeFieldCodeKinds(width, height + 2, kinds.data(), kindsCode);
            ASSERT_EQ(length, kindsCode.size());
            ASSERT_EQ(kindsCode, gridCode) << width << " x " << height;

            // Straight between the code and the planes, as resolve goes.
            std::string planesCode;
            const size_t planesLength = board->ToCode(planesCode);
            ASSERT_EQ(planesLength, planesCode.size());
            ASSERT_EQ(planesCode, gridCode) << width << " x " << height;
            const std::optional<Board> fromCode = Board::FromCode(gridCode, width, height + 2);
            ASSERT_TRUE(fromCode && fromCode->SameCells(*board)) << gridCode << " at " << width << " x " << height;
            std::fill_n(kinds.begin(), count, uint8_t{0});
            ASSERT_TRUE(DecodeFieldCodeKinds(kinds.data(), count, gridCode));
            ASSERT_TRUE(std::equal(grid.Cells.begin(), grid.Cells.end(), kinds.begin()))
                << gridCode << " at " << width << " x " << height;
        }
    }
    // A kind outside 0..8 or a size outside the limits is refused, as FromGrid refuses it.
    kinds.assign(6 * 14, 0);
    EXPECT_TRUE(Board::FromKinds(6, 14, kinds.data()));
    EXPECT_FALSE(Board::FromKinds(6, 2, kinds.data()));
    EXPECT_FALSE(Board::FromKinds(0, 14, kinds.data()));
    kinds[40] = 9;
    EXPECT_FALSE(Board::FromKinds(6, 14, kinds.data()));
}

TEST_P(BoardTest, CopiesAreIndependentAndKeyOnTheirCells) {
    const Board wide = *Board::FromGrid(RandomGrid(64, 64, 1));
    Board copy = wide;
    EXPECT_TRUE(copy == wide);
    EXPECT_EQ(copy.Hash(), wide.Hash());
    copy.SetKind(63, 63, copy.KindAt(63, 63) == 4 ? 5 : 4);
    EXPECT_FALSE(copy.SameCells(wide));
    EXPECT_NE(copy.Hash(), wide.Hash());

    // Assigning between sizes: a narrow board over a wide one and a wide one back.
    Board narrow = *Board::FromGrid(RandomGrid(6, 12, 2));
    copy = narrow;
    EXPECT_TRUE(copy == narrow);
    EXPECT_EQ(copy.Width(), 6);
    copy = wide;
    EXPECT_TRUE(copy == wide);
    EXPECT_FALSE(copy.SameCells(narrow));

    // The counters and the group size are part of the value but not of the position's key.
    Board counted = narrow;
    counted.SetChain(2);
    counted.SetScore(40);
    EXPECT_FALSE(counted == narrow);
    EXPECT_TRUE(counted.SameCells(narrow));
    EXPECT_EQ(counted.Hash(), narrow.Hash());
    const Board otherRule = *Board::FromGrid(RandomGrid(6, 12, 2), 3);
    EXPECT_FALSE(otherRule == narrow);
    EXPECT_TRUE(otherRule.SameCells(narrow));

    // A resolved copy leaves its original as it was.
    Board resolved = narrow;
    resolved.Resolve();
    EXPECT_TRUE(Board::FromGrid(RandomGrid(6, 12, 2)) == narrow);

    std::unordered_set<Board, BoardCellsHash, BoardCellsEqual> table{narrow, counted, wide, resolved};
    EXPECT_EQ(table.size(), resolved.SameCells(narrow) ? 2u : 3u);
}

// The compact layout holds fields of up to 8 x 14; copies keep the layout they were made with,
// and boards made on either side of a change of path still compare and hash by their cells.
TEST_P(BoardTest, TheLayoutFollowsTheSizeAndTheCellsDecideEquality) {
    const bool compact = GetParam() == BoardPath::Compact;
    for (const auto& [width, height] : {std::pair{1, 1}, {6, 12}, {8, 14}}) {
        EXPECT_EQ(Board(width, height).IsCompact(), compact) << width << " x " << height;
    }
    for (const auto& [width, height] : {std::pair{9, 12}, {6, 15}, {64, 64}}) {
        EXPECT_FALSE(Board(width, height).IsCompact()) << width << " x " << height;
    }

    for (uint32_t seed = 0; seed < 20; ++seed) {
        const CodeGrid grid = RandomGrid(1 + static_cast<int32_t>(seed % 8), 1 + static_cast<int32_t>(seed % 14), seed);
        const Board made = *Board::FromGrid(grid);
        Board::UseFastPath(!compact);
        const Board other = *Board::FromGrid(grid);
        Board::UseFastPath(compact);
        Board copy = other;
        copy = made;
        EXPECT_EQ(copy.IsCompact(), made.IsCompact());
        EXPECT_TRUE(made.SameCells(other)) << seed;
        EXPECT_EQ(made.Hash(), other.Hash()) << seed;
        EXPECT_EQ(made.ToGrid().Cells, other.ToGrid().Cells) << seed;
        Board changed = other;
        changed.SetKind(0, -2, changed.KindAt(0, -2) == 4 ? 5 : 4);
        EXPECT_FALSE(made.SameCells(changed)) << seed;
        EXPECT_FALSE(changed.SameCells(made)) << seed;
    }
}

TEST_P(BoardTest, KindsAreCountedAsTheGridHoldsThem) {
    for (const auto& [width, height] : {std::pair{1, 1}, {6, 12}, {8, 14}, {9, 14}, {64, 64}}) {
        const CodeGrid grid = RandomGrid(width, height, static_cast<uint32_t>(width * 100 + height));
        const Board board = *Board::FromGrid(grid);
        for (int32_t kind = 0; kind <= CellKind::LastColour; ++kind) {
            EXPECT_EQ(board.CountKind(kind), std::count(grid.Cells.begin(), grid.Cells.end(), kind))
                << width << " x " << height << ", kind " << kind;
        }
        EXPECT_EQ(board.PieceCount(), std::count_if(grid.Cells.begin(), grid.Cells.end(), [](int32_t kind) {
                      return kind != CellKind::Empty && kind != CellKind::Wall;
                  }));
        EXPECT_EQ(board.CountKind(-1), 0);
        EXPECT_EQ(board.CountKind(9), 0);
    }
}

TEST_P(BoardTest, SameCellsTellsSizesApartEvenWhenEmpty) {
    EXPECT_FALSE(Board(6, 12).SameCells(Board(12, 6)));
    EXPECT_FALSE(Board(6, 12).SameCells(Board(6, 13)));
    EXPECT_NE(Board(6, 12).Hash(), Board(12, 6).Hash());
}

TEST_P(BoardTest, ASettledBoardDoesNotStep) {
    Board board = BoardOf({"RG....",  //
                           "......",  //
                           "------",  //
                           "......",  //
                           "R.....",  //
                           "RRG..x"});
    board.SetChain(5);
    const Board before = board;
    EXPECT_FALSE(board.CanStep());
    const BoardStep step = board.Step();
    EXPECT_EQ(step.Kind, BoardStepKind::None);
    EXPECT_EQ(step.Erased, 0);
    EXPECT_EQ(step.Points, 0);
    EXPECT_EQ(step.Chain, 0);
    EXPECT_EQ(board.Resolve(), 0);
    EXPECT_TRUE(board == before);
}

TEST_P(BoardTest, DropRowIsTheLastEmptyCellBelowRowMinusOne) {
    const Board board = BoardOf({"RR.R..",  //
                                 ".R..#.",  //
                                 "------",  //
                                 "..#...",  //
                                 "..G...",  //
                                 "..G..."});
    EXPECT_EQ(board.DropRow(0), 2);             // the floor
    EXPECT_EQ(board.DropRow(1), std::nullopt);  // row -1 taken
    EXPECT_EQ(board.DropRow(2), -1);            // a wall in row 0, whatever is below it
    EXPECT_EQ(board.DropRow(3), 2);             // row -2 plays no part
    EXPECT_EQ(board.DropRow(4), std::nullopt);  // a wall in row -1
    EXPECT_EQ(board.DropRow(-1), std::nullopt);
    EXPECT_EQ(board.DropRow(6), std::nullopt);
}

struct DropCase {
    int32_t X;
    int32_t Rotation;
    std::vector<std::string> After;  // pivot R, other G; empty when the pair has no room
};

TEST_P(BoardTest, PairsLandAsTheGamePlacesThem) {
    const std::vector<std::string> start = {"...Y..",  //
                                            "......",  //
                                            "------",  //
                                            ".B.B..",  //
                                            ".B.BY.",  //
                                            ".B.BY."};
    const std::vector<DropCase> cases = {
        // Standing on the floor: rotation 0 has the other piece above, 2 below.
        {0, 0, {"...Y..", "......", "------", ".B.B..", "GB.BY.", "RB.BY."}},
        {0, 2, {"...Y..", "......", "------", ".B.B..", "RB.BY.", "GB.BY."}},
        // Lying: each half rests on its own column, the pair torn.
        {0, 3, {"...Y..", ".G....", "------", ".B.B..", ".B.BY.", "RB.BY."}},
        {5, 1, {"...Y..", "......", "------", ".B.BG.", ".B.BY.", ".B.BYR"}},
        // On a full column a standing pair reaches into the hidden rows: the other piece may
        // enter row -2, the pivot may not, and a piece there leaves no room.
        {1, 0, {".G.Y..", ".R....", "------", ".B.B..", ".B.BY.", ".B.BY."}},
        {1, 2, {}},
        {3, 0, {}},
        // A lying pair in row -1 does not need row -2.
        {3, 3, {"...Y..", "...R..", "------", ".B.BG.", ".B.BY.", ".B.BY."}},
        {3, 1, {"...Y..", "...R..", "------", ".B.B..", ".B.BY.", ".BGBY."}},
        // Columns and rotations outside the field.
        {0, 1, {}},
        {5, 3, {}},
        {6, 0, {}},
        {-1, 0, {}},
        {0, 4, {}},
        {0, -1, {}},
    };
    for (const DropCase& c : cases) {
        Board board = BoardOf(start);
        board.SetChain(4);
        const bool placed =
            board.DropPair(c.X, c.Rotation, RulesPicture::KindOf('R'), RulesPicture::KindOf('G'));
        EXPECT_EQ(placed, !c.After.empty()) << "x " << c.X << " rotation " << c.Rotation;
        EXPECT_EQ(PictureOf(board), c.After.empty() ? start : c.After)
            << "x " << c.X << " rotation " << c.Rotation;
        // Placing a pair starts a new chain; a refused one changes nothing.
        EXPECT_EQ(board.Chain(), placed ? 0 : 4);
    }
}

TEST_P(BoardTest, DroppedPiecesAndPairsOfNoKindAreRefused) {
    Board board(6, 12);
    const Board empty = board;
    EXPECT_FALSE(board.DropPair(2, 0, 9, 4));
    EXPECT_FALSE(board.DropPair(2, 0, 4, -1));
    EXPECT_FALSE(board.DropPiece(2, 9));
    EXPECT_FALSE(board.DropPiece(6, 4));
    EXPECT_TRUE(board == empty);
    EXPECT_TRUE(board.DropPiece(2, CellKind::Garbage));
    EXPECT_EQ(board.KindAt(2, 11), CellKind::Garbage);
}

}  // namespace
