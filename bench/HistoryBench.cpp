// The cost of recording the largest steps: a reset of a full 64 x 64 field (4224 cells
// logged into one node) and a paste-like step that writes every cell twice. Both must stay
// well under a millisecond, that is linear in the cells written.
#include <benchmark/benchmark.h>

#include "field/Field.h"
#include "tools/History.h"

namespace {

constexpr int32_t Side = 64;

void Fill(Field& field) {
    for (int32_t x = 0; x < field.Width; ++x) {
        for (int32_t y = -2; y < field.Height; ++y) field.CellAt(x, y).Kind = 4 + (x + y + 2) % 5;
    }
}

void ResetOfAFullField(benchmark::State& state) {
    Field field(Side, Side, false, 1, 4, 5, 1);
    History history;
    Fill(field);
    for (auto _ : state) {
        ResetField(field, history, nullptr);
        state.PauseTiming();
        history.StepBack(field);  // refills the field; the next reset drops this node
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Side * (Side + 2));
}
BENCHMARK(ResetOfAFullField)->Unit(benchmark::kMicrosecond);

void UndoAndRedoOfAFullReset(benchmark::State& state) {
    Field field(Side, Side, false, 1, 4, 5, 1);
    History history;
    Fill(field);
    ResetField(field, history, nullptr);
    for (auto _ : state) {
        history.StepBack(field);
        history.StepForward(field);
    }
}
BENCHMARK(UndoAndRedoOfAFullReset)->Unit(benchmark::kMicrosecond);

void EveryCellWrittenTwiceInOneStep(benchmark::State& state) {
    Field field(Side, Side, false, 1, 4, 5, 1);
    History history;
    for (auto _ : state) {
        history.OpenNode();
        for (int32_t pass = 0; pass < 2; ++pass) {
            for (int32_t x = 0; x < Side; ++x) {
                for (int32_t y = -2; y < Side; ++y) WriteCell(field, x, y, 4 + (x + y + pass) % 5, &history);
            }
        }
        state.PauseTiming();
        history.StepBack(field);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * Side * (Side + 2));
}
BENCHMARK(EveryCellWrittenTwiceInOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
