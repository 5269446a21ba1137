/*
 * Checks where sprites land on screen and which sheet cell they come from, for single field cells,
 * for pairs at a given angle and for the pair under control. Each drawing test draws into the back
 * buffer of a test screen, builds the wanted image from sprites named by sheet column and row, and
 * compares the two pictures, so a stray sprite fails as surely as a missing one. The order of the
 * expected sprites matters wherever two overlap, since the later one lies on top. The angle tests
 * compare plain numbers, and the pair tests build on those same offsets.
 */
#include <gtest/gtest.h>

#include <memory>

#include "field/Cell.h"
#include "field/CellDraw.h"
#include "field/Pair.h"
#include "sequence/ActivePair.h"
#include "support/TestSheet.h"

namespace {

constexpr int32_t None = -1;  // no sprite at all

// Kind to Hidden are the input, the last two fields the expected sheet cell. Colours 4..8 use
// column kind - 4 and, with frame 0, the link bits as row; frames 1 to 5 use row 15 + frame
// whatever the links, so frame 2 gives row 17. Frame 6 draws nothing, other frames fall back to
// row 0, and a hidden row uses row 21 for any frame. Walls and stones ignore all of this; garbage
// has just the erasing and hidden sprites besides its plain one.
struct CellCase {
    const char* Name;
    int32_t Kind;
    uint32_t Links;
    int32_t Frame;
    bool Hidden;
    int32_t SheetColumn, SheetRow;  // None: nothing drawn
};

// clang-format off
const CellCase CellCases[] = {
    {"empty", CellKind::Empty, 0, 0, false, None, None},
    {"no kind at all", 9, 0, 0, false, None, None},
    {"negative kind", -1, 0, 0, false, None, None},
    {"wall ignores frame and hidden style", CellKind::Wall, 3, 6, true, 5, 1},
    {"stone ignores frame and hidden style", CellKind::Stone, 0, 4, true, 5, 3},
    {"garbage", CellKind::Garbage, 0, 0, false, 5, 2},
    {"garbage has no landing sprites (frame 1)", CellKind::Garbage, 0, 1, false, 5, 2},
    {"garbage has no landing sprites (frame 2)", CellKind::Garbage, 0, 2, false, 5, 2},
    {"garbage erasing 3", CellKind::Garbage, 0, 3, false, 5, 18},
    {"garbage erasing 5", CellKind::Garbage, 0, 5, false, 5, 20},
    {"garbage invisible", CellKind::Garbage, 0, 6, false, None, None},
    {"garbage in a hidden row", CellKind::Garbage, 0, 6, true, 5, 21},
    {"colour linked below and right", 6, LinkBit::Below | LinkBit::Right, 0, false, 2, 10},
    {"the same landing (frame 2)", 6, LinkBit::Below | LinkBit::Right, 2, false, 2, 17},
    {"the same invisible (frame 6)", 6, LinkBit::Below | LinkBit::Right, 6, false, None, None},
    {"an unknown frame is the unlinked sprite", 6, LinkBit::Below, 7, false, 2, 0},
    {"a negative frame too", 6, LinkBit::Below, -1, false, 2, 0},
    {"first colour, last animation sprite", 4, 0, 5, false, 0, 20},
    {"last colour linked all round", 8, 15, 0, false, 4, 15},
    {"colour in a hidden row never blinks", 7, 15, 3, true, 3, 21},
};
// clang-format on

TEST(DrawCell, ChoosesTheSpriteByKindLinksFrameAndStyle) {
    for (const CellCase& c : CellCases) {
        SCOPED_TRACE(c.Name);
        // A new screen for each case: the cell is always drawn at the same place, so a sprite left
        // from an earlier case would spoil those that expect nothing.
        TestScreen screen;
        Cell cell;
        cell.Kind = c.Kind;
        cell.Links = c.Links;
        cell.Frame = c.Frame;
        DrawCell(*screen, cell, 16, 32, 3, 4, c.Hidden);
        ExpectedPicture expected(screen);
        // Column 3 and row 4 count from the pixel origin (16, 32), which puts the sprite at (64,
        // 96).
        if (c.SheetColumn != None) expected.Sprite(c.SheetColumn, c.SheetRow, 16 + 3 * 16, 32 + 4 * 16);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
}

TEST(DrawCell, AFallingPieceIsDrawnItsHalfCellsAboveItsPlace) {
    // Three half cells are 3 * 16 / 2 = 24 pixels, and 3 * 15 / 2 = 22 after truncation. The odd
    // height shows that the product is halved: halving the cell first would give 3 * 7 = 21.
    for (const auto& [cellHeight, above] : {std::pair{16, 24}, std::pair{15, 22}}) {
        SCOPED_TRACE(cellHeight);
        TestScreen screen(16, cellHeight);
        Cell cell;
        cell.Kind = 5;
        cell.FallOffset = 3;
        DrawCell(*screen, cell, 0, 0, 2, 6, false);
        ExpectedPicture expected(screen);
        expected.Sprite(1, 0, 32, 6 * cellHeight - above);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
}

TEST(DrawCell, RegionsASmallSheetLacksStayInvisible) {
    Cell hiddenColour{5};
    Cell wall{CellKind::Wall};
    {
        SCOPED_TRACE("21 rows: no hidden-row sprites");
        TestScreen screen(16, 16, 320, 240, 7, 21);
        // The hidden sprite would be in row 21, but 21 rows end at row 20. The ordinary cell drawn
        // next shows that only the lacking region is lost.
        DrawCell(*screen, hiddenColour, 0, 0, 1, 1, true);
        DrawCell(*screen, hiddenColour, 0, 0, 3, 1, false);
        ExpectedPicture expected(screen);
        expected.Sprite(1, 0, 48, 16);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
    {
        SCOPED_TRACE("5 columns: no walls");
        // Walls are in sheet column 5, one past the last of five columns; colour 5 in column 1 is
        // still there.
        TestScreen screen(16, 16, 320, 240, 5, 22);
        DrawCell(*screen, wall, 0, 0, 1, 1, false);
        DrawCell(*screen, hiddenColour, 0, 0, 3, 1, false);
        ExpectedPicture expected(screen);
        expected.Sprite(1, 0, 48, 16);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
}

TEST(PairAngleOffset, TurnsCounterClockwiseInTruncatedTableSteps) {
    // (ox, oy): ox to the right, oy upward, from the pivot; 16-pixel cells.
    const struct {
        // A full turn is 32 steps, so 8 is a quarter turn to the left, and angles outside 0..31
        // wrap: -7 equals 25, and INT32_MIN, a multiple of 32, equals 0.
        int32_t Angle, Ox, Oy;
        // clang-format off
    } cases[] = {
        {0, 0, 16},    {8, -16, 0},   {16, 0, -16},  {24, 16, 0},   {1, -3, 15},    {4, -11, 11},
        {12, -11, -11}, {20, 11, -11}, {25, 15, 3},   {-7, 15, 3},   {28, 11, 11},   {32, 0, 16},
        {-32, 0, 16},  {33, -3, 15},  {-1, 3, 15},   {-33, 3, 15},  {INT32_MIN, 0, 16},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Angle);
        // No case expects 99, so an output left unwritten fails.
        int32_t ox = 99, oy = 99;
        PairAngleOffset(c.Angle, 16, 16, ox, oy);
        EXPECT_EQ(ox, c.Ox);
        EXPECT_EQ(oy, c.Oy);
    }
}

TEST(PairAngleOffset, UsesEachCellSideOnItsOwnAxis) {
    // 128 x 96 cells at angle 5: -128 * 0.831469612 = -106.43, 96 * 0.555570233 = 53.33.
    int32_t ox = 0, oy = 0;
    // With the sides swapped the result would be -79 and 71.
    PairAngleOffset(5, 128, 96, ox, oy);
    EXPECT_EQ(ox, -106);
    EXPECT_EQ(oy, 53);
    // Negative results must truncate toward zero; rounding down would give -9 and -6.
    PairAngleOffset(13, 15, 7, ox, oy);  // -15 * 0.555570233 = -8.33, -7 * 0.831469612 = -5.82
    EXPECT_EQ(ox, -8);
    EXPECT_EQ(oy, -5);
}

TEST(DrawPair, DrawsThePivotThenTheOtherPieceOnTopAtTheTurnedOffset) {
    TestScreen screen;
    // Angle 1 puts the other piece 3 left and 15 up, so the two share the pivot's top row.
    DrawPair(*screen, 1, Pair{4, 6}, 100, 100, 0, 0, true, true, 0);
    ExpectedPicture expected(screen);
    // The given point (100, 100) is the pivot's centre, so its corner is half a cell less, at 92.
    expected.Sprite(0, 0, 92, 92);
    expected.Sprite(2, 0, 89, 77);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

TEST(DrawPair, StylesOffsetsAndShift) {
    const struct {
        const char* Name;
        int32_t CellSize;
        Pair Pieces;
        // A style picks the sprite row as a cell's frame does: 1 gives row 16, 5 gives row 20.
        int32_t StyleA, StyleB;
        bool PinnedA, PinnedB;
        // Pixels down, applied only to a piece that is not pinned.
        int32_t Shift;
        int32_t PivotColumn, PivotRow, PivotX, PivotY;
        int32_t OtherColumn, OtherRow, OtherX, OtherY;  // OtherColumn None: not drawn
        // clang-format off
    } cases[] = {
        {"landing styles", 16, {5, 8}, 1, 5, true, true, 0, 1, 16, 92, 92, 4, 20, 92, 76},
        {"unknown styles are the unlinked sprite", 16, {5, 8}, 6, -1, true, true, 0, 1, 0, 92, 92, 4, 0, 92, 76},
        {"blocks ignore their style", 16, {CellKind::Garbage, CellKind::Wall}, 2, 3, true, true, 0, 5, 2, 92, 92, 5, 1,
         92, 76},
        {"an empty piece is not drawn", 16, {CellKind::Stone, CellKind::Empty}, 0, 0, true, true, 0, 5, 3, 92, 92, None,
         0, 0, 0},
        {"half-cell offsets", 16, {4, 5, 3, -5}, 0, 0, true, true, 0, 0, 0, 116, 52, 1, 0, 116, 36},
        {"odd offsets truncate toward zero", 15, {4, 5, -1, -1}, 0, 0, true, true, 0, 0, 0, 86, 86, 1, 0, 86, 71},
        {"only the unpinned pivot shifts", 16, {4, 5}, 0, 0, false, true, 7, 0, 0, 92, 99, 1, 0, 92, 76},
        {"only the unpinned other shifts", 16, {4, 5}, 0, 0, true, false, 7, 0, 0, 92, 92, 1, 0, 92, 83},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TestScreen screen(c.CellSize, c.CellSize);
        // Angle 0 keeps the other piece exactly one cell above the pivot. Pair offsets count half
        // cells and move both pieces: 3 and -5 turn (92, 92) into (116, 52). With 15-pixel cells,
        // -1 moves by 7 pixels, not 8.
        DrawPair(*screen, 0, c.Pieces, 100, 100, c.StyleA, c.StyleB, c.PinnedA, c.PinnedB, c.Shift);
        ExpectedPicture expected(screen);
        expected.Sprite(c.PivotColumn, c.PivotRow, c.PivotX, c.PivotY);
        if (c.OtherColumn != None) expected.Sprite(c.OtherColumn, c.OtherRow, c.OtherX, c.OtherY);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
}

TEST(DrawActivePair, TearingPairBouncesEachHalfByItsOwnCounter) {
    // Pivot (kind 5) at field cell (2, 5), turning from left (rotation 1) back by 3 steps:
    // angle 5. The pivot is the unsupported half: it drops 7 pixels and shows DropAnim 4
    // (style 2); the other half stays and shows LandAnim 1 (style 1).
    ActivePair pair(std::make_unique<Pair>(Pair{5, 7}), 2);
    // A new pair starts at -1, which would lift both halves by 8 pixels.
    pair.Pieces->YOffset = 0;
    pair.Y = 5;
    pair.Rotation = 1;
    pair.RotationAnim = -3;
    pair.PivotLanded = false;
    pair.OtherLanded = true;
    pair.DropAnim = 4;
    pair.LandAnim = 1;
    pair.DropOffset = 7;

    TestScreen screen;
    DrawActivePair(*screen, pair, 1);
    // Centre (3 * 16 + 8, 7 * 16 + 8); the other piece 13 left and 8 up of the pivot.
    ExpectedPicture expected(screen);
    expected.Sprite(1, 17, 48, 112 + 7);
    // The halves overlap in pixel row 119, where the other piece must cover the pivot.
    expected.Sprite(3, 16, 48 - 13, 112 - 8);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

TEST(DrawActivePair, AFreshPairEntersHalfACellAboveRowZero) {
    ActivePair pair(std::make_unique<Pair>(Pair{4, 8}), 2);  // YOffset -1 from the deal
    TestScreen screen;
    DrawActivePair(*screen, pair, 1);
    ExpectedPicture expected(screen);
    // Field row 0 begins at pixel 32, below the two hidden rows, and the half cell takes off 8.
    expected.Sprite(0, 0, 48, 32 - 8);
    expected.Sprite(4, 0, 48, 16 - 8);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

}  // namespace
