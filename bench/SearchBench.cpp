// The search for the best placements on random 4-colour 6 x 12 positions: 3 pairs (goal:
// under 0.1 s) and 4 pairs with 16 jobs (goal: under 2 s). Reports the placements made and
// resolved per second and the share of positions with pairs still to come that the
// transposition table answered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "board/Board.h"
#include "field/Field.h"
#include "field/PairSource.h"
#include "search/BoardReach.h"
#include "search/PairReach.h"
#include "search/PlacementSearch.h"

namespace {

struct Puzzle {
    Board Start{6, 12};
    std::vector<PairKinds> Pairs;
};

// Columns of random height up to 9 rows in four colours, settled as play would first, and
// the pairs a random seed deals with four colours.
std::vector<Puzzle> RandomPuzzles(int32_t pairCount) {
    std::mt19937 random(20261218);
    std::vector<Puzzle> puzzles(8);
    for (Puzzle& puzzle : puzzles) {
        for (int32_t x = 0; x < 6; ++x) {
            const int32_t height = static_cast<int32_t>(random() % 10);
            for (int32_t i = 0; i < height; ++i)
                puzzle.Start.SetKind(x, 11 - i, CellKind::FirstColour + static_cast<int32_t>(random() % 4));
        }
        puzzle.Start.Resolve();
        puzzle.Start.SetChain(0);
        puzzle.Start.SetScore(0);
        const PairSource source(4, static_cast<uint32_t>(random()), nullptr);
        for (int32_t i = 0; i < pairCount; ++i) {
            const std::unique_ptr<Pair> pair = source.MakePair(i);
            puzzle.Pairs.push_back({pair->Pivot, pair->Other});
        }
    }
    return puzzles;
}

void BM_Search(benchmark::State& state) {
    const auto pairCount = static_cast<int32_t>(state.range(0));
    const auto jobs = static_cast<int32_t>(state.range(1));
    const std::vector<Puzzle> puzzles = RandomPuzzles(pairCount);
    SearchStats total;
    size_t next = 0;
    for (auto _ : state) {
        const Puzzle& puzzle = puzzles[next++ % puzzles.size()];
        PlacementSearch search(puzzle.Start, puzzle.Pairs, SearchGoal{});
        const SearchResult result = search.Run(jobs);
        benchmark::DoNotOptimize(result.Moves.data());
        total.Placements += result.Stats.Placements;
        total.TableLookups += result.Stats.TableLookups;
        total.TableHits += result.Stats.TableHits;
        total.ReachWalks += result.Stats.ReachWalks;
    }
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(total.Placements), benchmark::Counter::kIsRate);
    state.counters["walks/placement"] = static_cast<double>(total.ReachWalks) / static_cast<double>(std::max<uint64_t>(total.Placements, 1));
    state.counters["table_saved"] = total.TableLookups == 0 ? 0.0
                                                            : static_cast<double>(total.TableHits) /
                                                                  static_cast<double>(total.TableLookups);
}

// The walk over the pair's control states alone, on the puzzles' starting positions.
void BM_Reach(benchmark::State& state) {
    const std::vector<Puzzle> puzzles = RandomPuzzles(1);
    BoardReach reach;
    size_t next = 0;
    size_t states = 0;
    size_t walks = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reach.Find(puzzles[next++ % puzzles.size()].Start).data());
        states += reach.StatesMet();
        walks += 1;
    }
    state.counters["states/walk"] = static_cast<double>(states) / static_cast<double>(walks);
}

// The same walk on the game's Field, as the search made it before it had the board's own.
void BM_ReachOnField(benchmark::State& state) {
    const std::vector<Puzzle> puzzles = RandomPuzzles(1);
    std::vector<std::unique_ptr<Field>> fields;
    for (const Puzzle& puzzle : puzzles) {
        fields.push_back(std::make_unique<Field>(6, 12, true, 1, 4, 4, 0));
        for (int32_t x = 0; x < 6; ++x) {
            for (int32_t y = -2; y < 12; ++y) fields.back()->CellAt(x, y).Kind = puzzle.Start.KindAt(x, y);
        }
    }
    PairReach reach;
    size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(reach.Find(*fields[next++ % fields.size()]).data());
}

}  // namespace

BENCHMARK(BM_Search)
    ->ArgNames({"pairs", "jobs"})
    ->Args({3, 1})
    ->Args({3, 16})
    ->Args({4, 1})
    ->Args({4, 16})
    ->Args({5, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_Reach);
BENCHMARK(BM_ReachOnField);

BENCHMARK_MAIN();
