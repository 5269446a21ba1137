// Drawing of the panel items, the control panel with its frame, and the edit grid.
#include "field/FieldDraw.h"
#include "shell/Screen.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/PanelItem.h"

namespace {

// Sheet cells of the overlays laid over sprite items, and of the frame's wall.
constexpr int32_t OverlayColumn = 5;
constexpr int32_t HoverRow = 4;
constexpr int32_t SelectionRow = 5;
constexpr int32_t WallRow = 1;

void DrawSheetCell(Screen& screen, int32_t column, int32_t row, int32_t dx, int32_t dy) {
    screen.DrawSprite(column * screen.CellWidth, row * screen.CellHeight, dx, dy, screen.CellWidth,
                      screen.CellHeight);
}

}  // namespace

void DrawPanelItem(Screen& screen, const PanelItem& item, int32_t ox, int32_t oy, int32_t cx, int32_t cy,
                   bool highlighted) {
    if (!item.Enabled) return;
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    if (item.Kind == PanelText) {
        // The marker (the tab glyph) or a blank column, then the label; text columns are
        // half cells. Text items show no selection.
        screen.TextLine = oy / ch + cy;
        screen.TextColumn = 2 * (ox / cw + cx);
        screen.DrawChar(item.Hovered ? '\t' : ' ');
        screen.DrawString(item.Text.c_str());
    } else if (item.Kind == PanelSprite) {
        const int32_t dx = ox + cx * cw;
        const int32_t dy = oy + cy * ch;
        if (item.Sprite) {
            const SpriteRect& sprite = *item.Sprite;
            screen.DrawSprite(sprite.X, sprite.Y, dx, dy, sprite.Width, sprite.Height);
        }
        if (item.Hovered) DrawSheetCell(screen, OverlayColumn, HoverRow, dx, dy);
        if (highlighted) DrawSheetCell(screen, OverlayColumn, SelectionRow, dx, dy);
    }
}

void ControlPanel::Draw(Screen& screen, const PairSource& source) const {
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    const int32_t x0 = OriginColumn * cw;
    const int32_t y0 = OriginRow * ch;

    if (NextShown) DrawFarQueue(screen, source, OriginColumn, OriginRow);

    // The frame, in cells from the origin: a band of three rows at the top of the screen,
    // a separator above the buttons, the bottom line, a short post half a cell right of the
    // field's wall beside the far queue, and the right edge.
    const auto wall = [&](int32_t dx, int32_t row) {
        DrawSheetCell(screen, OverlayColumn, WallRow, dx, y0 + row * ch);
    };
    for (const int32_t row : {-2, -1, 0, 6, 12}) {
        for (int32_t column = 2; column <= 10; ++column) wall(x0 + column * cw, row);
    }
    for (int32_t row = 1; row <= 5; ++row) wall(x0 + cw + cw / 2, row);
    for (int32_t row = -2; row <= 12; ++row) wall(x0 + 11 * cw, row);

    for (size_t i = 0; i < Items.size(); ++i) {
        DrawPanelItem(screen, Items[i], x0, y0, Rects[i].X, Rects[i].Y, static_cast<int32_t>(i) == Selected);
    }
}

void EditCursor::Draw(Screen& screen) const {
    if (!Enabled) return;
    // The grid's items have no sprite: only the hovered cell's overlay shows.
    for (int32_t i = 0; i < Columns; ++i) {
        for (int32_t j = 0; j < Rows; ++j) {
            DrawPanelItem(
                screen, Cells[static_cast<size_t>(j) * static_cast<size_t>(Columns) + static_cast<size_t>(i)],
                OriginX, OriginY, i, j, false);
        }
    }
}
