#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "field/Field.h"
#include "field/FieldDraw.h"
#include "field/PairSource.h"
#include "sequence/ActivePair.h"
#include "support/RulesPicture.h"
#include "support/TestSheet.h"

namespace {

constexpr int32_t Cw = 16;  // every test here uses 16 x 16 cells: pixel = cell * 16

// Wall sprite (5, 1) at screen cell (column, row).
void Wall(ExpectedPicture& picture, int32_t column, int32_t row) {
    picture.Cell(5, 1, column, row);
}

// Replaces the dealt queue with known pairs, so the expectations can name their sprites.
void SetQueue(PairSource& source) {
    const Pair pairs[8] = {{5, 6}, {7, 4}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {4, 8}};
    for (size_t i = 0; i < 8; ++i) source.Queue[i] = std::make_unique<Pair>(pairs[i]);
}

// A busy 6 x 12 position with two hidden pieces, a falling piece, linked and animated
// pieces, and a pair under control halfway into the hidden rows:
//
//   x.....    hidden row -2: garbage
//   ....B.    hidden row -1: a blinking colour that must not blink there
//   ------
//   ..@...    the pivot (kind 4) at (2, 0), entering half a cell high; its other piece
//   ......    (kind 8) is in row -1
//   ...Y..    row 9, falling: two half cells above its place
//   R....S
//   RG..#x    the reds link vertically, G lands (frame 2), the garbage erases (frame 4)
std::unique_ptr<Field> BusyField(int32_t topMode) {
    RulesPicture::Scene scene = RulesPicture::MakeScene({
        "x.....",
        "....B.",
        "------",
        "..@...",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "...Y..",
        "R....S",
        "RG..#x",
    });
    std::unique_ptr<Field> field = std::move(scene.TheField);
    field->TopMode = topMode;
    field->CellAt(4, -1).Frame = 3;
    field->CellAt(3, 9).FallOffset = 2;
    field->CellAt(0, 10).Links = LinkBit::Below;
    field->CellAt(0, 11).Links = LinkBit::Above;
    field->CellAt(1, 11).Frame = 2;
    field->CellAt(5, 11).Frame = 4;
    field->Chain = 7;
    field->Score = 1234;
    SetQueue(*field->Source);
    field->Source->Active = std::move(scene.Pair);
    field->Source->Active->Pieces->Pivot = 4;
    field->Source->Active->Pieces->Other = 8;
    field->Source->Active->Pieces->YOffset = -1;
    return field;
}

// The busy position's frame, layer by layer, in screen cells and pixels.
ExpectedPicture BusyFrame(const TestScreen& screen, int32_t topMode) {
    ExpectedPicture frame(screen);
    if (topMode == TopShown)
        for (int32_t column = 1; column <= 6; ++column) Wall(frame, column, 0), Wall(frame, column, 1);
    frame.Sprite(1, 0, 128, 72);   // the next pair in the box: pivot kind 5 ...
    frame.Sprite(2, 0, 128, 56);   // ... under its other piece, kind 6
    frame.Sprite(3, 0, 144, 104);  // the pair after it, a cell right and two down
    frame.Sprite(0, 0, 144, 88);
    frame.Sprite(0, 0, 48, 24);  // the pair under control
    frame.Sprite(4, 0, 48, 8);
    if (topMode != TopHidden) {
        frame.Cell(5, 21, 1, 0);  // hidden garbage
        frame.Cell(2, 21, 5, 1);  // hidden colour, not blinking
    }
    frame.Sprite(3, 0, 64, 11 * Cw - Cw);  // falling Y
    frame.Cell(0, 2, 1, 12);
    frame.Cell(0, 1, 1, 13);
    frame.Cell(1, 17, 2, 13);
    frame.Cell(5, 3, 6, 12);
    frame.Cell(5, 1, 5, 13);
    frame.Cell(5, 19, 6, 13);
    for (int32_t column = 1; column <= 6; ++column) Wall(frame, column, 14);
    for (int32_t row = topMode == TopOpen ? 2 : 0; row <= 14; ++row) Wall(frame, 0, row), Wall(frame, 7, row);
    if (topMode == TopHidden)
        for (int32_t column = 1; column <= 6; ++column) Wall(frame, column, 0), Wall(frame, column, 1);
    for (const int32_t row : {0, 1, 2, 8, 14}) Wall(frame, 8, row), Wall(frame, 9, row);
    frame.Text(22, 3, "   7");
    frame.Cell(5, 8, 13, 3);
    frame.Text(29, 3, "   1234");
    frame.Cell(5, 9, 18, 3);
    return frame;
}

TEST(DrawField, ComposesTheBusyPositionInEachTopMode) {
    const struct {
        const char* Name;
        int32_t TopMode;
    } modes[] = {{"hidden: walls cover the top", TopHidden},
                 {"shown: hidden cells over walls", TopShown},
                 {"open: hidden cells on the background, no side walls", TopOpen}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.Name);
        TestScreen screen;
        const std::unique_ptr<Field> field = BusyField(mode.TopMode);
        DrawField(*screen, *field);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, BusyFrame(screen, mode.TopMode)));
    }
}

TEST(DrawField, ASmallSheetLosesOnlyTheRegionsItLacks) {
    // Six columns and 21 rows: no font and no hidden-row sprites; everything else stays.
    TestScreen screen(16, 16, 320, 240, 6, 21);
    const std::unique_ptr<Field> field = BusyField(TopShown);
    DrawField(*screen, *field);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, BusyFrame(screen, TopShown)));
}

TEST(DrawField, AShortFieldContinuesItsRightWallDownToTheBoxBottom) {
    // 6 x 8: the floor is screen row 10; the right wall goes on in rows 11..14, the left
    // one stops at the floor.
    TestScreen screen;
    Field field(6, 8, true, 1, 4, 4, 1);
    SetQueue(*field.Source);
    field.Source->Queue[0].reset();
    field.Source->Queue[1].reset();
    DrawField(*screen, field);

    ExpectedPicture frame(screen);
    for (int32_t row = 0; row <= 10; ++row) Wall(frame, 0, row);
    for (int32_t row = 0; row <= 14; ++row) Wall(frame, 7, row);
    for (int32_t column = 1; column <= 6; ++column)
        Wall(frame, column, 0), Wall(frame, column, 1), Wall(frame, column, 10);
    for (const int32_t row : {0, 1, 2, 8, 14}) Wall(frame, 8, row), Wall(frame, 9, row);
    frame.Text(22, 3, "   0");
    frame.Cell(5, 8, 13, 3);
    frame.Text(29, 3, "      0");
    frame.Cell(5, 9, 18, 3);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, frame));
}

TEST(DrawField, CountersShowFourAndSevenPlacesWithTheLastDigitAlways) {
    const struct {
        int32_t Chain, Score;
        const char* ChainShown;
        const char* ScoreShown;
        // clang-format off
    } cases[] = {
        {0, 0, "   0", "      0"},          {7, 5, "   7", "      5"},
        {10, 1205, "  10", "   1205"},      {1234, 9999999, "1234", "9999999"},
        {12345, 10000000, "2345", "9999999"}, {100, INT32_MAX, " 100", "9999999"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ChainShown) + "|" + c.ScoreShown);
        TestScreen screen;
        Field field(6, 12, true, 1, 4, 4, 1);
        field.Chain = c.Chain;
        field.Score = c.Score;
        DrawField(*screen, field);
        ExpectedPicture expected(screen);
        expected.Text(22, 3, c.ChainShown);
        expected.Cell(5, 8, 13, 3);
        expected.Text(29, 3, c.ScoreShown);
        expected.Cell(5, 9, 18, 3);
        // Right of the next box, the counters' line holds nothing else.
        EXPECT_TRUE(SameRegion(screen.BackBuffer, expected, 10 * Cw, 3 * Cw, 20 * Cw, 4 * Cw));
    }
}

TEST(DrawNextPairs, SlidingPairsPassUnderTheBoxAndAnEmptyHeadIsSkipped) {
    // The box is screen columns 8 and 9; its walls at rows 0, 1, 2, 8 and 14 are drawn
    // over the pairs.
    const struct {
        const char* Name;
        bool HeadPresent;
        int32_t HeadYOffset, SecondXOffset;
        // clang-format off
    } cases[] = {
        {"at rest", true, 0, 0},
        {"head rising into the box top", true, -5, 0},
        {"second sliding left", true, 0, -3},
        {"head taken", false, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TestScreen screen;
        Field field(6, 12, true, 1, 4, 4, 1);
        SetQueue(*field.Source);
        if (c.HeadPresent)
            field.Source->Queue[0]->YOffset = c.HeadYOffset;
        else
            field.Source->Queue[0].reset();
        field.Source->Queue[1]->XOffset = c.SecondXOffset;
        DrawField(*screen, field);

        ExpectedPicture expected(screen);
        if (c.HeadPresent) {
            expected.Sprite(1, 0, 128, 72 + c.HeadYOffset * 8);
            expected.Sprite(2, 0, 128, 56 + c.HeadYOffset * 8);
        }
        expected.Sprite(3, 0, 144 + c.SecondXOffset * 8, 104);
        expected.Sprite(0, 0, 144 + c.SecondXOffset * 8, 88);
        for (int32_t row = 0; row <= 14; ++row) Wall(expected, 7, row);
        for (const int32_t row : {0, 1, 2, 8, 14}) Wall(expected, 8, row), Wall(expected, 9, row);
        // The box and the field's right wall, which the second pair slides under.
        EXPECT_TRUE(SameRegion(screen.BackBuffer, expected, 7 * Cw, 0, 10 * Cw, 15 * Cw));
    }
}

TEST(DrawFarQueue, SixPairsInARowOneAndAHalfCellsApart) {
    TestScreen screen;
    Field field(6, 12, true, 1, 4, 4, 1);
    SetQueue(*field.Source);
    DrawFarQueue(*screen, *field.Source, 8, 2);
    // Slots 2..7 hold (4,4) (5,5) (6,6) (7,7) (8,8) (4,8); the first is centred 3 cells
    // right of the origin (8, 2), 5.5 rows down.
    const int32_t pivots[6] = {4, 5, 6, 7, 8, 4};
    const int32_t others[6] = {4, 5, 6, 7, 8, 8};
    ExpectedPicture expected(screen);
    for (int32_t i = 0; i < 6; ++i) {
        expected.Sprite(pivots[i] - 4, 0, 168 + 24 * i, 112);
        expected.Sprite(others[i] - 4, 0, 168 + 24 * i, 96);
    }
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

}  // namespace
