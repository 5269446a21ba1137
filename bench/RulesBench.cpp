// Costs of the rules that run inside one 16.7 ms frame: finding and marking groups,
// a recorded, animated gravity pass, and a reset with its undo and redo.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "field/Field.h"
#include "tools/History.h"

namespace {

enum class Pattern {
    Blocks,     // 2 x 2 blocks in alternating colours: every block is a group of four
    Checker,    // single cells in alternating colours: nothing to erase, every cell counted
    OneColour,  // the whole field one group
};

void Fill(Field& field, Pattern pattern) {
    for (int32_t x = 0; x < field.Width; ++x) {
        for (int32_t y = 0; y < field.Height; ++y) {
            int32_t kind = 4;
            if (pattern == Pattern::Blocks) kind = 4 + (x / 2 + y / 2) % 2;
            if (pattern == Pattern::Checker) kind = 4 + (x + y) % 2;
            field.CellAt(x, y).Kind = kind;
        }
    }
}

void ClearMarks(Field& field) {
    for (Cell& cell : field.Cells) cell.Erasing = false;
}

// FindGroups with marking and score, as the erase step calls it. The marks are cleared
// again inside the timing; that loop costs far less than the search.
void FindGroupsMarking(benchmark::State& state, int32_t size, int32_t height, Pattern pattern) {
    Field field(size, height, true, 1, 4, 4, 0);
    Fill(field, pattern);
    for (auto _ : state) {
        int64_t score = 0;
        benchmark::DoNotOptimize(field.FindGroups(true, &score));
        benchmark::DoNotOptimize(score);
        ClearMarks(field);
    }
}

void BM_FindGroupsMark_6x12_Blocks(benchmark::State& state) {
    FindGroupsMarking(state, 6, 12, Pattern::Blocks);
}
void BM_FindGroupsMark_64x64_Blocks(benchmark::State& state) {
    FindGroupsMarking(state, 64, 64, Pattern::Blocks);
}
void BM_FindGroupsMark_64x64_OneColour(benchmark::State& state) {
    FindGroupsMarking(state, 64, 64, Pattern::OneColour);
}
void BM_FindGroupsMark_64x64_Checker(benchmark::State& state) {
    FindGroupsMarking(state, 64, 64, Pattern::Checker);
}

// The check the panel makes to enable STEP and AUTO, on a field with nothing to erase.
void BM_FindGroupsCheck_64x64_Checker(benchmark::State& state) {
    Field field(64, 64, true, 1, 4, 4, 0);
    Fill(field, Pattern::Checker);
    for (auto _ : state) benchmark::DoNotOptimize(field.FindGroups(false, nullptr));
}

// A recorded, animated pass that drops the upper half of a 64 x 64 field by 32 rows:
// 2048 pieces move, each logging two changes.
void BM_ApplyGravityAnimated_64x64(benchmark::State& state) {
    Field field(64, 64, true, 1, 4, 4, 0);
    std::unique_ptr<History> history;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t x = 0; x < 64; ++x) {
            for (int32_t y = 0; y < 64; ++y) {
                Cell& cell = field.CellAt(x, y);
                cell = Cell{};
                cell.Kind = y < 32 ? 4 + (x + y) % 5 : CellKind::Empty;
            }
        }
        history = std::make_unique<History>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(field.ApplyGravity(false, history.get(), true));
    }
}

// RESET of a full 64 x 64 field, then UNDO and REDO of it.
void BM_ResetUndoRedo_64x64(benchmark::State& state) {
    Field field(64, 64, true, 1, 4, 4, 0);
    std::unique_ptr<History> history;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(field, Pattern::Blocks);
        history = std::make_unique<History>();
        state.ResumeTiming();
        ResetField(field, *history, nullptr);
        benchmark::DoNotOptimize(history->StepBack(field));
        benchmark::DoNotOptimize(history->StepForward(field));
    }
}

}  // namespace

BENCHMARK(BM_FindGroupsMark_6x12_Blocks);
BENCHMARK(BM_FindGroupsMark_64x64_Blocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindGroupsMark_64x64_OneColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindGroupsMark_64x64_Checker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindGroupsCheck_64x64_Checker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyGravityAnimated_64x64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetUndoRedo_64x64)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
