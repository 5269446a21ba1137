// PairReach's walk on a Board's taken cells, for the search's inner loop: the same steering
// (moves, half steps, kicks, the flip's two presses) on bit masks of where the pair fits
// instead of a Field, so that a walk reads no cell structs and writes nothing. Its
// placements equal, in value and order, what PairReach().Find gives on a Field holding the
// board's kinds.
#pragma once

#include <cstdint>
#include <vector>

#include "search/PairReach.h"

class Board;

class BoardReach {
  public:
    // Rows -4..Height+1 of a column in one word.
    static constexpr int32_t MaxHeight = 58;

    // Whether Find takes boards of this size (the width always fits).
    static bool Handles(int32_t height) { return height <= MaxHeight; }

    // The placements of a pair dealt on the board, as PairReach::Find; the State of each is
    // the index PairReach's walk gives it too. The board must pass Handles.
    const std::vector<Placement>& Find(const Board& board);

    // The control states the last Find met.
    size_t StatesMet() const { return Met; }

  private:
    // A control state besides the pivot's cell, as one number 0..23: rotation, half step
    // (-1, 0, +1) and whether the flip is armed.
    static constexpr uint32_t Phase(int32_t rotation, int32_t yOffset, bool flipArmed) {
        return static_cast<uint32_t>(rotation * 6 + (yOffset + 1) * 2 + (flipArmed ? 1 : 0));
    }

    void AddPlacement(int32_t x, int32_t y, int32_t rotation, uint32_t index);

    int32_t Width = 0;
    int32_t Height = 0;
    size_t Met = 0;
    // Columns -2..Width+1 at x + 2, bit y + 4 for row y: 1 where the cell is Empty. The side
    // walls, the top wall, the floor and everything beyond are 0.
    uint64_t Free[68] = {};
    // Bit y + 4 of Fit[(x + 2) << 5 | phase]: ActivePair::Fits for a move other than Up and
    // Down of the pair in that phase with its pivot at (x, y); with no half step also for Up
    // and Down. Columns -1..Width.
    std::vector<uint64_t> Fit;  // on the heap, for searches keep their reach on the stack
    std::vector<uint16_t> Seen;  // by packed state (BoardReach.cpp): the last walk that met it
    uint16_t Walk = 0;
    std::vector<uint32_t> Queue;    // the states met, packed
    std::vector<uint32_t> Resting;  // the cells of Found, packed
    std::vector<Placement> Found;
};
