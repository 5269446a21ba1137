// The compact layout of a Board of up to 8 x 14; private to src/board/.
//
// Eight words of 64 bits: three kind slices and a wall plane, each as two halves (columns
// 0..3 and 4..7). Column x is the 16-bit lane x % 4 of half x / 4; in a lane, bit 0 is row
// -2, bit 1 row -1 and bit y + 2 the visible row y, so "down" is toward the high bits. A
// cell's kind is its wall bit or the code its three slice bits spell: Empty 0, Garbage 1,
// Stone 2, the colours 3..7 (kind - 1). Bits outside the field are zero everywhere.
//
// Since bits 0 and 1 of every lane are never visible, a mask of visible cells shifted by one
// row never carries into the next column's visible rows, and a run of visible bits never
// spans two lanes: the word operations need no lane masks.
#pragma once

#include <cstdint>

#include "board/BoardPlanes.h"
#include "field/Cell.h"

namespace BoardCompact {

// True when the processor has the instructions of the compact layout's steps (BoardFast.cpp):
// an x86-64 one with BMI2, asked at run time, or WebAssembly with 128-bit vectors.
bool ProcessorHasFastPath();

inline constexpr int32_t MaxWidth = 8;
inline constexpr int32_t MaxHeight = 14;
inline constexpr int SliceCount = 3;
inline constexpr int WallWord = 2 * SliceCount;  // Words[WallWord + half]
inline constexpr uint64_t EveryLane = 0x0001000100010001ull;

inline constexpr int HalfOf(int32_t x) {
    return x >> 2;
}
// Bit of (x, y) in its half, y from -2.
inline constexpr int BitOf(int32_t x, int32_t y) {
    return 16 * (x & 3) + y + 2;
}

// Slice code of a kind other than Wall, and back.
inline constexpr uint32_t CodeOfKind(int32_t kind) {
    return kind == CellKind::Empty ? 0u : static_cast<uint32_t>(kind - 1);
}
inline constexpr int32_t KindOfCode(uint32_t code) {
    return code == 0 ? CellKind::Empty : static_cast<int32_t>(code) + 1;
}
static_assert(CodeOfKind(CellKind::Garbage) == 1 && CodeOfKind(CellKind::Stone) == 2 &&
              CodeOfKind(CellKind::FirstColour) == 3 && CodeOfKind(CellKind::LastColour) == 7);

// Wall bit (3) and slice code (bits 0..2) of each kind.
inline constexpr uint8_t CompactBitsOf(int32_t kind) {
    return kind == CellKind::Wall ? uint8_t{8} : static_cast<uint8_t>(CodeOfKind(kind));
}
inline constexpr uint8_t CompactBits[CellKind::LastColour + 1] = {
    CompactBitsOf(0), CompactBitsOf(1), CompactBitsOf(2), CompactBitsOf(3), CompactBitsOf(4),
    CompactBitsOf(5), CompactBitsOf(6), CompactBitsOf(7), CompactBitsOf(8),
};

// The words of width x rows cells laid out as CodeGrid::Cells, hidden rows first
// (BoardFast.cpp); false, leaving words alone, when a cell holds no kind (0..8).
bool LoadCells(const int32_t* cells, int32_t width, int32_t rows, uint64_t* words);
bool LoadCells(const uint8_t* cells, int32_t width, int32_t rows, uint64_t* words);

// Each column's cells as one nibble per row of CompactBits (row -2 in the lowest), for the
// code writer (BoardFast.cpp).
void ColumnNibbles(const uint64_t* words, int32_t width, uint64_t* nibbles);
// The words of such nibbles.
void NibbleWords(const uint64_t* nibbles, int32_t width, uint64_t* words);
// The kind of such a nibble: nibble n of this constant.
inline constexpr uint64_t KindOfNibble = 0x187654320ull;

// The lane bits in every column of a half that lies in a field of width columns.
inline constexpr uint64_t InColumns(uint64_t lane, int32_t width, int half) {
    const int32_t lanes = width - 4 * half;
    if (lanes <= 0) return 0;
    return (lane * EveryLane) & LowBits(16 * (lanes < 4 ? lanes : 4));
}

// The masks of a field's size, by half.
struct Masks {
    uint64_t Visible[2];  // rows 0..Height-1
    uint64_t Falling[2];  // rows -1..Height-1: where pieces fall and land
    uint64_t Top[2];      // row -2, which never falls

    constexpr Masks(int32_t width, int32_t height) : Visible{}, Falling{}, Top{} {
        for (int h = 0; h < 2; ++h) {
            Visible[h] = InColumns(LowBits(height) << 2, width, h);
            Falling[h] = InColumns(LowBits(height + 1) << 1, width, h);
            Top[h] = InColumns(1, width, h);
        }
    }
};

// A colour's cells: the slices' bits that spell its code.
inline constexpr uint64_t CodeCells(const uint64_t* words, int half, uint32_t code) {
    uint64_t cells = ~uint64_t{0};
    for (int j = 0; j < SliceCount; ++j) {
        const uint64_t slice = words[2 * j + half];
        cells &= ((code >> j) & 1u) != 0 ? slice : ~slice;
    }
    return cells;
}

}  // namespace BoardCompact
