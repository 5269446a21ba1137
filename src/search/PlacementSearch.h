// The best placements for the coming pairs: every sequence of placements of the given pairs
// is tried (each pair placed anywhere the player can steer it, the position resolved after
// each, as in play), in parallel, with positions met twice searched once and branches that
// cannot beat the best found cut off where the goal allows it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/Board.h"
#include "search/PairReach.h"
#include "search/SearchGoal.h"
#include "search/SearchRules.h"
#include "search/ShapeTable.h"
#include "search/TranspositionTable.h"


struct SearchStats {
    uint64_t Placements = 0;    // placements made and resolved
    uint64_t TableLookups = 0;  // positions with pairs still to come looked up in the table
    uint64_t TableHits = 0;     // ... and found there, not searched again
    uint64_t ReachWalks = 0;    // positions whose placements were worked out
    uint64_t CutOffs = 0;       // positions not searched: they cannot meet or beat the goal
};

// When a search gives up before it has tried everything; 0 for none.
struct SearchLimits {
    double Seconds = 0;         // from the start of Run
    uint64_t Placements = 0;    // placements made and resolved (about: threads count in batches)
};

enum class SearchStop : int32_t {
    None = 0,       // every sequence was tried: the answer is the best
    TimeLimit,      // SearchLimits::Seconds ran out
    PlacementLimit, // SearchLimits::Placements were made
    Requested,      // RequestStop
};

// What a running search has done so far, for a progress display.
struct SearchProgress {
    uint64_t Placements = 0;  // about
    size_t TasksDone = 0;     // positions after the first pairs handed to the threads ...
    size_t Tasks = 0;         // ... of this many, in the current pass
    int32_t Pass = 0;         // shortest-sequence goals: the length tried; else the pair count
    int32_t BestChain = -1;   // chains goal: the longest chain of a sequence found, -1 none yet
};

// One of the first placements ranked by what the best sequence that starts with it comes to.
struct FirstChoice {
    Placement Where;
    bool Met = false;       // some sequence that starts so meets the goal
    bool Survives = false;  // ... and the game goes on after it
    int32_t Chain = 0;      // chains goal: the longest chain of one resolution
    int64_t Score = 0;
    int32_t Pieces = 0;     // left at the end
    int32_t Length = 0;     // pairs placed
};

struct SearchResult {
    bool Met = false;  // some sequence meets the goal
    // The game is over after the last of Moves (the spawn cell taken), which ranks below
    // every sequence that survives.
    bool GameOver = false;
    // One per pair placed, in order; fewer than the pairs when the goal asks for the
    // shortest sequence or when the game is over (the spawn cell taken) before the last.
    std::vector<Placement> Moves;
    SearchStats Stats;
    // Why the search stopped early: then Moves is the best sequence found until then (or
    // none), not proven best.
    SearchStop Stopped = SearchStop::None;
    // With SetTop: the best first placements, best first (ties in the order of PairReach).
    // For the shortest-sequence goals a placement counts as met only when a sequence as short
    // as the answer's meets the goal from it.
    std::vector<FirstChoice> Top;
    // Every sequence was tried (unless Stopped): false for the beam search.
    bool Exhaustive = true;
};


// What a running search offers other threads: a way to stop it, and how far it has come.
class StoppableSearch {
  public:
    virtual ~StoppableSearch() = default;
    // From any thread, while the search runs (or before): it stops soon and answers with the
    // best sequence it has found.
    virtual void RequestStop() = 0;
    virtual SearchProgress Progress() const = 0;
};

class PlacementSearch : public StoppableSearch {
  public:
    static constexpr int32_t MaxPairs = SearchOutcome::MaxPairs;

    // start: the position before the first pair, as a settled board (play resolves a
    // position before it deals). At most MaxPairs pairs, kinds 4..8.
    PlacementSearch(const Board& start, std::vector<PairKinds> pairs, SearchGoal goal);
    ~PlacementSearch() override;

    // jobs: threads, 1 or more.
    SearchResult Run(int32_t jobs);
    SearchResult Run(int32_t jobs, const SearchLimits& limits);

    // Rank this many first placements (0, the default: none). It costs the cut-off of the
    // chains goal, since each first placement then needs its own value.
    void SetTop(int32_t count);

    void RequestStop() override;
    SearchProgress Progress() const override;

  private:
    struct Worker;
    struct TaskPass;
    struct RootChoice {
        size_t Index = 0;  // in the first pair's placements
        SearchOutcome Value;
    };

    SearchResult RunEverySequence(int32_t jobs, const SearchLimits& limits);
    // What a sequence from Start comes to, as the goal ranks it.
    SearchOutcome ValueOf(const std::vector<Placement>& moves) const;
    // Counts a placement made; true when the search is to stop.
    bool CountPlacement(SearchStats& stats);
    SearchOutcome RunToDepth(int32_t end, int32_t jobs, SearchStats& stats);
    SearchOutcome Evaluate(Worker& worker, const Board& board, int32_t depth, int32_t pathChain,
                           TaskPass* pass);

    Board Start;
    std::vector<PairKinds> Pairs;
    SearchGoal Goal;
    int32_t End = 0;         // pairs a sequence places in the current run
    int32_t SplitDepth = 0;  // pairs placed in the positions handed to the threads
    std::unique_ptr<TranspositionTable> Table;
    std::unique_ptr<ShapeTable> Shapes;  // kept over the runs of the shortest-sequence goals
    struct Shared;
    std::unique_ptr<Shared> Common;
    int32_t Top = 0;
    bool CutAtFire = false;  // the fire goal: searched as chains, the answer cut after the fire
    std::vector<RootChoice>* RootChoices = nullptr;  // while Run ranks the first placements
};
