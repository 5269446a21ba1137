// What the additions draw over the game's picture, through the screen's own operations
// (and, for the hint's see-through outline, straight on the back buffer).
#pragma once

#include <cstdint>
#include <string_view>

class Screen;

namespace StudyOverlay {

// Cells [column, column + columns) of screen row `row` covered with the plain background.
void ClearCells(Screen& screen, int32_t column, int32_t row, int32_t columns);
// Text in the sheet's font at a text column (half cells) and line (cells). The font has no
// small letters: they are drawn as capitals.
void Text(Screen& screen, int32_t textColumn, int32_t line, std::string_view text);
// A see-through white frame, two pixels wide, around the cell at buffer pixel (x, y).
void OutlineCell(Screen& screen, int32_t x, int32_t y);

}  // namespace StudyOverlay
