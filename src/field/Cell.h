// One cell of the field grid and the kinds it can hold.
#pragma once

#include <cstdint>

namespace CellKind {
inline constexpr int32_t Empty = 0;
inline constexpr int32_t Wall = 1;
inline constexpr int32_t Garbage = 2;
inline constexpr int32_t Stone = 3;
inline constexpr int32_t FirstColour = 4;  // kinds 4..8 are the five colours
inline constexpr int32_t LastColour = 8;
}  // namespace CellKind

inline constexpr bool IsColourKind(int32_t kind) {
    return kind >= CellKind::FirstColour && kind <= CellKind::LastColour;
}

// Bits of Cell::Links: same-colour neighbours, for the sprite choice.
namespace LinkBit {
inline constexpr uint32_t Above = 1;
inline constexpr uint32_t Below = 2;
inline constexpr uint32_t Left = 4;
inline constexpr uint32_t Right = 8;
}  // namespace LinkBit

struct Cell {
    int32_t Kind = CellKind::Empty;
    int32_t FallOffset = 0;     // half cells the piece is still drawn above its place
    uint32_t Links = 0;         // LinkBit mask
    bool Erasing = false;       // marked by the current erasure
    int32_t Frame = 0;          // sprite frame: 0 normal, 1..5 animation sprites, 6 invisible
    bool Bouncing = false;      // the landing bounce is running
    int32_t BounceCounter = 0;  // tick of the landing bounce, 0..25
};
