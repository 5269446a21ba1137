#include "search/BoardReach.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/Board.h"

namespace {

// The other piece's offset from the pivot by rotation: 0 above, 1 left, 2 below, 3 right.
constexpr int32_t OtherDx[4] = {0, -1, 0, 1};
constexpr int32_t OtherDy[4] = {-1, 0, 1, 0};

// A control state as one number: the phase in bits 0..4, the row plus 4 in bits 5..10, the
// column plus 2 from bit 11 on. A move is an addition.
constexpr uint32_t Pack(int32_t x, int32_t y, uint32_t phase) {
    return static_cast<uint32_t>(x + 2) << 11 | static_cast<uint32_t>(y + 4) << 5 | phase;
}

}  // namespace

void BoardReach::AddPlacement(int32_t x, int32_t y, int32_t rotation, uint32_t index) {
    // The tear: a lying pair's halves each rest on the first cell below that is not Empty
    // (the floor at the latest); a standing pair stays as it locked.
    const int32_t dx = OtherDx[rotation];
    const int32_t dy = OtherDy[rotation];
    const auto emptyBelow = [this](int32_t column, int32_t row) {
        return std::countr_one(Free[static_cast<size_t>(column + 2)] >> (row + 5));
    };
    const int32_t pivotY = y + (dy == 0 ? emptyBelow(x, y) : 0);
    const int32_t otherY = y + dy + (dy == 0 ? emptyBelow(x + dx, y) : 0);
    const uint32_t cells = Pack(x, pivotY, 0) << 13 | Pack(x + dx, otherY, 0) >> 5;
    if (std::find(Resting.begin(), Resting.end(), cells) != Resting.end()) return;
    Resting.push_back(cells);
    Found.push_back({x, y, rotation, x, pivotY, x + dx, otherY, index});
}

const std::vector<Placement>& BoardReach::Find(const Board& board) {
    Found.clear();
    Resting.clear();
    Met = 0;
    Width = board.Width();
    Height = board.Height();
    const auto width = static_cast<size_t>(Width);
    std::fill(Free, Free + width + 4, uint64_t{0});
    // Rows -2..Height-1 of a column, bit y + 2 in TakenColumn, go to bit y + 4.
    const uint64_t rows = ((uint64_t{1} << (Height + 2)) - 1) << 2;
    for (int32_t x = 0; x < Width; ++x)
        Free[static_cast<size_t>(x + 2)] = ~(board.TakenColumn(x) << 2) & rows;

    const int32_t spawn = (Width + 1) / 2 - 1;
    if (((Free[static_cast<size_t>(spawn + 2)] >> 4) & 1u) == 0) return Found;

    // Where the pair fits, by column and phase. The pivot never enters row -2 (bit 2);
    // halfway through a step the pair covers the row it came from as well.
    Fit.assign((width + 3) << 5, 0);
    for (int32_t x = 0; x < Width; ++x) {
        const uint64_t here = Free[static_cast<size_t>(x + 2)] & ~uint64_t{4};
        const uint64_t fits[4] = {
            here & Free[static_cast<size_t>(x + 2)] << 1, here & Free[static_cast<size_t>(x + 1)],
            here & Free[static_cast<size_t>(x + 2)] >> 1, here & Free[static_cast<size_t>(x + 3)]};
        uint64_t* masks = &Fit[static_cast<size_t>(x + 2) << 5];
        for (int32_t r = 0; r < 4; ++r) {
            for (const bool armed : {false, true}) {
                masks[Phase(r, -1, armed)] = fits[r] & fits[r] << 1;  // came down: the row above too
                masks[Phase(r, 0, armed)] = fits[r];
                masks[Phase(r, 1, armed)] = fits[r] & fits[r] >> 1;  // came up: the row below too
            }
        }
    }

    // A state met in this walk holds the walk's number; the entries are cleared only when
    // the size changes or the numbers run out.
    const size_t states = width * static_cast<size_t>(Height + 1) * 24;
    const size_t packings = (width + 2) << 11;
    if (Seen.size() != packings || Walk == UINT16_MAX) {
        Seen.assign(packings, 0);
        Walk = 0;
    }
    const uint16_t walk = ++Walk;
    Queue.resize(states);
    // Locals, so that the compiler keeps them in registers across the stores of the walk.
    const uint64_t* const fit = Fit.data();
    // ActivePair::Fits of the pair in a packed state, for a move other than Up and Down.
    const auto fits = [fit](uint32_t state) {
        return ((fit[(state >> 11) << 5 | (state & 31u)] >> ((state >> 5) & 63u)) & 1u) != 0;
    };
    uint16_t* const seen = Seen.data();
    uint32_t* const queue = Queue.data();
    size_t tail = 0;
    // A state not met before goes to the end of the queue.
    const auto reach = [&](uint32_t state) {
        if (seen[state] == walk) return;
        seen[state] = walk;
        queue[tail++] = state;
    };
    constexpr uint32_t Column = 1u << 11;
    constexpr uint32_t Row = 1u << 5;
    // As dealt: pivot in row 0, the other piece above it, half a cell above its row.
    reach(Pack(spawn, 0, Phase(0, -1, false)));
    for (size_t next = 0; next < tail; ++next) {
        const uint32_t state = queue[next];
        const uint32_t phase = state & 31u;
        const uint32_t cell = state - phase;
        const uint32_t r = phase / 6;
        const uint32_t half = (phase >> 1) % 3;  // the half step plus one
        const uint32_t armed = phase & 1u;
        const uint32_t still = r * 6 + 2 + armed;  // the phase with no half step
        if (half == 1 && !fits(cell + Row + still)) {
            AddPlacement(static_cast<int32_t>(state >> 11) - 2, static_cast<int32_t>((state >> 5) & 63u) - 4,
                         static_cast<int32_t>(r), static_cast<uint32_t>(next));
        }

        // PairReach's order of inputs: Left, Right, Up, Down, the left turn, the right turn.
        // An input that changes nothing meets the state itself again. A sideways move
        // disarms the flip.
        if (fits(state - Column)) reach((state - Column) & ~1u);
        if (fits(state + Column)) reach((state + Column) & ~1u);
        // Up and Down held for a frame: the second half of a step begun, or half a row on
        // (tested as the pair stands there, then with its half step).
        if (half == 2) {
            reach(cell + still);
        } else if (fits(cell - Row + still)) {
            reach(cell - Row + still + 2);
        }
        if (half == 0) {
            reach(cell + still);
        } else if (fits(cell + Row + still)) {
            reach(cell + Row + still - 2);
        }
        // A quarter turn; where it does not fit, a kick one cell away from where the other
        // piece now points; where that does not fit either, the first press arms the flip and
        // the second trades the pieces of a standing pair.
        for (const uint32_t turned : {(r + 1) & 3u, (r + 3) & 3u}) {
            if (fits(cell + turned * 6 + half * 2)) {
                reach(cell + turned * 6 + half * 2);
                continue;
            }
            // A vertical kick clears the half step, and it stays cleared if the kick fails.
            const uint32_t kickHalf = turned % 2 == 0 ? 1u : half;
            const uint32_t kickCell = turned == 0   ? cell + Row
                                      : turned == 1 ? cell + Column
                                      : turned == 2 ? cell - Row
                                                    : cell - Column;
            const uint32_t flipCell = r == 0 ? cell - Row : cell + Row;
            if (fits(kickCell + turned * 6 + kickHalf * 2)) {
                reach(kickCell + turned * 6 + kickHalf * 2);
            } else if (armed == 0) {
                reach(cell + r * 6 + kickHalf * 2 + 1);
            } else if (r % 2 == 0 && fits(flipCell + (2 - r) * 6 + 2)) {
                reach(flipCell + (2 - r) * 6 + 2);
            } else {
                reach(cell + r * 6 + kickHalf * 2);
            }
        }
    }
    Met = tail;
    MarkMirrors(Found);
    return Found;
}
