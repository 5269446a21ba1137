/*
 * Checks the software drawing of Screen: the transparency mask, the tiled background, the frame
 * start, sprites, and text made of half-cell glyphs. Most tests draw on a TestScreen and build the
 * same picture independently in an ExpectedPicture, which starts as the bare background, then
 * compare the two whole buffers. A stray pixel anywhere therefore fails a test, not only a missing
 * one. Text tests also follow TextColumn and TextLine, the cursor that the text calls share and
 * move.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "sequence/GameContext.h"
#include "shell/Screen.h"
#include "support/TestSheet.h"

namespace {

TEST(TransparencyMask, MagentaBecomesBlackWithAWhiteMaskAndEverythingElseStays) {
    Surface sheet(4, 1);
    // The second and third colours are one step away from magenta in a single channel, so only an
    // exact match may be keyed out.
    sheet.Pixels = {TransparentColour, Rgb(254, 0, 255), Rgb(255, 0, 254), Rgb(12, 34, 56)};
    Surface mask;
    BuildTransparencyMask(sheet, mask);
    EXPECT_EQ(sheet.Pixels,
              (std::vector<uint32_t>{Black, Rgb(254, 0, 255), Rgb(255, 0, 254), Rgb(12, 34, 56)}));
    EXPECT_EQ(mask.Pixels, (std::vector<uint32_t>{White, Black, Black, Black}));
    EXPECT_EQ(mask.Width, 4);
    EXPECT_EQ(mask.Height, 1);
}

TEST(Background, IsTheKeyedTileRepeatedAndCutAtTheEdges) {
    // 37 x 29 is no whole number of 8 x 6 cells, so the last tiles are cut.
    TestScreen screen(8, 6, 37, 29);
    EXPECT_EQ(screen->SheetWidth, 7 * 8);
    EXPECT_EQ(screen->SheetHeight, 22 * 6);
    EXPECT_TRUE(SamePicture(screen.Background, ExpectedPicture(screen)));
    // The back buffer already holds the background before any frame has begun.
    EXPECT_TRUE(SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
}

TEST(Background, StaysBlackWhenTheSheetHasNoTileCell) {
    // The background tile is the cell in column 5 of row 0, and five columns end at column 4.
    TestScreen screen(16, 16, 64, 32, /*sheetColumns*/ 5, /*sheetRows*/ 22);
    // Asserts instead of expecting, so that a wrong picture stops at its first bad pixel and does
    // not report up to 2048 of them.
    for (uint32_t pixel : screen.Background.Pixels) ASSERT_EQ(pixel, Black);
}

// Records what the screen looked like while the frame's update ran.
class DrawingSequence : public Sequence::Child {
  public:
    // Keeps a reference, so the screen must outlive the sequence.
    explicit DrawingSequence(Screen& screen) : TheScreen(screen) {}
    void Update() override {
        ++Updates;
        EnabledDuringUpdate = TheScreen.DrawEnabled;
        TheScreen.DrawSprite(0, 0, 0, 0, 16, 16);
        TheScreen.TextColumn = 4;
        TheScreen.TextLine = 2;
        TheScreen.DrawString("AB\nC");
    }
    Screen& TheScreen;
    int Updates = 0;
    bool EnabledDuringUpdate = false;
};

TEST(BeginFrame, ADrawnFrameStartsFromTheBackgroundAndRunsTheUpdate) {
    TestScreen screen;
    // Fills the buffer with a foreign colour, so that any pixel BeginFrame fails to restore from
    // the background shows up.
    screen.BackBuffer.Pixels.assign(screen.BackBuffer.Pixels.size(), Rgb(1, 2, 3));
    DrawingSequence sequence(*screen);
    screen->BeginFrame(true, &sequence);

    ExpectedPicture expected(screen);
    expected.Sprite(0, 0, 0, 0);
    expected.Text(4, 2, "AB");
    expected.Text(4, 3, "C");
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    EXPECT_EQ(sequence.Updates, 1);
    EXPECT_TRUE(sequence.EnabledDuringUpdate);
    EXPECT_TRUE(screen->DrawEnabled);
}

TEST(BeginFrame, AFrameNotDrawnKeepsThePictureButRunsTheLogicAndMovesTheTextCursor) {
    TestScreen screen;
    // Puts a sprite into the buffer first. Without it, a frame that wrongly repainted the
    // background would leave the same picture and go unnoticed.
    screen->DrawSprite(16, 32, 100, 100, 16, 16);
    const Surface before = screen.BackBuffer;
    DrawingSequence sequence(*screen);
    screen->BeginFrame(false, &sequence);

    EXPECT_EQ(screen.BackBuffer.Pixels, before.Pixels);
    EXPECT_EQ(sequence.Updates, 1);
    EXPECT_FALSE(sequence.EnabledDuringUpdate);
    // The flag is off only while the update runs; drawing after the frame works again.
    EXPECT_TRUE(screen->DrawEnabled);
    EXPECT_EQ(screen->TextColumn, 5);  // "C" after the newline, from column 4
    EXPECT_EQ(screen->TextLine, 3);
}

TEST(BeginFrame, RunsWithoutASequence) {
    TestScreen screen;
    // Starts with drawing off to show that BeginFrame turns it back on even with no sequence to
    // run.
    screen->DrawEnabled = false;
    screen->BeginFrame(true, nullptr);
    EXPECT_TRUE(screen->DrawEnabled);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
}

// A source must lie wholly in the sheet or nothing is drawn, while a destination is merely cut at
// the buffer's edges. Source x 96 with width 16 ends at 112 and fits, 97 ends at 113 and is
// refused; destination x 310 still shows 10 of its 16 columns.
struct SpriteCase {
    const char* Name;
    int32_t Sx, Sy, Dx, Dy, W, H;
    bool Drawn;  // whether any pixel of it reaches the buffer
};

// The sheet is 112 x 352 pixels and the buffer 320 x 240.
// clang-format off
const SpriteCase SpriteCases[] = {
    {"whole cell inside", 32, 48, 40, 50, 16, 16, true},
    {"odd size, odd place", 3, 5, 7, 9, 11, 13, true},
    {"ends at the right edge of the sheet", 96, 0, 10, 10, 16, 16, true},
    {"one pixel past the right edge", 97, 0, 10, 10, 16, 16, false},
    {"one pixel past the bottom", 0, 337, 10, 10, 16, 16, false},
    {"starts left of the sheet", -1, 0, 10, 10, 16, 16, false},
    {"starts above the sheet", 0, -1, 10, 10, 16, 16, false},
    {"no width", 0, 0, 10, 10, 0, 16, false},
    {"negative height", 0, 0, 10, 10, 16, -5, false},
    {"width overflowing 32 bits", 16, 0, 10, 10, INT32_MAX, 16, false},
    {"cut on the left", 16, 16, -5, 20, 16, 16, true},
    {"cut at the top", 16, 16, 20, -9, 16, 16, true},
    {"cut on the right", 16, 16, 310, 20, 16, 16, true},
    {"cut at the bottom", 16, 16, 20, 235, 16, 16, true},
    {"cut at a corner", 16, 16, 315, -15, 16, 16, true},
    {"just off the left", 16, 16, -16, 20, 16, 16, false},
    {"just below", 16, 16, 20, 240, 16, 16, false},
    {"far off", 16, 16, INT32_MAX, INT32_MIN, 16, 16, false},
    {"far off the other way", 16, 16, INT32_MIN, INT32_MAX, 16, 16, false},
    {"the whole sheet over the buffer", 0, 0, -20, -50, 112, 352, true},
};
// clang-format on

TEST(DrawSprite, CopiesExactlyTheInsideOfWhollyValidSourcesAndNothingElse) {
    for (const SpriteCase& c : SpriteCases) {
        SCOPED_TRACE(c.Name);
        TestScreen screen;
        screen->DrawSprite(c.Sx, c.Sy, c.Dx, c.Dy, c.W, c.H);
        ExpectedPicture expected(screen);
        if (c.Drawn) expected.Rect(c.Sx, c.Sy, c.Dx, c.Dy, c.W, c.H);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
        // Checks the table itself: a case marked as drawn must change at least one pixel of the
        // background, or it would prove nothing.
        EXPECT_EQ(c.Drawn, !SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
    }
}

TEST(DrawSprite, TransparentPixelsLeaveWhatWasDrawnBefore) {
    TestScreen screen;
    screen->DrawSprite(0, 0, 30, 30, 16, 16);
    // Sheet pixel (64, 16) is cell (4, 1). Drawn at x 34, it covers columns 34 to 45 of the first
    // sprite, whose pixels must show through where this one is transparent.
    screen->DrawSprite(64, 16, 34, 30, 16, 16);
    ExpectedPicture expected(screen);
    expected.Sprite(0, 0, 30, 30);
    expected.Sprite(4, 1, 34, 30);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

TEST(DrawSprite, DrawsNothingWhileDrawingIsOff) {
    TestScreen screen;
    screen->DrawEnabled = false;
    screen->DrawSprite(0, 0, 0, 0, 16, 16);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
}

TEST(DrawChar, MapsEveryByteToItsGlyphAndAdvancesOneHalfCell) {
    // Each byte and the glyph it must show ('?' for bytes the font lacks).
    // clang-format off
    const std::pair<uint8_t, char> cases[] = {
        {'A', 'A'}, {'a', 'A'}, {'z', 'Z'}, {'0', '0'}, {'!', '!'}, {'_', '_'}, {'\t', '\t'},
        {0x7B, '?'}, {0x60, '?'}, {0x80, '?'}, {0xFF, '?'}, {0x01, '?'}, {'\n', '?'},
    };
    // clang-format on
    for (const auto& [byte, glyph] : cases) {
        SCOPED_TRACE(static_cast<int>(byte));
        TestScreen screen;
        screen->TextColumn = 3;
        screen->TextLine = 5;
        // DrawChar gives a newline no special meaning: it shows '?' and takes a column like other
        // bytes the font lacks. Only DrawString moves to the next line.
        screen->DrawChar(byte);
        ExpectedPicture expected(screen);
        expected.Text(3, 5, std::string(1, glyph));
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
        EXPECT_EQ(screen->TextColumn, 4);
        EXPECT_EQ(screen->TextLine, 5);
    }
}

TEST(DrawChar, ASpaceDrawsNothingButTakesAColumn) {
    TestScreen screen;
    screen->DrawChar(' ');
    EXPECT_TRUE(SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
    EXPECT_EQ(screen->TextColumn, 1);
}

TEST(DrawChar, WithCellWidth15GlyphsAre7WideOnColumns0_7_15_22_30) {
    TestScreen screen(15, 15, 200, 60);
    for (char c : std::string("ABCDE")) screen->DrawChar(static_cast<uint8_t>(c));
    ExpectedPicture expected(screen);
    // Column c starts at c * 15 / 2 rounded down, so the steps alternate between 7 and 8 pixels
    // while each glyph stays 7 wide.
    const int32_t starts[] = {0, 7, 15, 22, 30};
    for (int i = 0; i < 5; ++i) {
        // Glyphs count from the space character, two stacked in each cell and 32 to a half-cell
        // column. 'A' gives g = 33: x = 90 + 1 * 7 = 97 and y = 0 * 15 + 1 * 7 = 7.
        const int32_t g = 'A' + i - 0x20;
        expected.Rect(6 * 15 + (g / 32) * 7, ((g % 32) / 2) * 15 + (g % 2) * 7, starts[i], 3, 7, 7);
    }
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

TEST(DrawString, NewlinesReturnToTheStartColumnOnTheNextLine) {
    TestScreen screen;
    screen->TextColumn = 5;
    screen->TextLine = 1;
    screen->DrawString("Go\nup high\n\nX");
    ExpectedPicture expected(screen);
    expected.Text(5, 1, "GO");
    expected.Text(5, 2, "UP HIGH");
    expected.Text(5, 4, "X");
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    EXPECT_EQ(screen->TextColumn, 6);
    EXPECT_EQ(screen->TextLine, 4);
}

TEST(DrawString, StopsAfter256Bytes) {
    TestScreen screen;
    screen->DrawString(std::string(300, 'A').c_str());
    EXPECT_EQ(screen->TextColumn, 256);
    screen->TextColumn = 0;
    // 255 spaces and the newline make 256 bytes, so the "A" after them is no longer read.
    screen->DrawString((std::string(255, ' ') + "\nA").c_str());
    EXPECT_EQ(screen->TextLine, 1);  // the newline is byte 256, still read
}

TEST(DrawNumber, FillsExactlyTheGivenPlacesRightAlignedWithBlankLeadingZeros) {
    // A place is blank once no digits of the value remain, so 0 in three places shows nothing,
    // while the inner zero of 105 stays. Digits that do not fit are dropped from the left: 10000
    // in four places shows "0000", because the lost 1 still stands before those zeros.
    const struct {
        int64_t Value;
        int32_t Digits;
        const char* Shown;
        // clang-format off
    } cases[] = {
        {1205, 6, "  1205"}, {0, 3, "   "},      {12345, 3, "345"},  {105, 3, "105"},
        {7, 1, "7"},         {1000, 4, "1000"}, {10000, 4, "0000"}, {9999999, 6, "999999"},
        {5, 0, ""},          {5, -3, ""},       {42, 25, "                       42"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        // Half of an 8-pixel cell is 4, so 240 pixels hold 60 columns, enough for the case of 25
        // places.
        TestScreen screen(8, 8, 240, 16);
        screen->DrawNumber(c.Value, c.Digits);
        ExpectedPicture expected(screen);
        expected.Text(0, 0, c.Shown);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
        // Blank places move the cursor too, and a count of zero or less leaves it where it was.
        EXPECT_EQ(screen->TextColumn, static_cast<int32_t>(std::string(c.Shown).size()));
    }
}

TEST(Text, FarCursorsDrawNothingAndDoNotOverflow) {
    TestScreen screen;
    // Two characters from here would step past INT32_MAX. The call for INT32_MAX places must also
    // come back in reasonable time, so it cannot simply loop over all of them.
    screen->TextColumn = INT32_MAX - 1;
    screen->TextLine = INT32_MAX;
    screen->DrawString("AB\nC");
    screen->DrawNumber(INT64_MAX, INT32_MAX);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
}

}  // namespace
