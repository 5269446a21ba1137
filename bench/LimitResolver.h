// A resolver for fields of up to 8 x 14 written from the rules alone, as the yardstick of
// what the hardware allows: the whole position in 64 bytes, no interface to serve, no steps
// reported, nothing kept but the score and the chain. BoardBench times it beside the Board on
// the same positions and checks that both reach the same scores.
//
// A kind plane holds all eight columns in 128 bits: column x in the 16-bit lane x, row y at
// bit y + 2 of its lane (rows -2 and -1 at bits 0 and 1). Three slices spell the kinds other
// than Wall (Empty 0, Garbage 1, Stone 2, colours 3..7), a fourth plane holds the walls.
// Needs an x86-64 processor with BMI2 (LimitResolverRuns says whether this one has it).
#pragma once

#include <cstdint>
#include <limits>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define MORV_LIMIT __attribute__((target("bmi2,popcnt")))
#else
#define MORV_LIMIT
#endif

#include "tools/FieldCode.h"

namespace LimitResolver {

__extension__ typedef unsigned __int128 Plane;

struct Position {
    Plane Slice[3];
    Plane Wall;
};

struct Result {
    int64_t Score = 0;  // the score as Board keeps it: from 0, stopping at the 32-bit limit
    int32_t Chain = 0;
};

inline bool Runs() {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_BMI2) != 0;
#else
    return false;
#endif
}

#if defined(__x86_64__)

MORV_LIMIT inline int Pop(Plane p) {
    return __builtin_popcountll(static_cast<uint64_t>(p)) + __builtin_popcountll(static_cast<uint64_t>(p >> 64));
}

MORV_LIMIT inline Plane Near(Plane p) {
    return (p << 1) | (p >> 1) | (p << 16) | (p >> 16);
}

// Grows seed into its whole group of cells, one ring of neighbours a round.
MORV_LIMIT inline Plane Flood(Plane seed, Plane cells) {
    for (;;) {
        const Plane grown = (seed | Near(seed)) & cells;
        if (grown == seed) return seed;
        seed = grown;
    }
}

// Loads the grid (kinds 0..8, hidden rows first); false when it does not fit 8 x 14.
MORV_LIMIT inline bool Load(const CodeGrid& grid, Position& position) {
    if (grid.Width > 8 || grid.Rows > 16) return false;
    uint64_t lanes[4][2] = {};
    for (int32_t x = 0; x < grid.Width; ++x) {
        uint64_t nibbles = 0;
        for (int32_t r = 0; r < grid.Rows; ++r) {
            const int32_t kind = grid.Cells[static_cast<size_t>(r * grid.Width + x)];
            const uint64_t code = kind == 1 ? 8u : kind == 0 ? 0u : static_cast<uint64_t>(kind - 1);
            nibbles |= code << (4 * r);
        }
        for (int j = 0; j < 4; ++j) lanes[j][x >> 2] |= _pext_u64(nibbles, 0x1111111111111111ull << j) << (16 * (x & 3));
    }
    for (int j = 0; j < 3; ++j) position.Slice[j] = static_cast<Plane>(lanes[j][1]) << 64 | lanes[j][0];
    position.Wall = static_cast<Plane>(lanes[3][1]) << 64 | lanes[3][0];
    return true;
}

// Settles and resolves a width x height position with groups of connections (1..4).
MORV_LIMIT inline Result Resolve(Position& p, int32_t width, int32_t height, int32_t connections) {
    const uint64_t laneAll = (uint64_t{1} << (height + 2)) - 1;
    uint64_t columns[2] = {0, 0};
    for (int32_t x = 0; x < width; ++x) columns[x >> 2] |= laneAll << (16 * (x & 3));
    const Plane inField = static_cast<Plane>(columns[1]) << 64 | columns[0];
    const Plane rowOf = (static_cast<Plane>(0x0001000100010001ull) << 64) | 0x0001000100010001ull;
    const Plane visible = inField & ~(rowOf * 3);
    const Plane falling = inField & ~rowOf;
    const Plane top = inField & rowOf;
    const Plane space = falling & ~p.Wall;
    const bool walled = (p.Wall & falling) != 0;

    Result result;
    for (;;) {
        // Gravity.
        const Plane pieces = p.Slice[0] | p.Slice[1] | p.Slice[2];
        const Plane moving = pieces & falling;
        if (((moving << 1) & space & ~pieces) != 0) {
            uint64_t rest[2];
            for (int h = 0; h < 2; ++h) {
                const uint64_t move = static_cast<uint64_t>(moving >> (64 * h));
                const uint64_t room = static_cast<uint64_t>(space >> (64 * h));
                uint64_t target = 0;
                if (!walled) {
                    const uint32_t floor = uint32_t{1} << (height + 2);
                    for (int s = 0; s < 64; s += 16) {
                        target |= static_cast<uint64_t>(floor - (floor >> __builtin_popcountll((move >> s) & 0xffff))) << s;
                    }
                    target &= room;
                } else {
                    for (uint64_t r = room; r != 0;) {
                        const uint64_t run = r & ~(r + (r & (0 - r)));
                        r &= ~run;
                        const int end = 64 - __builtin_clzll(run);
                        const int n = __builtin_popcountll(move & run);
                        target |= run & ~((uint64_t{1} << (end - n)) - 1);
                    }
                }
                rest[h] = target;
            }
            for (Plane& slice : p.Slice) {
                const uint64_t low = _pdep_u64(_pext_u64(static_cast<uint64_t>(slice), static_cast<uint64_t>(moving)), rest[0]);
                const uint64_t high = _pdep_u64(_pext_u64(static_cast<uint64_t>(slice >> 64), static_cast<uint64_t>(moving >> 64)), rest[1]);
                slice = (slice & top) | static_cast<Plane>(high) << 64 | low;
            }
        }

        // Groups: the colours' planes from the slices.
        const Plane s0 = p.Slice[0], s1 = p.Slice[1], s2 = p.Slice[2];
        const Plane colour[5] = {s0 & s1 & ~s2 & visible, ~s0 & ~s1 & s2 & visible, s0 & ~s1 & s2 & visible,
                                 ~s0 & s1 & s2 & visible, s0 & s1 & s2 & visible};
        Plane erased = 0;
        int64_t total = 0, bonus = 0, colours = 0;
        for (const Plane c : colour) {
            if (c == 0) continue;
            const Plane u = c & (c << 1), d = c & (c >> 1), l = c & (c << 16), r = c & (c >> 16);
            Plane big;
            if (connections <= 1) {
                big = c;
            } else if (connections == 2) {
                big = u | d | l | r;
            } else {
                const Plane two = ((u | d) & (l | r)) | (u & d) | (l & r);
                if (connections == 3) {
                    big = two | (c & Near(two));
                } else {
                    const Plane core = (u & d & (l | r)) | (l & r & (u | d)) | (two & Near(two));
                    big = core | (c & Near(core));
                }
            }
            if (big == 0) continue;
            const int n = Pop(big);
            ++colours;
            erased |= big;
            total += n;
            if (n < 2 * connections) {
                bonus += n == connections ? 0 : n - connections <= 6 ? n - connections + 1 : 10;
                continue;
            }
            for (Plane left = big; left != 0;) {
                const Plane group = Flood(left & (~left + 1), big);
                left &= ~group;
                const int g = Pop(group);
                bonus += g == connections ? 0 : g - connections <= 6 ? g - connections + 1 : 10;
            }
        }
        if (total == 0) return result;
        const Plane garbage = s0 & ~s1 & ~s2 & visible;
        const Plane gone = erased | (garbage & Near(erased));
        for (Plane& slice : p.Slice) slice &= ~gone;

        const int64_t chain = int64_t{result.Chain} + 1;
        const int64_t colourBonus = colours <= 3 ? 3 * colours - 3 : (3 * colours - 9) * 4;
        const int64_t chainBonus = chain <= 3 ? 8 * (chain - 1) : 32 * (chain - 3);
        int64_t s = chainBonus + colourBonus + bonus;
        if (s == 0) s = 1;
        result.Score += s * total * 10;
        if (result.Score > std::numeric_limits<int32_t>::max()) result.Score = std::numeric_limits<int32_t>::max();
        ++result.Chain;
    }
}

#endif

}  // namespace LimitResolver
