// The steps of a compact Board (BoardCompact.h): the groups of every colour found at once,
// without a flood fill where the group size allows it, and gravity as one bit extract and one
// bit deposit per slice and half.
//
// On x86-64 the word functions are built for processors with the bit-manipulation and
// population-count instructions, and the processor is asked for them at run time, so that
// the rest of the program needs neither. On WebAssembly with its 128-bit vectors the compact
// layout is taken too, its gravity dropping pieces row by row instead of by bit deposit.
// Elsewhere the functions are built from plain operations (the same results, only slower) and
// the compact layout is never chosen.
#include <cstdint>
#include <cstring>

#include "board/Board.h"
#include "board/BoardCompact.h"
#include "board/BoardPlanes.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define MORV_FAST __attribute__((target("bmi2,popcnt")))
#else
#define MORV_FAST
#endif

namespace {

using namespace BoardCompact;

// All eight columns of one plane, column x in lane x: the halves of the words side by side.
// A shift moves every column's bits by rows without touching the next column; a shuffle of
// the lanes moves them by columns.
typedef uint16_t Wide __attribute__((vector_size(16)));

// The same 128 bits as two 64-bit halves, for moving between the vector and the words in
// registers rather than through memory.
typedef uint64_t Halves __attribute__((vector_size(16)));

MORV_FAST inline Wide Join(uint64_t low, uint64_t high) {
    return reinterpret_cast<Wide>(Halves{low, high});
}
MORV_FAST inline uint64_t Low(Wide w) {
    return reinterpret_cast<Halves>(w)[0];
}
MORV_FAST inline uint64_t High(Wide w) {
    return reinterpret_cast<Halves>(w)[1];
}
MORV_FAST inline bool Empty(Wide w) {
    return (Low(w) | High(w)) == 0;
}
// Each column's bits in the column to its right, and to its left.
MORV_FAST inline Wide ToRight(Wide w) {
    return __builtin_shufflevector(w, Wide{}, 8, 0, 1, 2, 3, 4, 5, 6);
}
MORV_FAST inline Wide ToLeft(Wide w) {
    return __builtin_shufflevector(w, Wide{}, 1, 2, 3, 4, 5, 6, 7, 8);
}
// The lowest set bit of all columns (lane 0's lowest first).
MORV_FAST inline Wide LowestBit(Wide w) {
    const uint64_t low = Low(w);
    if (low != 0) return Join(low & (0 - low), 0);
    const uint64_t high = High(w);
    return Join(0, high & (0 - high));
}

#if defined(__x86_64__)
MORV_FAST inline int Count(uint64_t word) {
    return __builtin_popcountll(word);
}
MORV_FAST inline uint64_t Extract(uint64_t word, uint64_t mask) {
    return _pext_u64(word, mask);
}
MORV_FAST inline uint64_t Deposit(uint64_t word, uint64_t mask) {
    return _pdep_u64(word, mask);
}
#else
inline int Count(uint64_t word) {
    return CountBits(word);
}
inline uint64_t Extract(uint64_t word, uint64_t mask) {
    uint64_t out = 0;
    for (uint64_t bit = 1; mask != 0; mask &= mask - 1, bit <<= 1) {
        if ((word & mask & (0 - mask)) != 0) out |= bit;
    }
    return out;
}
inline uint64_t Deposit(uint64_t word, uint64_t mask) {
    uint64_t out = 0;
    for (uint64_t bit = 1; mask != 0; mask &= mask - 1, bit <<= 1) {
        if ((word & bit) != 0) out |= mask & (0 - mask);
    }
    return out;
}
#endif

MORV_FAST inline int Count(Wide w) {
    return Count(Low(w)) + Count(High(w));
}

// The cells above, below, left and right of the cells of w (outside the field too).
MORV_FAST inline Wide Around(Wide w) {
    return (w << 1) | (w >> 1) | ToRight(w) | ToLeft(w);
}

// The group of the seed within cells: whole runs of a column at once, then a step sideways.
MORV_FAST inline Wide FillGroup(Wide seed, Wide cells) {
    Wide group = seed;
    for (;;) {
        const Wide runs = FillRunsOf<16>(group, cells);
        const Wide grown = (runs | ToRight(runs) | ToLeft(runs)) & cells;
        if (Empty(grown ^ runs)) return runs;
        group = grown;
    }
}

// Same-colour neighbours of every colour at once: bit c of Above is set when cell c and the
// cell above it hold the same colour (all three slices agree and both are colours), and so on.
struct Links {
    Wide Above, Below, Left, Right;

    // The cells with a neighbour of their own colour in cells.
    MORV_FAST Wide Touching(Wide cells) const {
        return (Above & (cells << 1)) | (Below & (cells >> 1)) | (Left & ToRight(cells)) | (Right & ToLeft(cells));
    }
};

MORV_FAST inline Links LinksOf(Wide s0, Wide s1, Wide s2, Wide colours) {
    // A cell has its colour above exactly when the cell above has it below, and so on.
    const Wide above = colours & (colours << 1) & ~(((s0 << 1) ^ s0) | ((s1 << 1) ^ s1) | ((s2 << 1) ^ s2));
    const Wide left =
        colours & ToRight(colours) & ~((ToRight(s0) ^ s0) | (ToRight(s1) ^ s1) | (ToRight(s2) ^ s2));
    return {above, above >> 1, left, ToLeft(left)};
}

// The colour cells that lie in groups of size or more, for size up to 4; for a larger size,
// those in groups of 4 or more. The grid has no triangles, so a cell lies in a group of 4 or
// more exactly when it has 3 neighbours of its colour, or 2 and one of them has 2 as well, or
// it touches such a cell; and in one of 3 or more when it has 2 or touches a cell with 2.
MORV_FAST inline Wide InGroups(const Links& links, Wide colours, int32_t size) {
    if (size <= 1) return colours;
    const Wide above = links.Above, below = links.Below, left = links.Left, right = links.Right;
    if (size == 2) return above | below | left | right;
    const Wide two = ((above | below) & (left | right)) | (above & below) | (left & right);
    if (size == 3) return two | links.Touching(two);
    const Wide three = (above & below & (left | right)) | (left & right & (above | below));
    const Wide core = three | (two & links.Touching(two));
    return core | links.Touching(core);
}

struct Found {
    Wide Cells = {};  // colour cells to erase
    int64_t Total = 0;
    int64_t GroupBonus = 0;
    uint32_t Colours = 0;  // as many bits as colours erased: bit c for a group of colour c
};

// A position's planes, held in registers while it resolves.
struct Slices {
    Wide S0, S1, S2;
    Wide Walls;
};

MORV_FAST inline Slices LoadSlices(const uint64_t* words) {
    return {Join(words[0], words[1]), Join(words[2], words[3]), Join(words[4], words[5]),
            Join(words[WallWord], words[WallWord + 1])};
}

MORV_FAST inline void StoreSlices(const Slices& slices, uint64_t* words) {
    const Wide planes[SliceCount] = {slices.S0, slices.S1, slices.S2};
    std::memcpy(words, planes, sizeof planes);
}

// What the steps need of the field's size and walls, worked out once for a run of steps.
struct Geometry {
    Wide Visible;   // rows 0..Height-1
    Wide Falling;   // rows -1..Height-1
    Wide Top;       // row -2
    Wide Space;     // Falling without the walls
    bool Walled;    // a wall among the rows where pieces fall
    uint32_t Floor; // the lane bit below the last row
    int32_t Size;   // the group size that erases

    MORV_FAST Geometry(const Slices& slices, int32_t width, int32_t height, int32_t size) {
        const Masks masks(width, height);
        Visible = Join(masks.Visible[0], masks.Visible[1]);
        Falling = Join(masks.Falling[0], masks.Falling[1]);
        Top = Join(masks.Top[0], masks.Top[1]);
        Space = Falling & ~slices.Walls;
        Walled = !Empty(Falling & slices.Walls);
        Floor = uint32_t{1} << (height + 2);
        Size = size;
    }
};

// The groups of the geometry's size or more. Fills found when given; without, stops at the
// first.
MORV_FAST inline bool FindGroups(const Slices& p, const Geometry& g, Found* found) {
    const Wide s0 = p.S0, s1 = p.S1, s2 = p.S2;
    const int32_t size = g.Size;
    // Codes 3 (011) to 7 (1xx).
    const Wide colours = g.Visible & (s2 | (s0 & s1));
    if (Empty(colours)) return false;
    const Wide candidates = InGroups(LinksOf(s0, s1, s2, colours), colours, size < 4 ? size : 4);
    if (Empty(candidates)) return false;
    if (found == nullptr && size <= 4) return true;
    if (size >= 1 && size <= 4) {
        const int n = Count(candidates);
        if (n < 2 * size) {
            // Too few for two groups: one group, of one colour, which the score needs only to
            // count the colours.
            found->Cells = candidates;
            found->Total = n;
            found->GroupBonus = GroupBonus(n, size);
            found->Colours = 1;
            return true;
        }
    }
    const Wide ofCode[5] = {s0 & s1 & ~s2, ~s0 & ~s1 & s2, s0 & ~s1 & s2, ~s0 & s1 & s2, s0 & s1 & s2};
    bool any = false;
    for (uint32_t colour = 0; colour < 5; ++colour) {
        const Wide cells = candidates & ofCode[colour];
        if (Empty(cells)) continue;
        const int n = Count(cells);
        if (size >= 1 && size <= 4 && n < 2 * size) {
            // Too few for two groups: one group of all of them.
            found->Cells |= cells;
            found->Total += n;
            found->GroupBonus += GroupBonus(n, size);
            found->Colours |= 1u << colour;
            any = true;
            continue;
        }
        for (Wide rest = cells; !Empty(rest);) {
            const Wide group = FillGroup(LowestBit(rest), cells);
            rest &= ~group;
            const int groupSize = Count(group);
            if (groupSize < size) continue;
            if (found == nullptr) return true;
            found->Cells |= group;
            found->Total += groupSize;
            found->GroupBonus += GroupBonus(groupSize, size);
            found->Colours |= 1u << colour;
            any = true;
        }
    }
    return any;
}

// The erasure: the groups' cells and the garbage beside them in the visible rows emptied.
MORV_FAST inline bool EraseGroups(Slices& p, const Geometry& g, Found& found) {
    if (!FindGroups(p, g, &found)) return false;
    const Wide garbage = p.S0 & ~p.S1 & ~p.S2 & g.Visible;
    const Wide gone = found.Cells | (garbage & Around(found.Cells));
    p.S0 &= ~gone;
    p.S1 &= ~gone;
    p.S2 &= ~gone;
    return true;
}

// The lowest cells of the lane at shift, as many as it holds pieces in moving.
MORV_FAST inline uint64_t LowestCells(uint64_t moving, int shift, uint32_t floor) {
    return static_cast<uint64_t>(floor - (floor >> Count(moving & (0xffffull << shift)))) << shift;
}

// Where the pieces of a half's columns come to rest: in each stretch between walls (or the
// floor) and row -2, as many of its lowest cells as it holds pieces.
MORV_FAST inline uint64_t RestingCells(uint64_t moving, uint64_t space, bool walled, uint32_t floor) {
    if (!walled) {
        // One stretch per column, from row -1 to the floor.
        return (LowestCells(moving, 0, floor) | LowestCells(moving, 16, floor) | LowestCells(moving, 32, floor) |
                LowestCells(moving, 48, floor)) &
               space;
    }
    uint64_t resting = 0;
    for (uint64_t rest = space; rest != 0;) {
        const uint64_t stretch = rest & ~(rest + (rest & (0 - rest)));
        rest &= ~stretch;
        const int n = Count(moving & stretch);
        const int end = 64 - __builtin_clzll(stretch);  // the bit below the stretch
        resting |= stretch & ~LowBits(end - n);
    }
    return resting;
}

MORV_FAST inline bool Floats(const Slices& p, const Geometry& g) {
    const Wide pieces = p.S0 | p.S1 | p.S2;
    // A piece with an Empty cell anywhere below it before a wall has one straight below
    // itself or below a piece under it.
    return !Empty(((pieces & g.Falling) << 1) & g.Space & ~pieces);
}

// A slice's falling bits onto the cells where they rest, in order; row -2 stays.
MORV_FAST inline Wide Drop(Wide slice, Wide moving, const uint64_t* resting, Wide top) {
    return (slice & top) | Join(Deposit(Extract(Low(slice), Low(moving)), resting[0]),
                                Deposit(Extract(High(slice), High(moving)), resting[1]));
}

// One gravity pass; true when a piece moved.
MORV_FAST inline bool FallOnce(Slices& p, const Geometry& g) {
    if (!Floats(p, g)) return false;
#if defined(__wasm_simd128__)
    // Without a bit deposit: every piece with an Empty cell below it drops one row, until
    // none has. Pieces never pass one another, so each stretch ends in the same order.
    for (;;) {
        const Wide pieces = p.S0 | p.S1 | p.S2;
        const Wide drops = pieces & g.Falling & ((g.Space & ~pieces) >> 1);
        if (Empty(drops)) return true;
        p.S0 = (p.S0 & ~drops) | ((p.S0 & drops) << 1);
        p.S1 = (p.S1 & ~drops) | ((p.S1 & drops) << 1);
        p.S2 = (p.S2 & ~drops) | ((p.S2 & drops) << 1);
    }
#endif
    const Wide moving = (p.S0 | p.S1 | p.S2) & g.Falling;
    const uint64_t resting[2] = {RestingCells(Low(moving), Low(g.Space), g.Walled, g.Floor),
                                 RestingCells(High(moving), High(g.Space), g.Walled, g.Floor)};
    p.S0 = Drop(p.S0, moving, resting, g.Top);
    p.S1 = Drop(p.S1, moving, resting, g.Top);
    p.S2 = Drop(p.S2, moving, resting, g.Top);
    return true;
}

// Resolve's loop with the planes in registers; the counters and the steps as Board keeps them.
MORV_FAST int32_t ResolveWords(uint64_t* words, int32_t width, int32_t height, int32_t size, int32_t& chain,
                               int32_t& score, void (*onStep)(void*, const BoardStep&), void* target) {
    Slices p = LoadSlices(words);
    const Geometry g(p, width, height, size);
    int32_t steps = 0;
    for (;;) {
        if (FallOnce(p, g)) {
            ++steps;
            if (onStep != nullptr) onStep(target, BoardStep{BoardStepKind::Fall});
        }
        Found found;
        if (!EraseGroups(p, g, found)) break;
        const BoardStep step = ScoreErasure(found.Total, found.GroupBonus, found.Colours, chain, score);
        ++steps;
        if (onStep != nullptr) onStep(target, step);
    }
    StoreSlices(p, words);
    return steps;
}

MORV_FAST bool FallWords(uint64_t* words, int32_t width, int32_t height) {
    Slices p = LoadSlices(words);
    if (!FallOnce(p, Geometry(p, width, height, 0))) return false;
    StoreSlices(p, words);
    return true;
}

MORV_FAST bool EraseWords(uint64_t* words, int32_t width, int32_t height, int32_t size, Found& found) {
    Slices p = LoadSlices(words);
    if (!EraseGroups(p, Geometry(p, width, height, size), found)) return false;
    StoreSlices(p, words);
    return true;
}

MORV_FAST bool StepsWords(const uint64_t* words, int32_t width, int32_t height, int32_t size) {
    const Slices p = LoadSlices(words);
    const Geometry g(p, width, height, size);
    return Floats(p, g) || FindGroups(p, g, nullptr);
}

// The words of each column's nibbles: each slice's bits of a column extracted at once.
MORV_FAST inline void WordsOf(const uint64_t* nibbles, int32_t width, uint64_t* words) {
    uint64_t loaded[2 * (SliceCount + 1)] = {};
    for (int32_t x = 0; x < width; ++x) {
        const int h = HalfOf(x);
        const int shift = 16 * (x & 3);
        for (int j = 0; j <= SliceCount; ++j)
            loaded[2 * j + h] |= Extract(nibbles[x], 0x1111111111111111ull << j) << shift;
    }
    for (int i = 0; i < 2 * (SliceCount + 1); ++i) words[i] = loaded[i];
}

// Each column's kinds as one nibble per row (CompactBits, read from one constant), then the
// words of them. False when a cell holds no kind (0..8).
template <class Cell>
MORV_FAST bool Load(const Cell* cells, int32_t width, int32_t rows, uint64_t* words) {
    static_assert(CompactBits[0] == 0 && CompactBits[1] == 8 && CompactBits[2] == 1 && CompactBits[8] == 7);
    constexpr uint64_t Nibbles = 0x765432180ull;
    uint64_t nibbles[MaxWidth];
    uint32_t outside = 0;
    for (int32_t x = 0; x < width; ++x) {
        uint64_t column = 0;
        const Cell* cell = cells + x;
        for (int32_t r = 0; r < rows; ++r, cell += width) {
            const auto kind = static_cast<uint32_t>(*cell);
            // 9 and above, negative ones included, reach a bit above the low four.
            outside |= (kind | (kind + 7)) & ~15u;
            column |= ((Nibbles >> (4 * (kind & 15))) & 15u) << (4 * r);
        }
        nibbles[x] = column;
    }
    if (outside != 0) return false;
    WordsOf(nibbles, width, words);
    return true;
}

}  // namespace

bool BoardCompact::LoadCells(const int32_t* cells, int32_t width, int32_t rows, uint64_t* words) {
    return Load(cells, width, rows, words);
}

bool BoardCompact::LoadCells(const uint8_t* cells, int32_t width, int32_t rows, uint64_t* words) {
    return Load(cells, width, rows, words);
}

namespace {

MORV_FAST void Nibbles(const uint64_t* words, int32_t width, uint64_t* nibbles) {
    for (int32_t x = 0; x < width; ++x) {
        const int h = HalfOf(x);
        const int shift = 16 * (x & 3);
        uint64_t column = 0;
        for (int j = 0; j <= SliceCount; ++j)
            column |= Deposit((words[2 * j + h] >> shift) & 0xffffu, 0x1111111111111111ull << j);
        nibbles[x] = column;
    }
}

}  // namespace

void BoardCompact::ColumnNibbles(const uint64_t* words, int32_t width, uint64_t* nibbles) {
    Nibbles(words, width, nibbles);
}

void BoardCompact::NibbleWords(const uint64_t* nibbles, int32_t width, uint64_t* words) {
    WordsOf(nibbles, width, words);
}

bool BoardCompact::ProcessorHasFastPath() {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_POPCNT) == 0) return false;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    return (b & bit_BMI2) != 0;
#elif defined(__wasm_simd128__)
    return true;
#else
    return false;
#endif
}

bool Board::FallCompact() {
    return FallWords(Words, Columns, Rows);
}

BoardStep Board::EraseCompact() {
    Found found;
    if (!EraseWords(Words, Columns, Rows, GroupSize, found)) return {};
    return Erased(found.Total, found.GroupBonus, found.Colours);
}

MORV_FAST int32_t Board::PieceCountCompact() const {
    // The slices hold every piece and nothing outside the field; walls have a plane apart.
    return Count(Words[0] | Words[2] | Words[4]) + Count(Words[1] | Words[3] | Words[5]);
}

bool Board::CanStepCompact() const {
    return StepsWords(Words, Columns, Rows, GroupSize);
}

int32_t Board::ResolveCompact(void (*onStep)(void*, const BoardStep&), void* target) {
    return ResolveWords(Words, Columns, Rows, GroupSize, ChainCount, ScoreTotal, onStep, target);
}
