// Our own 8 x 8 bitmap font: the tab marker and the characters 0x21 to 0x5F, bold (two-pixel
// stems, one-pixel bars) so that it stays crisp when the window is zoomed. Each glyph uses
// the top-left 7 x 7 pixels; the eighth column and row are the space between characters,
// so a glyph box of 7 x 7 (a cell width of 15) loses nothing but the spacing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Shading.h"

namespace Art {

inline constexpr int GlyphCount = 64;
inline constexpr int GlyphDesignSize = 8;

// Eight bands of eight glyphs, seven rows each; in a band, glyphs are 7 characters wide and
// one apart. Glyph 0 is the marker before a hovered button, glyph g > 0 the character
// 0x20 + g.
// clang-format off
inline constexpr std::array<std::string_view, 56> FontPicture = {
    // marker  !       "       #       $       %       &       '
    "X...... ..XX... XX.XX.. .XX.XX. ..XX... XX...X. .XXX... ..XX...",
    "XXX.... ..XX... XX.XX.. .XX.XX. .XXXXX. XX..XX. XX.XX.. ..XX...",
    "XXXXX.. ..XX... XX.XX.. XXXXXXX XXX.... ...XX.. XX.XX.. .XX....",
    "XXXXXXX ..XX... ....... .XX.XX. .XXXXX. ..XX... .XXX... .......",
    "XXXXX.. ..XX... ....... XXXXXXX ....XXX .XX.... XX.XX.X .......",
    "XXX.... ....... ....... .XX.XX. .XXXXX. XX..XX. XX..XX. .......",
    "X...... ..XX... ....... .XX.XX. ..XX... X...XX. .XXX.XX .......",
    // (      )       *       +       ,       -       .       /
    "...XX.. .XX.... ....... ....... ....... ....... ....... .....XX",
    "..XX... ..XX... .XX.XX. ..XX... ....... ....... ....... ....XX.",
    ".XX.... ...XX.. ..XXX.. ..XX... ....... ....... ....... ...XX..",
    ".XX.... ...XX.. XXXXXXX XXXXXX. ....... XXXXXX. ....... ..XX...",
    ".XX.... ...XX.. ..XXX.. ..XX... ..XX... ....... ....... .XX....",
    "..XX... ..XX... .XX.XX. ..XX... ..XX... ....... ..XX... XX.....",
    "...XX.. .XX.... ....... ....... .XX.... ....... ..XX... X......",
    // 0       1       2       3       4       5       6       7
    ".XXXXX. ..XX... .XXXXX. .XXXXX. ...XXX. XXXXXXX ..XXXX. XXXXXXX",
    "XX...XX .XXX... XX...XX XX...XX ..XXXX. XX..... .XX.... XX...XX",
    "XX..XXX ..XX... .....XX .....XX .XX.XX. XXXXXX. XX..... ....XX.",
    "XX.X.XX ..XX... ..XXXX. ..XXXX. XX..XX. .....XX XXXXXX. ...XX..",
    "XXX..XX ..XX... .XX.... .....XX XXXXXXX .....XX XX...XX ..XX...",
    "XX...XX ..XX... XX..... XX...XX ....XX. XX...XX XX...XX ..XX...",
    ".XXXXX. XXXXXX. XXXXXXX .XXXXX. ....XX. .XXXXX. .XXXXX. ..XX...",
    // 8       9       :       ;       <       =       >       ?
    ".XXXXX. .XXXXX. ....... ....... ....XX. ....... .XX.... .XXXXX.",
    "XX...XX XX...XX ..XX... ..XX... ...XX.. ....... ..XX... XX...XX",
    "XX...XX XX...XX ..XX... ..XX... ..XX... XXXXXX. ...XX.. .....XX",
    ".XXXXX. .XXXXXX ....... ....... .XX.... ....... ....XX. ...XXX.",
    "XX...XX .....XX ..XX... ..XX... ..XX... XXXXXX. ...XX.. ..XX...",
    "XX...XX ....XX. ..XX... ..XX... ...XX.. ....... ..XX... .......",
    ".XXXXX. .XXXX.. ....... .XX.... ....XX. ....... .XX.... ..XX...",
    // @       A       B       C       D       E       F       G
    ".XXXXX. ..XXX.. XXXXXX. .XXXXX. XXXXX.. XXXXXXX XXXXXXX .XXXXX.",
    "XX...XX .XX.XX. XX...XX XX...XX XX..XX. XX..... XX..... XX...XX",
    "XX.XXXX XX...XX XX...XX XX..... XX...XX XX..... XX..... XX.....",
    "XX.X.XX XX...XX XXXXXX. XX..... XX...XX XXXXXX. XXXXXX. XX..XXX",
    "XX.XXXX XXXXXXX XX...XX XX..... XX...XX XX..... XX..... XX...XX",
    "XX..... XX...XX XX...XX XX...XX XX..XX. XX..... XX..... XX...XX",
    ".XXXXX. XX...XX XXXXXX. .XXXXX. XXXXX.. XXXXXXX XX..... .XXXXXX",
    // H       I       J       K       L       M       N       O
    "XX...XX .XXXX.. ....XXX XX...XX XX..... XX...XX XX...XX .XXXXX.",
    "XX...XX ..XX... .....XX XX..XX. XX..... XXX.XXX XXX..XX XX...XX",
    "XX...XX ..XX... .....XX XX.XX.. XX..... XXXXXXX XXXX.XX XX...XX",
    "XXXXXXX ..XX... .....XX XXXX... XX..... XX.X.XX XX.XXXX XX...XX",
    "XX...XX ..XX... XX...XX XX.XX.. XX..... XX...XX XX..XXX XX...XX",
    "XX...XX ..XX... XX...XX XX..XX. XX..... XX...XX XX...XX XX...XX",
    "XX...XX .XXXX.. .XXXXX. XX...XX XXXXXXX XX...XX XX...XX .XXXXX.",
    // P       Q       R       S       T       U       V       W
    "XXXXXX. .XXXXX. XXXXXX. .XXXXX. XXXXXX. XX...XX XX...XX XX...XX",
    "XX...XX XX...XX XX...XX XX...XX ..XX... XX...XX XX...XX XX...XX",
    "XX...XX XX...XX XX...XX XX..... ..XX... XX...XX XX...XX XX...XX",
    "XXXXXX. XX...XX XXXXXX. .XXXXX. ..XX... XX...XX XX...XX XX.X.XX",
    "XX..... XX.X.XX XX.XX.. .....XX ..XX... XX...XX .XX.XX. XXXXXXX",
    "XX..... XX..XX. XX..XX. XX...XX ..XX... XX...XX ..XXX.. XXX.XXX",
    "XX..... .XXX.XX XX...XX .XXXXX. ..XX... .XXXXX. ...X... XX...XX",
    // X       Y       Z       [       \       ]       ^       _
    "XX...XX XX..XX. XXXXXXX .XXXX.. XX..... .XXXX.. ..XX... .......",
    "XX...XX XX..XX. .....XX .XX.... .XX.... ...XX.. .XXXX.. .......",
    ".XX.XX. XX..XX. ....XX. .XX.... ..XX... ...XX.. XX..XX. .......",
    "..XXX.. .XXXX.. ...XX.. .XX.... ...XX.. ...XX.. ....... .......",
    ".XX.XX. ..XX... ..XX... .XX.... ....XX. ...XX.. ....... .......",
    "XX...XX ..XX... .XX.... .XX.... .....XX ...XX.. ....... .......",
    "XX...XX ..XX... XXXXXXX .XXXX.. ......X .XXXX.. ....... XXXXXXX",
};
// clang-format on

// Whether pixel (x, y) of the 8 x 8 design of glyph g is lit.
inline bool GlyphPixel(int glyph, int x, int y) {
    if (glyph < 0 || glyph >= GlyphCount || x < 0 || x >= 7 || y < 0 || y >= 7) return false;
    return FontPicture[static_cast<size_t>((glyph / 8) * 7 + y)][static_cast<size_t>((glyph % 8) * 8 + x)] ==
           'X';
}

// Text is a pale cream, lighter at the top; the marker is the highlight colour of the
// panel, so that the hovered button stands out.
inline uint32_t GlyphColour(int glyph, int designRow) {
    if (glyph == 0) return Pack(Mix(FromRgb(0xFFE070), FromRgb(0xF0A828), designRow / 6.0));
    return Pack(Mix(FromRgb(0xFFFBEE), FromRgb(0xC9CCD8), designRow / 6.0));
}

// How the 8 design pixels of a glyph axis share a box side of n pixels: each design pixel
// takes n / 8 of them, and the remainder goes to the pixels of the grow order, first the
// spacing, then the middle and outer strokes, so that stems and bars stay even where they
// can. A side shorter than 8 drops design pixels in the shrink order instead, first the
// spacing, then those that most glyphs repeat from a neighbour.
struct GlyphAxis {
    GlyphAxis(int32_t n, const std::array<int, 8>& growOrder, const std::array<int, 8>& shrinkOrder) {
        std::array<int32_t, 8> count{};
        if (n >= GlyphDesignSize) {
            count.fill(n / GlyphDesignSize);
            for (int32_t i = 0; i < n % GlyphDesignSize; ++i)
                ++count[static_cast<size_t>(growOrder[static_cast<size_t>(i)])];
        } else {
            count.fill(1);
            for (int32_t i = 0; i < GlyphDesignSize - std::max(n, 0); ++i) {
                count[static_cast<size_t>(shrinkOrder[static_cast<size_t>(i)])] = 0;
            }
        }
        for (int design = 0; design < GlyphDesignSize; ++design) {
            for (int32_t k = 0; k < count[static_cast<size_t>(design)]; ++k) Design.push_back(design);
        }
    }
    // The design pixel shown by each of the n box pixels.
    std::vector<int> Design;
};

inline GlyphAxis GlyphColumns(int32_t width) {
    return GlyphAxis(width, {7, 3, 0, 6, 1, 5, 2, 4}, {7, 3, 1, 5, 2, 4, 6, 0});
}
inline GlyphAxis GlyphRows(int32_t height) {
    return GlyphAxis(height, {7, 3, 0, 6, 1, 5, 2, 4}, {7, 1, 5, 2, 4, 3, 6, 0});
}

// Paints glyph g into the w x h box at (left, top) of the sheet, clear where it is unlit.
inline void PaintGlyph(Surface& sheet, int glyph, int32_t left, int32_t top, int32_t w, int32_t h) {
    const GlyphAxis columns = GlyphColumns(w);
    const GlyphAxis rows = GlyphRows(h);
    for (int32_t y = 0; y < h; ++y) {
        const int dy = rows.Design[static_cast<size_t>(y)];
        for (int32_t x = 0; x < w; ++x) {
            const bool lit = GlyphPixel(glyph, columns.Design[static_cast<size_t>(x)], dy);
            sheet.At(left + x, top + y) = lit ? GlyphColour(glyph, dy) : TransparentColour;
        }
    }
}

}  // namespace Art
