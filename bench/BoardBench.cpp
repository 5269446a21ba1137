// The Board's resolution against the Field's, on the same decoded positions: 100,000 random
// 6 x 12 positions (those of CliBench) and random 64 x 64 fills. Both loops take the grid,
// build their position and step it until settled; ns_per_position gives the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "BoardLoop.h"
#include "RandomPositions.h"
#include "board/Board.h"
#include "field/Field.h"
#include "tools/FieldCode.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

constexpr int SmallCount = 100000;
constexpr int LargeCount = 500;

const std::vector<CodeGrid>& Positions(int32_t side) {
    static const std::vector<CodeGrid> small = RandomPositions(6, 12, SmallCount);
    static const std::vector<CodeGrid> large = RandomPositions(64, 64, LargeCount);
    return side == 6 ? small : large;
}

// Shows the time per item of count done in each iteration, under the counter's name.
void TimePer(benchmark::State& state, const char* name, size_t count) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Argument: 6 for the 6 x 12 positions, 64 for the 64 x 64 ones.
void BoardResolution(benchmark::State& state) {
    const std::vector<CodeGrid>& grids = Positions(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ResolveAllOnBoard(grids));
    TimePer(state, "ns_per_position", grids.size());
}
BENCHMARK(BoardResolution)->Arg(6)->Arg(64)->Unit(benchmark::kMillisecond);

// The bare Field loop of CliBench: a fresh field, the grid pasted in, STEP until settled.
void FieldResolution(benchmark::State& state) {
    const std::vector<CodeGrid>& grids = Positions(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        int64_t total = 0;
        for (const CodeGrid& grid : grids) {
            Field field(grid.Width, grid.Rows - 2, true, 1, 4, 4, 0);
            History history;
            LoadCodeGrid(grid, history, field);
            while (CanStepField(field)) StepField(field, history);
            total += field.Score;
        }
        benchmark::DoNotOptimize(total);
    }
    TimePer(state, "ns_per_position", grids.size());
}
BENCHMARK(FieldResolution)->Arg(6)->Arg(64)->Unit(benchmark::kMillisecond);

// What a placement search does at every node: copy a settled 6 x 12 position, drop a pair in
// each of the 22 ways (both orders of the pieces aside) and resolve what follows.
void BoardPlacements(benchmark::State& state) {
    std::vector<Board> settled;
    for (size_t n = 0; n < 1000; ++n) {
        Board board = *Board::FromGrid(Positions(6)[n], 4);
        board.Resolve();
        settled.push_back(board);
    }
    size_t placements = 0;
    for (auto _ : state) {
        int64_t total = 0;
        placements = 0;
        for (const Board& start : settled) {
            for (int32_t rotation = 0; rotation < 4; ++rotation) {
                for (int32_t x = rotation == 1 ? 1 : 0; x < (rotation == 3 ? 5 : 6); ++x) {
                    Board board = start;
                    if (!board.DropPair(x, rotation, 4, 5)) continue;
                    board.Resolve();
                    total += board.Score();
                    ++placements;
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    TimePer(state, "ns_per_placement", placements);
}
BENCHMARK(BoardPlacements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
