/*
 * Paints the additions' cells, text and frames onto the game's screen. Clearing and text go
 * through the screen's own drawing calls, and Text leaves the screen's text position changed.
 * OutlineCell writes pixels itself, so it has to check DrawEnabled and the buffer's edges on its
 * own.
 */
#include "study/StudyOverlay.h"

#include <string>

#include "shell/Screen.h"

namespace StudyOverlay {

void ClearCells(Screen& screen, int32_t column, int32_t row, int32_t columns) {
    for (int32_t c = column; c < column + columns; ++c) {
        screen.DrawSprite(5 * screen.CellWidth, 0, c * screen.CellWidth, row * screen.CellHeight, screen.CellWidth,
                          screen.CellHeight);
    }
}

void Text(Screen& screen, int32_t textColumn, int32_t line, std::string_view text) {
    std::string shown(text.substr(0, 255));
    for (char& c : shown) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    screen.TextColumn = textColumn;
    screen.TextLine = line;
    screen.DrawString(shown.c_str());
}

void OutlineCell(Screen& screen, int32_t x, int32_t y) {
    if (!screen.DrawEnabled) return;
    Surface& buffer = screen.BackBuffer;
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    const int32_t thickness = cw >= 8 && ch >= 8 ? 2 : 1;
    for (int32_t dy = 0; dy < ch; ++dy) {
        for (int32_t dx = 0; dx < cw; ++dx) {
            const bool edge = dx < thickness || dy < thickness || dx >= cw - thickness || dy >= ch - thickness;
            const int32_t px = x + dx;
            const int32_t py = y + dy;
            if (!edge || px < 0 || py < 0 || px >= buffer.Width || py >= buffer.Height) continue;
            // Half white, half what is there: the piece under the frame stays visible.
            uint32_t& pixel = buffer.At(px, py);
            // Masking after the shift removes the bit each channel received from its neighbour. A
            // halved channel is at most 0x7F, so adding 0x7F gives at most 0xFE and never carries:
            // 0x40 becomes 0x20 + 0x7F = 0x9F.
            pixel = ((pixel >> 1) & 0x7F7F7Fu) + 0x7F7F7Fu;
        }
    }
}

}  // namespace StudyOverlay
