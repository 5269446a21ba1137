// A mock of the main screen composed from a sheet through the program's own Screen: a
// 6 x 12 field with linked groups, a landing and an erasing group, pieces in the hidden
// rows, the next box, the counters and the control panel. It exists to judge the art in
// the place where it is seen; nothing in the game depends on it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "SheetArt.h"
#include "shell/Screen.h"
#include "shell/Surface.h"

namespace Art {

namespace PreviewDetail {

// Field rows -2 to 11 of the mock (the first two are the hidden rows), columns 0 to 5, and
// each cell's animation frame. R G B Y V are the colours, o garbage, # stone;
// frame '.' is at rest, linked to the same colours at rest beside it; 1, 2 land; 3 to 5 erase.
// clang-format off
inline constexpr std::array<std::string_view, 14> Field = {
    "..Y...",
    ".YV...",
    "......",
    "......",
    "......",
    "......",
    "......",
    "..G...",
    "..G..#",
    "R.BB.#",
    "RRBYoo",
    "GGRYYo",
    "GVRRYB",
    "VVVRBB",
};
inline constexpr std::array<std::string_view, 14> Frames = {
    "......",
    "......",
    "......",
    "......",
    "......",
    "......",
    "......",
    "..2...",
    "..1...",
    "......",
    "......",
    "......",
    "......",
    "333...",
};
// clang-format on

inline int ColourColumn(char c) {
    switch (c) {
        case 'R': return 0;
        case 'G': return 1;
        case 'B': return 2;
        case 'Y': return 3;
        case 'V': return 4;
        default: return -1;
    }
}

}  // namespace PreviewDetail

// The mock screen for a sheet drawn with cells of cw x ch; the sheet is masked here as the
// program masks it.
inline Surface ComposePreview(const Surface& drawnSheet, int32_t cw, int32_t ch) {
    using namespace PreviewDetail;
    constexpr int32_t W = 6;
    constexpr int32_t H = 12;
    Surface sheet = drawnSheet;
    Surface mask;
    BuildTransparencyMask(sheet, mask);
    Surface back((W + 14) * cw, (H + 3) * ch);
    Surface background(back.Width, back.Height);
    Screen screen(cw, ch, back.Width, back.Height, 1, back, sheet, mask, background);
    screen.BeginFrame(true, nullptr);

    const auto sprite = [&](int32_t column, int32_t row, int32_t x, int32_t y) {
        screen.DrawSprite(column * cw, row * ch, x, y, cw, ch);
    };
    const auto wall = [&](int32_t screenColumn, int32_t screenRow) {
        sprite(5, WallRow, screenColumn * cw, screenRow * ch);
    };

    // The field, hidden rows in their hidden look (the editing view), the rest linked.
    for (int32_t y = -2; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const char kind = Field[static_cast<size_t>(y + 2)][static_cast<size_t>(x)];
            const char frame = Frames[static_cast<size_t>(y + 2)][static_cast<size_t>(x)];
            const int32_t dx = (x + 1) * cw;
            const int32_t dy = (y + 2) * ch;
            const int colour = ColourColumn(kind);
            int32_t column = colour;
            int32_t row = 0;
            if (kind == 'o') column = 5, row = GarbageRow;
            if (kind == '#') column = 5, row = StoneRow;
            if (column < 0) continue;
            if (y < 0) {
                if (kind != '#') row = HiddenRow;
            } else if (frame != '.') {
                row = AnimationRowBase + (frame - '0');
            } else if (colour >= 0) {
                const auto same = [&](int32_t ox, int32_t oy) {
                    if (ox < 0 || ox >= W || oy < 0 || oy >= H) return false;
                    return Field[static_cast<size_t>(oy + 2)][static_cast<size_t>(ox)] == kind &&
                           Frames[static_cast<size_t>(oy + 2)][static_cast<size_t>(ox)] == '.';
                };
                row = (same(x, y - 1) ? 1 : 0) | (same(x, y + 1) ? 2 : 0) | (same(x - 1, y) ? 4 : 0) |
                      (same(x + 1, y) ? 8 : 0);
            }
            sprite(column, row, dx, dy);
        }
    }
    // The pair under control, lying on its side, one row above the hidden ones' bottom.
    sprite(3, 0, 3 * cw, 3 * ch);
    sprite(2, 0, 4 * cw, 3 * ch);

    for (int32_t x = 0; x < W; ++x) wall(x + 1, H + 2);
    for (int32_t y = 0; y <= H + 2; ++y) {
        wall(0, y);
        wall(W + 1, y);
    }
    // The next box and its two pairs.
    sprite(0, 0, (W + 2) * cw, 4 * ch + ch / 2);
    sprite(1, 0, (W + 2) * cw, 3 * ch + ch / 2);
    sprite(4, 0, (W + 3) * cw, 6 * ch + ch / 2);
    sprite(4, 0, (W + 3) * cw, 5 * ch + ch / 2);
    for (int32_t x = W + 2; x <= W + 3; ++x) {
        for (int32_t y : {0, 1, 2, 8, 14}) wall(x, y);
    }

    // The counters: a 12 chain and its label, the score and its label.
    screen.TextColumn = 2 * W + 10;
    screen.TextLine = 3;
    screen.DrawNumber(1, 3);
    screen.DrawChar('2');
    sprite(5, ChainLabelRow, (W + 7) * cw, 3 * ch);
    screen.TextColumn = 2 * W + 17;
    screen.TextLine = 3;
    screen.DrawNumber(12345, 6);
    screen.DrawChar('0');
    sprite(5, ScoreLabelRow, (W + 12) * cw, 3 * ch);

    // The panel, origin column W + 2, row 2: frame, far queue, buttons, palette.
    const int32_t ox = W + 2;
    const int32_t oy = 2;
    for (int32_t x = 2; x <= 10; ++x) {
        for (int32_t y : {-2, -1, 0, 6, 12}) wall(ox + x, oy + y);
    }
    for (int32_t y = 1; y <= 5; ++y) sprite(5, WallRow, ox * cw + cw + cw / 2, (oy + y) * ch);
    for (int32_t y = -2; y <= 12; ++y) wall(ox + 11, oy + y);
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t k = 6 + 3 * i;
        const int32_t cx = (ox + k / 2) * cw + (k % 2) * (cw / 2) - cw / 2;
        const int32_t cy = (oy + 5) * ch;
        sprite(i % 5, 0, cx, cy);
        sprite((i + 2) % 5, 0, cx, cy - ch);
    }
    const auto button = [&](int32_t x, int32_t y, const char* text, bool hovered) {
        screen.TextLine = oy + y;
        screen.TextColumn = 2 * (ox + x);
        screen.DrawChar(hovered ? '\t' : ' ');
        screen.DrawString(text);
    };
    button(4, 3, "NEXT ON/OFF", false);
    button(3, 7, "RESET", false);
    button(3, 8, "STEP", true);
    button(3, 9, "UNDO", false);
    button(3, 10, "REDO", false);
    button(7, 7, "PLAY", false);
    button(7, 8, "AUTO", false);
    button(7, 9, "STOP", false);
    button(7, 10, "COPY", false);
    button(7, 11, "PASTE", false);
    screen.TextLine = oy + 11;
    screen.TextColumn = 2 * (ox + 3);
    screen.DrawString(" 0123");
    for (int32_t i = 0; i < 5; ++i) sprite(i, 0, ox * cw, (oy + 7 + i) * ch);
    sprite(5, BackgroundRow, (ox + 1) * cw, (oy + 7) * ch);
    sprite(5, GarbageRow, (ox + 1) * cw, (oy + 8) * ch);
    sprite(5, StoneRow, (ox + 1) * cw, (oy + 9) * ch);
    sprite(5, WallRow, (ox + 1) * cw, (oy + 10) * ch);
    sprite(5, InsertOffRow, (ox + 1) * cw, (oy + 11) * ch);
    // Selected: colour 1; hovered: the stone; the insert toggle shown on beside the field.
    sprite(5, SelectionRow, ox * cw, (oy + 7) * ch);
    sprite(5, HoverRow, (ox + 1) * cw, (oy + 9) * ch);
    sprite(5, SelectionRow, (ox + 1) * cw, (oy + 7) * ch);
    sprite(5, HoverRow, (ox + 1) * cw, (oy + 7) * ch);
    sprite(5, InsertOnRow, (ox + 2) * cw, (oy + 11) * ch);
    return back;
}

}  // namespace Art
