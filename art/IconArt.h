// The program's icon: a falling pair, a red piece over a green one, turned a little as if
// it were being rotated, with a spark of the erase animation beside it. Drawn at each size
// (48, 32, 16) rather than shrunk, with soft edges, on a clear background.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "ImageFiles.h"
#include "PieceArt.h"
#include "Shading.h"

namespace Art {

inline ArgbImage DrawIcon(int32_t size) {
    ArgbImage icon(size, size);
    const double side = size * 0.62;  // pixels per piece cell
    const Lens lens{CellUnits / side, CellUnits / side};
    // Below 24 pixels a mark would be a smudge; the two colours alone carry the picture.
    PieceStyle red = ColourStyles()[0];
    PieceStyle green = ColourStyles()[1];
    if (size < 24) {
        red.MarkTone = red.Body;
        green.MarkTone = green.Body;
    }
    PaintOver(icon, size * 0.0, size * 0.02, side,
              [&](Vec2 p) { return SampleColourPiece(red, 0, lens, p); });
    PaintOver(icon, size * 0.36, size * 0.36, side,
              [&](Vec2 p) { return SampleColourPiece(green, 0, lens, p); });
    if (size >= 24) {
        // A four-pointed spark, like the last erase frame, at the upper right where a chain
        // would go on.
        const double sparkSide = size * 0.36;
        PaintOver(icon, size * 0.62, size * 0.02, sparkSide, [](Vec2 p) -> std::optional<Colour> {
            const double ax = std::abs(p.X - 8.0) / 7.5;
            const double ay = std::abs(p.Y - 8.0) / 7.5;
            if (std::sqrt(ax) + std::sqrt(ay) <= 1.0)
                return Mix(FromRgb(0xFFF6C8), FromRgb(0xFFC234), ax + ay);
            return std::nullopt;
        });
    }
    return icon;
}

}  // namespace Art
