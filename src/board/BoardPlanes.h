// The bit planes of a Board column and the word operations on them; private to src/board/.
// Bit y of a plane word is row y, so "down" in the field is toward the high bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "board/Board.h"

#include "field/Cell.h"

// Planes 0..4 are the colour kinds 4..8; then garbage, stone and wall. The first
// MovingPlanes are the kinds that fall.
inline constexpr int GarbagePlane = 5;
inline constexpr int StonePlane = 6;
inline constexpr int WallPlane = 7;
inline constexpr int ColourPlanes = 5;
inline constexpr int MovingPlanes = 7;

// Plane of a kind 1..8.
inline constexpr int PlaneOfKind(int32_t kind) {
    switch (kind) {
        case CellKind::Garbage: return GarbagePlane;
        case CellKind::Stone: return StonePlane;
        case CellKind::Wall: return WallPlane;
        default: return kind - CellKind::FirstColour;
    }
}

inline constexpr int32_t KindOfPlane(int plane) {
    switch (plane) {
        case GarbagePlane: return CellKind::Garbage;
        case StonePlane: return CellKind::Stone;
        case WallPlane: return CellKind::Wall;
        default: return CellKind::FirstColour + plane;
    }
}

// Bit i of a byte spread to byte i of a word: eight rows of a column's kinds at once.
struct ByteSpreadTable {
    constexpr ByteSpreadTable() {
        for (uint32_t b = 0; b < 256; ++b) {
            for (uint32_t i = 0; i < 8; ++i) Spread[b] |= static_cast<uint64_t>((b >> i) & 1u) << (8 * i);
        }
    }
    uint64_t Spread[256] = {};
};
inline constexpr ByteSpreadTable ByteSpread;

// A column's kinds as four words: bit y of Bits[j] is bit j of the kind at row y. Planes 0..4
// are the kinds 4..8; garbage 2, stone 3 and wall 1.
struct KindBits {
    uint64_t Bits[4];

    // Every row that holds a piece or a wall.
    uint64_t Taken() const { return Bits[0] | Bits[1] | Bits[2] | Bits[3]; }
    // The kinds of the eight rows from row on, one byte each (row's in the lowest).
    uint64_t Bytes(int32_t row) const {
        return ByteSpread.Spread[(Bits[0] >> row) & 255u] | ByteSpread.Spread[(Bits[1] >> row) & 255u] << 1 |
               ByteSpread.Spread[(Bits[2] >> row) & 255u] << 2 | ByteSpread.Spread[(Bits[3] >> row) & 255u] << 3;
    }
};
inline constexpr KindBits KindBitsOf(const uint64_t* planes) {
    static_assert(KindOfPlane(0) == 4 && KindOfPlane(4) == 8 && KindOfPlane(GarbagePlane) == 2 &&
                  KindOfPlane(StonePlane) == 3 && KindOfPlane(WallPlane) == 1);
    return {{
        planes[WallPlane] | planes[StonePlane] | planes[1] | planes[3],     // kinds 1, 3, 5, 7
        planes[GarbagePlane] | planes[StonePlane] | planes[2] | planes[3],  // kinds 2, 3, 6, 7
        planes[0] | planes[1] | planes[2] | planes[3],                      // kinds 4..7
        planes[4],                                                          // kind 8
    }};
}

// Bits 0..n-1, n in 0..64.
inline constexpr uint64_t LowBits(int n) {
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// The runs of consecutive bits of cells that hold a bit of seeds (seeds within cells): one
// column's share of a flood fill. Toward the high bits an addition carries through each
// run from its lowest seed; toward the low bits the seeds spread by doubling shifts, each
// step only across bits whose whole span so far lies in cells. Word is a 64-bit word or a
// vector of lanes of Bits bits each, whose additions and shifts stay within a lane.
template <int Bits, class Word>
inline constexpr Word FillRunsOf(Word seeds, Word cells) {
    const Word up = ((cells & ~(cells + seeds)) | seeds) & cells;
    Word down = seeds;
    Word span = cells;
    for (int shift = 1; shift < Bits; shift *= 2) {
        down |= span & (down >> shift);
        span &= span >> shift;
    }
    return up | down;
}
inline constexpr uint64_t FillRuns(uint64_t seeds, uint64_t cells) {
    return FillRunsOf<64>(seeds, cells);
}

// Set bits of a word. The portable build targets processors without a population count
// instruction, where the library's count is a call; this form is inlined, and compilers
// turn it into the instruction where there is one.
inline constexpr int CountBits(uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555ull;
    word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((word * 0x0101010101010101ull) >> 56);
}

// The cells next to a bit of one column's word: above and below it in the same word, and
// beside it, given the neighbouring columns' words.
inline constexpr uint64_t Beside(uint64_t word, uint64_t left, uint64_t right) {
    return (word << 1) | (word >> 1) | left | right;
}

// Group bonus of one erased group of n cells.
inline constexpr int64_t GroupBonus(int64_t n, int32_t connections) {
    const int64_t excess = n - connections;
    if (excess == 0) return 0;
    if (excess <= 6) return excess + 1;
    return 10;
}

// Points of an erasure of total colour pieces as the chain's step chainNumber.
inline constexpr int64_t ErasurePoints(int64_t total, int64_t groupBonus, uint32_t colours, int64_t chainNumber) {
    const int64_t k = CountBits(colours);
    const int64_t colourBonus = k <= 3 ? 3 * k - 3 : (3 * k - 9) * 4;
    const int64_t chainBonus = chainNumber <= 3 ? 8 * (chainNumber - 1) : 32 * (chainNumber - 3);
    int64_t s = chainBonus + colourBonus + groupBonus;
    if (s == 0) s = 1;
    return s * total * 10;
}

// The step of an erasure of total colour pieces, counting it in chain and score.
inline BoardStep ScoreErasure(int64_t total, int64_t groupBonus, uint32_t colours, int32_t& chain, int32_t& score) {
    BoardStep step;
    step.Kind = BoardStepKind::Erase;
    step.Erased = static_cast<int32_t>(total);
    step.Points = ErasurePoints(total, groupBonus, colours, int64_t{chain} + 1);
    // The score stops at its limits instead of wrapping, as the Field's does.
    constexpr int64_t Low = std::numeric_limits<int32_t>::min();
    constexpr int64_t High = std::numeric_limits<int32_t>::max();
    const int64_t before = score;
    const int64_t added = std::clamp(step.Points, std::max(Low, Low - before), std::min(High, High - before));
    score = static_cast<int32_t>(before + added);
    step.Added = static_cast<int32_t>(added);
    // The count stops at its limit too, rather than overflowing.
    if (chain < std::numeric_limits<int32_t>::max()) ++chain;
    step.Chain = chain;
    return step;
}
