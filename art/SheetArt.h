// The default sprite sheet, drawn for any cell size: 7 x 22 cells of CW x CH pixels on the
// transparent colour (255, 0, 255).
//
//   columns 0-4  one colour each: rows 0-15 at rest, the row being the links (1 above,
//                2 below, 4 left, 8 right); 16, 17 landing squash; 18-20 erase; 21 hidden row
//   column 5     0 background tile (also the eraser), 1 wall, 2 garbage, 3 stone, 4 hover,
//                5 selection, 6 insert on, 7 insert off, 8 chain label, 9 score label,
//                18-20 garbage erase, 21 garbage in a hidden row; the rest clear
//   column 6     the font: glyph g at x = 6 CW + (g / 32) (CW / 2),
//                y = ((g mod 32) / 2) CH + (g mod 2) (CH / 2), each (CW / 2) x (CH / 2);
//                rows 16-21 clear
#pragma once

#include <cstdint>

#include "BlockArt.h"
#include "FontArt.h"
#include "PieceArt.h"
#include "Shading.h"
#include "shell/Surface.h"

namespace Art {

inline constexpr int32_t SheetColumns = 7;
inline constexpr int32_t SheetRows = 22;
inline constexpr int32_t FontColumn = 6;

// Sheet cells of column 5.
inline constexpr int32_t BackgroundRow = 0;
inline constexpr int32_t WallRow = 1;
inline constexpr int32_t GarbageRow = 2;
inline constexpr int32_t StoneRow = 3;
inline constexpr int32_t HoverRow = 4;
inline constexpr int32_t SelectionRow = 5;
inline constexpr int32_t InsertOnRow = 6;
inline constexpr int32_t InsertOffRow = 7;
inline constexpr int32_t ChainLabelRow = 8;
inline constexpr int32_t ScoreLabelRow = 9;
// Rows of the animation sprites 1 to 5 start after this one, in every piece column.
inline constexpr int32_t AnimationRowBase = 15;
inline constexpr int32_t HiddenRow = 21;

// Top-left pixel of glyph g of the font.
inline int32_t GlyphLeft(int glyph, int32_t cw) {
    return FontColumn * cw + (glyph / 32) * (cw / 2);
}
inline int32_t GlyphTop(int glyph, int32_t ch) {
    return ((glyph % 32) / 2) * ch + (glyph % 2) * (ch / 2);
}

// Draws the whole sheet for cells of cw x ch pixels (1 to 128 each).
inline Surface DrawSheet(int32_t cw, int32_t ch) {
    Surface sheet(SheetColumns * cw, SheetRows * ch, TransparentColour);
    const Lens lens{CellUnits / cw, CellUnits / ch};
    const auto paint = [&](int32_t column, int32_t row, const SpritePalette& palette, const auto& sample,
                           const SpritePalette& accents = {}) {
        PaintSprite(
            sheet, column * cw, row * ch, cw, ch, palette, [&](Vec2 p) { return sample(lens, p); }, accents);
    };

    // The pieces in their banded shades; their erase bursts keep to the body's.
    const auto banded = [](const PieceStyle& smooth, const PieceShades& shades) {
        PieceStyle style = smooth;
        style.Shades = &shades;
        return style;
    };
    for (int32_t colour = 0; colour < 5; ++colour) {
        const PieceShades pieceShades = ShadesOf(ColourStyles()[static_cast<size_t>(colour)]);
        const PieceStyle style = banded(ColourStyles()[static_cast<size_t>(colour)], pieceShades);
        const SpritePalette shades = pieceShades.Both();
        for (int links = 0; links < 16; ++links) {
            paint(
                colour, links, shades,
                [&](const Lens& l, Vec2 p) { return SampleColourPiece(style, links, l, p); },
                pieceShades.Mark);
        }
        const SpritePalette flash = FlashPalette(style);
        for (int frame = 1; frame <= 5; ++frame) {
            const SpritePalette& palette = frame <= 2 ? shades : frame == 3 ? flash : pieceShades.Body;
            paint(
                colour, AnimationRowBase + frame, palette,
                [&](const Lens& l, Vec2 p) {
                    return frame <= 2 ? SampleSquash(style, false, frame, l, p)
                                      : SampleErase(style, false, frame, l, p);
                },
                frame <= 2 ? pieceShades.Mark : SpritePalette{});
        }
        paint(colour, HiddenRow, HiddenPalette(style),
              [&](const Lens& l, Vec2 p) { return SampleHidden(style, false, l, p); });
    }

    const PieceShades garbageShades = ShadesOf(GarbageStyle());
    const PieceStyle garbage = banded(GarbageStyle(), garbageShades);
    paint(5, BackgroundRow, BackgroundPalette(), SampleBackground);
    paint(5, WallRow, WallPalette(), SampleWall);
    paint(
        5, GarbageRow, garbageShades.Both(),
        [&](const Lens& l, Vec2 p) { return SampleLoose(garbage, true, l, p); }, garbageShades.Mark);
    paint(5, StoneRow, StonePalette(), SampleStone);
    paint(5, HoverRow, {Pack(HoverColour)}, SampleHover);
    paint(5, SelectionRow, {Pack(SelectionColour)}, SampleSelection);
    paint(5, InsertOnRow, TogglePalette(true),
          [](const Lens& l, Vec2 p) { return SampleToggle(true, l, p); });
    paint(5, InsertOffRow, TogglePalette(false),
          [](const Lens& l, Vec2 p) { return SampleToggle(false, l, p); });
    PaintLettering(sheet, 5 * cw, InsertOnRow * ch, cw, ch, InsertLettering,
                   [](int32_t) { return Pack(FromRgb(0xF2FFF4)); });
    PaintLettering(sheet, 5 * cw, InsertOffRow * ch, cw, ch, InsertLettering,
                   [](int32_t) { return Pack(FromRgb(0x8C94A8)); });
    const auto labelColour = [](int32_t designRow) { return GlyphColour(1, designRow - 4); };
    PaintLettering(sheet, 5 * cw, ChainLabelRow * ch, cw, ch, ChainLabel, labelColour);
    PaintLettering(sheet, 5 * cw, ScoreLabelRow * ch, cw, ch, ScoreLabel, labelColour);
    for (int frame = 3; frame <= 5; ++frame) {
        paint(5, AnimationRowBase + frame, frame == 3 ? FlashPalette(garbage) : garbageShades.Body,
              [&](const Lens& l, Vec2 p) { return SampleErase(garbage, true, frame, l, p); });
    }
    paint(5, HiddenRow, HiddenPalette(garbage),
          [&](const Lens& l, Vec2 p) { return SampleHidden(garbage, true, l, p); });

    for (int glyph = 0; glyph < GlyphCount; ++glyph) {
        PaintGlyph(sheet, glyph, GlyphLeft(glyph, cw), GlyphTop(glyph, ch), cw / 2, ch / 2);
    }
    return sheet;
}

}  // namespace Art
