// The placements of the pair under control on a Board, remembered by the shape of the
// position: where a pair can go depends only on which cells are empty. One per thread; the
// shapes are kept in a table the threads share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field/Field.h"
#include "search/BoardReach.h"
#include "search/PairReach.h"
#include "search/ShapeTable.h"

class Board;

class ReachCache {
  public:
    // For boards of this size; known outlives the cache.
    ReachCache(int32_t width, int32_t height, ShapeTable& known);

    // The placements on this board, in PairReach's order; empty when the spawn cell is
    // taken. A copy, so that it stays valid while deeper positions are looked up.
    std::vector<Placement> PlacementsOn(const Board& board) {
        std::vector<Placement> placements;
        PlacementsOn(board, placements);
        return placements;
    }
    // The same into placements, whose room is used again.
    void PlacementsOn(const Board& board, std::vector<Placement>& placements);

    // The keys that steer the pair into one of the board's placements (KeyPath.h).
    std::vector<PairKey> KeysTo(const Board& board, const Placement& placement);

    uint64_t Walks = 0;  // placements worked out, not found in the cache

  private:
    void Load(const Board& board);

    Field Scratch;  // the game's field, holding the board's kinds while PairReach walks it
    BoardReach Fast;  // for every board it handles
    PairReach Reach;  // for taller ones, on Scratch
    ShapeTable& Known;
    std::string Shape;
};
