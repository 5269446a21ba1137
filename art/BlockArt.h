// Everything on the sheet that is not a piece or a glyph: the background tile, the wall,
// the stone, the two overlays of the palette, the insert toggle and the two counter labels.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FontArt.h"
#include "Shading.h"

namespace Art {

inline constexpr Colour BackgroundColour = FromRgb(0x151926);

// The empty cell: dark and calm, with a faint bevel so that the field reads as a grid.
inline std::optional<Colour> SampleBackground(const Lens& lens, Vec2 p) {
    const double line = lens.Line(0.9);
    if (p.X >= CellUnits - line || p.Y >= CellUnits - line) return FromRgb(0x0F121B);
    if (p.X < line || p.Y < line) return FromRgb(0x1B2030);
    return BackgroundColour;
}

inline SpritePalette BackgroundPalette() {
    return {Pack(FromRgb(0x0F121B)), Pack(FromRgb(0x1B2030)), Pack(BackgroundColour)};
}

// The wall: a cool slate block that fills its cell, bevelled, so walls stack into columns
// of blocks; a shallow groove inside keeps it from looking like a button.
inline std::optional<Colour> SampleWall(const Lens& lens, Vec2 p) {
    const auto distance = [](Vec2 q) { return BoxDistance(q, {8, 8}, {8, 8}); };
    const Vec3 normal = BulgeNormal(distance, p, lens.Line(1.8));
    const double depth = -distance(p);
    Colour face = Mix(FromRgb(0x52607E), FromRgb(0x3E4A64), p.Y / CellUnits);
    const double groove = lens.Line(0.8);
    if (depth >= 3.6 && depth < 3.6 + groove && p.X + p.Y < 16.0) face = face * 0.78;
    if (depth >= 3.6 && depth < 3.6 + groove && p.X + p.Y >= 16.0) face = Mix(face, WhiteLight, 0.12);
    return Lit(face, normal, 0.5, 0.25);
}

inline SpritePalette WallPalette() {
    SpritePalette palette;
    AddShades(palette, FromRgb(0x48546F), {0.5, 0.64, 0.78, 0.9, 1.02, 1.14, 1.28}, {0.3, 0.5});
    return palette;
}

// A small fixed noise in [-1, 1] per design unit, so the stone's grain is the same at every
// build and cell size.
inline double Grain(Vec2 p) {
    uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(std::floor(p.X)) * 73856093) ^
                 static_cast<uint32_t>(static_cast<int32_t>(std::floor(p.Y)) * 19349663);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<double>(h & 0xFFFFu) / 32767.5 - 1.0;
}

// The stone: a warm, rough block with cracks, set a little into its cell, so that it can
// never be taken for the smooth wall.
inline std::optional<Colour> SampleStone(const Lens& lens, Vec2 p) {
    const auto distance = [](Vec2 q) { return BoxDistance(q, {8, 8}, {7.4, 7.4}, 2.4); };
    const double d = distance(p);
    if (d > 0) return std::nullopt;
    if (-d < lens.Line(0.7)) return FromRgb(0x2E2720);
    Colour face = FromRgb(0x8E8070) + Colour{1, 1, 1} * (9.0 * Grain(p));
    const double crack = std::min(
        {SegmentDistance(p, {3.5, 2.5}, {6.5, 6.5}), SegmentDistance(p, {6.5, 6.5}, {5.5, 10.5}),
         SegmentDistance(p, {6.5, 6.5}, {10.0, 7.5}), SegmentDistance(p, {11.0, 10.0}, {13.0, 13.5})});
    if (crack < lens.Line(0.45)) face = FromRgb(0x40362C);
    return Lit(face, BulgeNormal(distance, p, 2.6), 0.45, 0.2);
}

inline SpritePalette StonePalette() {
    SpritePalette palette{Pack(FromRgb(0x2E2720))};
    AddShades(palette, FromRgb(0x8E8070), {0.56, 0.7, 0.82, 0.94, 1.06, 1.18}, {0.3});
    AddShades(palette, FromRgb(0x40362C), {0.7, 1.0});
    return palette;
}

inline constexpr Colour HoverColour = FromRgb(0xE8F4FF);
inline constexpr Colour SelectionColour = FromRgb(0xFFC234);

// The hover overlay: a thin bright frame, clear inside.
inline std::optional<Colour> SampleHover(const Lens& lens, Vec2 p) {
    const double edge = std::min({p.X, p.Y, CellUnits - p.X, CellUnits - p.Y});
    if (edge < lens.Line(0.9)) return HoverColour;
    return std::nullopt;
}

// The selection overlay: thick amber brackets at the four corners.
inline std::optional<Colour> SampleSelection(const Lens& lens, Vec2 p) {
    constexpr double Arm = 5.5;
    const double edge = std::min({p.X, p.Y, CellUnits - p.X, CellUnits - p.Y});
    const bool nearCornerX = p.X < Arm || p.X > CellUnits - Arm;
    const bool nearCornerY = p.Y < Arm || p.Y > CellUnits - Arm;
    if (nearCornerX && nearCornerY && edge < lens.Line(2.0)) return SelectionColour;
    return std::nullopt;
}

// The body of the insert toggle: a lit green button pressed in while insert mode is on, a
// raised dark one while it is off.
inline std::optional<Colour> SampleToggle(bool on, const Lens& lens, Vec2 p) {
    const auto distance = [](Vec2 q) { return BoxDistance(q, {8, 8}, {7.5, 6.5}, 2.5); };
    const double d = distance(p);
    if (d > 0) return std::nullopt;
    if (-d < lens.Line(0.7)) return on ? FromRgb(0x0C3A18) : FromRgb(0x0B0D14);
    Vec3 normal = BulgeNormal(distance, p, 1.8);
    if (on) normal = {-normal.X, -normal.Y, normal.Z};  // light falls into a pressed button
    return Lit(on ? FromRgb(0x34B85C) : FromRgb(0x3A4256), normal, 0.55, 0.2);
}

// The toggle's body and rim, on or off.
inline SpritePalette TogglePalette(bool on) {
    SpritePalette palette{on ? Pack(FromRgb(0x0C3A18)) : Pack(FromRgb(0x0B0D14))};
    AddShades(palette, on ? FromRgb(0x34B85C) : FromRgb(0x3A4256), {0.6, 0.8, 1.0, 1.15}, {0.3});
    return palette;
}

// Small pixel pictures of 16 x 16 for the lettering of the labels and the toggle. Their
// lettering stands on row 10, the row the font's digits stand on, so that a label reads as
// the unit of the number before it.
using LabelPicture = std::array<std::string_view, 16>;

// clang-format off
inline constexpr LabelPicture InsertLettering = {
    "................", "................", "................", "................",
    "................", "................", "..XXX.X..X..XX..", "...X..XX.X.X....",
    "...X..X.XX..X...", "...X..X..X...X..", "..XXX.X..X.XX...", "................",
    "................", "................", "................", "................",
};

inline constexpr LabelPicture ChainLabel = {
    "................", "................", "................", "................",
    "................", "................", "..XX.X.X.X..X...", ".X...X.X.XX.X...",
    ".X...XXX.X.XX...", ".X...X.X.X..X...", "..XX.X.X.X..X...", "................",
    "................", "................", "................", "................",
};

inline constexpr LabelPicture ScoreLabel = {
    "................", "................", "................", "................",
    "................", "................", ".XX..XXX..XX....", ".X.X..X..X......",
    ".XX...X...X.....", ".X....X....X....", ".X....X..XX.....", "................",
    "................", "................", "................", "................",
};
// clang-format on

// Lays a label picture over the sprite of w x h at (left, top). The picture is scaled as
// two glyphs side by side on a line of text would be: its rows 4 to 11 are the glyph rows
// of the line, and each half of its width is one glyph's columns. lit gives the colour of
// picture row y.
template <class RowColour>
void PaintLettering(Surface& sheet, int32_t left, int32_t top, int32_t w, int32_t h,
                    const LabelPicture& picture, const RowColour& lit) {
    const GlyphAxis columns = GlyphColumns(w / 2);
    const GlyphAxis rows = GlyphRows(h / 2);
    const int32_t lineTop = h / 4;
    for (int32_t y = 0; y < h / 2; ++y) {
        const int32_t py = 4 + rows.Design[static_cast<size_t>(y)];
        for (int32_t x = 0; x < 2 * (w / 2); ++x) {
            const int32_t px = (x < w / 2 ? 0 : 8) + columns.Design[static_cast<size_t>(x % (w / 2))];
            if (picture[static_cast<size_t>(py)][static_cast<size_t>(px)] == 'X') {
                sheet.At(left + x, top + lineTop + y) = lit(py);
            }
        }
    }
}

}  // namespace Art
