#include "shell/Screen.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "sequence/GameContext.h"

namespace {

// The surfaces are 0x00RRGGBB; the unused top byte never takes part in a colour test.
constexpr uint32_t ColourBits = 0x00FFFFFFu;

// Glyph 0 is the tab marker, glyph 31 the question mark that stands for every byte the
// font does not have.
constexpr int32_t TabGlyph = 0;
constexpr int32_t UnknownGlyph = 31;

int32_t GlyphOf(uint8_t character) {
    if (character == '\t') return TabGlyph;
    if (character >= 0x21 && character <= 0x5F) return character - 0x20;
    if (character >= 0x61 && character <= 0x7A) return character - 0x40;
    return UnknownGlyph;
}

// A rectangle clipped against a surface: the part of [x, x + w) x [y, y + h) inside
// [0, width) x [0, height), in 64 bits so that no sum of two int32 can overflow.
struct Span {
    int64_t Begin;
    int64_t End;
};

Span Clip(int64_t start, int64_t length, int64_t limit) {
    return {std::max<int64_t>(start, 0), std::min<int64_t>(start + length, limit)};
}

// Plain copy of a w x h block; the caller has clipped both rectangles.
void CopyBlock(const Surface& from, int64_t fx, int64_t fy, Surface& to, int64_t tx, int64_t ty, int64_t w,
               int64_t h) {
    for (int64_t row = 0; row < h; ++row) {
        const uint32_t* source = &from.Pixels[static_cast<size_t>((fy + row) * from.Width + fx)];
        uint32_t* target = &to.Pixels[static_cast<size_t>((ty + row) * to.Width + tx)];
        std::memcpy(target, source, static_cast<size_t>(w) * sizeof(uint32_t));
    }
}

// One row of a masked copy: the white mask keeps the buffer pixel, the black one clears it,
// and the black-keyed sheet pixel fills in. Four pixels at a time where SSE2 is there (every
// x86-64), one at a time elsewhere, where the compiler vectorizes the plain loop itself.
void MaskRow(uint32_t* target, const uint32_t* mask, const uint32_t* sheet, int64_t count) {
    int64_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    for (; i + 4 <= count; i += 4) {
        const __m128i buffer = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
        const __m128i sprite = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sheet + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_or_si128(_mm_and_si128(buffer, keep), sprite));
    }
#endif
    for (; i < count; ++i) target[i] = (target[i] & mask[i]) | sheet[i];
}

}  // namespace

void BuildTransparencyMask(Surface& sheet, Surface& mask) {
    mask = Surface(sheet.Width, sheet.Height, Black);
    const size_t count = sheet.Pixels.size();
    uint32_t* pixels = sheet.Pixels.data();
    uint32_t* maskPixels = mask.Pixels.data();
    for (size_t i = 0; i < count; ++i) {
        const bool transparent = (pixels[i] & ColourBits) == TransparentColour;
        maskPixels[i] = transparent ? White : Black;
        pixels[i] = transparent ? Black : pixels[i];
    }
}

Screen::Screen(int32_t cellWidth, int32_t cellHeight, int32_t bufferWidth, int32_t bufferHeight,
               int32_t scale, Surface& backBuffer, Surface& spriteSheet, Surface& sheetMask,
               Surface& background)
    : CellWidth(cellWidth),
      CellHeight(cellHeight),
      BufferWidth(bufferWidth),
      BufferHeight(bufferHeight),
      Scale(scale),
      BackBuffer(backBuffer),
      SpriteSheet(spriteSheet),
      SheetMask(sheetMask),
      Background(background),
      SheetWidth(spriteSheet.Width),
      SheetHeight(spriteSheet.Height) {
    // Tiles of sheet cell (5, 0), columns outer; the surface's edge cuts the last ones.
    // Whatever part of the tile lies outside a small sheet leaves the background as it was.
    if (CellWidth <= 0 || CellHeight <= 0) return;  // no tile size: nothing to repeat
    const int64_t tileX = 5 * static_cast<int64_t>(CellWidth);
    const Span tileColumns = Clip(tileX, CellWidth, SpriteSheet.Width);
    const Span tileRows = Clip(0, CellHeight, SpriteSheet.Height);
    if (tileColumns.Begin >= tileColumns.End || tileRows.Begin >= tileRows.End) return;
    const int64_t width = std::min<int64_t>(BufferWidth, Background.Width);
    const int64_t height = std::min<int64_t>(BufferHeight, Background.Height);
    for (int64_t x = 0; x < width; x += CellWidth) {
        for (int64_t y = 0; y < height; y += CellHeight) {
            const int64_t left = x + (tileColumns.Begin - tileX);
            const int64_t top = y + tileRows.Begin;
            const int64_t w = std::min(tileColumns.End - tileColumns.Begin, width - left);
            const int64_t h = std::min(tileRows.End - tileRows.Begin, height - top);
            if (w > 0 && h > 0)
                CopyBlock(SpriteSheet, tileColumns.Begin, tileRows.Begin, Background, left, top, w, h);
        }
    }
}

void Screen::BeginFrame(bool drawn, Sequence::Child* sequence) {
    DrawEnabled = drawn;
    if (DrawEnabled) {
        const int64_t w = std::min({static_cast<int64_t>(BufferWidth), static_cast<int64_t>(Background.Width),
                                    static_cast<int64_t>(BackBuffer.Width)});
        const int64_t h =
            std::min({static_cast<int64_t>(BufferHeight), static_cast<int64_t>(Background.Height),
                      static_cast<int64_t>(BackBuffer.Height)});
        if (w > 0 && h > 0) {
            if (Background.Width == BackBuffer.Width && w == BackBuffer.Width) {
                std::memcpy(BackBuffer.Pixels.data(), Background.Pixels.data(),
                            static_cast<size_t>(w * h) * sizeof(uint32_t));
            } else {
                CopyBlock(Background, 0, 0, BackBuffer, 0, 0, w, h);
            }
        }
    }
    if (sequence != nullptr) sequence->Update();
    DrawEnabled = true;
}

void Screen::DrawSprite(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
    if (!DrawEnabled || w <= 0 || h <= 0) return;
    // The source must lie wholly inside the sheet, and inside the mask too, which a sheet
    // that never had its mask built would not have.
    const int64_t sourceRight = static_cast<int64_t>(sx) + w;
    const int64_t sourceBottom = static_cast<int64_t>(sy) + h;
    if (sx < 0 || sy < 0 || sourceRight > SheetWidth || sourceBottom > SheetHeight) return;
    if (sourceRight > SpriteSheet.Width || sourceBottom > SpriteSheet.Height) return;
    if (sourceRight > SheetMask.Width || sourceBottom > SheetMask.Height) return;

    // Cut the destination to the back buffer before any pixel is touched.
    const Span columns = Clip(dx, w, BackBuffer.Width);
    const Span rows = Clip(dy, h, BackBuffer.Height);
    if (columns.Begin >= columns.End || rows.Begin >= rows.End) return;
    const int64_t width = columns.End - columns.Begin;
    const int64_t left = sx + (columns.Begin - dx);
    const int64_t top = sy + (rows.Begin - dy);

    const size_t sheetStride = static_cast<size_t>(SpriteSheet.Width);
    const size_t maskStride = static_cast<size_t>(SheetMask.Width);
    const size_t targetStride = static_cast<size_t>(BackBuffer.Width);
    const uint32_t* sheet =
        SpriteSheet.Pixels.data() + static_cast<size_t>(top) * sheetStride + static_cast<size_t>(left);
    const uint32_t* mask =
        SheetMask.Pixels.data() + static_cast<size_t>(top) * maskStride + static_cast<size_t>(left);
    uint32_t* target = BackBuffer.Pixels.data() + static_cast<size_t>(rows.Begin) * targetStride +
                       static_cast<size_t>(columns.Begin);
    for (int64_t row = rows.Begin; row < rows.End; ++row) {
        MaskRow(target, mask, sheet, width);
        sheet += sheetStride;
        mask += maskStride;
        target += targetStride;
    }
}

void Screen::DrawChar(uint8_t character) {
    if (character != ' ') {
        const int32_t glyph = GlyphOf(character);
        const int32_t glyphWidth = CellWidth / 2;
        const int32_t glyphHeight = CellHeight / 2;
        const int64_t sx =
            6 * static_cast<int64_t>(CellWidth) + (glyph / 32) * static_cast<int64_t>(glyphWidth);
        const int64_t sy = ((glyph % 32) / 2) * static_cast<int64_t>(CellHeight) + (glyph % 2) * glyphHeight;
        const int64_t dx = (TextColumn / 2) * static_cast<int64_t>(CellWidth) + (TextColumn % 2) * glyphWidth;
        const int64_t dy = static_cast<int64_t>(TextLine) * CellHeight + CellHeight / 4;
        // A cursor so far out that its pixel position leaves 32 bits is off the buffer anyway.
        const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
        if (fits(sx) && fits(sy) && fits(dx) && fits(dy)) {
            DrawSprite(static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(dx),
                       static_cast<int32_t>(dy), glyphWidth, glyphHeight);
        }
    }
    // Wrapping increment: the cursor is a caller's value and must not overflow.
    TextColumn = static_cast<int32_t>(static_cast<uint32_t>(TextColumn) + 1u);
}

void Screen::DrawString(const char* text) {
    if (text == nullptr) return;
    const int32_t startColumn = TextColumn;
    for (int i = 0; i < 256 && text[i] != '\0'; ++i) {
        const uint8_t character = static_cast<uint8_t>(text[i]);
        if (character == '\n') {
            TextLine = static_cast<int32_t>(static_cast<uint32_t>(TextLine) + 1u);
            TextColumn = startColumn;
        } else {
            DrawChar(character);
        }
    }
}

void Screen::DrawNumber(int64_t value, int32_t digits) {
    // Place k of n (0 the leftmost) shows value / 10^(n-1-k): blank when that is 0, else its
    // last digit. Written as a loop so that no digit count can exhaust the stack; places
    // above the 19th of a 64-bit value are always blank.
    if (digits <= 0) return;
    constexpr int32_t MaxPlaces = 19;
    if (digits > MaxPlaces) {
        TextColumn = static_cast<int32_t>(static_cast<uint32_t>(TextColumn) +
                                          static_cast<uint32_t>(digits - MaxPlaces));
    }
    int64_t power = 1;
    const int32_t places = std::min(digits, MaxPlaces);
    for (int32_t p = 1; p < places; ++p) power *= 10;
    for (int32_t p = places - 1; p >= 0; --p, power /= 10) {
        const int64_t shown = value / power;
        if (shown == 0) {
            TextColumn = static_cast<int32_t>(static_cast<uint32_t>(TextColumn) + 1u);
        } else {
            DrawChar(static_cast<uint8_t>('0' + shown % 10));
        }
    }
}
