// The placements of the pair under control on a Board, remembered by the shape of the
// position: where a pair can go depends only on which cells are empty.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "field/Field.h"
#include "search/PairReach.h"

class Board;

class ReachCache {
  public:
    // For boards of this size.
    ReachCache(int32_t width, int32_t height);

    // The placements on this board, in PairReach's order; empty when the spawn cell is
    // taken. A copy, so that it stays valid while deeper positions are looked up.
    std::vector<Placement> PlacementsOn(const Board& board);

    uint64_t Walks = 0;  // placements worked out, not found in the cache

  private:
    // Enough shapes for the deepest search; past this the cache stops growing.
    static constexpr size_t MaxShapes = size_t{1} << 14;

    Field Scratch;  // the game's field, holding the board's kinds while PairReach walks it
    PairReach Reach;
    std::unordered_map<std::string, std::vector<Placement>> Known;  // by shape
    std::string Shape;
};
