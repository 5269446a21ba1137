// The pieces: the five colours, each with its own mark so that colour-blind players tell
// them apart by shape too, and the garbage piece; their linked sprites, the landing squash,
// the erase burst and the dimmed hidden-row look. All in design units (a cell is 16 x 16).
#pragma once

#include <array>
#include <cmath>
#include <optional>

#include "Shading.h"

namespace Art {

// The symbol printed on a piece.
enum class Mark { Diamond, Ring, Cross, Bar, Dot, Pips };

// The fixed shades a piece is painted in on the sheet, the body's and the mark's apart, so
// that a shadow on the body never takes a shade of the mark.
struct PieceShades {
    SpritePalette Body;
    SpritePalette Mark;
    SpritePalette Both() const {
        SpritePalette both = Body;
        both.insert(both.end(), Mark.begin(), Mark.end());
        return both;
    }
};

struct PieceStyle {
    Colour Body;
    Colour MarkTone;  // light on the dark bodies, dark on the light ones
    Mark Symbol;
    // Null: smooth shading, as the icon is drawn.
    const PieceShades* Shades = nullptr;
};

// Colour kinds 4 to 8, in order. Besides hue, the bodies step through lightness (blue
// darkest, then red, violet, green, yellow), so that they stay apart for every kind of
// colour vision; the marks carry the difference where even that is not enough.
inline const std::array<PieceStyle, 5>& ColourStyles() {
    static const std::array<PieceStyle, 5> styles = {{
        {FromRgb(0xE03A36), FromRgb(0xFFC2B8), Mark::Diamond},  // red
        {FromRgb(0x46CC58), FromRgb(0x0E5A22), Mark::Ring},     // green
        {FromRgb(0x2B52D2), FromRgb(0xB8CCFF), Mark::Cross},    // blue
        {FromRgb(0xF4D23C), FromRgb(0x8A6206), Mark::Bar},      // yellow
        {FromRgb(0xB97CF2), FromRgb(0x4A1C7A), Mark::Dot},      // violet
    }};
    return styles;
}

inline const PieceStyle& GarbageStyle() {
    static const PieceStyle style{FromRgb(0xB4B9C6), FromRgb(0x5C6272), Mark::Pips};
    return style;
}

// Bits of a piece's links: the same-colour neighbours it joins.
inline constexpr int LinkAbove = 1;
inline constexpr int LinkBelow = 2;
inline constexpr int LinkLeft = 4;
inline constexpr int LinkRight = 8;

inline constexpr Vec2 PieceCentre{8, 8};
inline constexpr double PieceRadius = 7.0;
// Half the width of the neck that joins linked neighbours, and the fillet where it meets
// the body.
inline constexpr double NeckHalfWidth = 4.75;
inline constexpr double NeckFillet = 2.5;

// The outline of a colour piece: a disc, with a neck toward every linked side. Each neck
// runs on past the cell's edge, so that a neighbour's own neck continues it exactly and
// the two sprites meet without a seam.
inline double LinkedBodyDistance(int links, Vec2 p) {
    double d = CircleDistance(p, PieceCentre, PieceRadius);
    const auto neck = [&](Vec2 centre, Vec2 half) {
        d = SmoothMin(d, BoxDistance(p, centre, half), NeckFillet);
    };
    if (links & LinkAbove) neck({8, 0}, {NeckHalfWidth, 8});
    if (links & LinkBelow) neck({8, 16}, {NeckHalfWidth, 8});
    if (links & LinkLeft) neck({0, 8}, {8, NeckHalfWidth});
    if (links & LinkRight) neck({16, 8}, {8, NeckHalfWidth});
    return d;
}

// Garbage is squarer than the colours: a rounded square (a superellipse of power four).
inline double GarbageBodyDistance(Vec2 p) {
    const double x = (p.X - PieceCentre.X) / 6.9;
    const double y = (p.Y - PieceCentre.Y) / 6.9;
    return (std::sqrt(std::sqrt(x * x * x * x + y * y * y * y)) - 1.0) * 6.9;
}

// Whether the mark covers offset q from the piece's centre; line is the thinnest stroke.
inline bool MarkCovers(Mark mark, Vec2 q, double line) {
    const double ax = std::abs(q.X);
    const double ay = std::abs(q.Y);
    switch (mark) {
        case Mark::Diamond: return ax + ay <= 3.6;
        case Mark::Ring: {
            const double r = Length(q);
            return r <= 3.5 && r >= 3.5 - std::max(1.35, line);
        }
        case Mark::Cross: {
            const double arm = std::max(1.0, line * 0.5);
            return (ax <= arm && ay <= 3.6) || (ay <= arm && ax <= 3.6);
        }
        case Mark::Bar: return ax <= 3.7 && ay <= std::max(1.1, line * 0.5);
        case Mark::Dot: return Length(q) <= 2.5;
        case Mark::Pips: return Length({ax - 2.6, ay - 2.6}) <= 1.25;
    }
    return false;
}

// A shaded body of the given outline: dark rim, lit round surface, the mark in the middle.
template <class Distance>
std::optional<Colour> SampleBody(const PieceStyle& style, const Distance& distance, const Lens& lens,
                                 Vec2 p) {
    const double d = distance(p);
    if (d > 0) return std::nullopt;
    if (-d < lens.Line(0.7)) return style.Body * 0.3;
    const Vec2 q = p - PieceCentre;
    const bool onMark = MarkCovers(style.Symbol, q, lens.Line(0));
    const Colour surface = onMark ? style.MarkTone : style.Body;
    Colour shaded = Lit(surface, BulgeNormal(distance, p, PieceRadius), 0.42, 0.3);
    // The gloss: a small bright window reflection at the upper left, clear of the mark.
    const double gx = (q.X + 3.3) / 2.1;
    const double gy = (q.Y + 3.6) / 1.4;
    if (gx * gx + gy * gy <= 1.0) shaded = Mix(shaded, WhiteLight, 0.8);
    if (style.Shades == nullptr) return shaded;
    return FromRgb(Snap(shaded, onMark ? style.Shades->Mark : style.Shades->Body));
}

inline std::optional<Colour> SampleColourPiece(const PieceStyle& style, int links, const Lens& lens, Vec2 p) {
    return SampleBody(
        style, [links](Vec2 q) { return LinkedBodyDistance(links, q); }, lens, p);
}

// The unlinked body of a style: a disc for the colours, the rounded square for garbage.
inline std::optional<Colour> SampleLoose(const PieceStyle& style, bool garbage, const Lens& lens, Vec2 p) {
    return garbage ? SampleBody(style, GarbageBodyDistance, lens, p) : SampleColourPiece(style, 0, lens, p);
}

// The landing squash, frames 1 and 2: wider and flatter, standing on the cell's floor.
inline std::optional<Colour> SampleSquash(const PieceStyle& style, bool garbage, int frame, const Lens& lens,
                                          Vec2 p) {
    const double widen = frame == 1 ? 1.08 : 1.15;
    const double flatten = frame == 1 ? 0.84 : 0.7;
    constexpr double Floor = PieceCentre.Y + PieceRadius;
    const Vec2 q{PieceCentre.X + (p.X - PieceCentre.X) / widen, Floor - (Floor - p.Y) / flatten};
    return SampleLoose(style, garbage, lens, q);
}

// The erase animation: 3 the piece swells and flashes, 4 it bursts into a broken ring,
// 5 only four sparks are left.
inline std::optional<Colour> SampleErase(const PieceStyle& style, bool garbage, int frame, const Lens& lens,
                                         Vec2 p) {
    const Vec2 q = p - PieceCentre;
    if (frame == 3) {
        const Vec2 swollen{PieceCentre.X + q.X / 1.07, PieceCentre.Y + q.Y / 1.07};
        const std::optional<Colour> c = SampleLoose(style, garbage, lens, swollen);
        if (!c) return std::nullopt;
        return Mix(*c, WhiteLight, 0.5);
    }
    const double ax = std::abs(q.X);
    const double ay = std::abs(q.Y);
    if (frame == 4) {
        const double r = Length(q);
        const double band = std::max(1.5, lens.Line(0) * 0.5);
        const bool gap = std::abs(ax - ay) < 1.6;
        if (!gap && std::abs(r - 5.8) <= band) {
            // Lit from the upper left like the pieces, so the ring still reads as the piece.
            const double side = (-q.X - q.Y) / (r * 1.4142);
            return Mix(style.Body, WhiteLight, 0.45 + 0.25 * side);
        }
        if (r <= 1.8) return Mix(style.Body, WhiteLight, 0.85);
        return std::nullopt;
    }
    // Frame 5: a small four-pointed spark on each diagonal, fading out.
    const double sx = std::abs(ax - 5.0);
    const double sy = std::abs(ay - 5.0);
    const double stroke = std::max(0.55, lens.Line(0) * 0.5);
    if ((sx <= stroke && sy <= 2.0) || (sy <= stroke && sx <= 2.0)) return Mix(style.Body, WhiteLight, 0.7);
    return std::nullopt;
}

// The hidden-row look of a colour: darkened toward the background and greyed.
inline Colour Hidden(Colour c) {
    const double grey = Lightness(c);
    return Mix(Mix(c, Colour{grey, grey, grey}, 0.35), FromRgb(0x12151F), 0.55);
}

// A piece in a hidden row: the loose piece in its hidden look.
inline std::optional<Colour> SampleHidden(const PieceStyle& style, bool garbage, const Lens& lens, Vec2 p) {
    const std::optional<Colour> c = SampleLoose(style, garbage, lens, p);
    if (!c) return std::nullopt;
    return Hidden(*c);
}

// The shades of a piece on the sheet: the body's, darkest first (the rim, five steps of
// light, the highlights toward white), and the mark's own few.
inline PieceShades ShadesOf(const PieceStyle& style) {
    PieceShades shades;
    AddShades(shades.Body, style.Body, {0.3, 0.52, 0.7, 0.86, 1.0, 1.12}, {0.32, 0.56, 0.8});
    AddShades(shades.Mark, style.MarkTone, {0.7, 0.86, 1.0}, {0.5});
    return shades;
}

// The first erase frame, where the swollen piece flashes: a few shades halfway to white.
inline SpritePalette FlashPalette(const PieceStyle& style) {
    SpritePalette palette;
    for (const double k : {0.3, 0.7, 1.0, 1.12})
        palette.push_back(Pack(Mix(style.Body * k, WhiteLight, 0.5)));
    palette.push_back(Pack(Mix(Mix(style.Body, WhiteLight, 0.8), WhiteLight, 0.5)));
    palette.push_back(Pack(Mix(style.MarkTone, WhiteLight, 0.5)));
    return palette;
}

// The fewer, dimmer shades of a piece in a hidden row.
inline SpritePalette HiddenPalette(const PieceStyle& style) {
    SpritePalette palette;
    for (const double k : {0.3, 0.62, 0.86, 1.06}) palette.push_back(Pack(Hidden(style.Body * k)));
    palette.push_back(Pack(Hidden(Mix(style.Body, WhiteLight, 0.7))));
    for (const double k : {0.7, 1.0}) palette.push_back(Pack(Hidden(style.MarkTone * k)));
    return palette;
}

}  // namespace Art
