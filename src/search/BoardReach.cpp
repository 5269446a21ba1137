#include "search/BoardReach.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/Board.h"

namespace {

// The other piece's offset from the pivot by rotation: 0 above, 1 left, 2 below, 3 right.
constexpr int32_t OtherDx[4] = {0, -1, 0, 1};
constexpr int32_t OtherDy[4] = {-1, 0, 1, 0};

// A state in the queue: the phase in bits 0..4, the row plus 4 in bits 5..11, the column plus
// 2 in bits 12..18.
constexpr uint32_t Pack(int32_t x, int32_t y, uint32_t phase) {
    return static_cast<uint32_t>(x + 2) << 12 | static_cast<uint32_t>(y + 4) << 5 | phase;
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

    // Where the pair fits, by column, rotation and half step. The pivot never enters row -2
    // (bit 2); halfway through a step the pair covers the row it came from as well.
    std::fill(Fit, Fit + 12 * (width + 2), uint64_t{0});
    for (int32_t x = 0; x < Width; ++x) {
        const uint64_t here = Free[static_cast<size_t>(x + 2)] & ~uint64_t{4};
        const uint64_t fits[4] = {
            here & Free[static_cast<size_t>(x + 2)] << 1, here & Free[static_cast<size_t>(x + 1)],
            here & Free[static_cast<size_t>(x + 2)] >> 1, here & Free[static_cast<size_t>(x + 3)]};
        for (int32_t r = 0; r < 4; ++r) {
            uint64_t* masks = &Fit[static_cast<size_t>((x + 1) * 12 + r * 3)];
            masks[0] = fits[r] & fits[r] << 1;  // came down: the row above too
            masks[1] = fits[r];
            masks[2] = fits[r] & fits[r] >> 1;  // came up: the row below too
        }
    }

    const auto cellsPerColumn = static_cast<uint32_t>(Height + 1);
    const size_t states = width * cellsPerColumn * 24;
    // A state was met in this walk when its entry holds this walk's number; the entries are
    // cleared only when the size changes or the numbers run out.
    if (Seen.size() != states || Walk == UINT32_MAX) {
        Seen.assign(states, 0);
        Walk = 0;
    }
    const uint32_t walk = ++Walk;
    Queue.resize(states);
    // Locals, so that the compiler keeps them in registers across the stores of the walk.
    const uint64_t* const fit = Fit;
    const auto fits = [fit](int32_t x, int32_t y, int32_t rotation, int32_t yOffset) {
        return ((fit[static_cast<size_t>((x + 1) * 12 + rotation * 3 + yOffset + 1)] >> (y + 4)) & 1u) != 0;
    };
    uint32_t* const seen = Seen.data();
    uint32_t* const queue = Queue.data();
    size_t tail = 0;
    // A state not met before goes to the end of the queue.
    const auto reach = [&](int32_t x, int32_t y, uint32_t phase) {
        const size_t index =
            (static_cast<size_t>(x) * cellsPerColumn + static_cast<size_t>(y + 1)) * 24 + phase;
        if (seen[index] == walk) return;
        seen[index] = walk;
        queue[tail++] = Pack(x, y, phase);
    };
    // As dealt: pivot in row 0, the other piece above it, half a cell above its row.
    reach(spawn, 0, Phase(0, -1, false));
    for (size_t next = 0; next < tail; ++next) {
        const uint32_t packed = queue[next];
        const uint32_t phase = packed & 31u;
        const int32_t x = static_cast<int32_t>(packed >> 12) - 2;
        const int32_t y = static_cast<int32_t>((packed >> 5) & 127u) - 4;
        const int32_t r = static_cast<int32_t>(phase / 6);
        const int32_t yOffset = static_cast<int32_t>((phase / 2) % 3) - 1;
        const bool armed = (phase & 1u) != 0;
        if (yOffset == 0 && !fits(x, y + 1, r, 0)) AddPlacement(x, y, r, static_cast<uint32_t>(next));

        // PairReach's order of inputs: Left, Right, Up, Down, the left turn, the right turn.
        // An input that changes nothing meets the state itself again. A sideways move
        // disarms the flip.
        if (fits(x - 1, y, r, yOffset)) reach(x - 1, y, Phase(r, yOffset, false));
        if (fits(x + 1, y, r, yOffset)) reach(x + 1, y, Phase(r, yOffset, false));
        // Up and Down held for a frame: the second half of a step begun, or half a row on.
        if (yOffset == 1) {
            reach(x, y, Phase(r, 0, armed));
        } else if (fits(x, y - 1, r, 0)) {
            reach(x, y - 1, Phase(r, 1, armed));
        }
        if (yOffset == -1) {
            reach(x, y, Phase(r, 0, armed));
        } else if (fits(x, y + 1, r, 0)) {
            reach(x, y + 1, Phase(r, -1, armed));
        }
        // A quarter turn; where it does not fit, a kick one cell away from where the other
        // piece now points; where that does not fit either, the first press arms the flip and
        // the second trades the pieces of a standing pair.
        for (const int32_t turned : {(r + 1) & 3, (r + 3) & 3}) {
            if (fits(x, y, turned, yOffset)) {
                reach(x, y, Phase(turned, yOffset, false));
                continue;
            }
            const int32_t kickX = x + (turned == 1 ? 1 : 0) - (turned == 3 ? 1 : 0);
            const int32_t kickY = y + (turned == 0 ? 1 : 0) - (turned == 2 ? 1 : 0);
            // A vertical kick clears the half step, and it stays cleared if the kick fails.
            const int32_t kickOffset = turned % 2 == 0 ? 0 : yOffset;
            const int32_t flipY = r == 0 ? y - 1 : y + 1;
            if (fits(kickX, kickY, turned, kickOffset)) {
                reach(kickX, kickY, Phase(turned, kickOffset, false));
            } else if (!armed) {
                reach(x, y, Phase(r, kickOffset, true));
            } else if (r % 2 == 0 && fits(x, flipY, 2 - r, 0)) {
                reach(x, flipY, Phase(2 - r, 0, false));
            } else {
                reach(x, y, Phase(r, kickOffset, false));
            }
        }
    }
    Met = tail;
    return Found;
}
