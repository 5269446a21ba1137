// The edit grid over the field: which cell a stroke edits in each frame. What the edit does
// to the field is in FieldEditTest.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "shell/InputState.h"
#include "tools/EditCursor.h"

namespace {

// The grid of a 6 x 12 field (14 rows with the hidden ones) and the mouse over it. Each
// Frame advances the buttons as sampling does, updates the grid and takes its event.
class GridBench {
  public:
    explicit GridBench(int32_t scale = 1) : Cursor(6, 12, 16), Input(scale) {}

    void Hold(InputButton::Value button) { Down[button] = true; }
    void Release(InputButton::Value button) { Down[button] = false; }
    // Grid cell (column, row); rows 0 and 1 are the hidden field rows.
    void PointAt(int32_t column, int32_t row) {
        Input.MouseX = (16 + column * 16 + 8) * Input.Scale;
        Input.MouseY = (row * 16 + 8) * Input.Scale;
    }
    void PointAway() {
        Input.MouseX = 2000;
        Input.MouseY = 2000;
    }
    std::optional<EditEvent> Frame() {
        for (int button : {InputButton::MouseLeft, InputButton::MouseRight}) {
            Input.Pressed[button] = Down[button] && !Input.Held[button];
            Input.Held[button] = Down[button];
            Input.HeldFrames[button] = Down[button] ? Input.HeldFrames[button] + 1 : 0;
        }
        Cursor.Update(Input, 16, 16);
        return Cursor.TakeEvent();
    }
    // The event of a frame, written as "column,row L|R" with a "*" on a stroke's first
    // frame; "-" for none.
    std::string FrameText() {
        const std::optional<EditEvent> event = Frame();
        if (!event) return "-";
        return std::to_string(event->Column) + "," + std::to_string(event->Row) +
               (event->Left ? " L" : " R") + (event->StrokeStart ? "*" : "");
    }

    EditCursor Cursor;
    InputState Input;
    bool Down[InputButton::Count] = {};
};

// Runs a stroke: one mouse position per frame; the button is held throughout.
std::vector<std::string> Stroke(GridBench& bench, InputButton::Value button,
                                const std::vector<std::pair<int32_t, int32_t>>& cells) {
    std::vector<std::string> events;
    bench.Hold(button);
    for (const auto& [column, row] : cells) {
        if (column < 0) {
            bench.PointAway();
        } else {
            bench.PointAt(column, row);
        }
        events.push_back(bench.FrameText());
    }
    bench.Release(button);
    bench.Frame();
    return events;
}

constexpr std::pair<int32_t, int32_t> Away{-1, -1};

}  // namespace

TEST(EditCursor, IsAGridOverTheFieldAndItsHiddenRows) {
    EditCursor cursor(8, 13, 20);
    EXPECT_EQ(cursor.Columns, 8);
    EXPECT_EQ(cursor.Rows, 15);
    EXPECT_EQ(cursor.OriginX, 20);
    EXPECT_EQ(cursor.OriginY, 0);
    ASSERT_EQ(cursor.Cells.size(), 120u);
    for (const PanelItem& cell : cursor.Cells) {
        EXPECT_EQ(cell.Kind, PanelSprite);
        EXPECT_FALSE(cell.Sprite.has_value());
        EXPECT_TRUE(cell.Enabled);
    }
    EXPECT_TRUE(cursor.Enabled);
    EXPECT_FALSE(cursor.Dragging);
}

TEST(EditCursor, AStrokeEditsEachCellItEnters) {
    struct Case {
        const char* Name;
        InputButton::Value Button;
        std::vector<std::pair<int32_t, int32_t>> Path;
        std::vector<std::string> Events;
    };
    const std::vector<Case> cases = {
        {"drag right along the bottom row",
         InputButton::MouseLeft,
         {{2, 13}, {3, 13}, {4, 13}},
         {"2,13 L*", "3,13 L", "4,13 L"}},
        {"holding still edits once", InputButton::MouseLeft, {{1, 5}, {1, 5}, {1, 5}}, {"1,5 L*", "-", "-"}},
        {"A, B, A edits A twice",
         InputButton::MouseLeft,
         {{1, 5}, {2, 5}, {1, 5}},
         {"1,5 L*", "2,5 L", "1,5 L"}},
        {"leaving the grid makes the cell new again",
         InputButton::MouseLeft,
         {{0, 0}, Away, {0, 0}},
         {"0,0 L*", "-", "0,0 L"}},
        {"the right button", InputButton::MouseRight, {{5, 1}, {5, 2}}, {"5,1 R*", "5,2 R"}},
        {"a press elsewhere dragged onto the grid",
         InputButton::MouseLeft,
         {Away, {2, 13}, {3, 13}},
         {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        GridBench bench;
        EXPECT_EQ(Stroke(bench, c.Button, c.Path), c.Events) << c.Name;
    }
}

TEST(EditCursor, TheLeftButtonWinsWhenBothAreHeld) {
    GridBench bench;
    bench.PointAt(3, 7);
    bench.Hold(InputButton::MouseRight);
    bench.Hold(InputButton::MouseLeft);
    EXPECT_EQ(bench.FrameText(), "3,7 L*");
    bench.PointAt(3, 8);
    EXPECT_EQ(bench.FrameText(), "3,8 L");
    // Letting go of the left button hands the stroke to the right one.
    bench.Release(InputButton::MouseLeft);
    bench.PointAt(3, 9);
    EXPECT_EQ(bench.FrameText(), "3,9 R");
}

TEST(EditCursor, ReleasingEndsTheStroke) {
    GridBench bench;
    EXPECT_EQ(Stroke(bench, InputButton::MouseLeft, {{2, 4}}), std::vector<std::string>{"2,4 L*"});
    EXPECT_FALSE(bench.Cursor.Dragging);
    EXPECT_EQ(bench.Cursor.LastColumn, -1);
    EXPECT_EQ(bench.Cursor.LastRow, -1);
    // The same cell is edited again by the next stroke.
    EXPECT_EQ(Stroke(bench, InputButton::MouseLeft, {{2, 4}}), std::vector<std::string>{"2,4 L*"});
}

TEST(EditCursor, WhileDisabledTheStrokeIsTrackedButReportsNothing) {
    GridBench bench;
    bench.Cursor.Enabled = false;
    bench.Hold(InputButton::MouseLeft);
    bench.PointAt(0, 13);
    EXPECT_EQ(bench.FrameText(), "-");
    EXPECT_TRUE(bench.Cursor.Dragging);
    // Enabled again with the button still down: the next cell entered is reported, as part
    // of the stroke that began before.
    bench.Cursor.Enabled = true;
    EXPECT_EQ(bench.FrameText(), "-");
    bench.PointAt(1, 13);
    EXPECT_EQ(bench.FrameText(), "1,13 L");
}

TEST(EditCursor, CellsAreHitInWindowPixelsAtTheScale) {
    // Scale 2, 16-pixel cells: the grid begins one cell (32 window pixels) from the left
    // and covers 6 x 14 cells of 32 x 32 window pixels.
    struct Case {
        int32_t X, Y;
        int32_t Column, Row;  // the hovered cell, or -1
    };
    for (const Case& c : std::initializer_list<Case>{{31, 10, -1, -1},
                                                     {32, 0, 0, 0},
                                                     {63, 31, 0, 0},
                                                     {64, 32, 1, 1},
                                                     {32 + 6 * 32 - 1, 14 * 32 - 1, 5, 13},
                                                     {32 + 6 * 32, 100, -1, -1},
                                                     {100, 14 * 32, -1, -1},
                                                     {100, -1, -1, -1}}) {
        GridBench bench(2);
        bench.Input.MouseX = c.X;
        bench.Input.MouseY = c.Y;
        bench.Frame();
        int32_t hovered = -1;
        for (size_t i = 0; i < bench.Cursor.Cells.size(); ++i) {
            if (bench.Cursor.Cells[i].Hovered) {
                EXPECT_EQ(hovered, -1) << "two cells hovered";
                hovered = static_cast<int32_t>(i);
            }
        }
        const int32_t expected = c.Column < 0 ? -1 : c.Row * 6 + c.Column;
        EXPECT_EQ(hovered, expected) << c.X << ", " << c.Y;
    }
}
