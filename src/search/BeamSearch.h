// A chain builder for long sequences of known pairs, where trying every sequence is out of
// reach: a beam search that keeps, after each pair, the positions that promise the longest
// chain (the chain one or two more pieces of one colour would set off, and the shape of the
// stack), and, beside them, the best sequences that have fired their chain.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "board/Board.h"
#include "search/PlacementSearch.h"
#include "search/SearchGoal.h"
#include "search/SearchRules.h"

class BeamSearch : public StoppableSearch {
  public:
    static constexpr int32_t MaxPairs = 1000;

    // start: settled, as for PlacementSearch. width: positions kept after each pair, 1 or more.
    BeamSearch(const Board& start, std::vector<PairKinds> pairs, SearchGoal goal, int32_t width);

    // The best sequence found; Stopped as for PlacementSearch. Never proven best.
    SearchResult Run(int32_t jobs, const SearchLimits& limits = {});
    void RequestStop() override { Stop.store(static_cast<int32_t>(SearchStop::Requested)); }
    SearchProgress Progress() const override;

  private:
    Board Start;
    std::vector<PairKinds> Pairs;
    SearchGoal Goal;
    int32_t Width;
    std::atomic<int32_t> Stop{0};
    std::atomic<uint64_t> Placements{0};
    std::atomic<int32_t> Depth{0};
    std::atomic<int32_t> BestChain{-1};
};

// How many more chains a position holds ready: the longest chain that one or two pieces of
// one of these colours (kinds 4..8), dropped into one column, would set off.
int32_t ChainPotential(const Board& board, const std::vector<int32_t>& colours);
