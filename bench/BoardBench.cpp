// The Board's resolution against the Field's and against the yardstick of LimitResolver.h, on
// the same decoded positions: 100,000 random 6 x 12 positions (those of CliBench; also split
// into the settled half and the half with holes), a 19-chain, and random 64 x 64 fills. Every
// loop takes the grid, builds its position and steps it until settled; ns_per_position gives
// the ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "BoardLoop.h"
#include "LimitResolver.h"
#include "RandomPositions.h"
#include "board/Board.h"
#include "field/Field.h"
#include "tools/FieldCode.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

constexpr int SmallCount = 100000;
constexpr int LargeCount = 500;

// A 19-chain on 6 x 12 with four pieces in row -1: 76 pieces erased four at a time, one colour
// a step, 175,080 points.
constexpr const char* Chain19Code = "AkYQJTLKiZhRRicbciJbLjUZZiMKjabSRbbiSiTcg";

// The sets by argument: 6 the random 6 x 12 positions, 7 their settled half, 8 the half with
// holes, 19 the 19-chain, 64 the 64 x 64 fills.
const std::vector<CodeGrid>& Positions(int32_t set) {
    static const std::vector<CodeGrid> small = RandomPositions(6, 12, SmallCount);
    static const std::vector<CodeGrid> large = RandomPositions(64, 64, LargeCount);
    static const auto half = [](int parity) {
        std::vector<CodeGrid> grids;
        for (size_t n = static_cast<size_t>(parity); n < small.size(); n += 2) grids.push_back(small[n]);
        return grids;
    };
    static const std::vector<CodeGrid> settled = half(0);
    static const std::vector<CodeGrid> holes = half(1);
    static const std::vector<CodeGrid> chain = [] {
        CodeGrid grid(6, 14);
        DecodeFieldCode(grid, Chain19Code);
        return std::vector<CodeGrid>(1000, grid);
    }();
    switch (set) {
        case 6: return small;
        case 7: return settled;
        case 8: return holes;
        case 19: return chain;
        default: return large;
    }
}

// The yardstick's loop: load, resolve, add up the scores.
int64_t ResolveAllAtTheLimit(const std::vector<CodeGrid>& grids) {
    int64_t total = 0;
#if defined(__x86_64__)
    for (const CodeGrid& grid : grids) {
        LimitResolver::Position position;
        LimitResolver::Load(grid, position);
        total += LimitResolver::Resolve(position, grid.Width, grid.Rows - 2, 4).Score;
    }
#else
    (void)grids;
#endif
    return total;
}

// Shows the time per item of count done in each iteration, under the counter's name.
void TimePer(benchmark::State& state, const char* name, size_t count) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Argument: the set (Positions).
void BoardResolution(benchmark::State& state) {
    const std::vector<CodeGrid>& grids = Positions(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ResolveAllOnBoard(grids));
    TimePer(state, "ns_per_position", grids.size());
    state.counters["compact"] = Board(grids.front().Width, grids.front().Rows - 2).IsCompact() ? 1 : 0;
}
BENCHMARK(BoardResolution)->Arg(6)->Arg(7)->Arg(8)->Arg(19)->Arg(64)->Unit(benchmark::kMillisecond);

// The same sets of up to 8 x 14 through the yardstick, which must score as the Board does.
void LimitResolution(benchmark::State& state) {
    const std::vector<CodeGrid>& grids = Positions(static_cast<int32_t>(state.range(0)));
    if (!LimitResolver::Runs()) {
        state.SkipWithError("the yardstick needs an x86-64 processor with BMI2");
        return;
    }
    if (ResolveAllAtTheLimit(grids) != ResolveAllOnBoard(grids)) {
        state.SkipWithError("the yardstick and the Board score differently");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ResolveAllAtTheLimit(grids));
    TimePer(state, "ns_per_position", grids.size());
}
BENCHMARK(LimitResolution)->Arg(6)->Arg(7)->Arg(8)->Arg(19)->Unit(benchmark::kMillisecond);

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
