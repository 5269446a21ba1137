// A resolver for fields of up to 8 x 14 written from the rules alone, as the yardstick of
// what the hardware allows: the whole position in 64 bytes, no interface to serve, no steps
// reported, nothing kept but the score and the chain. BoardBench times it beside the Board on
// the same positions and checks that both reach the same scores.
//
// A kind plane holds all eight columns in 128 bits: column x in the 16-bit lane x, row y at
// bit y + 2 of its lane (rows -2 and -1 at bits 0 and 1), so that a shift moves every column
// by rows and a shuffle of the lanes by columns. Three slices spell the kinds other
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

// Column x in lane x.
typedef uint16_t Plane __attribute__((vector_size(16)));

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

// The plane as two 64-bit words, in registers.
typedef uint64_t Words __attribute__((vector_size(16)));

MORV_LIMIT inline uint64_t Half(Plane p, int h) {
    return reinterpret_cast<Words>(p)[h];
}
MORV_LIMIT inline Plane FromHalves(uint64_t low, uint64_t high) {
    return reinterpret_cast<Plane>(Words{low, high});
}
MORV_LIMIT inline bool None(Plane p) {
    return (Half(p, 0) | Half(p, 1)) == 0;
}
MORV_LIMIT inline int Pop(Plane p) {
    return __builtin_popcountll(Half(p, 0)) + __builtin_popcountll(Half(p, 1));
}
MORV_LIMIT inline Plane Right(Plane p) {
    return __builtin_shufflevector(p, Plane{}, 8, 0, 1, 2, 3, 4, 5, 6);
}
MORV_LIMIT inline Plane Left(Plane p) {
    return __builtin_shufflevector(p, Plane{}, 1, 2, 3, 4, 5, 6, 7, 8);
}
MORV_LIMIT inline Plane Near(Plane p) {
    return (p << 1) | (p >> 1) | Right(p) | Left(p);
}

// Grows seed into its whole group of cells: each column's runs at once (downward an addition
// carries through a run, upward the seed doubles its reach), then a step to both sides.
MORV_LIMIT inline Plane Flood(Plane seed, Plane cells) {
    for (;;) {
        const Plane down = ((cells & ~(cells + seed)) | seed) & cells;
        Plane up = seed, span = cells;
        for (int shift = 1; shift < 16; shift *= 2) {
            up |= span & (up >> shift);
            span &= span >> shift;
        }
        const Plane runs = down | up;
        const Plane grown = (runs | Right(runs) | Left(runs)) & cells;
        if (None(grown ^ runs)) return runs;
        seed = grown;
    }
}

// A slice's falling bits onto their targets, in order; row -2 stays.
MORV_LIMIT inline Plane Drop(Plane slice, Plane moving, const uint64_t* target, Plane top) {
    return (slice & top) | FromHalves(_pdep_u64(_pext_u64(Half(slice, 0), Half(moving, 0)), target[0]),
                                      _pdep_u64(_pext_u64(Half(slice, 1), Half(moving, 1)), target[1]));
}

// Loads the grid (kinds 0..8, hidden rows first); false when it does not fit 8 x 14.
MORV_LIMIT inline bool Load(const CodeGrid& grid, Position& position) {
    if (grid.Width > 8 || grid.Rows > 16) return false;
    uint64_t lanes[4][2] = {};
    for (int32_t x = 0; x < grid.Width; ++x) {
        uint64_t nibbles = 0;
        for (int32_t r = 0; r < grid.Rows; ++r) {
            // Kind k's nibble is nibble k of the constant: Empty 0, Wall 8, the others k - 1.
            const auto kind = static_cast<uint32_t>(grid.Cells[static_cast<size_t>(r * grid.Width + x)]);
            nibbles |= ((0x765432180ull >> (4 * kind)) & 15u) << (4 * r);
        }
        for (int j = 0; j < 4; ++j) lanes[j][x >> 2] |= _pext_u64(nibbles, 0x1111111111111111ull << j) << (16 * (x & 3));
    }
    for (int j = 0; j < 3; ++j) position.Slice[j] = FromHalves(lanes[j][0], lanes[j][1]);
    position.Wall = FromHalves(lanes[3][0], lanes[3][1]);
    return true;
}

// Settles and resolves a width x height position with groups of connections (1..4).
MORV_LIMIT inline Result Resolve(Position& p, int32_t width, int32_t height, int32_t connections) {
    Plane inField{};
    for (int32_t x = 0; x < width; ++x) inField[x] = static_cast<uint16_t>((uint32_t{1} << (height + 2)) - 1);
    const Plane visible = inField & static_cast<uint16_t>(~3u);
    const Plane falling = inField & static_cast<uint16_t>(~1u);
    const Plane top = inField & static_cast<uint16_t>(1u);
    const Plane space = falling & ~p.Wall;
    const bool walled = !None(p.Wall & falling);
    const uint32_t floor = uint32_t{1} << (height + 2);
    Plane s0 = p.Slice[0], s1 = p.Slice[1], s2 = p.Slice[2];

    Result result;
    for (;;) {
        // Gravity: the pieces of each stretch of a column, in order, onto its lowest cells.
        const Plane pieces = s0 | s1 | s2;
        const Plane moving = pieces & falling;
        if (!None((moving << 1) & space & ~pieces)) {
            uint64_t target[2];
            for (int h = 0; h < 2; ++h) {
                const uint64_t move = Half(moving, h);
                const uint64_t room = Half(space, h);
                uint64_t t = 0;
                if (!walled) {
                    for (int s = 0; s < 64; s += 16)
                        t |= static_cast<uint64_t>(floor - (floor >> __builtin_popcountll(move & (0xffffull << s)))) << s;
                    t &= room;
                } else {
                    for (uint64_t r = room; r != 0;) {
                        const uint64_t run = r & ~(r + (r & (0 - r)));
                        r &= ~run;
                        const int end = 64 - __builtin_clzll(run);
                        t |= run & ~((uint64_t{1} << (end - __builtin_popcountll(move & run))) - 1);
                    }
                }
                target[h] = t;
            }
            s0 = Drop(s0, moving, target, top);
            s1 = Drop(s1, moving, target, top);
            s2 = Drop(s2, moving, target, top);
        }

        // Groups of every colour at once: two neighbours hold one colour when all slices agree.
        const Plane colours = visible & (s2 | (s0 & s1));
        const Plane up = colours & (colours << 1) & ~(((s0 << 1) ^ s0) | ((s1 << 1) ^ s1) | ((s2 << 1) ^ s2));
        const Plane lt = colours & Right(colours) & ~((Right(s0) ^ s0) | (Right(s1) ^ s1) | (Right(s2) ^ s2));
        const Plane dn = up >> 1, rt = Left(lt);
        Plane big;
        if (connections <= 1) {
            big = colours;
        } else if (connections == 2) {
            big = up | dn | lt | rt;
        } else {
            const Plane two = ((up | dn) & (lt | rt)) | (up & dn) | (lt & rt);
            if (connections == 3) {
                big = two | (up & (two << 1)) | (dn & (two >> 1)) | (lt & Right(two)) | (rt & Left(two));
            } else {
                const Plane twoTwo = (up & (two << 1)) | (dn & (two >> 1)) | (lt & Right(two)) | (rt & Left(two));
                const Plane core = (up & dn & (lt | rt)) | (lt & rt & (up | dn)) | (two & twoTwo);
                big = core | (up & (core << 1)) | (dn & (core >> 1)) | (lt & Right(core)) | (rt & Left(core));
            }
        }
        if (None(big)) break;

        int64_t total = Pop(big), bonus = 0, kinds = 0;
        const bool single = total < 2 * connections;  // too few for two groups
        if (single) {
            kinds = 1;
            bonus = total == connections ? 0 : total - connections <= 6 ? total - connections + 1 : 10;
        } else {
            total = 0;
        }
        const Plane ofColour[5] = {s0 & s1 & ~s2, ~s0 & ~s1 & s2, s0 & ~s1 & s2, ~s0 & s1 & s2, s0 & s1 & s2};
        for (const Plane colour : ofColour) {
            if (single) break;
            const Plane c = big & colour;
            if (None(c)) continue;
            const int n = Pop(c);
            ++kinds;
            total += n;
            if (n < 2 * connections) {
                bonus += n == connections ? 0 : n - connections <= 6 ? n - connections + 1 : 10;
                continue;
            }
            for (Plane left = c; !None(left);) {
                const uint64_t low = Half(left, 0);
                const Plane seed = low != 0 ? FromHalves(low & (0 - low), 0) : FromHalves(0, Half(left, 1) & (0 - Half(left, 1)));
                const Plane group = Flood(seed, c);
                left &= ~group;
                const int g = Pop(group);
                bonus += g == connections ? 0 : g - connections <= 6 ? g - connections + 1 : 10;
            }
        }
        const Plane garbage = s0 & ~s1 & ~s2 & visible;
        const Plane gone = big | (garbage & Near(big));
        s0 &= ~gone;
        s1 &= ~gone;
        s2 &= ~gone;

        const int64_t chain = int64_t{result.Chain} + 1;
        const int64_t colourBonus = kinds <= 3 ? 3 * kinds - 3 : (3 * kinds - 9) * 4;
        const int64_t chainBonus = chain <= 3 ? 8 * (chain - 1) : 32 * (chain - 3);
        int64_t s = chainBonus + colourBonus + bonus;
        if (s == 0) s = 1;
        result.Score += s * total * 10;
        if (result.Score > std::numeric_limits<int32_t>::max()) result.Score = std::numeric_limits<int32_t>::max();
        ++result.Chain;
    }
    p.Slice[0] = s0;
    p.Slice[1] = s1;
    p.Slice[2] = s2;
    return result;
}

#endif

}  // namespace LimitResolver
