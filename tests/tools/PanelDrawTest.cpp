/*
 * Draws single panel items, the whole control panel and the edit cursor onto a test screen and
 * compares the back buffer with a picture put together by hand. Small builders make the items, and
 * a scene with a fixed far queue makes the panel's picture predictable. The expected sprites and
 * texts are laid in stacking order, overlays after what they cover, so the comparison tests
 * position and order alike.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "field/PairSource.h"
#include "support/TestSheet.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/PanelItem.h"

namespace {

// Stands for a sprite item without a picture; 0 cannot serve, being a real sheet column.
constexpr int32_t None = -1;

PanelItem TextItem(const char* label, bool hovered, bool enabled = true) {
    PanelItem item;
    item.Kind = PanelText;
    item.Text = label;
    item.Hovered = hovered;
    item.Enabled = enabled;
    return item;
}

// Sheet cells are 16 pixels square, so (2, 0) becomes the rectangle at (32, 0). With None the
// Sprite field keeps its default, which the drawing has to take as no picture.
PanelItem SpriteItem(int32_t sheetColumn, int32_t sheetRow, bool hovered) {
    PanelItem item;
    item.Kind = PanelSprite;
    if (sheetColumn != None) item.Sprite = SpriteRect{sheetColumn * 16, sheetRow * 16, 16, 16};
    item.Hovered = hovered;
    return item;
}

// The first character tells the two states apart: a blank at rest, a tab when hovered, so the
// label itself does not shift. Labels come out in capitals, and a disabled item draws nothing even
// when hovered.
TEST(DrawPanelItem, TextItemsShowTheMarkerWhenHoveredAndIgnoreTheHighlight) {
    // Origin (40, 37) is 2.5 cells right and 2.3 down: text goes to whole cells of it,
    // column 2 * (2 + 3) and line 2 + 4.
    const struct {
        const char* Name;
        PanelItem Item;
        bool Highlighted;
        const char* Shown;  // null: nothing drawn
        // clang-format off
    } cases[] = {
        {"resting", TextItem("STOP", false), false, " STOP"},
        {"hovered", TextItem("STOP", true), false, "\tSTOP"},
        {"highlight has no effect", TextItem("Redo", false), true, " REDO"},
        {"disabled but hovered", TextItem("UNDO", true, false), false, nullptr},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TestScreen screen;
        DrawPanelItem(*screen, c.Item, 40, 37, 3, 4, c.Highlighted);
        ExpectedPicture expected(screen);
        if (c.Shown != nullptr) {
            expected.Text(10, 6, c.Shown);
            EXPECT_EQ(screen->TextColumn, 10 + static_cast<int32_t>(std::string(c.Shown).size()));
        }
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
}

TEST(DrawPanelItem, SpriteItemsLayTheHoverThenTheSelectionOverlayOverTheirPicture) {
    // Sprite items are placed in exact pixels from the origin: (40 + 3 * 16, 37 + 4 * 16).
    const struct {
        const char* Name;
        PanelItem Item;
        bool Highlighted;
        bool Picture, Hover, Selection;
        // clang-format off
    } cases[] = {
        {"plain", SpriteItem(2, 0, false), false, true, false, false},
        {"hovered", SpriteItem(2, 0, true), false, true, true, false},
        {"selected", SpriteItem(2, 0, false), true, true, false, true},
        {"hovered and selected", SpriteItem(2, 0, true), true, true, true, true},
        {"no picture, hovered", SpriteItem(None, 0, true), false, false, true, false},
        {"no picture, resting", SpriteItem(None, 0, false), false, false, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TestScreen screen;
        DrawPanelItem(*screen, c.Item, 40, 37, 3, 4, c.Highlighted);
        ExpectedPicture expected(screen);
        // 40 + 48 = 88 and 37 + 64 = 101. The selection comes last, so it lies over the hover
        // overlay where both are shown.
        if (c.Picture) expected.Sprite(2, 0, 88, 101);
        if (c.Hover) expected.Sprite(5, 4, 88, 101);
        if (c.Selection) expected.Sprite(5, 5, 88, 101);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
}

TEST(DrawPanelItem, DisabledAndUnknownItemsDrawNothing) {
    TestScreen screen;
    PanelItem disabled = SpriteItem(2, 0, true);
    disabled.Enabled = false;
    DrawPanelItem(*screen, disabled, 0, 0, 1, 1, true);
    PanelItem unknown = SpriteItem(2, 0, true);
    // Kind 7 is neither text nor sprite. Both items go to one screen with hover and highlight set,
    // so a trace of either would show in the single comparison.
    unknown.Kind = 7;
    DrawPanelItem(*screen, unknown, 0, 0, 3, 1, true);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
}

// The panel of a 6-wide field: origin screen cell (8, 2).
struct PanelScene {
    // Slots 2 to 7 get fixed pairs, so the expected picture does not depend on what the seed
    // deals. Slots 0 and 1 keep their pairs, which the panel does not draw.
    PanelScene() : Panel(8, 16, 16), Source(4, 1, nullptr) {
        const Pair far[6] = {{4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {4, 8}};
        for (size_t i = 0; i < 6; ++i) Source.Queue[2 + i] = std::make_unique<Pair>(far[i]);
    }
    ControlPanel Panel;
    PairSource Source;
};

// The frame and the labels of the panel at origin (8, 2), in screen cells; labels take
// whatever items are still enabled.
void PanelFrame(ExpectedPicture& frame) {
    for (const int32_t row : {0, 1, 2, 8, 14})
        for (int32_t column = 10; column <= 18; ++column) frame.Cell(5, 1, column, row);
    // These pieces start at x = 152, which is 9.5 cells, so they are placed by pixels and not by
    // whole cells.
    for (int32_t row = 3; row <= 7; ++row) frame.Sprite(5, 1, 8 * 16 + 24, row * 16);
    for (int32_t row = 0; row <= 14; ++row) frame.Cell(5, 1, 19, row);
}

void FarQueue(ExpectedPicture& frame) {
    const int32_t kinds[6][2] = {{4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {4, 8}};
    // Colour kinds start at 4, so the kind minus 4 is the sheet column. Pairs stand 24 pixels
    // apart, from x = 168 to 288, with the pivot 16 pixels below the other piece.
    for (int32_t i = 0; i < 6; ++i) {
        frame.Sprite(kinds[i][0] - 4, 0, 168 + 24 * i, 112);
        frame.Sprite(kinds[i][1] - 4, 0, 168 + 24 * i, 96);
    }
}

TEST(ControlPanelDraw, ANewPanelShowsTheFarQueueTheFrameAndEveryItem) {
    PanelScene scene;
    TestScreen screen;
    scene.Panel.Draw(*screen, scene.Source);

    ExpectedPicture expected(screen);
    FarQueue(expected);
    PanelFrame(expected);
    // Text items: text column 2 * (8 + x), line 2 + y, a blank before each label.
    expected.Text(24, 5, " NEXT ON/OFF");
    expected.Text(22, 9, " RESET");
    expected.Text(30, 9, " PLAY");
    expected.Text(22, 10, " STEP");
    expected.Text(30, 10, " AUTO");
    expected.Text(22, 11, " UNDO");
    expected.Text(30, 11, " STOP");
    expected.Text(22, 12, " REDO");
    expected.Text(30, 12, " COPY");
    expected.Text(30, 13, " PASTE");
    // The palette: five colours in column 8, then eraser, garbage, stone, wall and the
    // insert toggle (off) in column 9; the first colour is selected.
    for (int32_t i = 0; i < 5; ++i) expected.Cell(i, 0, 8, 9 + i);
    // The selection overlay lies on the first colour, so it has to follow the loop that draws the
    // colours.
    expected.Cell(5, 5, 8, 9);
    expected.Cell(5, 0, 9, 9);
    expected.Cell(5, 2, 9, 10);
    expected.Cell(5, 3, 9, 11);
    expected.Cell(5, 1, 9, 12);
    expected.Cell(5, 7, 9, 13);
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

TEST(ControlPanelDraw, HoverSelectionDisabledItemsInsertModeAndNextOff) {
    PanelScene scene;
    ControlPanel& panel = scene.Panel;
    // With the next pairs switched off, the far queue is left out of the expected picture while
    // the frame stays.
    panel.SetNextShown(false);
    panel.ToggleInsertMode();
    panel.Selected = PanelIndex::PaletteStone;
    panel.Items[PanelIndex::Play].Hovered = true;
    panel.Items[PanelIndex::PaletteFirst + 2].Hovered = true;
    panel.Items[PanelIndex::Undo].Enabled = false;
    panel.Items[PanelIndex::Undo].Hovered = true;  // disabled: not drawn, hover or not
    // Leaves cell (9, 10) bare; the items below it keep their places.
    panel.Items[PanelIndex::PaletteGarbage].Enabled = false;
    TestScreen screen;
    panel.Draw(*screen, scene.Source);

    ExpectedPicture expected(screen);
    PanelFrame(expected);
    expected.Text(24, 5, " NEXT ON/OFF");
    expected.Text(22, 9, " RESET");
    expected.Text(30, 9, "\tPLAY");
    expected.Text(22, 10, " STEP");
    expected.Text(30, 10, " AUTO");
    expected.Text(30, 11, " STOP");
    expected.Text(22, 12, " REDO");
    expected.Text(30, 12, " COPY");
    expected.Text(30, 13, " PASTE");
    for (int32_t i = 0; i < 5; ++i) expected.Cell(i, 0, 8, 9 + i);
    expected.Cell(5, 4, 8, 11);  // hover over the third colour
    expected.Cell(5, 0, 9, 9);
    expected.Cell(5, 3, 9, 11);
    expected.Cell(5, 5, 9, 11);  // the stone is selected
    expected.Cell(5, 1, 9, 12);
    expected.Cell(5, 6, 9, 13);  // insert mode on
    EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
}

TEST(EditCursorDraw, ShowsOnlyTheHoverOverlayOfTheHoveredCellWhileEnabled) {
    EditCursor cursor(6, 12, 16);
    // Grid column 2, row 5 is field cell (2, 3), screen cell (3, 5).
    cursor.Cells[5 * 6 + 2].Hovered = true;
    {
        TestScreen screen;
        cursor.Draw(*screen);
        ExpectedPicture expected(screen);
        // Grid rows count the two hidden ones, so index 5 * 6 + 2 = 32 is grid row 5 and field row
        // 5 - 2 = 3. On screen the column moves one to the right.
        expected.Cell(5, 4, 3, 5);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, expected));
    }
    // The cell stays marked as hovered, so the empty picture is due to this flag alone.
    cursor.Enabled = false;
    {
        TestScreen screen;
        cursor.Draw(*screen);
        EXPECT_TRUE(SamePicture(screen.BackBuffer, ExpectedPicture(screen)));
    }
}

}  // namespace
