// The clickable grid over the field: hover, the stroke in progress and the cell entered
// this frame. Drawing is in PanelDraw.cpp.
#include "tools/EditCursor.h"

#include "shell/InputState.h"

EditCursor::EditCursor(int32_t columns, int32_t fieldHeight, int32_t cellWidth)
    : Columns(columns), Rows(fieldHeight + 2), OriginX(cellWidth) {
    PanelItem cell;
    cell.Kind = PanelSprite;  // no picture: only the hover overlay is ever drawn
    Cells.assign(static_cast<size_t>(Columns) * static_cast<size_t>(Rows), cell);
}

void EditCursor::Update(const InputState& input, int32_t cellWidth, int32_t cellHeight) {
    // Window pixels, in 64 bits: the cursor may be far outside the window.
    const int64_t scale = input.Scale;
    const int64_t cw = static_cast<int64_t>(cellWidth) * scale;
    const int64_t ch = static_cast<int64_t>(cellHeight) * scale;
    const int64_t mx = input.MouseX - OriginX * scale;
    const int64_t my = input.MouseY - OriginY * scale;
    const bool inside = 0 <= mx && mx < Columns * cw && 0 <= my && my < Rows * ch;

    const bool leftHeld = input.Held[InputButton::MouseLeft];
    const bool rightHeld = input.Held[InputButton::MouseRight];
    // A stroke begins only with a press on the grid; a drag from elsewhere paints nothing.
    StrokeStart = inside && (input.Pressed[InputButton::MouseLeft] || input.Pressed[InputButton::MouseRight]);
    if (StrokeStart) {
        Dragging = true;
        StrokeRecorded = false;
    }
    if (!leftHeld && !rightHeld && Dragging) {
        Dragging = false;
        LastColumn = -1;
        LastRow = -1;
    }
    // Leaving the grid makes the last cell eligible again on re-entry.
    if (!inside) {
        LastColumn = -1;
        LastRow = -1;
    }

    for (int32_t i = 0; i < Columns; ++i) {
        for (int32_t j = 0; j < Rows; ++j) {
            PanelItem& cell =
                Cells[static_cast<size_t>(j) * static_cast<size_t>(Columns) + static_cast<size_t>(i)];
            cell.Hovered = i * cw <= mx && mx < (i + 1) * cw && j * ch <= my && my < (j + 1) * ch;
            const bool entered = cell.Hovered && Dragging && (i != LastColumn || j != LastRow);
            if (entered && leftHeld) {  // the left button wins when both are held
                cell.RightClicked = false;
                cell.Clicked = cell.Enabled;
                LastColumn = i;
                LastRow = j;
            } else if (entered && rightHeld) {
                cell.Clicked = false;
                cell.RightClicked = cell.Enabled;
                LastColumn = i;
                LastRow = j;
            } else {
                cell.Clicked = false;
                cell.RightClicked = false;
            }
        }
    }
}

std::optional<EditEvent> EditCursor::TakeEvent() const {
    if (!Enabled) return std::nullopt;
    for (int32_t i = 0; i < Columns; ++i) {
        for (int32_t j = 0; j < Rows; ++j) {
            const PanelItem& cell =
                Cells[static_cast<size_t>(j) * static_cast<size_t>(Columns) + static_cast<size_t>(i)];
            if (cell.Clicked || cell.RightClicked) return EditEvent{i, j, cell.Clicked, StrokeStart};
        }
    }
    return std::nullopt;
}
