// A sprite sheet for drawing tests, and an independent painter of what a composed picture
// must look like.
//
// Every pixel of the test sheet tells where it came from: red is the sheet column, green
// the sheet row, blue the pixel's place inside its cell. A sprite drawn from the wrong
// cell, or one pixel off, therefore shows up as a wrong colour. A scattered few pixels of
// every cell are transparent (255, 0, 255), so the mask is exercised everywhere too.
//
// ExpectedPicture paints sprites by the plain rule "the pixel at (x, y) is the colour of
// sheet pixel (sx, sy) unless that one is transparent", with none of Screen's code, so a
// test can state a frame as a list of sprites at places and compare whole pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "shell/Screen.h"
#include "shell/Surface.h"

namespace TestSheet {

inline bool IsTransparentPixel(int32_t px, int32_t py) {
    return (px + 2 * py) % 7 == 3;
}

// The raw colour of sheet pixel (x, y) before the mask is built, for cells of cw x ch.
inline uint32_t RawColour(int32_t x, int32_t y, int32_t cw, int32_t ch) {
    const int32_t c = x / cw, r = y / ch, px = x % cw, py = y % ch;
    if (IsTransparentPixel(px, py)) return TransparentColour;
    return Rgb(static_cast<uint32_t>(0x10 + c * 0x20), static_cast<uint32_t>(r * 11),
               static_cast<uint32_t>(py * cw + px) & 0xFFu);
}

// The same pixel once the mask is built: transparent pixels are black.
inline uint32_t KeyedColour(int32_t x, int32_t y, int32_t cw, int32_t ch) {
    const uint32_t raw = RawColour(x, y, cw, ch);
    return raw == TransparentColour ? Black : raw;
}

// A sheet of columns x rows cells, as it comes from the file (mask not yet built).
inline Surface MakeRawSheet(int32_t columns, int32_t rows, int32_t cw, int32_t ch) {
    Surface sheet(columns * cw, rows * ch);
    for (int32_t y = 0; y < sheet.Height; ++y)
        for (int32_t x = 0; x < sheet.Width; ++x) sheet.At(x, y) = RawColour(x, y, cw, ch);
    return sheet;
}

// Names the sheet pixel a buffer colour came from, for failure messages.
inline std::string Describe(uint32_t colour, int32_t cw) {
    std::ostringstream out;
    const uint32_t r = colour >> 16, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    out << "0x" << std::hex << colour << std::dec;
    if (r >= 0x10 && (r - 0x10) % 0x20 == 0 && g % 11 == 0)
        out << " (sheet cell " << (r - 0x10) / 0x20 << "," << g / 11 << " pixel " << b % cw << "," << b / cw
            << ")";
    return out.str();
}

}  // namespace TestSheet

// Surfaces, the screen over them, and the conversions a drawing test needs.
struct TestScreen {
    TestScreen(int32_t cw = 16, int32_t ch = 16, int32_t bufferWidth = 320, int32_t bufferHeight = 240,
               int32_t sheetColumns = 7, int32_t sheetRows = 22)
        : BackBuffer(bufferWidth, bufferHeight),
          Sheet(TestSheet::MakeRawSheet(sheetColumns, sheetRows, cw, ch)),
          Background(bufferWidth, bufferHeight) {
        BuildTransparencyMask(Sheet, Mask);
        Display = std::make_unique<Screen>(cw, ch, bufferWidth, bufferHeight, 1, BackBuffer, Sheet, Mask,
                                           Background);
        Display->BeginFrame(true, nullptr);
    }
    Screen& operator*() { return *Display; }
    Screen* operator->() { return Display.get(); }

    Surface BackBuffer;
    Surface Sheet;
    Surface Mask;
    Surface Background;
    std::unique_ptr<Screen> Display;
};

// What the back buffer must hold, painted sprite by sprite.
class ExpectedPicture {
  public:
    // Starts from the tiled background: sheet cell (5, 0), transparent pixels black, or
    // black where the sheet has no such cell.
    ExpectedPicture(const TestScreen& screen)
        : ExpectedPicture(screen.Display->CellWidth, screen.Display->CellHeight, screen.BackBuffer.Width,
                          screen.BackBuffer.Height, screen.Sheet.Width, screen.Sheet.Height) {}
    ExpectedPicture(int32_t cw, int32_t ch, int32_t width, int32_t height, int32_t sheetWidth,
                    int32_t sheetHeight)
        : Cw(cw), Ch(ch), SheetWidth(sheetWidth), SheetHeight(sheetHeight), Picture(width, height) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = 5 * cw + x % cw, sy = y % ch;
                if (5 * cw + cw <= sheetWidth && ch <= sheetHeight)
                    Picture.At(x, y) = TestSheet::KeyedColour(sx, sy, cw, ch);
            }
    }

    // Sheet pixels (sx, sy, w, h) to buffer (dx, dy), when the source is wholly in the sheet.
    void Rect(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
        if (sx < 0 || sy < 0 || sx + w > SheetWidth || sy + h > SheetHeight) return;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t bx = dx + x, by = dy + y;
                if (bx < 0 || by < 0 || bx >= Picture.Width || by >= Picture.Height) continue;
                const uint32_t colour = TestSheet::RawColour(sx + x, sy + y, Cw, Ch);
                if (colour != TransparentColour) Picture.At(bx, by) = colour;
            }
    }
    // Sheet cell (c, r) at buffer pixel (dx, dy).
    void Sprite(int32_t c, int32_t r, int32_t dx, int32_t dy) { Rect(c * Cw, r * Ch, dx, dy, Cw, Ch); }
    // Sheet cell (c, r) at screen cell (column, row).
    void Cell(int32_t c, int32_t r, int32_t column, int32_t row) { Sprite(c, r, column * Cw, row * Ch); }
    // Text as the font lays it out: glyph g is in sheet column 6, two per cell height;
    // half-cell columns, each glyph a quarter cell down in its line.
    void Text(int32_t column, int32_t line, const std::string& text) {
        for (const char ch : text) {
            if (ch != ' ') {
                const int32_t g = ch == '\t' ? 0 : ch - 0x20;
                const int32_t sx = 6 * Cw + (g / 32) * (Cw / 2);
                const int32_t sy = ((g % 32) / 2) * Ch + (g % 2) * (Ch / 2);
                Rect(sx, sy, (column / 2) * Cw + (column % 2) * (Cw / 2), line * Ch + Ch / 4, Cw / 2, Ch / 2);
            }
            ++column;
        }
    }

    int32_t Cw, Ch, SheetWidth, SheetHeight;
    Surface Picture;
};

// Compares the pixels of [x0, x1) x [y0, y1) and names the first wrong one and what it
// shows.
inline testing::AssertionResult SameRegion(const Surface& actual, const ExpectedPicture& expected, int32_t x0,
                                           int32_t y0, int32_t x1, int32_t y1) {
    const Surface& want = expected.Picture;
    if (actual.Width != want.Width || actual.Height != want.Height)
        return testing::AssertionFailure() << "size differs";
    int wrong = 0;
    std::ostringstream first;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, want.Height); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, want.Width); ++x)
            if (actual.At(x, y) != want.At(x, y)) {
                if (wrong++ == 0)
                    first << "pixel (" << x << ", " << y << ") is "
                          << TestSheet::Describe(actual.At(x, y), expected.Cw) << ", expected "
                          << TestSheet::Describe(want.At(x, y), expected.Cw);
            }
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ; first: " << first.str();
}

inline testing::AssertionResult SamePicture(const Surface& actual, const ExpectedPicture& expected) {
    return SameRegion(actual, expected, 0, 0, actual.Width, actual.Height);
}
