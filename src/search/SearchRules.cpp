/*
 * Plays pairs on a board and answers what the searches ask of the result. PlaceAndResolve changes
 * the board it is given, so a sequence is played by calling it pair after pair on one board, as
 * FireCut does on its own copy of the start.
 */
#include "search/SearchRules.h"

void PutPair(Board& board, const Placement& where, const PairKinds& pair) {
    board.SetKind(where.PivotX, where.PivotY, pair.Pivot);
    board.SetKind(where.OtherX, where.OtherY, pair.Other);
    board.SetChain(0);
}

bool SpawnTaken(const Board& board) {
    // Width 6 gives (6 + 1) / 2 - 1 = 2, the third column from the left, in row 0.
    return board.KindAt((board.Width() + 1) / 2 - 1, 0) != CellKind::Empty;
}

int32_t PiecesOn(const Board& board) {
    return board.PieceCount();
}

bool IsClear(const Board& board) {
    if (board.CountKind(CellKind::Garbage) != 0) return false;
    for (int32_t kind = CellKind::FirstColour; kind <= CellKind::LastColour; ++kind) {
        if (board.CountKind(kind) != 0) return false;
    }
    return true;
}

void PlaceAndResolve(Board& board, const Placement& where, const PairKinds& pair, int32_t& chain,
                     int64_t& points) {
    PutPair(board, where, pair);
    // Zeroed first because the callback adds up the points of each step.
    points = 0;
    board.Resolve([&points](const BoardStep& step) { points += step.Points; });
    chain = board.Chain();
}

bool RepeatsEarlier(const std::vector<Placement>& placements, size_t i, const PairKinds& pair) {
    return pair.Pivot == pair.Other && placements[i].Mirrors;
}

std::vector<Placement> FireCut(const Board& start, const std::vector<PairKinds>& pairs,
                               const std::vector<Placement>& moves) {
    Board board = start;
    int32_t longest = 0;
    size_t end = moves.size();
    for (size_t i = 0; i < moves.size() && i < pairs.size(); ++i) {
        int32_t chain = 0;
        int64_t points = 0;
        PlaceAndResolve(board, moves[i], pairs[i], chain, points);
        // Strictly greater, so the first of equal chains wins: chains 1, 3, 3 set end to 1, then
        // 2, and two moves are kept.
        if (chain > longest) {
            longest = chain;
            end = i + 1;
        }
    }
    return std::vector<Placement>(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(end));
}
