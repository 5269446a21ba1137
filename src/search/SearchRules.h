// What the searches share of the game's rules on a Board: placing a pair and resolving, the
// pieces left, the clear field, and the placements a pair of one colour repeats.
#pragma once

#include <cstdint>
#include <vector>

#include "board/Board.h"
#include "search/PairReach.h"

struct PairKinds {
    int32_t Pivot = 0;  // kinds 4..8
    int32_t Other = 0;
};

// Writes the pair's pieces into the cells the placement rests them in and zeroes the chain,
// as placing a pair does; the caller resolves the board.
void PutPair(Board& board, const Placement& where, const PairKinds& pair);
// The cell a pair is dealt into is taken: the next pair cannot come, the game is over.
bool SpawnTaken(const Board& board);
// Places the pair and resolves the position; gives the chain reached and the points.
void PlaceAndResolve(Board& board, const Placement& where, const PairKinds& pair, int32_t& chain,
                     int64_t& points);
// Colour pieces, garbage and stones: what is left on the field.
int32_t PiecesOn(const Board& board);
// No colour piece and no garbage, hidden rows included.
bool IsClear(const Board& board);
// A pair of one colour lands the same way with its pieces exchanged: placement i rests in
// the cells of an earlier one.
bool RepeatsEarlier(const std::vector<Placement>& placements, size_t i, const PairKinds& pair);
// The moves up to the pair whose resolution reaches the longest chain of the sequence (the
// first such pair), played from start; all of them when no pair sets off a chain.
std::vector<Placement> FireCut(const Board& start, const std::vector<PairKinds>& pairs,
                               const std::vector<Placement>& moves);
